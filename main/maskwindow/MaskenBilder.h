#pragma once
// Pictures of a mask: the frame a static or bound picture is shown in (`Bild2` static, `Bild1`
// bound), with the picture alignments 0 to 11 and the frame styles 0 to 9 of the designer, and
// the hidden image `Image1` that holds a bound picture as the bytes stored in its field. A
// picture keeps its bytes exactly: it is written back only when the user changed it, and a
// picture the program cannot show (WMF, EMF, a picture blob of the old program) stays stored as
// it is and shows an empty frame.
#include "C1Elastic.h"
#include "Element.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

// The picture alignment of part 10: empty is 9 (stretched), a whole number is taken as it
// stands, any other text leaves the frame's default (nothing).
std::optional<int> BildAusrichtungAusTeil(const QString& teil);

// What the frame style of part 11 sets. -1 (and no colour) leaves the frame's default.
struct Rahmenstil {
    int Aussehen = 3;  // 0 flat, 2 raised, 3 inset, 4 raised (Win95), 5 inset (Win95)
    int Breite = -1;   // frame width in pixels
    int Stil = -1;     // 1 line, 4 fillet, 5 grooves, 6 inner shadow
    std::optional<quint32> Farbe;
};
// Empty: appearance 3 and nothing else. A whole number: the appearance first becomes that
// number, then the codes 0 to 9 set their row of the designer's table. Any other text:
// nothing (the frame keeps its default).
std::optional<Rahmenstil> RahmenstilAusTeil(const QString& teil);

// The frame of a picture: the panel's picture in its alignment inside a frame of the styles
// above. It never takes the focus; a right-button press is reported by the panel's MouseDown.
class Bildrahmen : public C1Elastic {
    Q_OBJECT
public:
    explicit Bildrahmen(QWidget* parent = nullptr);
    const Rahmenstil& Stil() const { return m_stil; }
    void setStil(const Rahmenstil& stil);
    // The space the frame takes on each side, in pixels: the appearance's edge and the line
    // of the style.
    int Rahmendicke() const;
    int Kantenbreite() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Rahmenstil m_stil;
};

// The hidden image of a bound picture: the field's bytes and the picture made from them.
class Bildfeld : public QWidget, public GebundenesElement {
    Q_OBJECT
public:
    explicit Bildfeld(QWidget* parent = nullptr);
    // Empty when the field holds nothing.
    const QByteArray& Daten() const { return m_daten; }
    // The picture; empty when there is none or the bytes are no picture the program can show.
    const QPixmap& Picture() const { return m_bild; }
    // What the picture menu changes: the bytes and the picture together.
    QByteArray& DatenRef() { return m_daten; }
    QPixmap& PictureRef() { return m_bild; }

    QVariant BindWert() const override;
    void BindWertZeigen(const QVariant& wert) override;
    QWidget* BindWidget() override { return this; }

private:
    QByteArray m_daten;
    QPixmap m_bild;
};
