#pragma once
// 3D check box (Mh3dCheck): values 0 unchecked, 1 checked, 2 grey. The user switches between
// unchecked and checked only; grey shows a field that holds no value.
#include "Element.h"

#include <QWidget>

class Mh3dCheck : public QWidget, public GebundenesElement {
    Q_OBJECT
public:
    explicit Mh3dCheck(QWidget* parent = nullptr);

    int Value() const { return m_wert; }
    void setValue(int wert);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // Caption alignment: 0 left, 1 right, 2 centred.
    int Alignment() const { return m_ausrichtung; }
    void setAlignment(int code);
    // 0: box left of the caption, 1: right of it.
    int BoxAlignment() const { return m_boxSeite; }
    void setBoxAlignment(int seite);
    // Size of the box in pixels.
    int BoxSize() const { return m_boxGroesse; }
    void setBoxSize(int pixel);
    bool Multiline() const { return m_mehrzeilig; }
    void setMultiline(bool an);
    quint32 BackColor() const { return m_back; }
    void setBackColor(quint32 ole);
    // Colour inside the box.
    quint32 FillColor() const { return m_fill; }
    void setFillColor(quint32 ole);
    quint32 TextColor() const { return m_text; }
    void setTextColor(quint32 ole);

    QVariant BindWert() const override;
    void BindWertZeigen(const QVariant& wert) override;
    QWidget* BindWidget() override { return this; }
    QSize sizeHint() const override;

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void umschalten();
    QRect boxRechteck() const;
    int m_wert = 0;
    QString m_caption;
    int m_ausrichtung = 0, m_boxSeite = 0, m_boxGroesse = 13;
    bool m_mehrzeilig = false;
    quint32 m_back = 0x8000000F, m_fill = 0x80000005, m_text = 0x80000012;
};
