// The mask window's element passes: one control a definition line, placed on its page, bound to
// the record, labelled and coloured; the settings of the text, memo, number, date, check box and
// option set kinds; the status text of the focused element.
#include "frmMaske.h"
#include "MaskenFormeln.h"

#include "ActiveBar2.h"
#include "C1Elastic.h"
#include "C1Tab.h"
#include "Dao.h"
#include "DataControl.h"
#include "Eingabe.h"
#include "Meldungen.h"
#include "Mh3dCheck.h"
#include "Mh3dLabel.h"
#include "SSDBOptSet.h"
#include "TDBCombo.h"
#include "TDBDate.h"
#include "TDBNumber.h"
#include "VSViewPort.h"
#include "mainwindow/frmMain.h"
#include "startup/DropDownTasten.h"
#include "startup/Programmzustand.h"
#include "startup/Symbolleiste.h"
#include "startup/Tastensimulation.h"
#include "startup/Texte.h"
#include "Maskenzahlen.h"
#include "MaskenUntertabelle.h"

#include <QLocale>

namespace {

// Alignment codes of a part: empty gives the kind's default, "0" to "2" themselves, any other
// text leaves the control as it is (-1).
int ausrichtungscode(const QString& teil, int vorgabe)
{
    if (teil.isEmpty())
        return vorgabe;
    if (teil == QLatin1String("0") || teil == QLatin1String("1") || teil == QLatin1String("2"))
        return teil.toInt();
    return -1;
}

// Part 13 holds the horizontal code and part 14 the vertical one. An empty part 13 takes the
// caller's default, an empty part 14 takes 2, and a text such as "5" comes back as -1, so that
// setter is skipped.
void ausrichten(EingabeRahmen* e, const QStringList& teile, int vorgabeHorizontal)
{
    if (const int h = ausrichtungscode(teile[13], vorgabeHorizontal); h >= 0)
        e->setAlignHorizontal(h);
    if (const int v = ausrichtungscode(teile[14], 2); v >= 0)
        e->setAlignVertical(v);
}

// Spin buttons and the drop-down button of numbers and dates by the spin code of part 10.
void spinSetzen(EingabeRahmen* e, const QString& code)
{
    // Empty and "0" switch the spin buttons off explicitly, while a text that is no number, or a
    // number outside 1 to 6, returns further down without touching the control.
    if (code.isEmpty() || code == QLatin1String("0")) {
        e->setSpin(0);
        return;
    }
    bool ok = false;
    const int c = code.toInt(&ok);
    if (!ok || c < 1 || c > 6)
        return;
    // Codes 3 to 6 add the drop-down button to the spin buttons, and the odd code of each pair
    // puts it on side 1. Code "5" gives spin 2, button 2 and side 1; "6" differs only in side 0.
    switch (c) {
    case 1: e->setSpin(2); break;
    case 2: e->setSpin(1); break;
    case 3: case 4: e->setSpin(1); e->setDropDownButton(1); e->setDropDownSide(c == 3 ? 1 : 0); break;
    case 5: case 6: e->setSpin(2); e->setDropDownButton(2); e->setDropDownSide(c == 5 ? 1 : 0); break;
    }
}

// The patterns are tried in turn and the first valid date wins. "2024-03-05" fails both dotted
// patterns and is read by the third; empty or unreadable text fits none and gives no value, so the
// caller sets no limit.
std::optional<QDate> datumLesen(const QString& text)
{
    for (const QString& muster : {QStringLiteral("d.M.yyyy"), QStringLiteral("d.M.yy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QLocale(QLocale::German, QLocale::Germany).toDate(text.trimmed(), muster);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

} // namespace

// Page 0 is the window's own area and page n is entry n - 1 of the tab pages. A number past the
// last tab gives a null pointer, which callers must test before they place anything.
C1Elastic* frmMaske::seiteVon(int seite) const
{
    return seite > 0 ? m_karteiseiten.value(seite - 1) : m_seite;
}

void frmMaske::elementDurchlaeufe()
{
    // The codec keeps the lines whose page exists (0 to the number of tabs); OLE fields and
    // bound pictures come after all other elements.
    for (int durchgang = 1; durchgang <= 2; ++durchgang) {
        // Each pass walks the whole list, so the definition order is kept within a pass.
        for (const MaskenElement& zeile : std::as_const(m_elementzeilen)) {
            const int typ = zeile.Typ();
            // A line for a tab page is also dropped while the tab control is hidden. isHidden() is
            // true only for an explicitly hidden control, whereas a test for visibility would fail
            // for every tab as long as the window itself is not yet shown.
            if (DurchgangDerArt(typ) != durchgang || zeile.Seite < 0 || zeile.Seite > m_karteiseiten.size() ||
                (zeile.Seite > 0 && m_karteikarte->isHidden()))
                continue;
            // The copy is filled up to 21 parts, so the element methods may index parts 0 to 20
            // without asking for the length. The stored line keeps its own length.
            QStringList teile = zeile.Teile;
            while (teile.size() < 21)
                teile << QString();
            switch (typ) {
            case EingabeText: case EingabeTextMemo: case EingabeZahl: case EingabeGanzzahl:
            case EingabeDatum: case EingabeCheckbox: case EingabeOptionbox: case AnzeigeText: case EingabeCombobox:
            case AnzeigeStatikbild: case AnzeigeBild: case AnzeigeOLE:
                elementAnlegen(typ, teile, zeile.Seite);
                break;
            case EingabeTabelle:
                // Tables are built by the sub-table object and do not pass through elementAnlegen,
                // so the page check and the setting of m_platzSeite are repeated here before
                // elementFertig reads it.
                if (C1Elastic* behaelter = seiteVon(zeile.Seite)) {
                    m_platzSeite = zeile.Seite;
                    elementFertig(EingabeTabelle, m_untertabellen->anlegen(teile, behaelter), teile[3]);
                }
                break;
            default:
                // A kind this window does not know is passed over.
                break;
            }
        }
    }
}

void frmMaske::elementAnlegen(int art, const QStringList& teile, int seite)
{
    C1Elastic* behaelter = seiteVon(seite);
    if (!behaelter)
        return;
    // elementFertig has no page parameter and takes the page from this member, so it must be set
    // before any of the element methods below runs.
    m_platzSeite = seite;
    switch (art) {
    case EingabeText: case EingabeTextMemo: textElement(art, teile, behaelter); break;
    case EingabeZahl: case EingabeGanzzahl: zahlElement(art, teile, behaelter); break;
    case EingabeDatum: datumElement(teile, behaelter); break;
    case EingabeCheckbox: checkboxElement(teile, behaelter); break;
    case EingabeOptionbox: optionboxElement(teile, behaelter); break;
    case AnzeigeStatikbild: statikbildElement(teile, behaelter); break;
    case AnzeigeBild: bildElement(teile, behaelter); break;
    case AnzeigeOLE: objektElement(teile, behaelter); break;
    case AnzeigeText: anzeigetextElement(teile, behaelter); break;
    case EingabeCombobox: comboElement(teile, behaelter); break;
    default: return;
    }
}

// The common steps of every element: page, data field, tag, place, read-only state.
void frmMaske::platzieren(QWidget* w, const QStringList& teile, C1Elastic* behaelter)
{
    // A child added to a parent that is already visible stays hidden until show() is called, and a
    // change of parent hides a widget as well.
    w->setParent(behaelter);
    w->show();
    bool ok[4] = {};
    // The four numbers count only together. If one part is empty or no number, as in "10", "20",
    // "", "300", its flag stays false and the control is not moved at all.
    const int werte[4] = {teile[4].toInt(&ok[0]), teile[5].toInt(&ok[1]), teile[6].toInt(&ok[2]), teile[7].toInt(&ok[3])};
    if (ok[0] && ok[1] && ok[2] && ok[3])
        ElementBewegen(w, werte[0], werte[1], werte[2], werte[3]);
}

// The element methods here call this last, because it needs the finished control: the data field
// decides whether the control is bound, and an element with an empty field is listed and gets its
// focus handling but no binding.
void frmMaske::elementFertig(int art, QWidget* w, const QString& beschriftung)
{
    if (GebundenesElement* b = Bindung(w); b && !b->DataField().isEmpty())
        m_data->Binden(b);
    // The first element created whose kind may take the focus is kept and later ones do not
    // replace it. FokusZurueckgeben sends the focus there.
    if (!m_erstesElement && FokusKandidat(art))
        m_erstesElement = w;
    m_elemente << MaskenSteuerelement{art, w, m_platzSeite, beschriftung};
    fokusVerbinden(w);
}

void frmMaske::textElement(int art, const QStringList& teile, C1Elastic* behaelter)
{
    auto* e = new TDBText(behaelter);
    e->setObjectName(art == EingabeTextMemo ? QStringLiteral("MskText") : QStringLiteral("MskInp"));
    if (art == EingabeTextMemo)
        e->setMultiLine(true);
    platzieren(e, teile, behaelter);
    e->setDataField(teile[2]);
    ElementTagSetzen(e, teile[3]);
    // Read-only is only ever switched on in this method, either by the definition or by the field
    // further down, so neither source can undo the other.
    if (teile[8] == QLatin1String("1"))
        e->setReadOnly(true);
    const auto rs = m_data->Recordset();
    // The field is looked up only if a recordset is open, the name is filled and the recordset
    // contains it. Otherwise the element is still created, without length limit, field type or the
    // read-only test.
    const bool feldDa = rs && !teile[2].isEmpty() && rs->GetFields().Contains(teile[2]);
    if (feldDa) {
        const dao::Field& f = rs->GetFields()[teile[2]];
        // Fields that cannot be updated and counter fields lock the one-line input. A memo is
        // locked by part 8 alone.
        if (art == EingabeText && (!f.DataUpdatable() || (f.Attributes() & dao::dbAutoIncrField)))
            e->setReadOnly(true);
        // Only a text field's size is taken as the input's length limit; for other field types the
        // control keeps its own limit.
        if (f.Type() == dao::dbText)
            e->setMaxLength(f.Size());
        e->setFeldtyp(f.Type());
    }
    if (!teile[10].isEmpty())
        e->setFormat(teile[10]);
    ausrichten(e, teile, 0);
    e->setToolTip(teile[9]);
    e->setBackColor(m_farbeElementHintergrund);
    e->setForeColor(m_farbeElementText);
    // Enter moves on to the next element from a one-line input, and setting the character to 0
    // keeps it from being processed as typed text. The memo gets no such handler, so Enter stays
    // with it.
    if (art == EingabeText) {
        connect(e, &EingabeRahmen::KeyPress, this, [](int* zeichen) {
            if (*zeichen == 13) {
                TabTasteSenden();
                *zeichen = 0;
            }
        });
        // The computed fields follow what was typed as soon as the element is left.
        connect(e, &EingabeRahmen::LostFocus, this, [this, e] {
            if (e->DataChanged())
                AnzeigeFormelnBerechnen(true);
        });
    }
    // The element takes the focus back when its drop-down closes. It is the context object of the
    // connection too, so the handler cannot outlive it.
    connect(e, &EingabeRahmen::CloseUp, e, [e] { e->setFocus(); });
    elementFertig(art, e, teile[3]);
}

void frmMaske::zahlElement(int art, const QStringList& teile, C1Elastic* behaelter)
{
    auto* e = new TDBNumber(behaelter);
    e->setObjectName(QStringLiteral("MskZahl"));
    // Both number kinds share one object name, so this property records on the control itself
    // which of them it is.
    e->setProperty("Ganzzahl", art == EingabeGanzzahl);
    platzieren(e, teile, behaelter);
    e->setDataField(teile[2]);
    ElementTagSetzen(e, teile[3]);
    if (teile[8] == QLatin1String("1"))
        e->setReadOnly(true);
    // The number field follows the text field's rule: without a matching field in the recordset
    // only part 8 can lock it.
    if (const auto rs = m_data->Recordset(); rs && !teile[2].isEmpty() && rs->GetFields().Contains(teile[2])) {
        const dao::Field& f = rs->GetFields()[teile[2]];
        if (!f.DataUpdatable() || (f.Attributes() & dao::dbAutoIncrField))
            e->setReadOnly(true);
    }
    spinSetzen(e, teile[10]);
    // Only a part that is filled and reads as a number sets a limit. Otherwise the control keeps
    // the limit it already has, and the same holds for the maximum.
    if (const auto zahl = ZahlLokal(teile[11]); zahl && !teile[11].isEmpty())
        e->setMinValue(*zahl);
    if (const auto zahl = ZahlLokal(teile[12]); zahl && !teile[12].isEmpty())
        e->setMaxValue(*zahl);
    ausrichten(e, teile, 1);
    // Empty and "0" show no thousands separator; any other text in part 17 switches on the
    // program-wide one.
    e->setSeparator(teile[17].isEmpty() || teile[17] == QLatin1String("0") ? QString() : gTausenderTrenner);
    // Whole numbers take entry 1 of the format list and ignore parts 15 and 16, which matter only
    // for numbers with decimals.
    if (art == EingabeGanzzahl) {
        e->setFormat(gZahlenformate.value(1));
    } else {
        e->setDecimalPoint(gDezimalTrenner);
        if (teile[16] == QLatin1String("1"))
            e->setDisplayFormat(gZahlenformate.value(3));
        // Part 15 picks the input format from the list: empty or "-1" gives entry 0, "0" gives
        // entry 1, and a positive n gives entry 3 + n, so "2" leads to entry 5. The value -1 in
        // eintrag means that no format is set.
        const QString& p15 = teile[15];
        int eintrag = -1;
        if (p15.isEmpty() || p15 == QLatin1String("-1"))
            eintrag = 0;
        else if (p15 == QLatin1String("0"))
            eintrag = 1;
        else if (p15 >= QLatin1String("1") && p15 <= QLatin1String("9")) {
            // The test above compares text, not numbers, so "25" gets here too and gives entry 28,
            // while "3a" passes the comparison but fails the conversion. The size check below
            // settles which entries exist.
            bool ok = false;
            const int n = p15.toInt(&ok);
            if (ok)
                eintrag = 3 + n;
        }
        // An entry the list does not have ("10" lies between "1" and "9" as text) leaves the
        // input's own format.
        if (eintrag >= 0 && eintrag < gZahlenformate.size())
            e->setFormat(gZahlenformate[eintrag]);
    }
    // This comes after the display format chosen by part 16, so a filled part 18 wins over it, and
    // it applies to whole numbers as well.
    if (!teile[18].isEmpty())
        e->setDisplayFormat(teile[18]);
    e->setToolTip(teile[9]);
    e->setBackColor(m_farbeElementHintergrund);
    e->setForeColor(m_farbeElementText);
    connect(e, &EingabeRahmen::KeyPress, this, [](int* zeichen) {
        if (*zeichen == 13) {
            TabTasteSenden();
            *zeichen = 0;
        }
    });
    connect(e, &EingabeRahmen::CloseUp, e, [e] { e->setFocus(); });
    connect(e, &EingabeRahmen::InvalidRange, this, [this, e] { bereichsfehlerMelden(e, false); });
    // Only a changed value starts the calculation, so merely tabbing through the numbers does not
    // recompute the display texts.
    connect(e, &EingabeRahmen::LostFocus, this, [this, e] {
        if (e->DataChanged())
            AnzeigeFormelnBerechnen(true);
    });
    elementFertig(art, e, teile[3]);
}

void frmMaske::datumElement(const QStringList& teile, C1Elastic* behaelter)
{
    auto* e = new TDBDate(behaelter);
    e->setObjectName(QStringLiteral("MskDate"));
    platzieren(e, teile, behaelter);
    e->setDataField(teile[2]);
    ElementTagSetzen(e, teile[3]);
    if (teile[8] == QLatin1String("1"))
        e->setReadOnly(true);
    DropDownTastenSetzen(*e);
    // Dates use the same spin codes as numbers, so a date needs code 3 to 6 for this call to set
    // its drop-down button.
    spinSetzen(e, teile[10]);
    // A limit that is empty or fits none of the known patterns is not set, and the control keeps
    // its own range.
    if (const auto d = datumLesen(teile[11]); d && !teile[11].isEmpty())
        e->setMinDate(*d);
    if (const auto d = datumLesen(teile[12]); d && !teile[12].isEmpty())
        e->setMaxDate(*d);
    ausrichten(e, teile, 1);
    if (teile[15] == QLatin1String("0")) {
        // Neither the clearing key nor an emptied line empties this date.
        e->setClearKey(QString());
        e->setAllowNull(false);
    }
    // Input and display both start with the program-wide date format. A filled part 18 then
    // replaces the display format alone, so the date is still typed in the usual form.
    e->setFormat(gDatumsformat);
    e->setDisplayFormat(gDatumsformat);
    if (!teile[18].isEmpty())
        e->setDisplayFormat(teile[18]);
    e->setToolTip(teile[9]);
    e->setBackColor(m_farbeElementHintergrund);
    e->setForeColor(m_farbeElementText);
    connect(e, &EingabeRahmen::KeyPress, this, [](int* zeichen) {
        if (*zeichen == 13) {
            TabTasteSenden();
            *zeichen = 0;
        }
    });
    connect(e, &EingabeRahmen::CloseUp, e, [e] { e->setFocus(); });
    // The flag true selects the date wording of the message; the limits themselves are read from
    // the control when the message is built.
    connect(e, &EingabeRahmen::InvalidRange, this, [this, e] { bereichsfehlerMelden(e, true); });
    elementFertig(EingabeDatum, e, teile[3]);
}

void frmMaske::checkboxElement(const QStringList& teile, C1Elastic* behaelter)
{
    auto* e = new Mh3dCheck(behaelter);
    e->setObjectName(QStringLiteral("Mh3dCheck1"));
    platzieren(e, teile, behaelter);
    e->setDataField(teile[2]);
    const QString& p3 = teile[3];
    // "Aktiv|Nur aktive" gives the caption "Aktiv" and the tag "|Nur aktive". The bar stays in the
    // tag because HilfstextAnzeigen looks for it to find the help text. Without a bar the whole
    // part is the caption and no tag is set.
    if (const qsizetype strich = p3.indexOf(QLatin1Char('|')); strich >= 0) {
        e->setCaption(p3.left(strich));
        // The page shows no label beside the box; its help text stays in the tag.
        ElementTagSetzen(e, p3.mid(strich));
    } else {
        e->setCaption(p3);
    }
    // The check box is disabled rather than set read-only, and fokusVerbinden takes a disabled
    // control as display only.
    if (teile[8] == QLatin1String("1"))
        e->setEnabled(false);
    e->setToolTip(teile[9]);
    e->setBackColor(m_farbeElementHintergrund);
    // The fill colour comes from the page the box stands on, not from the element colours used for
    // its background and text.
    e->setFillColor(behaelter->BackColor());
    e->setTextColor(m_farbeElementText);
    if (const int a = ausrichtungscode(teile[10], 0); a >= 0)
        e->setAlignment(a);
    if (teile[11].isEmpty() || teile[11] == QLatin1String("0") || teile[11] == QLatin1String("1"))
        e->setBoxAlignment(teile[11] == QLatin1String("1") ? 1 : 0);
    bool ok = false;
    // The box size changes only if part 12 reads as a whole number; otherwise the control keeps
    // its own size.
    if (const int groesse = teile[12].toInt(&ok); ok && !teile[12].isEmpty())
        e->setBoxSize(groesse);
    if (teile[13] == QLatin1String("1"))
        e->setMultiline(true);
    elementFertig(EingabeCheckbox, e, teile[3]);
}

void frmMaske::optionboxElement(const QStringList& teile, C1Elastic* behaelter)
{
    auto* e = new SSDBOptSet(behaelter);
    e->setObjectName(QStringLiteral("SSDBOptSet1"));
    platzieren(e, teile, behaelter);
    const QString& p3 = teile[3];
    const qsizetype strich = p3.indexOf(QLatin1Char('|'));
    // The buttons come only from the text before the bar. If part 3 has no bar, the set stays
    // without buttons.
    e->ButtonsClear();
    if (strich >= 0) {
        ElementTagSetzen(e, p3.mid(strich));
        // The list starts with an empty entry at index 0 and the pieces are read from index 1, so
        // the number of buttons is the size less one and piece i belongs to button i - 1.
        QStringList zeilen{QString()};
        TextZerlegen(p3.left(strich), QStringLiteral("/"), zeilen);
        e->setButtonsCount(int(zeilen.size()) - 1);
        for (int i = 1; i < zeilen.size(); ++i) {
            // "Ja@1/Nein@0|Auswahl" gives two buttons with the captions "Ja" and "Nein" and the
            // values "1" and "0". A piece without "@" becomes a value with an empty caption, and
            // only the first "@" separates.
            const qsizetype at = zeilen[i].indexOf(QLatin1Char('@'));
            e->setButtonCaption(i - 1, at >= 0 ? zeilen[i].left(at) : QString());
            e->setButtonValue(i - 1, at >= 0 ? zeilen[i].mid(at + 1) : zeilen[i]);
        }
    }
    if (teile[8] == QLatin1String("1"))
        e->setEnabled(false);
    e->setToolTip(teile[9]);
    e->setBackColor(m_farbeElementHintergrund);
    e->setForeColor(m_farbeElementText);
    if (teile[10].isEmpty() || teile[10] == QLatin1String("0") || teile[10] == QLatin1String("1"))
        e->setAlignment(teile[10] == QLatin1String("1") ? 1 : 0);
    // The buttons and their values are complete before elementFertig binds the set to the record.
    e->setDataField(teile[2]);
    elementFertig(EingabeOptionbox, e, teile[3]);
}

// A display text: a field's value, a static text or a computed field (MaskenFormeln).
void frmMaske::anzeigetextElement(const QStringList& teile, C1Elastic* behaelter)
{
    auto* e = new Mh3dLabel(behaelter);
    e->setObjectName(QStringLiteral("Mh3dLabel1"));
    platzieren(e, teile, behaelter);
    ElementTagSetzen(e, teile[3]);
    e->setToolTip(teile[9]);
    // This method sets no data field itself, and the call has to come before elementFertig, which
    // reads the field to decide on binding.
    m_formeln->einrichten(e, teile, m_farbeElementHintergrund, m_farbeElementText, behaelter->BackColor());
    elementFertig(AnzeigeText, e, teile[3]);
}

void frmMaske::AnzeigeFormelnBerechnen(bool ausSteuerelementen) { m_formeln->AnzeigeFormelnBerechnen(ausSteuerelementen); }

void frmMaske::fokusVerbinden(QWidget* w)
{
    // The handler asks for the field and the lock state on each focus change, so an element locked
    // later is described correctly.
    const auto zeigen = [this, w] {
        GebundenesElement* b = Bindung(w);
        // The enabled state is only the starting value. Inputs answer with their read-only flag
        // and combo boxes with their lock instead, since they can be locked and still take the
        // focus.
        bool nurAnzeige = !w->isEnabled();
        if (auto* e = qobject_cast<EingabeRahmen*>(w))
            nurAnzeige = e->ReadOnly();
        else if (auto* c = qobject_cast<TDBCombo*>(w))
            nurAnzeige = c->Locked();
        HilfstextAnzeigen(ElementTag(w), b ? b->DataField() : QString(), nurAnzeige);
        if (m_viewport)
            m_viewport->setScrollFocus(true);
    };
    // Kinds not listed here, such as display labels, get no focus handler and leave the status
    // text as it is.
    if (auto* e = qobject_cast<EingabeRahmen*>(w))
        connect(e, &EingabeRahmen::GotFocus, this, zeigen);
    else if (auto* c = qobject_cast<Mh3dCheck*>(w))
        connect(c, &Mh3dCheck::GotFocus, this, zeigen);
    else if (auto* o = qobject_cast<SSDBOptSet*>(w))
        connect(o, &SSDBOptSet::GotFocus, this, zeigen);
    else if (auto* c = qobject_cast<TDBCombo*>(w))
        connect(c, &TDBCombo::GotFocus, this, zeigen);
    // This method runs once for each element, but the tab control must be connected only once. The
    // property on the control remembers that; without it every element would add another handler.
    if (!m_karteikarte->property("FokusVerbunden").toBool()) {
        m_karteikarte->setProperty("FokusVerbunden", true);
        connect(m_karteikarte, &C1Tab::GotFocus, this, [this] {
            // The leading bar makes HilfstextAnzeigen take the words after it as the help text, so
            // the empty data field is never shown.
            HilfstextAnzeigen(QStringLiteral("|Umschalten der Karteiseite"), QString(), false);
            if (m_viewport)
                m_viewport->setScrollFocus(true);
        });
    }
}

void frmMaske::HilfstextAnzeigen(const QString& beschriftung, const QString& datenfeld, bool nurAnzeige)
{
    QString text;
    // "Name|Bitte eingeben" shows "Bitte eingeben". With "Name" or "Name|" no text is left, and
    // the line falls back to "Eingabe Datenfeld: " or "Anzeige Datenfeld: " followed by the field
    // name.
    if (const qsizetype p = beschriftung.indexOf(QLatin1Char('|')); p >= 0)
        text = beschriftung.mid(p + 1).trimmed();
    if (text.isEmpty())
        text = (nurAnzeige ? QStringLiteral("Anzeige") : QStringLiteral("Eingabe")) + QStringLiteral(" Datenfeld: ") + datenfeld;
    // The text is kept whichever way it is shown, even if there is neither a status line tool nor
    // a main window to take it.
    m_statustext = text;
    if (m_mitStatuszeile) {
        if (ABTool* t = m_toolbar->tool(kBandStatusleiste, kToolHilfstext)) {
            t->setCaption(text);
            m_toolbar->RecalcLayout();
        }
    } else if (frmMain* haupt = frmMain::Instanz()) {
        haupt->Hilfe(text);
    }
}

void frmMaske::FokusZurueckgeben()
{
    // If no element can take the focus, it stays where it is.
    if (m_erstesElement)
        m_erstesElement->setFocus();
}

void frmMaske::bereichsfehlerMelden(QWidget* w, bool datum)
{
    // The three texts stay empty for a control that is neither a date nor a number; the message
    // then names only the data field.
    QString wert, minimum, maximum;
    if (auto* d = qobject_cast<TDBDate*>(w)) {
        wert = d->Text();
        minimum = QLocale().toString(d->MinDate(), QStringLiteral("dd.MM.yyyy"));
        maximum = QLocale().toString(d->MaxDate(), QStringLiteral("dd.MM.yyyy"));
    } else if (auto* z = qobject_cast<TDBNumber*>(w)) {
        wert = z->Text();
        // Up to 15 significant digits are shown without trailing zeros, so a limit of 0.1 does not
        // appear with the rounding digits of its binary form.
        minimum = QLocale().toString(z->MinValue(), 'g', 15);
        maximum = QLocale().toString(z->MaxValue(), 'g', 15);
    }
    const GebundenesElement* b = Bindung(w);
    const QString text = QStringLiteral("Der Eingabewert ist ungültig!\r\rDatenfeld: ") + (b ? b->DataField() : QString()) +
                         QStringLiteral("\rAktueller Wert: ") + wert + QStringLiteral("\rMinimalwert: ") + minimum +
                         QStringLiteral("\rMaximalwert: ") + maximum + QStringLiteral("\r\r") +
                         (datum ? QStringLiteral("Bitte korrigieren Sie die Eingabe!") : QStringLiteral("Bitte korrigieren Sie die Eingabe."));
    MsgBox(text, vbOKOnly | vbExclamation);
    // The message box takes the focus, so the element gets it back once the box is closed and the
    // value can be corrected at once.
    w->setFocus();
}
