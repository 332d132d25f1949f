#pragma once
// What a page really draws: a paint device whose engine writes down every piece of text with
// where it starts and how wide it is, and every rectangle. A text clipped by its box is still
// drawn whole by the painter, so comparing the pieces with their boxes shows what paper would
// lose, which the PDF's text layer never does.
#include <PrintDocument.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

struct GemalterText {
    QRectF box;   // from the start of its base line: x, the top by the ascent, its width and height
    QString text;
};

class Malprotokoll : public QPaintDevice {
public:
    explicit Malprotokoll(QSizeF seite = {11906, 16838}) : m_engine(this), m_seite(seite) {}
    QPaintEngine* paintEngine() const override { return const_cast<Protokollmaschine*>(&m_engine); }

    QList<GemalterText> texte;
    QList<QRectF> rechtecke;

    // Draws page `seite` (from 0) of a document in twips.
    void seiteMalen(const PrintDocument& d, int seite)
    {
        QPainter p(this);
        d.SeiteMalen(seite, p);
    }
    // The pieces drawn inside `box` (their start lies in it), joined without blanks.
    QString textIn(const QRectF& box) const
    {
        QString t;
        for (const GemalterText& g : texte)
            if (box.contains(g.box.topLeft() + QPointF(0.5, g.box.height() / 2)))
                t += g.text;
        return t.remove(u' ');
    }
    // Pieces that start in `box` but reach beyond its right or left edge (by more than a twip).
    QStringList ueberstehend(const QRectF& box) const
    {
        QStringList t;
        for (const GemalterText& g : texte)
            if (box.contains(g.box.topLeft() + QPointF(0.5, g.box.height() / 2))
                && (g.box.right() > box.right() + 1 || g.box.left() < box.left() - 1))
                t << g.text;
        return t;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return int(m_seite.width());
        case PdmHeight: return int(m_seite.height());
        case PdmWidthMM: return int(m_seite.width() / 1440 * 25.4);
        case PdmHeightMM: return int(m_seite.height() / 1440 * 25.4);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 1440;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Protokollmaschine : public QPaintEngine {
    public:
        explicit Protokollmaschine(Malprotokoll* ziel) : QPaintEngine(AllFeatures), m_ziel(ziel) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& s) override
        {
            if (s.state() & DirtyTransform)
                m_transform = s.transform();
        }
        void drawRects(const QRectF* r, int n) override
        {
            for (int i = 0; i < n; ++i)
                m_ziel->rechtecke << m_transform.mapRect(r[i]);
        }
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            m_ziel->texte << GemalterText{m_transform.mapRect(box), item.text()};
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }

    private:
        Malprotokoll* m_ziel;
        QTransform m_transform;
    };
    Protokollmaschine m_engine;
    QSizeF m_seite;
};
