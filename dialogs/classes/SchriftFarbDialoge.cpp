/*
 * Runs the colour and font dialogs and turns Qt's values into the plain numbers and flags the
 * callers read. Each Show takes its answer from the script when one is active, else from a modal
 * dialog, and handles both alike afterwards: confirmed values go into the members, a cancel
 * returns false or throws Abbruch.
 */
#include "SchriftFarbDialoge.h"

#include "Meldungen.h"

#include <QColor>
#include <QColorDialog>
#include <QFont>
#include <QFontDialog>
#include <cmath>

namespace {
// OLE colours are 0x00BBGGRR.
quint32 oleAusFarbe(const QColor& c)
{
    // Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x000080FF.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
QColor farbeAusOle(quint32 ole)
{
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}
int rundenHalbGerade(double wert)
{
    return int(std::nearbyint(wert)); // the default rounding mode rounds halves to even
}
} // namespace

bool ColorViewDLG::Show()
{
    QColor gewaehlt;
    if (Antwortskript::aktiv()) {
        const QVariant a = Antwortskript::beantworte(
            {QStringLiteral("ColorViewDLG"), QString(), QString(), m_exView ? 1 : 0}, false);
        // A bool must be ruled out before the number test, since false also converts to a number
        // and would count as black.
        if (a.metaType().id() == QMetaType::QColor)
            gewaehlt = a.value<QColor>();
        else if (a.metaType().id() != QMetaType::Bool && a.canConvert<qlonglong>())
            gewaehlt = farbeAusOle(quint32(a.toLongLong()));
    } else {
        QColorDialog dialog(farbeAusOle(m_start), m_owner);
        dialog.setWindowTitle(QStringLiteral("Farbe"));
        // Custom colours start black on every call, as a fresh dialog would.
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, Qt::black);
        if (dialog.exec() == QDialog::Accepted)
            gewaehlt = dialog.selectedColor();
    }
    // An invalid colour stands for cancel on both paths, so black, value 0, is still a real
    // choice.
    if (gewaehlt.isValid()) {
        m_gewaehlt = oleAusFarbe(gewaehlt);
        return true;
    }
    if (m_cancelError)
        throw Abbruch{};
    return false;
}

int FontViewDLG::StartHoehe(int punkte, int ppi)
{
    if (punkte == 0)
        return 0;
    // Example: 10 points at 90 pixels per inch are 12.5, which gives -12.
    return -rundenHalbGerade(double(punkte) * ppi / 72.0);
}

int FontViewDLG::GanzePunkte(double punkte) { return rundenHalbGerade(punkte); }

bool FontViewDLG::Show()
{
    // The style flags describe this run only and stay false after a cancel, while name and size
    // keep their values.
    m_bold = m_italic = m_underline = m_strikeOut = false;
    QFont start(m_name);
    if (m_groesse > 0)
        start.setPointSize(m_groesse);
    bool bestaetigt = false;
    QFont gewaehlt;
    if (Antwortskript::aktiv()) {
        const QVariant a = Antwortskript::beantworte(
            {QStringLiteral("FontViewDLG"), m_name, QString::number(m_groesse), 0}, false);
        if (a.metaType().id() == QMetaType::QFont) {
            gewaehlt = a.value<QFont>();
            bestaetigt = true;
        }
    } else {
        QFontDialog dialog(start, m_owner);
        dialog.setWindowTitle(QStringLiteral("Schriftart"));
        bestaetigt = dialog.exec() == QDialog::Accepted;
        if (bestaetigt)
            gewaehlt = dialog.selectedFont();
    }
    if (!bestaetigt) {
        if (m_cancelError)
            throw Abbruch{};
        return false;
    }
    // Weights above bold count as bold too, demi-bold does not.
    m_bold = gewaehlt.weight() >= QFont::Bold;
    m_italic = gewaehlt.italic();
    m_underline = gewaehlt.underline();
    m_strikeOut = gewaehlt.strikeOut();
    m_farbe = 0;
    m_name = gewaehlt.family();
    // A font sized in pixels reports -1 points; the previous size then stays.
    if (gewaehlt.pointSizeF() > 0)
        m_groesse = GanzePunkte(gewaehlt.pointSizeF());
    return !m_name.isEmpty();
}
