#pragma once
// Reading PDF files that the program wrote with poppler's tools: the words with their boxes
// (pdftotext -bbox), the plain text of a page (pdftotext), and a page as a picture (pdftoppm).
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>

struct PdfWort {
    int seite = 0;     // from 1
    QRectF box;        // twips from the page's top left corner
    QString text;
};

struct PdfInhalt {
    QList<PdfWort> woerter;
    QList<QSizeF> seiten; // twips
    QList<PdfWort> suche(const QString& text) const
    {
        QList<PdfWort> treffer;
        for (const PdfWort& w : woerter)
            if (w.text == text)
                treffer.append(w);
        return treffer;
    }
    QStringList woerterDerSeite(int seite) const
    {
        QStringList t;
        for (const PdfWort& w : woerter)
            if (w.seite == seite)
                t.append(w.text);
        return t;
    }
};

inline QString pdfXmlText(QString t)
{
    t.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
    return t.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

inline PdfInhalt PdfLesen(const QString& pfad)
{
    PdfInhalt inhalt;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pfad, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression seite(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression wort(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    static const QRegularExpression beides(seite.pattern() + QStringLiteral("|") + wort.pattern());
    for (auto it = beides.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            inhalt.seiten.append(QSizeF(m.captured(1).toDouble() * 20, m.captured(2).toDouble() * 20));
            continue;
        }
        PdfWort w;
        w.seite = int(inhalt.seiten.size());
        w.box = QRectF(QPointF(m.captured(3).toDouble() * 20, m.captured(4).toDouble() * 20),
                       QPointF(m.captured(5).toDouble() * 20, m.captured(6).toDouble() * 20));
        w.text = pdfXmlText(m.captured(7));
        inhalt.woerter.append(w);
    }
    return inhalt;
}

// The plain text of one page (from 1), lines as pdftotext lays them out.
inline QString PdfText(const QString& pfad, int seite)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(seite),
                                          QStringLiteral("-l"), QString::number(seite), pfad, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The plain text of the whole document, pages one after another.
inline QString PdfGanzerText(const QString& pfad)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pfad, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A page as a picture at 72 dpi: one pixel is 20 twips.
inline QImage PdfBild(const QString& pfad, int seite)
{
    QTemporaryDir ordner;
    const QString ziel = ordner.filePath(QStringLiteral("seite"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(seite),
                                         QStringLiteral("-l"), QString::number(seite), pfad, ziel});
    p.waitForFinished(60000);
    return QImage(ziel + QStringLiteral(".png"));
}

// The colour at a point given in twips.
inline QColor PdfFarbe(const QImage& bild, double xTwips, double yTwips)
{
    return bild.pixelColor(int(xTwips / 20), int(yTwips / 20));
}
