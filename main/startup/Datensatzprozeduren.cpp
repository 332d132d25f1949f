/*
 * These procedures serve the current record of a recordset: they run the search dialog for it and
 * turn its fields into text for the clipboard. A search works on a copy of the caller's state,
 * which is updated only as far as the dialog was confirmed. Record text comes either from a
 * template with field names in braces or, without one, as one line per field. The two ways write
 * numbers differently, so a change to one does not carry over to the other.
 */
#include "Datensatzprozeduren.h"

#include "Dao.h"
#include "Meldungen.h"
#include "Programmzustand.h"
#include "queries/frmF3Suche.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLocale>

namespace {

// The function-local static is built on first use, so a dialog can be registered at any time
// during start-up. While it is empty, F3SucheStarten uses frmF3Suche.
F3Suchdialog& registrierterDialog()
{
    static F3Suchdialog dialog;
    return dialog;
}

// Numbers as the locale-independent conversion writes them: "." as decimal point, a blank in front
// of a number that is not negative.
QString zahlText(double zahl, int stellen)
{
    const QString text = QString::number(zahl, 'g', stellen);
    return zahl < 0 ? text : QLatin1Char(' ') + text;
}

// Used for record text without a template: it keeps the decimal sign of the default locale, so
// 1234.5 reads 1234,5 under a German one, while zahlText gives a blank and 1234.5.
QLocale ohneTausender()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// Null depends on the type: text gives an empty string, a boolean "Falsch", and numbers and dates
// a blank with 0.
QString wertText(const dao::Field& feld)
{
    const QVariant wert = feld.Value();
    switch (feld.Type()) {
    case dao::dbText:
    case dao::dbMemo:
        return wert.isNull() ? QString() : wert.toString();
    case dao::dbBoolean:
        return wert.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case dao::dbDate: {
        if (wert.isNull())
            return zahlText(0, 15);
        const QDateTime zeit = wert.toDateTime();
        const QString datum = QLocale(QLocale::German).toString(zeit.date(), QStringLiteral("dd.MM.yyyy"));
        // A time of exactly midnight is taken as a pure date and left out.
        return zeit.time() == QTime(0, 0) ? datum : datum + QLatin1Char(' ') + zeit.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case dao::dbSingle:
        // Seven digits are what a single holds reliably; with 15, a stored 0.1 would show as
        // 0.100000001490116.
        return zahlText(wert.toDouble(), 7);
    case dao::dbByte: case dao::dbInteger: case dao::dbLong: case dao::dbCurrency: case dao::dbDouble:
        return zahlText(wert.toDouble(), 15);
    default:
        return QString();
    }
}

// An unknown field or an engine error gives an empty text, so such a placeholder simply vanishes
// from the template.
QString feldText(dao::Recordset& rs, const QString& name)
{
    try {
        if (!rs.GetFields().Contains(name))
            return QString();
        return wertText(rs[name]);
    } catch (const DaoError&) {
        return QString();
    }
}

} // namespace

void F3SuchdialogSetzen(F3Suchdialog dialog) { registrierterDialog() = std::move(dialog); }

void F3SucheStarten(SuchStatus& zustand, QWidget* fenster, dao::Recordset& recordset)
{
    Q_UNUSED(fenster);
    // The dialog gets a copy, so whatever was typed before a cancel does not reach the caller;
    // only Aktion is always handed back.
    SuchStatus eingang = zustand;
    if (eingang.SuchArt == 0)
        eingang.SuchArt = 1;
    eingang.Aktion = false;
    if (registrierterDialog())
        registrierterDialog()(eingang, recordset);
    else
        frmF3Suche::Ausfuehren(eingang, recordset);
    zustand.Aktion = eingang.Aktion;
    if (zustand.Aktion) {
        zustand.SuchArt = eingang.SuchArt;
        zustand.Bedingung = eingang.Bedingung;
        // The entries are counted from 1; index 0 is not carried over.
        for (int i = 1; i <= 3; ++i)
            zustand.Eingabe[i] = eingang.Eingabe[i];
    }
    QApplication::processEvents();
}

QString DatensatzText(const QString& vorlage, dao::Recordset& rs)
{
    QString text;
    if (vorlage.isEmpty()) {
        for (int i = 0; i < rs.GetFields().Count(); ++i) {
            const dao::Field& feld = rs[i];
            // Binary fields get no line at all, whereas a null or unreadable field still leaves an
            // empty one.
            if (feld.Type() == dao::dbLongBinary)
                continue;
            QString wert;
            try {
                const QVariant v = feld.Value();
                if (v.isNull())
                    wert = QString();
                else if (feld.Type() >= dao::dbByte && feld.Type() <= dao::dbDouble)
                    wert = ohneTausender().toString(v.toDouble(), 'g', feld.Type() == dao::dbSingle ? 7 : 15);
                else if (feld.Type() == dao::dbText || feld.Type() == dao::dbMemo)
                    wert = v.toString();
                else
                    wert = wertText(feld);
            } catch (const DaoError&) {
            }
            text += wert + QStringLiteral("\r\n");
        }
        return text;
    }
    text = vorlage;
    qsizetype von = 0;
    while (true) {
        const qsizetype auf = text.indexOf(QLatin1Char('{'), von);
        if (auf < 0)
            break;
        const qsizetype zu = text.indexOf(QLatin1Char('}'), auf + 1);
        // An opening brace without a closing one ends the replacement, and the rest of the
        // template stays as written.
        if (zu < 0)
            break;
        const QString wert = feldText(rs, text.mid(auf + 1, zu - auf - 1).trimmed());
        text.replace(auf, zu - auf + 1, wert);
        // The search goes on behind the inserted value, so braces inside field contents are not
        // taken for placeholders. A value "{x}" put in at position 0 continues at 3.
        von = auf + wert.size();
    }
    // Runs over the finished text, so a marker that came in with a field value becomes a line
    // break as well.
    text.replace(QStringLiteral("<crlf>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    return text;
}

void DatensatzKopieren(const QString& vorlage, dao::Recordset& recordset)
{
    // The text is complete before the clipboard is cleared, so an exception while building it
    // leaves the old contents there.
    const QString text = DatensatzText(vorlage, recordset);
    QClipboard* ablage = QApplication::clipboard();
    ablage->clear();
    ablage->setText(text);
}
