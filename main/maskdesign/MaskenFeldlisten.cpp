/*
 * Converts the list-like settings of a mask element between stored text and four grids: option
 * rows, combo columns, fixed combo values and sub-table columns. Loading splits the text into one
 * array per grid and binds it; reading joins the cells, or the titles of the ticked columns,
 * again. In the combo part grid 1 leads: a row added, renamed or deleted there is carried into
 * both field lists and the columns of grid 2, so positions must stay equal in all of them. Leaving
 * an SQL input with a changed, describable query rebuilds its grids from the query's fields.
 * DialogAktiviert holds back the SQL and resize handlers until it is set. TabelleSQL must run
 * before TabelleSpaltenEinstellungen, which works on the columns it created.
 */
#include "MaskenFeldlisten.h"

#include "Dialoggridtasten.h"
#include "MaskenAllgemeinTexte.h"
#include "Maskenzahlen.h"

#include "Dao.h"
#include "Meldungen.h"
#include "TDBGrid.h"
#include "XArrayDB.h"
#include "startup/Programmzustand.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Stands at index 0 of Datenfeld, which is why TabelleSQL starts copying field names at index 1.
const QString kOhne = QStringLiteral("(ohne)");
// Rows are joined by "/", cells by "@", parts of the line by ";"; an option row's text also
// stands before the "|" of its help text.
const QString kVerboten = QStringLiteral("/@;");
const QString kVerbotenOption = QStringLiteral("/@;|");

// Splits at `trenner` and trims each piece; the empty text gives nothing.
QStringList zerlegen(const QString& text, QChar trenner)
{
    QStringList teile;
    // QString::split returns one empty piece for an empty text, which would appear as a blank row
    // in the grid; returning here gives zero rows.
    if (text.isEmpty())
        return teile;
    for (const QString& t : text.split(trenner))
        teile.append(t.trimmed());
    return teile;
}

// Exactly `n` cells: missing ones empty, extra ones dropped.
QStringList zellen(const QString& zeile, int n)
{
    QStringList z = zerlegen(zeile, QLatin1Char('@'));
    // With n = 4, "Name@-1" becomes "Name", "-1", "", ""; with n = 2, "A@B@C" becomes "A", "B".
    // Callers can therefore index up to n - 1 without checking the size.
    while (z.size() < n)
        z.append(QString());
    return z.mid(0, n);
}

// Turns a cell into its stored text. A Bool is written as -1 or 0, the same form
// KombiSpaltenAusFeldern uses for the hidden flag, so it does not matter whether the cell was
// loaded as text or set as a Bool.
QString zellText(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return MaskenZahlText(v.toDouble(), 15);
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    return v.toString();
}

// A check cell may hold the Bool set on loading or a text or number, so both are accepted: -1, 1
// and "true" in any case count as set, while an empty cell or any other text counts as not set.
bool wahr(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed();
    return t == QStringLiteral("-1") || t == QStringLiteral("1") || t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// The item role that holds a kept name the list's source does not have.
constexpr int kFehlenderName = Qt::UserRole + 1;

} // namespace

// Selects `name` in the list. A name the list lacks is added as a marked entry, so that a stored
// setting is not lost just because the source no longer has the field. The plain name is kept in
// its own role because the visible text carries the added note. An empty name adds nothing.
void FeldWaehlenOderBehalten(QComboBox* liste, const QString& name)
{
    // MatchFixedString without the case-sensitive flag compares the whole text and ignores case,
    // so "kunde" finds "Kunde".
    int i = liste->findText(name, Qt::MatchFixedString);
    if (i < 0 && !name.isEmpty()) {
        liste->addItem(name + QStringLiteral(" (fehlt in der Datenquelle)"), -1);
        i = liste->count() - 1;
        liste->setItemData(i, name, kFehlenderName);
    }
    liste->setCurrentIndex(i);
}

// The mark is recognised by the role being present, not by the visible text. Without a selection
// the index is -1 and the answer is false.
bool FeldFehlt(const QComboBox* liste)
{
    return liste->currentIndex() >= 0 && liste->itemData(liste->currentIndex(), kFehlenderName).isValid();
}

// Gives the field name without the note: the marked entry "Ort (fehlt in der Datenquelle)" yields
// "Ort". Use this instead of currentText() wherever the name is stored or selected again.
QString FeldName(const QComboBox* liste)
{
    return FeldFehlt(liste) ? liste->itemData(liste->currentIndex(), kFehlenderName).toString() : liste->currentText();
}

QString KombiSpaltenAusFeldern(const QList<QPair<QString, int>>& felder)
{
    QStringList zeilen;
    for (const auto& [name, typ] : felder) {
        QString art;
        switch (typ) {
        case dao::dbText:
        case dao::dbMemo: art = QStringLiteral("Text"); break;
        case dao::dbDate: art = QStringLiteral("Datum"); break;
        case dao::dbBoolean: art = QStringLiteral("Boolean"); break;
        case dao::dbCurrency: art = QStringLiteral("Währung"); break;
        case dao::dbInteger:
        case dao::dbLong:
        case dao::dbSingle:
        case dao::dbDouble: art = QStringLiteral("Zahl"); break;
        default: break;
        }
        zeilen.append(name + (art.isEmpty() ? QStringLiteral("@-1@n.v.") : QStringLiteral("@@") + art));
    }
    return zeilen.join(QLatin1Char('/'));
}

// Describes a query by the names and types of its fields, without opening a recordset. The result
// is empty for a blank SQL, without a database and when the query fails, and callers take an empty
// list as "cannot be described".
QList<QPair<QString, int>> SqlFelder(const QString& sql)
{
    QList<QPair<QString, int>> felder;
    if (sql.trimmed().isEmpty() || !gDatenbank)
        return felder;
    try {
        auto abfrage = gDatenbank->CreateQueryDef(QString(), sql);
        dao::Fields& f = abfrage->GetFields();
        for (int i = 0; i < f.Count(); ++i)
            felder.append({f[i].Name(), f[i].Type()});
    } catch (const DaoError&) {
        // Drops fields collected before the error, so the caller gets the whole field list or none
        // of it.
        felder.clear();
    }
    return felder;
}

bool TypUndFeldtypPassen(int typ, int feldtyp)
{
    switch (typ) {
    case 2: return feldtyp == dao::dbMemo;
    // In DAO's numbering the range from dbInteger to dbDouble also takes in dbLong, dbCurrency and
    // dbSingle, but not dbByte, which lies below it.
    case 3:
    case 4: return feldtyp >= dao::dbInteger && feldtyp <= dao::dbDouble;
    case 5: return feldtyp == dao::dbDate;
    case 6: return feldtyp == dao::dbBoolean;
    case 9:
    case 11: return feldtyp == dao::dbLongBinary;
    default: return true;
    }
}

// Puts the SQL on one line and strips trailing semicolons, also several with blanks between:
// "SELECT a FROM t; ;" becomes "SELECT a FROM t". A semicolon further inside stays in the returned
// text and is only reported through `fehler`, which may be null and is emptied when there is
// nothing to report.
QString ElementSqlBereinigen(const QString& sql, QString* fehler)
{
    QString t = KopftextEinzeilig(sql).trimmed();
    while (t.endsWith(QLatin1Char(';')))
        t = t.left(t.size() - 1).trimmed();
    if (fehler)
        *fehler = t.contains(QLatin1Char(';'))
                      ? QStringLiteral("Der SQL-Befehl darf kein Semikolon enthalten (nur eine Anweisung ist möglich)!\r\r"
                                       "Bitte korrigieren Sie die Eingabe!")
                      : QString();
    return t;
}

// Each pair is the stored value and the text shown for it; they differ only for "Zahl", shown as
// "Numerisch". The stored values must match those KombiSpaltenAusFeldern writes, or the type
// column cannot translate them.
QList<QPair<QString, QString>> KombiSpaltentypen()
{
    return {{QStringLiteral("Text"), QStringLiteral("Text")},       {QStringLiteral("Datum"), QStringLiteral("Datum")},
            {QStringLiteral("Währung"), QStringLiteral("Währung")}, {QStringLiteral("Zahl"), QStringLiteral("Numerisch")},
            {QStringLiteral("Boolean"), QStringLiteral("Boolean")}, {QStringLiteral("n.v."), QStringLiteral("n.v.")}};
}

MaskenFeldlisten::MaskenFeldlisten(QWidget* seite) : QObject(seite)
{
    for (int i = 0; i < 4; ++i) {
        TDBGrid1[i] = new TDBGrid(seite);
        TDBGrid1[i]->setObjectName(QStringLiteral("TDBGrid1_%1").arg(i));
        // Grid 3 has two fixed rows, one for hidden and one for sum columns, so rows can be
        // neither added nor deleted there.
        TDBGrid1[i]->setAllowAddNew(i != 3);
        TDBGrid1[i]->setAllowDelete(i != 3);
        TDBGrid1[i]->setAllowUpdate(true);
        connect(TDBGrid1[i], &TDBGrid::BeforeUpdate, this, [this, i](bool& abbrechen) { BeforeUpdate(i, abbrechen); });
        connect(TDBGrid1[i], &TDBGrid::BeforeDelete, this, [this, i](bool& abbrechen) { BeforeDelete(i, abbrechen); });
        connect(TDBGrid1[i], &TDBGrid::ColResize, this, [this, i](int spalte, bool&) { ColResize(i, spalte); });
    }
    TDBGrid1[2]->setCaption(QStringLiteral("Feste Eingabewerte / Spaltenbreite"));
    TDBGrid1[3]->setCaption(QStringLiteral("Unsichtbare Spalten / Spaltenbreite"));
    const auto liste = [seite](const char* name) {
        auto* c = new QComboBox(seite);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    Datenfeld = liste("Combo1_1");
    Verknuepfungsfeld = liste("Combo1_16");
    Anzeigespalte = liste("Combo1_17");
    FeldHaupttabelle = liste("Combo1_18");
    FeldUntertabelle = liste("Combo1_19");
    Datenfeld->addItem(kOhne);
    KombiSql = new QLineEdit(seite);
    KombiSql->setObjectName(QStringLiteral("Text1_11"));
    TabellenSql = new QLineEdit(seite);
    TabellenSql->setObjectName(QStringLiteral("Text1_12"));
    // textChanged also fires when the code sets the text, unlike editingFinished, which follows
    // Enter or the loss of focus.
    connect(KombiSql, &QLineEdit::textChanged, this, &MaskenFeldlisten::KombiSql_Change);
    connect(KombiSql, &QLineEdit::editingFinished, this, &MaskenFeldlisten::KombiSql_Verlassen);
    connect(TabellenSql, &QLineEdit::editingFinished, this, &MaskenFeldlisten::TabellenSql_Verlassen);
}

// The arrays belong to this object. A grid that still exists is detached first, so that it does
// not keep a pointer to a deleted array.
MaskenFeldlisten::~MaskenFeldlisten()
{
    for (int i = 0; i < 4; ++i) {
        if (TDBGrid1[i])
            TDBGrid1[i]->setArray(nullptr);
        delete m_daten[i];
    }
}

// Creates the array on first use. Readers that go to m_daten directly must expect null as long as
// nothing was loaded.
XArrayDB* MaskenFeldlisten::tabelle(int index)
{
    if (!m_daten[index])
        m_daten[index] = new XArrayDB;
    return m_daten[index];
}

void MaskenFeldlisten::gridBinden(int index)
{
    TDBGrid* g = TDBGrid1[index];
    g->setArray(m_daten[index]);
    g->ReBind();
    g->MoveFirst();
}

// ---- option box ------------------------------------------------------------------------------

void MaskenFeldlisten::OptionBoxDaten(const QString& werte)
{
    XArrayDB* t = tabelle(0);
    const QStringList zeilen = zerlegen(werte, QLatin1Char('/'));
    // An empty text gives the upper bound -1, an array without rows. "Ja@1/Nein@0" gives rows 0
    // and 1, with "Ja" and "1" in row 0.
    t->ReDim(0, int(zeilen.size()) - 1, 0, 1);
    for (int r = 0; r < zeilen.size(); ++r) {
        const QStringList z = zellen(zeilen[r], 2);
        t->setValue(r, 0, z[0]);
        t->setValue(r, 1, z[1]);
    }
    TDBGrid* g = TDBGrid1[0];
    // The columns are created on the first load only; later loads find two and reuse them.
    while (g->columns().Count() < 2)
        g->columns().Add(g->columns().Count());
    g->columns()[0]->setCaption(QStringLiteral("Anzeigetext"));
    g->columns()[1]->setCaption(QStringLiteral("Datenwert"));
    gridBinden(0);
}

bool MaskenFeldlisten::OptionBoxEinstellungLesen(QString* text)
{
    TDBGrid* g = TDBGrid1[0];
    // The row being edited is not in the array yet, so it is written first. BeforeUpdate can
    // refuse it; then the result is false and `text` stays untouched.
    if ((g->DataChanged() || g->EditActive()) && !g->Update())
        return false;
    QStringList zeilen;
    const XArrayDB* t = m_daten[0];
    for (int r = t ? t->LowerBound(1) : 0; t && r <= t->UpperBound(1); ++r)
        zeilen.append(t->Value(r, 0).toString() + QLatin1Char('@') + t->Value(r, 1).toString());
    *text = zeilen.join(QLatin1Char('/'));
    return true;
}

// ---- combo box -------------------------------------------------------------------------------

void MaskenFeldlisten::ComboBoxDaten(const QString& werte, const QString& spalten)
{
    // Marks the current SQL as already taken, so that merely leaving the input does not rebuild
    // the grids and drop the loaded widths.
    m_kombiSqlGenommen = KombiSql->text();
    TDBGrid* wg = TDBGrid1[2];
    // The value grid gets one column for each row of the column list, so its columns are built
    // anew on each load, with the old array detached beforehand.
    wg->setArray(nullptr);
    wg->columns().Clear();
    Verknuepfungsfeld->clear();
    Anzeigespalte->clear();

    XArrayDB* s = tabelle(1);
    const QStringList spaltenzeilen = zerlegen(spalten, QLatin1Char('/'));
    // Four cells for each combo column: title, hidden, type and width. Grid 1 shows only the first
    // three; the width is changed by dragging the matching column of grid 2.
    s->ReDim(0, int(spaltenzeilen.size()) - 1, 0, 3);
    for (int r = 0; r < spaltenzeilen.size(); ++r) {
        const QStringList z = zellen(spaltenzeilen[r], 4);
        s->setValue(r, 0, z[0]);
        s->setValue(r, 1, z[1]);
        s->setValue(r, 2, z[2]);
        Verknuepfungsfeld->addItem(z[0]);
        Anzeigespalte->addItem(z[0]);
        Column* c = wg->columns().Add(wg->columns().Count());
        c->setCaption(z[0]);
        c->setVisible(true);
        // Without a readable width the column's own width is stored. A width of 0 or less is
        // stored as given but not applied to the grid, so it comes back unchanged on reading.
        const std::optional<double> breite = ZahlLokal(z[3]);
        if (!breite)
            s->setValue(r, 3, c->Width());
        else {
            s->setValue(r, 3, *breite);
            if (*breite > 0)
                c->setWidth(*breite);
        }
    }
    TDBGrid* sg = TDBGrid1[1];
    while (sg->columns().Count() < 3)
        sg->columns().Add(sg->columns().Count());
    sg->columns()[0]->setCaption(QStringLiteral("Spaltentitel"));
    sg->columns()[1]->setCaption(QStringLiteral("Unsichtbar"));
    sg->columns()[1]->valueItems().Presentation = dbgCheckBox;
    sg->columns()[2]->setCaption(QStringLiteral("Typ"));
    ValueItems& typen = sg->columns()[2]->valueItems();
    typen.Clear();
    for (const auto& [wert, anzeige] : KombiSpaltentypen())
        typen.Add(wert, anzeige);
    // The cell keeps the stored value while the grid shows its display text.
    typen.Translate = true;
    typen.Presentation = dbgComboBox;
    sg->columns()[2]->setButton(true);
    gridBinden(1);

    XArrayDB* w = tabelle(2);
    const int n = int(spaltenzeilen.size());
    const QStringList wertezeilen = zerlegen(werte, QLatin1Char('/'));
    w->ReDim(0, int(wertezeilen.size()) - 1, 0, n - 1);
    for (int r = 0; r < wertezeilen.size(); ++r) {
        const QStringList z = zellen(wertezeilen[r], n);
        for (int k = 0; k < n; ++k)
            w->setValue(r, k, z[k]);
    }
    // Loaded fixed values can be edited even if an SQL is present; without values the grid opens
    // only when the SQL is empty. After KombiSqlUebernehmen it is therefore locked.
    werteGridErlauben(!wertezeilen.isEmpty() || KombiSql->text().isEmpty());
    gridBinden(2);
}

void MaskenFeldlisten::werteGridErlauben(bool an)
{
    TDBGrid1[2]->setAllowAddNew(an);
    TDBGrid1[2]->setAllowUpdate(an);
    TDBGrid1[2]->setAllowDelete(an);
}

QString MaskenFeldlisten::ComboDatenAuslesenSpalten() const { return tabellenSpalten(1); }

QString MaskenFeldlisten::ComboDatenAuslesenWerte() const
{
    // A list SQL replaces the fixed values.
    return KombiSql->text().isEmpty() ? tabellenSpalten(2) : QString();
}

// Joins an array back into stored text, rows by "/" and cells by "@"; dimension 1 counts the rows,
// dimension 2 the columns. For grid 1 this includes the width that the grid does not show, as in
// "Name@-1@Text@1500".
QString MaskenFeldlisten::tabellenSpalten(int index) const
{
    const XArrayDB* t = m_daten[index];
    if (!t)
        return QString();
    QStringList zeilen;
    for (int r = t->LowerBound(1); r <= t->UpperBound(1); ++r) {
        QStringList z;
        for (int k = t->LowerBound(2); k <= t->UpperBound(2); ++k)
            z.append(zellText(t->Value(r, k)));
        zeilen.append(z.join(QLatin1Char('@')));
    }
    return zeilen.join(QLatin1Char('/'));
}

void MaskenFeldlisten::wertespalteAnfuegen(const QString& titel)
{
    XArrayDB* w = tabelle(2);
    // An array with neither rows nor columns is set up afresh with one column and no rows;
    // otherwise the new column goes behind the last one, and the values already entered keep their
    // places.
    if (w->Count(2) == 0 && w->Count(1) == 0)
        w->ReDim(0, -1, 0, 0);
    else
        w->Insert(2, w->UpperBound(2) + 1);
    Column* c = TDBGrid1[2]->columns().Add(TDBGrid1[2]->columns().Count());
    c->setCaption(titel);
    c->setVisible(true);
    TDBGrid1[2]->setArray(w);
    TDBGrid1[2]->ReBind();
}

// ---- sub-table -------------------------------------------------------------------------------

void MaskenFeldlisten::TabelleSQL(const QString& sql)
{
    FeldUntertabelle->clear();
    TabellenSql->setText(sql);
    // Remembered for the same reason as the combo SQL: leaving the input unchanged must not reset
    // the ticks and widths.
    m_tabellenSqlGenommen = sql;
    FeldHaupttabelle->clear();
    // Skips the "(ohne)" entry and names marked as missing, so only fields the source has are
    // offered as link fields.
    for (int i = 1; i < Datenfeld->count(); ++i)
        if (!Datenfeld->itemData(i, kFehlenderName).isValid())
            FeldHaupttabelle->addItem(Datenfeld->itemText(i));
    TDBGrid* g = TDBGrid1[3];
    g->setArray(nullptr);
    g->columns().Clear();
    m_tabellenBreiten.clear();
    // Column 0 holds the row names and is locked. Field i of the query therefore stands in grid
    // column i + 1.
    Column* namen = g->columns().Add(0);
    namen->setCaption(QString());
    namen->setLocked(true);
    namen->setWidth(1500);  // "Summenspalte" in full
    // A SQL that does not describe leaves the row names only.
    const QList<QPair<QString, int>> felder = SqlFelder(sql);
    for (int i = 0; i < felder.size(); ++i) {
        FeldUntertabelle->addItem(felder[i].first);
        Column* c = g->columns().Add(i + 1);
        c->setCaption(felder[i].first);
        c->setVisible(true);
        c->valueItems().Presentation = dbgCheckBox;
    }
}

// Fills the two rows of the sub-table grid. With the fields Nr and Preis, `unsichtbar` "Nr" and
// `summen` "Preis", row 0 gets true, false and row 1 false, true. Names are compared without
// regard to case, and a name without a column is ignored.
void MaskenFeldlisten::TabelleSpaltenEinstellungen(const QString& unsichtbar, const QString& summen, const QString& breiten)
{
    TDBGrid* g = TDBGrid1[3];
    const int c = g->columns().Count();
    XArrayDB* t = tabelle(3);
    t->ReDim(0, 1, 0, c - 1);
    for (int j = 1; j < c; ++j) {
        t->setValue(0, j, false);
        t->setValue(1, j, false);
    }
    const auto markieren = [&](int zeile, const QString& namen) {
        for (const QString& name : zerlegen(namen, QLatin1Char('/')))
            for (int j = 1; j < c; ++j)
                if (g->columns()[j]->Caption().compare(name, Qt::CaseInsensitive) == 0) {
                    t->setValue(zeile, j, true);
                    break;
                }
    };
    t->setValue(0, 0, QStringLiteral("Ausblenden"));
    markieren(0, unsichtbar);
    t->setValue(1, 0, QStringLiteral("Summenspalte"));
    markieren(1, summen);
    // The widths as given, kept beside the grid: its columns snap to whole pixels.
    m_tabellenBreiten.clear();
    const QStringList b = zerlegen(breiten, QLatin1Char('/'));
    // Widths are matched by position, and an empty piece keeps its place: "1200//800" for three
    // fields gives 1200, the column's own width and 800. Entry j - 1 of the list belongs to grid
    // column j.
    for (int j = 1; j < c; ++j) {
        const std::optional<double> w = j <= b.size() ? ZahlLokal(b[j - 1]) : std::nullopt;
        if (w && *w > 0)
            g->columns()[j]->setWidth(*w);
        m_tabellenBreiten.append(w && *w > 0 ? *w : g->columns()[j]->Width());
    }
    gridBinden(3);
}

// Reads the kept list, not the grid, so a width nobody dragged is written from the number that was
// loaded.
QString MaskenFeldlisten::TabelleAuslesenSpaltenBreite() const
{
    QStringList b;
    for (const double w : m_tabellenBreiten)
        b.append(MaskenZahlText(w));
    return b.join(QLatin1Char('/'));
}

// Collects the titles of the columns ticked in row 0, starting behind the column of row names.
// Without an array the text is empty.
QString MaskenFeldlisten::TabelleAuslesenSpaltenUnsichtbar() const
{
    QStringList namen;
    const XArrayDB* t = m_daten[3];
    for (int j = 1; t && j < TDBGrid1[3]->columns().Count(); ++j)
        if (wahr(t->Value(0, j)))
            namen.append(TDBGrid1[3]->columns()[j]->Caption());
    return namen.join(QLatin1Char('/'));
}

QString MaskenFeldlisten::TabelleAuslesenSpaltenSummen() const
{
    QStringList namen;
    const XArrayDB* t = m_daten[3];
    for (int j = 1; t && j < TDBGrid1[3]->columns().Count(); ++j)
        if (wahr(t->Value(1, j)))
            namen.append(TDBGrid1[3]->columns()[j]->Caption());
    return namen.join(QLatin1Char('/'));
}

void MaskenFeldlisten::KombiSqlUebernehmen(const QString& sql)
{
    if (sql.isEmpty())
        return;
    // The text has to be set before ComboBoxDaten runs, which remembers it as taken and decides by
    // it whether the value grid may be edited.
    KombiSql->setText(sql);
    const QList<QPair<QString, int>> felder = SqlFelder(sql);
    // Both choices are read now because ComboBoxDaten clears the lists. They are selected again by
    // name afterwards; a name the new query lacks leaves that list without a selection.
    const QString verknuepft = felder.isEmpty() ? QString() : Verknuepfungsfeld->currentText();
    const QString angezeigt = felder.isEmpty() ? QString() : Anzeigespalte->currentText();
    // The empty value text discards the fixed values, since the SQL now supplies the list.
    ComboBoxDaten(QString(), KombiSpaltenAusFeldern(felder));
    Verknuepfungsfeld->setCurrentIndex(Verknuepfungsfeld->findText(verknuepft));
    Anzeigespalte->setCurrentIndex(Anzeigespalte->findText(angezeigt));
}

void MaskenFeldlisten::TabellenSqlUebernehmen(const QString& sql)
{
    if (sql.isEmpty())
        return;
    // The link fields chosen stay chosen: the master's always (its list does not depend on the
    // SQL), the sub-table's when the new SQL has it.
    const QString haupt = FeldName(FeldHaupttabelle);
    // Read before TabelleSQL clears both lists.
    const QString verknuepft = FeldName(FeldUntertabelle);
    TabelleSQL(sql);
    FeldWaehlenOderBehalten(FeldHaupttabelle, haupt);
    FeldUntertabelle->setCurrentIndex(FeldUntertabelle->findText(verknuepft));
    // Ticks and widths start afresh, as they belonged to the columns of the previous query.
    TabelleSpaltenEinstellungen(QString(), QString(), QString());
}

// ---- events ----------------------------------------------------------------------------------

bool MaskenFeldlisten::GridsUebernehmen()
{
    // Stops at the first grid that refuses its row; grids before it have already been written.
    // Rows still being edited are missing from the arrays until this has succeeded.
    for (TDBGrid* g : TDBGrid1)
        if ((g->DataChanged() || g->EditActive()) && !g->Update())
            return false;
    return true;
}

// Shows the message and puts the cursor into the offending cell. The result is always true, so the
// caller can assign it straight to its cancel flag.
bool MaskenFeldlisten::zelleAblehnen(int index, int spalte, const QString& text)
{
    MsgBox(text, vbOKOnly, gAnwendungsTitel);
    TDBGrid1[index]->setFocus();
    TDBGrid1[index]->setCol(spalte);
    return true;
}

// Checks a row before it is written and, for grid 1, passes the new title on. All checks come
// first, because a refused row must not have changed the field lists or the value grid.
void MaskenFeldlisten::BeforeUpdate(int index, bool& abbrechen)
{
    TDBGrid* g = TDBGrid1[index];
    // Number of leading cells that must not be empty: text and value of an option, the title of a
    // combo column, none in the other grids.
    const int pruefen = index == 0 ? 2 : index == 1 ? 1 : 0;
    for (int k = 0; k < pruefen; ++k)
        if (g->columns()[k]->Text().isEmpty()) {
            abbrechen = zelleAblehnen(index, k, QStringLiteral("Eine Leereingabe ist nicht zulässig!\r\rBitte ergänzen Sie die Eingabe!"));
            return;
        }
    // The separators of the stored lists cannot stand in a cell.
    const QString verboten = index == 0 ? kVerbotenOption : kVerboten;
    for (int k = 0; k < g->columns().Count() && index != 3; ++k) {
        const QString fehler = ZellzeichenFehler(g->columns()[k]->Text(), verboten);
        if (!fehler.isEmpty()) {
            abbrechen = zelleAblehnen(index, k, fehler);
            return;
        }
    }
    if (index != 1)
        return;
    const QString titel = g->columns()[0]->Text();
    // 0 means an existing row is being changed. Its bookmark is the row number, which is also the
    // position in both lists and in the value grid's columns.
    if (g->AddNewMode() == 0) {
        const int r = g->Bookmark().toInt();
        Verknuepfungsfeld->setItemText(r, titel);
        Anzeigespalte->setItemText(r, titel);
        if (r < TDBGrid1[2]->columns().Count())
            TDBGrid1[2]->columns()[r]->setCaption(titel);
    } else {
        // A new row is the last one, so its title is appended everywhere to keep the positions
        // equal.
        Verknuepfungsfeld->addItem(titel);
        Anzeigespalte->addItem(titel);
        wertespalteAnfuegen(titel);
    }
}

// Removes everything that belongs to a deleted combo column. With columns A, B and C, deleting row
// 1 takes out B's list entries, values and grid column, and C moves from position 2 to 1.
void MaskenFeldlisten::BeforeDelete(int index, bool&)
{
    if (index != 1)
        return;
    const int r = TDBGrid1[1]->Bookmark().toInt();
    Verknuepfungsfeld->removeItem(r);
    Anzeigespalte->removeItem(r);
    XArrayDB* w = tabelle(2);
    // The grid is detached while array and columns are changed one after the other, since their
    // column counts differ in between.
    TDBGrid1[2]->setArray(nullptr);
    if (r <= w->UpperBound(2))
        w->Delete(2, r);
    if (r < TDBGrid1[2]->columns().Count())
        TDBGrid1[2]->columns().Remove(r);
    TDBGrid1[2]->setArray(w);
    TDBGrid1[2]->ReBind();
}

void MaskenFeldlisten::ColResize(int index, int spalte)
{
    // Widths set while the dialog is being filled must not overwrite the loaded numbers with the
    // grid's rounded ones.
    if (!DialogAktiviert)
        return;
    // A width in the value grid belongs to the row of the same number in grid 1. In the sub-table
    // grid column 1 is entry 0, and column 0 with the row names is not kept.
    if (index == 2 && m_daten[1])
        m_daten[1]->setValue(spalte, 3, TDBGrid1[2]->columns()[spalte]->Width());
    else if (index == 3 && spalte >= 1 && spalte <= m_tabellenBreiten.size())
        m_tabellenBreiten[spalte - 1] = TDBGrid1[3]->columns()[spalte]->Width();
}

void MaskenFeldlisten::KombiSql_Change()
{
    if (DialogAktiviert)
        werteGridErlauben(KombiSql->text().isEmpty());
}

// Takes over a changed SQL when the input is left. An unchanged one is skipped, because taking it
// over would discard fixed values, hidden flags and widths.
void MaskenFeldlisten::KombiSql_Verlassen()
{
    const QString sql = ElementSqlBereinigen(KombiSql->text(), nullptr);
    if (!DialogAktiviert || sql.isEmpty() || sql == m_kombiSqlGenommen)
        return;
    // Remembered even if the query cannot be described, so the same text is not tried again each
    // time the input is left; the grids then stay as they are.
    m_kombiSqlGenommen = sql;
    if (!SqlFelder(sql).isEmpty())
        KombiSqlUebernehmen(sql);
}

// Works like KombiSql_Verlassen; here a needless rebuild would clear the ticks for hidden and sum
// columns.
void MaskenFeldlisten::TabellenSql_Verlassen()
{
    const QString sql = ElementSqlBereinigen(TabellenSql->text(), nullptr);
    if (!DialogAktiviert || sql.isEmpty() || sql == m_tabellenSqlGenommen)
        return;
    m_tabellenSqlGenommen = sql;
    if (!SqlFelder(sql).isEmpty())
        TabellenSqlUebernehmen(sql);
}

// Grids 0 and 1 have a fixed set of columns. Grids 2 and 3 follow the combo columns and the
// query's fields, so theirs is worked out on each call; a grid without columns gives -1.
int MaskenFeldlisten::LetzteSpalte(int index) const
{
    switch (index) {
    case 0: return 1;
    case 1: return 2;
    default: return TDBGrid1[index]->columns().Count() - 1;
    }
}

void MaskenFeldlisten::KeyDown(int index, int& keyCode, int shift)
{
    DialoggridTaste(TDBGrid1[index], LetzteSpalte(index), false, keyCode, shift);
}
