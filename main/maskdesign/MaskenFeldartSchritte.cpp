/*
 * Moves one mask element between its stored parts and the dialog's controls. FelddatenFuellen
 * fills the field list and the shared inputs, then calls the fill function of the element's kind;
 * FelddatenLesen takes the kind from the dialog, writes the shared parts and calls the matching
 * read function. Each kind gives the numbered Zusatz parts its own meaning, so the two functions
 * of a kind must agree on which control belongs to which part. Filling also writes defaults into
 * empty parts and so changes the element. BoxtextNachDialog picks a short text from the finished
 * element.
 */
#include "MaskenFeldartSchritte.h"

#include "MaskenAllgemeinTexte.h"
#include "MaskenFelddaten.h"
#include "MaskenFeldlisten.h"
#include "Maskendatei.h"
#include "Maskenzahlen.h"

#include "C1Tab.h"
#include "Dao.h"
#include "TDBDate.h"
#include "TDBNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

#include <cmath>

namespace {

const QString kOhne = QStringLiteral("(ohne)");
const QString kDatumsmuster = QStringLiteral("dd.MM.yyyy");

// A text as one part of the element line: no line break, no ";".
QString teil(const QString& text) { return KopftextEinzeilig(text).remove(QLatin1Char(';')); }

// Rounds to the nearest whole number. Values beyond 32767 in either direction count as no number,
// which also keeps the conversion to int in range.
std::optional<int> ganzzahl(const QString& text)
{
    const std::optional<double> z = ZahlLokal(text.trimmed());
    if (!z || std::abs(*z) > 32767)
        return std::nullopt;
    return int(std::lround(*z));
}

// Chooses the entry whose index the part holds; a part that is no index leaves the list as it is.
void listeWaehlen(QComboBox* liste, const QString& part)
{
    const std::optional<int> i = ganzzahl(part);
    if (i && *i >= 0 && *i < liste->count())
        liste->setCurrentIndex(*i);
}

// Chooses the entry of that text, in any letter case; none when the list does not hold it.
void textWaehlen(QComboBox* liste, const QString& text) { liste->setCurrentIndex(liste->findText(text, Qt::MatchFixedString)); }

// A list without a choice gives "-1", which listeWaehlen later ignores as out of range.
QString index(const QComboBox* liste) { return QString::number(liste->currentIndex()); }
QString flag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

// A flag part: a number other than 0 (or the word for true) ticks the box, 0 clears it; any
// other text leaves it.
void flagSetzen(QCheckBox* box, const QString& part)
{
    const QString t = part.trimmed();
    if (t.compare(QStringLiteral("wahr"), Qt::CaseInsensitive) == 0 || t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
        box->setChecked(true);
        return;
    }
    if (const std::optional<double> z = ZahlLokal(t))
        box->setChecked(*z != 0);
}

// Changes the element's own part, not just the control. The fill functions call it before choosing
// the list entry, so that the entry shown and the part agree.
void vorgabeSetzen(QString& part, const QString& wert)
{
    if (part.isEmpty())
        part = wert;
}

// An empty or unreadable part leaves the input at its present value, unlike datumSetzen, which
// empties the input in that case.
void zahlSetzen(TDBNumber* eingabe, const QString& part)
{
    if (const std::optional<double> z = ZahlLokal(part.trimmed()))
        eingabe->setValue(*z);
}

QString zahlText(const TDBNumber* eingabe)
{
    return eingabe->ValueIsNull() ? QString() : MaskenZahlText(eingabe->Value().toDouble(), 15);
}

std::optional<QDate> datum(const QString& text)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    // A four-digit year is tried first, then a two-digit one; text that fits neither counts as no
    // date.
    for (const QString& muster : {QStringLiteral("d.M.yyyy"), QStringLiteral("d.M.yy")}) {
        const QDate d = de.toDate(text.trimmed(), muster);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

void datumSetzen(TDBDate* eingabe, const QString& part)
{
    const std::optional<QDate> d = datum(part);
    eingabe->setValue(d ? QVariant(*d) : QVariant());
}

QString datumText(const TDBDate* eingabe)
{
    return eingabe->ValueIsNull() ? QString() : eingabe->Value().toDate().toString(kDatumsmuster);
}

// ---- the kinds: fill -------------------------------------------------------------------------

void textFuellen(MaskenElement& e, MaskenFelddaten& d, int typ)
{
    d.Text1[9]->setText(e.Zusatz[10]);
    vorgabeSetzen(e.Zusatz[13], QStringLiteral("0"));
    listeWaehlen(d.Combo1[14], e.Zusatz[13]);
    // The default depends on the kind: entry 0 for a memo, entry 2 for plain text.
    vorgabeSetzen(e.Zusatz[14], typ == EingabeTextMemo ? QStringLiteral("0") : QStringLiteral("2"));
    listeWaehlen(d.Combo1[15], e.Zusatz[14]);
}

void zahlDatumFuellen(MaskenElement& e, MaskenFelddaten& d, int typ)
{
    vorgabeSetzen(e.Zusatz[10], QStringLiteral("0"));
    listeWaehlen(d.Combo1[2], e.Zusatz[10]);
    vorgabeSetzen(e.Zusatz[13], QStringLiteral("1"));
    listeWaehlen(d.Combo1[3], e.Zusatz[13]);
    vorgabeSetzen(e.Zusatz[14], QStringLiteral("2"));
    listeWaehlen(d.Combo1[4], e.Zusatz[14]);
    d.Text1[8]->setText(e.Zusatz[18]);
    // From here the parts differ by kind: part 15 is a flag for a date but a number for the
    // numeric kinds, and parts 11 and 12 are limits, held as dates or as numbers.
    if (typ == EingabeDatum) {
        flagSetzen(d.Check1[2], e.Zusatz[15]);
        datumSetzen(d.MskDate[0], e.Zusatz[11]);
        datumSetzen(d.MskDate[1], e.Zusatz[12]);
        return;
    }
    zahlSetzen(d.MskZahl[0], e.Zusatz[11]);
    zahlSetzen(d.MskZahl[1], e.Zusatz[12]);
    // Read through ganzzahl, so a fraction is rounded and a value out of range leaves the input
    // alone.
    if (const std::optional<int> stellen = ganzzahl(e.Zusatz[15]))
        d.MskZahl[2]->setValue(*stellen);
    flagSetzen(d.Check1[0], e.Zusatz[16]);
    flagSetzen(d.Check1[1], e.Zusatz[17]);
}

void checkboxFuellen(MaskenElement& e, MaskenFelddaten& d)
{
    vorgabeSetzen(e.Zusatz[10], QStringLiteral("0"));
    listeWaehlen(d.Combo1[5], e.Zusatz[10]);
    vorgabeSetzen(e.Zusatz[11], QStringLiteral("0"));
    listeWaehlen(d.Combo1[6], e.Zusatz[11]);
    vorgabeSetzen(e.Zusatz[12], QStringLiteral("15"));
    zahlSetzen(d.MskZahl[3], e.Zusatz[12]);
    // flagSetzen leaves the box as it is when the part is empty, so it is cleared first to give a
    // known start.
    d.Check1[3]->setChecked(false);
    flagSetzen(d.Check1[3], e.Zusatz[13]);
}

void anzeigetextFuellen(MaskenElement& e, MaskenFelddaten& d)
{
    // The tab is chosen only for an element without a data field, and static text takes precedence
    // over a formula. A "|" in the stored text becomes a line break in the editor: "A|B" shows as
    // two lines.
    if (e.Datenfeld.isEmpty()) {
        if (!e.Zusatz[16].isEmpty()) {
            d.C1Tab1->setCurrTab(0);
            d.Text1_4->setPlainText(QString(e.Zusatz[16]).replace(QLatin1Char('|'), QLatin1Char('\n')));
        } else if (!e.Zusatz[17].isEmpty()) {
            d.C1Tab1->setCurrTab(1);
        }
    }
    if (!e.Zusatz[17].isEmpty())
        d.Text1_6->setPlainText(e.Zusatz[17]);
    // For this kind Sperre holds the index of a list entry, while the other kinds use it as a yes
    // or no. That is why the shared code in both directions leaves it out here.
    if (e.Sperre < 0)
        e.Sperre = 0;
    listeWaehlen(d.Combo1[12], QString::number(e.Sperre));
    vorgabeSetzen(e.Zusatz[10], QStringLiteral("0"));
    listeWaehlen(d.Combo1[10], e.Zusatz[10]);
    vorgabeSetzen(e.Zusatz[11], QStringLiteral("2"));
    listeWaehlen(d.Combo1[9], e.Zusatz[11]);
    vorgabeSetzen(e.Zusatz[12], QStringLiteral("0"));
    listeWaehlen(d.Combo1[11], e.Zusatz[12]);
    d.Text1[5]->setText(e.Zusatz[13]);
    vorgabeSetzen(e.Zusatz[15], QStringLiteral("0"));
    listeWaehlen(d.Combo1[13], e.Zusatz[15]);
    zahlSetzen(d.MskZahl[4], e.Zusatz[18]);
    flagSetzen(d.Check1[4], e.Zusatz[14]);
    // The formula's input help: the number fields only.
    d.Combo1[20]->clear();
    d.Combo1[20]->addItem(kOhne);
    // Starts at 1 to pass over "(ohne)". The item data is the DAO field type FelddatenFuellen
    // stored there.
    for (int i = 1; i < d.Combo1[1]->count(); ++i) {
        const int typ = d.Combo1[1]->itemData(i).toInt();
        // Relies on the numeric order of the DAO constants: Integer, Long, Currency, Single and
        // Double lie in this range, Date lies beyond it.
        if (typ >= dao::dbInteger && typ <= dao::dbDouble)
            d.Combo1[20]->addItem(d.Combo1[1]->itemText(i));
    }
    d.Combo1[20]->setCurrentIndex(0);
}

void optionboxFuellen(MaskenElement& e, MaskenFelddaten& d)
{
    // The label box holds the option rows: the box has no label of its own.
    const QString zeilen = d.Text1[0]->text();
    // The rows were copied just above; clearing the box first would lose them.
    d.Text1[0]->clear();
    flagSetzen(d.Check1[8], e.Zusatz[10]);
    d.Listen->OptionBoxDaten(zeilen);
}

void bildFuellen(MaskenElement& e, MaskenFelddaten& d)
{
    // The default 9 takes effect only if the list has at least ten entries, and the 3 below needs
    // four; otherwise listeWaehlen leaves the list alone.
    vorgabeSetzen(e.Zusatz[10], QStringLiteral("9"));
    listeWaehlen(d.Combo1[7], e.Zusatz[10]);
    vorgabeSetzen(e.Zusatz[11], QStringLiteral("3"));
    listeWaehlen(d.Combo1[8], e.Zusatz[11]);
}

void comboboxFuellen(MaskenElement& e, MaskenFelddaten& d)
{
    d.Text1[11]->setText(e.Zusatz[14]);
    d.Listen->ComboBoxDaten(e.Zusatz[13], e.Zusatz[10]);
    // Finds only entries already in the list, so the list must be filled by this point; a name it
    // does not hold ends in no choice.
    textWaehlen(d.Combo1[16], e.Zusatz[11]);
    textWaehlen(d.Combo1[17], e.Zusatz[12]);
}

void tabelleFuellen(MaskenElement& e, MaskenFelddaten& d)
{
    // A table is not bound to a single field, so nothing is selected here, and tabelleLesen
    // empties Datenfeld to match.
    d.Combo1[1]->setCurrentIndex(-1);
    d.Listen->TabelleSQL(e.Zusatz[12]);
    FeldWaehlenOderBehalten(d.Combo1[18], e.Zusatz[10]);
    FeldWaehlenOderBehalten(d.Combo1[19], e.Zusatz[11]);
    d.Text1[13]->setText(e.Zusatz[13]);
    d.Text1[14]->setText(e.Zusatz[16]);
    // The parts are not passed in numerical order: 14 is read back as the hidden columns, 19 as
    // the sums and 15 as the widths.
    d.Listen->TabelleSpaltenEinstellungen(e.Zusatz[14], e.Zusatz[19], e.Zusatz[15]);
    flagSetzen(d.Check1[6], e.Zusatz[17]);
    flagSetzen(d.Check1[7], e.Zusatz[18]);
}

// ---- the kinds: read back --------------------------------------------------------------------

void textLesen(MaskenElement& e, MaskenFelddaten& d)
{
    // Typed text goes through teil because a ";" or line break would break the element line; index
    // and flag yield plain numbers and need no such step.
    e.Zusatz[10] = teil(d.Text1[9]->text());
    e.Zusatz[13] = index(d.Combo1[14]);
    e.Zusatz[14] = index(d.Combo1[15]);
}

void zahlDatumLesen(MaskenElement& e, MaskenFelddaten& d, int typ)
{
    e.Zusatz[10] = index(d.Combo1[2]);
    e.Zusatz[13] = index(d.Combo1[3]);
    e.Zusatz[14] = index(d.Combo1[4]);
    e.Zusatz[18] = teil(d.Text1[8]->text());
    if (typ == EingabeDatum) {
        e.Zusatz[11] = datumText(d.MskDate[0]);
        e.Zusatz[12] = datumText(d.MskDate[1]);
        e.Zusatz[15] = flag(d.Check1[2]);
        return;
    }
    // True only for an entered 0; an empty input is not counted as zero.
    const auto null = [](const TDBNumber* z) { return !z->ValueIsNull() && z->Value().toDouble() == 0; };
    // Both limits must be 0 to be dropped: 0 and 100 are kept as a range, and so is 0 with an
    // empty upper limit.
    if (null(d.MskZahl[0]) && null(d.MskZahl[1])) {
        // 0 and 0: no limits.
        e.Zusatz[11].clear();
        e.Zusatz[12].clear();
    } else {
        e.Zusatz[11] = zahlText(d.MskZahl[0]);
        e.Zusatz[12] = zahlText(d.MskZahl[1]);
    }
    e.Zusatz[15] = zahlText(d.MskZahl[2]);
    e.Zusatz[16] = flag(d.Check1[0]);
    e.Zusatz[17] = flag(d.Check1[1]);
}

void checkboxLesen(MaskenElement& e, MaskenFelddaten& d)
{
    e.Zusatz[10] = index(d.Combo1[5]);
    e.Zusatz[11] = index(d.Combo1[6]);
    // Stored as a whole number. An empty input stores an empty part, which the next fill replaces
    // with 15.
    e.Zusatz[12] = d.MskZahl[3]->ValueIsNull() ? QString() : QString::number(std::lround(d.MskZahl[3]->Value().toDouble()));
    e.Zusatz[13] = flag(d.Check1[3]);
}

void anzeigetextLesen(MaskenElement& e, MaskenFelddaten& d)
{
    // Cleared up front, so that old static text does not survive when a field is chosen or the
    // other tab is active. The formula is stored whichever tab is open.
    e.Zusatz[16].clear();
    e.Zusatz[17] = teil(d.Text1_6->toPlainText());
    if (d.Combo1[1]->currentIndex() <= 0) {
        e.Datenfeld.clear();
        const QString statisch = d.Text1_4->toPlainText();
        if (d.C1Tab1->CurrTab() == 0 && !statisch.isEmpty()) {
            // Each line break becomes the "|" the mask window breaks the lines at.
            QString t = statisch;
            // The pair is replaced first, so "A\r\nB" gives "A|B" and not "A||B". All this must
            // come before teil, which would turn the line breaks into blanks.
            t.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(QLatin1Char('\n'), QLatin1Char('|')).replace(QLatin1Char('\r'), QLatin1Char('|'));
            e.Zusatz[16] = teil(t);
        }
    }
    e.Sperre = qint16(d.Combo1[12]->currentIndex());
    e.Zusatz[10] = index(d.Combo1[10]);
    e.Zusatz[11] = index(d.Combo1[9]);
    e.Zusatz[12] = index(d.Combo1[11]);
    e.Zusatz[13] = teil(d.Text1[5]->text());
    e.Zusatz[14] = flag(d.Check1[4]);
    e.Zusatz[15] = index(d.Combo1[13]);
    e.Zusatz[18] = zahlText(d.MskZahl[4]);
}

void optionboxLesen(MaskenElement& e, MaskenFelddaten& d)
{
    e.Zusatz[10] = flag(d.Check1[8]);
    QString zeilen;
    d.Listen->OptionBoxEinstellungLesen(&zeilen);
    // Replaces the caption FelddatenLesen has just written, because here the part before the last
    // "|" comes from the option rows and not from the caption box.
    e.Beschriftung = zeilen + QLatin1Char('|') + teil(d.Text1[1]->text());
}

void bildLesen(MaskenElement& e, MaskenFelddaten& d)
{
    e.Zusatz[10] = index(d.Combo1[7]);
    e.Zusatz[11] = index(d.Combo1[8]);
}

void comboboxLesen(MaskenElement& e, MaskenFelddaten& d)
{
    e.Zusatz[10] = d.Listen->ComboDatenAuslesenSpalten();
    e.Zusatz[13] = d.Listen->ComboDatenAuslesenWerte();
    e.Zusatz[14] = ElementSqlBereinigen(d.Text1[11]->text(), nullptr);
    // The column is stored by its text, not its index, which is why filling looks it up with
    // textWaehlen.
    e.Zusatz[11] = d.Combo1[16]->currentText();
    e.Zusatz[12] = d.Combo1[17]->currentText();
}

void tabelleLesen(MaskenElement& e, MaskenFelddaten& d)
{
    e.Datenfeld.clear();
    e.Zusatz[10] = FeldName(d.Combo1[18]);
    e.Zusatz[11] = FeldName(d.Combo1[19]);
    e.Zusatz[12] = ElementSqlBereinigen(d.Text1[12]->text(), nullptr);
    e.Zusatz[13] = teil(d.Text1[13]->text());
    e.Zusatz[14] = d.Listen->TabelleAuslesenSpaltenUnsichtbar();
    e.Zusatz[15] = d.Listen->TabelleAuslesenSpaltenBreite();
    e.Zusatz[16] = teil(d.Text1[14]->text());
    e.Zusatz[17] = flag(d.Check1[6]);
    e.Zusatz[18] = flag(d.Check1[7]);
    e.Zusatz[19] = d.Listen->TabelleAuslesenSpaltenSummen();
}

} // namespace

void FelddatenFuellen(MaskenElement& e, MaskenFelddaten& d, dao::Recordset* datenquelle)
{
    // Kinds count from 1 and list rows from 0, so kind 1 selects row 0; FelddatenLesen adds the 1
    // again.
    const int typ = e.Typ();
    d.Combo1[0]->setCurrentIndex(typ - 1);
    d.Combo1[1]->clear();
    // Holds row 0, so the real fields start at 1. The tests for an index above 0 when reading
    // depend on this.
    d.Combo1[1]->addItem(kOhne, 0);
    if (datenquelle) {
        dao::Fields& felder = datenquelle->GetFields();
        for (int i = 0; i < felder.Count(); ++i)
            d.Combo1[1]->addItem(felder[i].Name(), felder[i].Type());
    }
    // A static picture keeps free text in Datenfeld instead of a field name, so it goes to a text
    // box and the field list stays at "(ohne)".
    if (typ == AnzeigeStatikbild) {
        d.Combo1[1]->setCurrentIndex(0);
        d.Text1[3]->setText(e.Datenfeld);
    } else if (e.Datenfeld.isEmpty()) {
        d.Combo1[1]->setCurrentIndex(0);
    } else {
        // A field the source does not list (renamed, or the source did not open) stays bound
        // until the user chooses another.
        FeldWaehlenOderBehalten(d.Combo1[1], e.Datenfeld);
    }
    // Only the first "|" separates: "Name|links|rechts" fills the boxes with "Name" and
    // "links|rechts". Without one the second box is emptied.
    const int strich = e.Beschriftung.indexOf(QLatin1Char('|'));
    d.Text1[0]->setText(strich < 0 ? e.Beschriftung : e.Beschriftung.left(strich));
    d.Text1[1]->setText(strich < 0 ? QString() : e.Beschriftung.mid(strich + 1));
    d.Text1[2]->setText(e.Tooltip);
    if (typ != AnzeigeText)
        d.Check1[5]->setChecked(e.Sperre != 0);
    // Has to follow the shared part: the option box takes its rows from the caption box, the
    // display text goes through the field list, and the table undoes the field choice made above.
    switch (typ) {
    case EingabeText:
    case EingabeTextMemo: textFuellen(e, d, typ); break;
    case EingabeGanzzahl:
    case EingabeZahl:
    case EingabeDatum: zahlDatumFuellen(e, d, typ); break;
    case EingabeCheckbox: checkboxFuellen(e, d); break;
    case EingabeOptionbox: optionboxFuellen(e, d); break;
    case AnzeigeText: anzeigetextFuellen(e, d); break;
    case AnzeigeBild:
    case AnzeigeStatikbild: bildFuellen(e, d); break;
    case EingabeCombobox: comboboxFuellen(e, d); break;
    case EingabeTabelle: tabelleFuellen(e, d); break;
    default: break;
    }
}

void FelddatenLesen(MaskenElement& e, MaskenFelddaten& d)
{
    // Taken from the dialog and not from the element, as the user may have chosen another kind.
    const int typ = d.Combo1[0]->currentIndex() + 1;
    // A kind change keeps the parts the new kind does not write.
    e.Elementart = MaskenartName(typ);
    if (typ == AnzeigeStatikbild)
        e.Datenfeld = teil(d.Text1[3]->text());
    else  // "(ohne)" is no field
        e.Datenfeld = d.Combo1[1]->currentIndex() > 0 ? FeldName(d.Combo1[1]) : QString();
    // The "|" is written even when both boxes are empty, so the stored caption can be split again
    // at the same place.
    e.Beschriftung = teil(d.Text1[0]->text()) + QLatin1Char('|') + teil(d.Text1[1]->text());
    e.Tooltip = teil(d.Text1[2]->text());
    if (typ != AnzeigeText)
        e.Sperre = d.Check1[5]->isChecked() ? 1 : 0;
    // Runs after the shared parts because some kinds overwrite them: the option box its caption,
    // the table and an unbound display text their Datenfeld.
    switch (typ) {
    case EingabeText:
    case EingabeTextMemo: textLesen(e, d); break;
    case EingabeGanzzahl:
    case EingabeZahl:
    case EingabeDatum: zahlDatumLesen(e, d, typ); break;
    case EingabeCheckbox: checkboxLesen(e, d); break;
    case EingabeOptionbox: optionboxLesen(e, d); break;
    case AnzeigeText: anzeigetextLesen(e, d); break;
    case AnzeigeBild:
    case AnzeigeStatikbild: bildLesen(e, d); break;
    case EingabeCombobox: comboboxLesen(e, d); break;
    case EingabeTabelle: tabelleLesen(e, d); break;
    default: break;
    }
}

// No value means that a display text has neither field, static text nor formula; it differs from
// the empty string the default case returns for an unbound input. For a display text the order is
// field, then static text, then formula.
std::optional<QString> BoxtextNachDialog(const MaskenElement& e)
{
    switch (e.Typ()) {
    case AnzeigeText:
        if (!e.Datenfeld.isEmpty())
            return e.Datenfeld;
        if (!e.Zusatz[16].isEmpty())
            return e.Zusatz[16];
        if (!e.Zusatz[17].isEmpty())
            return QStringLiteral("Rechenformel");
        return std::nullopt;
    case AnzeigeBild:
    case AnzeigeStatikbild: return QStringLiteral("Bildanzeige");
    // Its Datenfeld is emptied on reading, so the name of the kind serves as the text.
    case EingabeTabelle: return e.Elementart;
    default: return e.Datenfeld;
    }
}
