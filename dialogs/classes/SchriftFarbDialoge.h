#pragma once
// The library's font and colour dialog classes. A caller sets the properties, calls Show and,
// when it returns true, reads the results. While an answer script runs (Meldungen.h), the
// script answers in place of the user: art "FontViewDLG" with a QFont (confirmed) or false
// (cancelled), art "ColorViewDLG" with a QColor or an RGB number (confirmed) or false.
#include <QString>
#include <QtGlobal>

class QWidget;

// Show raises Abbruch (OpenSaveDLG.h) when the user cancels and CancelError is set.
#include "OpenSaveDLG.h"

class ColorViewDLG {
public:
    bool ExView() const { return m_exView; }
    void ExView(bool wert) { m_exView = wert; }
    // Get: the colour of the last confirmed dialog (0 before). Set: the colour it starts with.
    quint32 Color() const { return m_gewaehlt; }
    void Color(quint32 rgb) { m_start = rgb; }
    QWidget* Owner() const { return m_owner; }
    void Owner(QWidget* fenster) { m_owner = fenster; }
    bool CancelError() const { return m_cancelError; }
    void CancelError(bool wert) { m_cancelError = wert; }
    bool Show();

private:
    bool m_exView = false;
    bool m_cancelError = false;
    quint32 m_start = 0;
    quint32 m_gewaehlt = 0;
    QWidget* m_owner = nullptr;
};

class FontViewDLG {
public:
    bool CancelError() const { return m_cancelError; }
    void CancelError(bool wert) { m_cancelError = wert; }
    bool Bold() const { return m_bold; }
    bool Italic() const { return m_italic; }
    bool Underline() const { return m_underline; }
    bool StrikeOut() const { return m_strikeOut; }
    // Whole points.
    int FontSize() const { return m_groesse; }
    void FontSize(int punkte) { m_groesse = punkte; }
    QString FontName() const { return m_name; }
    void FontName(const QString& name) { m_name = name; }
    QWidget* Owner() const { return m_owner; }
    void Owner(QWidget* fenster) { m_owner = fenster; }
    // The chosen text colour (RGB); the dialog offers no colour, so it stays 0.
    quint32 Color() const { return m_farbe; }
    bool Show();

    // The logical font height the dialog starts with: -(size x pixels per inch / 72), halves to
    // the even number; 0 when the size is 0.
    static int StartHoehe(int punkte, int pixelProZoll);
    // Whole points from a size in points, halves to the even number (8.5 -> 8, 9.5 -> 10).
    static int GanzePunkte(double punkte);

private:
    bool m_cancelError = false;
    bool m_bold = false, m_italic = false, m_underline = false, m_strikeOut = false;
    int m_groesse = 0;
    QString m_name;
    quint32 m_farbe = 0;
    QWidget* m_owner = nullptr;
};
