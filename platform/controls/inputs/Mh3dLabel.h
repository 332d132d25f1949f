#pragma once
// 3D display label (Mh3dLabel): a caption shown through a format string, with border,
// alignments, 3D text styles, several lines and its colours. Bound to a field it shows the
// field's value and writes nothing.
#include "Element.h"

#include <QFrame>

class Mh3dLabel : public QFrame, public GebundenesElement {
    Q_OBJECT
public:
    explicit Mh3dLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString FormatString() const { return m_format; }
    void setFormatString(const QString& format);
    // The text as shown: the caption (or the bound value) through the format string.
    QString AnzeigeText() const;
    // 0 none, 1 single line, 2 single line with rounded corners.
    int BorderStyle() const { return m_rand; }
    void setBorderStyle(int code);
    // 0 left, 1 right, 2 centred; vertical 0 top, 1 bottom, 2 centred.
    int Alignment() const { return m_h; }
    void setAlignment(int code);
    int VAlignment() const { return m_v; }
    void setVAlignment(int code);
    // 0 plain, 1 raised, 2 raised heavier, 3 lowered, 4 lowered heavier.
    int FontStyle() const { return m_stil; }
    void setFontStyle(int code);
    bool Multiline() const { return m_mehrzeilig; }
    void setMultiline(bool an);
    // TextColor the text; BackColor the inside; ForeColor the border; FillColor what lies
    // outside rounded corners (the colour of the page under the label).
    quint32 TextColor() const { return m_textFarbe; }
    void setTextColor(quint32 ole);
    quint32 BackColor() const { return m_back; }
    void setBackColor(quint32 ole);
    quint32 ForeColor() const { return m_vorder; }
    void setForeColor(quint32 ole);
    quint32 FillColor() const { return m_fill; }
    void setFillColor(quint32 ole);
    double FontSize() const { return font().pointSizeF(); }
    void setFontSize(double punkte);

    QVariant BindWert() const override { return QVariant(); }
    void BindWertZeigen(const QVariant& wert) override;
    QWidget* BindWidget() override { return this; }

signals:
    void Click();
    void DblClick();
    void MouseDown(int knopf, int umschalt, double x, double y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QString m_caption, m_format;
    QVariant m_wert; // the bound value, kept as a value so the format sees numbers and dates
    int m_rand = 0, m_h = 0, m_v = 2, m_stil = 0;
    bool m_mehrzeilig = false;
    quint32 m_textFarbe = 0x80000012, m_back = 0x8000000F, m_vorder = 0x80000012, m_fill = 0x8000000F;
};
