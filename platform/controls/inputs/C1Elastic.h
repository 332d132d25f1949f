#pragma once
// Layout panel (C1Elastic): holds child controls and draws beside each the label taken from
// its tag (the part before the first "|"), placed by the label side, size and alignment.
// Background and text colour, a background picture with alignment 0 to 11, a frame, and the
// proportional resizing of its children. Geometry in twips.
#include "Element.h"

#include <QFrame>
#include <QHash>
#include <QPixmap>
#include <QPointer>

class C1Elastic : public QFrame {
    Q_OBJECT
public:
    explicit C1Elastic(QWidget* parent = nullptr);

    // Label side: 0 left, 1 top, 2 right, 3 bottom of the child.
    int TagPosition() const { return m_tagPos; }
    void setTagPosition(int seite);
    // Label size in twips (width beside, height above or below); a negative value is a
    // percentage of the child's width or height (|t| / 100 times it); 0 draws no labels.
    int TagWidth() const { return m_tagBreite; }
    void setTagWidth(int twips);
    // Label alignment 0..8: left top, left centre, left bottom, centre top, centre centre,
    // centre bottom, right top, right centre, right bottom.
    int CaptionPos() const { return m_captionPos; }
    void setCaptionPos(int code);
    // Gap between a child and its label, in pixels.
    int ChildSpacing() const { return m_abstand; }
    void setChildSpacing(int pixel);
    // The panel's own caption, drawn as the title of its frame ("Ränder Maskendruck").
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);

    quint32 BackColor() const { return OleFarbe(this, QPalette::Window); }
    void setBackColor(quint32 ole);
    quint32 ForeColor() const { return OleFarbe(this, QPalette::WindowText); }
    void setForeColor(quint32 ole);

    // 7: children keep their share of the panel's width and height when it is resized;
    // 0: they keep their place and size.
    int AutoSizeChildren() const { return m_groessenModus; }
    void setAutoSizeChildren(int modus);

    // Background picture and its placement: 0..8 as the label alignment, 9 stretched,
    // 10 tiled, 11 zoomed (whole picture, aspect kept); other codes are zoomed.
    QPixmap Picture() const { return m_bild; }
    void setPicture(const QPixmap& bild);
    // Loads the picture from a file; a file that cannot be read leaves no picture and gives
    // no message. False then.
    bool PictureLaden(const QString& pfad);
    int PicturePos() const { return m_bildPos; }
    void setPicturePos(int code);

    // 0 flat, 1 3D frame. FrameStyle 0 none, 1 raised, 2 inset, 3 a line of FrameColor.
    int Appearance() const { return m_aussehen; }
    void setAppearance(int code);
    int FrameStyle() const { return m_rahmenStil; }
    void setFrameStyle(int code);
    int FrameWidth() const { return m_rahmenBreite; }
    void setFrameWidth(int pixel);
    quint32 FrameColor() const { return m_rahmenFarbe; }
    void setFrameColor(quint32 ole);

    // Where the label of a child is drawn, in the panel's pixels; empty when none.
    QRect BeschriftungsRechteck(const QWidget* kind) const;
    QString Beschriftung(const QWidget* kind) const;
    // A label too long for its place is cut with "…" on the lines the place's height allows
    // (at least one); its tooltip then shows it whole. The text as drawn, lines joined by "\n".
    QString BeschriftungAngezeigt(const QWidget* kind) const;
    bool BeschriftungGekuerzt(const QWidget* kind) const;
    // Takes the children's present places as the ones proportional resizing starts from.
    void AufteilungMerken();

signals:
    void RealignFrame();
    // Button 1 left, 2 right, 4 middle; shift bits 1 Shift, 2 Ctrl, 4 Alt; position in twips.
    void MouseDown(int knopf, int umschalt, double x, double y);
    void MouseUp(int knopf, int umschalt, double x, double y);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void childEvent(QChildEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void bildZeichnen(QPainter& p);
    QString beschriftungEinpassen(const QString& text, const QRect& r, bool* gekuerzt) const;
    int m_tagPos = 0, m_tagBreite = 1200, m_captionPos = 1, m_abstand = 4;
    QString m_caption;
    int m_groessenModus = 0;
    QPixmap m_bild;
    int m_bildPos = 4;
    int m_aussehen = 0, m_rahmenStil = 0, m_rahmenBreite = 1;
    quint32 m_rahmenFarbe = 0x80000010;
    QSize m_basisGroesse;
    QHash<QWidget*, QRectF> m_basis; // children's places in twips at the base size
    bool m_imAufteilen = false;
};
