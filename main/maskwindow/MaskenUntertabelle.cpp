// The mask window's sub-tables: building the grid of an element line, loading the rows of the
// master's current record, the footer totals, and the grid's events that write the user's
// changes into the sub-table.
#include "MaskenUntertabelle.h"

#include "frmMaske.h"

#include "C1Elastic.h"
#include "Dao.h"
#include "DataControl.h"
#include "Element.h"
#include "Meldungen.h"
#include "Wert.h"
#include "XArrayDB.h"
#include "Zellformat.h"
#include "startup/Programmzustand.h"
#include "startup/Tastensimulation.h"
#include "startup/Texte.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTimer>

namespace {

// Key numbers as KeyDown receives them in its taste argument. Setting taste to 0 there marks a key
// as used up.
constexpr int vkReturn = 13, vkEscape = 27, vkLeft = 37, vkRight = 39, vkDelete = 46, vkF6 = 117;
// Mask over the three modifier bits. KeyDown tests it with a bitwise and, so one modifier held is
// enough and they need not all be pressed.
constexpr int kUmschaltStrgAlt = 1 | 2 | 4;

// The parameter that carries the master's link value into the sub-table's query.
const QString kVerknuepfung = QStringLiteral("Datora_Verknuepfungswert");

// The destructor takes the wait cursor back on each way out of a scope, early returns included. Qt
// stacks override cursors, so nested use is fine as long as each set has its restore.
struct Sanduhr {
    Sanduhr() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QGuiApplication::restoreOverrideCursor(); }
};

// The parameter declaration's type word for a field type.
QString parametertyp(int typ)
{
    // These are the type words of the Jet SQL PARAMETERS clause, which differ from the DAO names:
    // the 16-bit dbInteger is "Short" there. Types without a case are declared as "Value".
    switch (typ) {
    case dao::dbBoolean: return QStringLiteral("Bit");
    case dao::dbByte: return QStringLiteral("Byte");
    case dao::dbInteger: return QStringLiteral("Short");
    case dao::dbLong: return QStringLiteral("Long");
    case dao::dbCurrency: return QStringLiteral("Currency");
    case dao::dbSingle: return QStringLiteral("Single");
    case dao::dbDouble: return QStringLiteral("Double");
    case dao::dbDate: return QStringLiteral("DateTime");
    case dao::dbText: return QStringLiteral("Text");
    case dao::dbMemo: return QStringLiteral("Memo");
    default: return QStringLiteral("Value");
    }
}

// laden uses this to decide whether a missing master value may be replaced by the empty text.
bool istText(int typ) { return typ == dao::dbText || typ == dao::dbMemo; }

// A field name as written in the mask ("[Tabelle].[Feld]", "Feld") without table and brackets.
QString reinerFeldname(const QString& name)
{
    // The bracket is tested before the dot, so a dot inside brackets stays part of the name. For
    // "[Kunden].[Nr]" the last "[" is at 9 and the size is 13, so mid(10, 2) gives "Nr".
    QString n = name.trimmed();
    if (n.endsWith(QLatin1Char(']'))) {
        const qsizetype auf = n.lastIndexOf(QLatin1Char('['));
        if (auf >= 0)
            return n.mid(auf + 1, n.size() - auf - 2);
    }
    const qsizetype punkt = n.lastIndexOf(QLatin1Char('.'));
    return punkt >= 0 ? n.mid(punkt + 1) : n;
}

// A SELECT without the statement's end.
QString ohneAbschluss(QString sql)
{
    // laden appends WHERE and ORDER BY to the result, so no semicolon may remain. The loop trims
    // after each cut and thus also removes "; ;". The stored SQL must itself end where a WHERE can
    // follow.
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.left(sql.size() - 1).trimmed();
    return sql;
}

// Splits a "/" separated list of the element line. Callers read the entries from index 1 and leave
// index 0 alone: column 0 has its width at index 1.
QStringList zerlegt(const QString& text)
{
    QStringList teile{QString()};
    TextZerlegen(text, QStringLiteral("/"), teile);
    return teile;
}

// Turns a cell into a summand. Null, Empty and blank text count as 0, while nullopt means "not a
// number" and makes the sums skip the cell.
std::optional<double> alsZahl(const QVariant& wert)
{
    if (IstNull(wert) || IstEmpty(wert))
        return 0.0;
    switch (wert.typeId()) {
    // True counts as -1, the value Basic and Jet give it, so the sum over a yes/no column is minus
    // the number of ticked rows.
    case QMetaType::Bool: return wert.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: {
        const QString t = wert.toString().trimmed();
        if (t.isEmpty())
            return 0.0;
        bool ok = false;
        // The user's locale is tried first, the plain C notation only when that fails. Under a
        // German locale "1,5" is 1.5 and "1.234" is 1234, not 1.234.
        double d = QLocale().toDouble(t, &ok);
        if (!ok)
            d = t.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    // Dates, times and binary data are ruled out by type, so they never reach the general
    // conversion below.
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QByteArray:
        return std::nullopt;
    default: {
        bool ok = false;
        const double d = wert.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    }
}

// A savepoint of the workspace held while rows are only read, released at the end.
struct Lesetransaktion {
    // True only once BeginTrans has succeeded, so the destructor never ends a transaction level
    // that this object did not open. A failed start is ignored and the rows are then read without
    // it.
    bool offen = false;
    Lesetransaktion()
    {
        try {
            if (gArbeitsbereich) {
                gArbeitsbereich->BeginTrans();
                offen = true;
            }
        } catch (const DaoError&) {
        }
    }
    ~Lesetransaktion()
    {
        if (!offen)
            return;
        try {
            gArbeitsbereich->CommitTrans();
        } catch (const DaoError&) {
            // Nothing was written inside it; ending it any way keeps the levels in step.
            try {
                gArbeitsbereich->Rollback();
            } catch (const DaoError&) {
            }
        }
    }
};

void fehlermeldung(const QString& satz, const DaoError& e)
{
    MsgBox(satz + QStringLiteral("\r\rFehler: ") + QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") + e.Description,
           vbOKOnly, gAnwendungsTitel);
}

} // namespace

// One sub-table with its grid and row store. The event handlers keep a pointer to it, so its
// address must not change; it is therefore held through a unique_ptr in m_eintraege, and growing
// that list moves only the pointers.
struct MaskenUntertabellen::Element {
    int nummer = 0;
    Untertabelle u;
    TDBGrid* grid = nullptr;
    std::unique_ptr<XArrayDB> daten = std::make_unique<XArrayDB>();
    int felder = 0;           // fields of the SQL; the array column behind them holds the bookmark
    QVector<int> typen;       // their types
    QByteArray geschrieben;   // the record a row write just saved
};

MaskenUntertabellen::MaskenUntertabellen(frmMaske& maske) : QObject(&maske), m_maske(maske)
{
    m_negativStil.setForeColor(0x0000FF);
}

MaskenUntertabellen::~MaskenUntertabellen() = default;

// Numbers run from 1, the list from 0. A number outside the range throws through at(), whereas
// Grid and Daten check it first and return null.
MaskenUntertabellen::Element& MaskenUntertabellen::element(int n) const { return *m_eintraege.at(size_t(n - 1)); }
Untertabelle& MaskenUntertabellen::Eintrag(int n) { return element(n).u; }
const Untertabelle& MaskenUntertabellen::Eintrag(int n) const { return element(n).u; }

TDBGrid* MaskenUntertabellen::Grid(int n) const
{
    return n >= 1 && n <= Anzahl() ? element(n).grid : nullptr;
}

XArrayDB* MaskenUntertabellen::Daten(int n) const
{
    return n >= 1 && n <= Anzahl() ? element(n).daten.get() : nullptr;
}

TDBGrid* MaskenUntertabellen::anlegen(const QStringList& teile, C1Elastic* behaelter)
{
    auto neu = std::make_unique<Element>();
    // The reference stays valid after the move, because only the owning pointer changes hands. The
    // number is taken after the push, so the first sub-table gets 1, matching element().
    Element& e = *neu;
    m_eintraege.push_back(std::move(neu));
    e.nummer = Anzahl();

    auto* grid = new TDBGrid(behaelter);
    e.grid = grid;
    grid->setObjectName(QStringLiteral("TDBGrid1"));
    grid->setProperty("Index", e.nummer);
    m_maske.platzieren(grid, teile, behaelter);
    ElementTagSetzen(grid, teile[3]);
    grid->setToolTip(teile[9]);
    // Only "1" makes the grid read-only; the three rights for adding, changing and deleting are
    // always switched together here.
    const bool nurLesen = teile[8] == QLatin1String("1");
    grid->setAllowAddNew(!nurLesen);
    grid->setAllowUpdate(!nurLesen);
    grid->setAllowDelete(!nurLesen);
    grid->Styles(QStringLiteral("Normal")).setBackColor(quint32(m_maske.m_farbeElementHintergrund));
    grid->Styles(QStringLiteral("Normal")).setForeColor(quint32(m_maske.m_farbeElementText));
    grid->setDeadAreaBackColor(quint32(m_maske.m_farbeMaskeHintergrund));
    grid->columns().Clear();

    Untertabelle& u = e.u;
    u.FeldHaupttabelle = teile[10];
    u.FeldUntertabelle = teile[11];
    u.SqlText = teile[12];
    u.Sortierung = teile[13];
    u.UnsichtbareSpalten = teile[14];
    u.Spaltenbreiten = teile[15];
    u.Summenspalten = teile[19];
    // Stays -1 when no column turns out visible; spaltenEinrichten sets it, and KeyDown compares
    // it with the current column on Return.
    u.LetzteSpalte = -1;
    const QStringList breiten = zerlegt(u.Spaltenbreiten);
    const QStringList unsichtbar = u.UnsichtbareSpalten.isEmpty() ? QStringList() : zerlegt(u.UnsichtbareSpalten);
    const QStringList summen = u.Summenspalten.isEmpty() ? QStringList() : zerlegt(u.Summenspalten);
    grid->setColumnFooters(true);
    // Recalculation after each row change is on unless the mask says "0", so an empty entry also
    // switches it on.
    u.SofortBerechnen = teile[17] != QLatin1String("0");

    // The SQL alone tells the columns; the grid shows no rows until the first reload.
    try {
        if (gDatenbank)
            u.Datenmenge = gDatenbank->OpenRecordset(ohneAbschluss(u.SqlText), dao::dbOpenDynaset);
    } catch (const DaoError&) {
        u.Datenmenge.reset();
    }
    // When the SQL could not be opened, felder stays 0 and the grid has no columns; laden then
    // only resets the array to no rows.
    if (u.Datenmenge)
        spaltenEinrichten(e, breiten, unsichtbar, summen);
    if (!teile[16].isEmpty())
        grid->setCaption(teile[16]);
    // If several element lines carry "1", the one created last wins.
    if (teile[18] == QLatin1String("1"))
        m_reportUntertabelle = e.nummer;
    // Upper row bound -1 means no rows. The columns run from 0 to felder inclusive: with 3 fields,
    // 0 to 2 hold values and 3 holds the record's bookmark.
    e.daten->ReDim(0, -1, 0, e.felder);
    grid->setArrayFeldtypen(e.typen);
    grid->setArray(e.daten.get());
    verbinden(e);
    return grid;
}

void MaskenUntertabellen::spaltenEinrichten(Element& e, const QStringList& breiten, const QStringList& unsichtbar,
                                            const QStringList& summen)
{
    TDBGrid* grid = e.grid;
    Untertabelle& u = e.u;
    try {
        const dao::Fields& felder = u.Datenmenge->GetFields();
        e.felder = felder.Count();
        for (int k = 0; k < felder.Count(); ++k) {
            const dao::Field& f = felder[k];
            e.typen << f.Type();
            // Grid column, recordset field and array column share the index k. Loading, sums and
            // rereading all rely on this, so columns must not be added in another order or left
            // out; unwanted ones are hidden instead.
            Column* s = grid->columns().Add(k);
            s->setCaption(f.Name());
            s->setFooterAlignment(1);
            bool ok = false;
            const double breite = breiten.value(k + 1).toDouble(&ok);
            // An entry that is empty or not a number leaves the grid's default width.
            if (ok && !breiten.value(k + 1).isEmpty())
                s->setWidth(breite);
            s->setVisible(true);
            switch (f.Type()) {
            case dao::dbBoolean:
                s->valueItems().Presentation = dbgCheckBox;
                s->setAlignment(2);
                break;
            case dao::dbCurrency:
                s->setNumberFormat(QStringLiteral("Currency"));
                s->setAlignment(1);
                // The style is tied to a minus sign in the cell, so negative amounts stand out
                // without a test of the value itself.
                s->AddRegexCellStyle(dbgNormalCell, m_negativStil, QStringLiteral("-"));
                break;
            case dao::dbInteger: case dao::dbLong: case dao::dbSingle: case dao::dbDouble:
                s->setNumberFormat(QStringLiteral("General Number"));
                s->setAlignment(1);
                s->AddRegexCellStyle(dbgNormalCell, m_negativStil, QStringLiteral("-"));
                break;
            case dao::dbText:
                s->setAlignment(0);
                // Limits typing to the size of the database field, so an overlong text is stopped
                // in the cell and not only when the row is written.
                s->setDataWidth(f.Size());
                break;
            default:
                s->setAlignment(0);
                break;
            }
            for (int i = 1; i < unsichtbar.size(); ++i)
                if (unsichtbar[i].compare(s->Caption(), Qt::CaseInsensitive) == 0) {
                    s->setVisible(false);
                    break;
                }
            // k only grows, so the last visible column remains: of columns 0 to 4 with 4 hidden,
            // the result is 3. The hiding above must therefore come first.
            if (s->Visible())
                u.LetzteSpalte = k;
            for (int i = 1; i < summen.size(); ++i)
                if (summen[i].compare(s->Caption(), Qt::CaseInsensitive) == 0) {
                    // The mark read by SummenspaltenBerechnen. A hidden column can carry it too.
                    s->setTag(QStringLiteral("SUM"));
                    break;
                }
            // Counters and computed fields cannot be written; locking also keeps the arrow keys
            // and F6 in KeyDown from changing them.
            if (!f.DataUpdatable() || (f.Attributes() & dao::dbAutoIncrField))
                s->setLocked(true);
        }
    } catch (const DaoError&) {
        // The columns made so far stay.
    }
}

void MaskenUntertabellen::verbinden(Element& e)
{
    TDBGrid* grid = e.grid;
    Element* p = &e;
    // The Before events hand over a reference through which the handler tells the grid to cancel.
    // This needs direct connections, since a queued call would answer too late.
    connect(grid, &TDBGrid::BeforeUpdate, this, [this, p](bool& abbrechen) { BeforeUpdate(*p, abbrechen); });
    connect(grid, &TDBGrid::AfterUpdate, this, [this, p] { AfterUpdate(*p); });
    connect(grid, &TDBGrid::BeforeDelete, this, [this, p](bool& abbrechen) { BeforeDelete(*p, abbrechen); });
    connect(grid, &TDBGrid::AfterDelete, this, [this, p] { AfterDelete(*p); });
    connect(grid, &TDBGrid::KeyDown, this, [this, p](int& taste, int umschalt) { KeyDown(*p, taste, umschalt); });
    connect(grid, &TDBGrid::Click, this, [grid] {
        QWidget* aktiv = QApplication::focusWidget();
        // When the focus is already on the grid or a child such as its cell editor, it is left
        // there; taking it away would disturb the editing.
        if (!aktiv || (aktiv != grid && !grid->isAncestorOf(aktiv)))
            grid->setFocus();
    });
    connect(grid, &TDBGrid::Error, this, [grid](int fehler, int& antwort) {
        // The grid's own messages stay silent; a typed text that is not a value of the column's
        // type is still named, since nothing else would tell why the cell does not take it.
        if (fehler != TDBGrid::kUmwandlungsfehler)
            antwort = 0;
        grid->setCol(grid->Col());
    });
    connect(grid, &TDBGrid::GotFocus, this, [this, grid] { m_maske.HilfstextAnzeigen(ElementTag(grid), QString(), false); });
}

// ---- loading -----------------------------------------------------------------------------------

void MaskenUntertabellen::UntertabellenLaden()
{
    for (const auto& e : m_eintraege)
        laden(*e);
}

// The SQL uses the name as written, possibly with its table, but recordset fields and column
// captions carry the bare name.
QString MaskenUntertabellen::linkFeldname(const Element& e) const { return reinerFeldname(e.u.FeldUntertabelle); }

void MaskenUntertabellen::laden(Element& e)
{
    Untertabelle& u = e.u;
    QVector<QVariant> werte;
    const int spalten = e.felder + 1;
    try {
        const auto haupt = m_maske.Data1()->Recordset();
        if (!haupt || !gDatenbank)
            throw DaoError(3420, QString());
        const dao::Field& hauptfeld = haupt->GetFields()[u.FeldHaupttabelle];
        const int hauptTyp = hauptfeld.Type();
        QVariant wert = hauptfeld.Value();
        // A Null text compares with the empty text; a Null number matches no row.
        if (istText(hauptTyp) && (IstNull(wert) || IstEmpty(wert)))
            wert = QString();
        // The parameter takes the type of the sub-table's link column when the SQL delivers it,
        // else that of the master's field. Hidden columns are found as well, since captions are
        // compared regardless of visibility.
        int typ = hauptTyp;
        const QString link = linkFeldname(e);
        if (u.Datenmenge)
            for (int k = 0; k < e.felder; ++k)
                if (e.grid->columns()[k]->Caption().compare(link, Qt::CaseInsensitive) == 0)
                    typ = e.typen.value(k, hauptTyp);
        // With "SELECT * FROM Posten;", link field Nr of type Long and sort order Datum this gives
        // "PARAMETERS [Datora_Verknuepfungswert] Long; SELECT * FROM Posten WHERE Nr =
        // [Datora_Verknuepfungswert] ORDER BY Datum". Passing the value as a parameter spares
        // quoting texts and formatting dates.
        QString sql = QStringLiteral("PARAMETERS [") + kVerknuepfung + QStringLiteral("] ") + parametertyp(typ) + QStringLiteral(";\r\n") +
                      ohneAbschluss(u.SqlText) + QStringLiteral(" WHERE ") + u.FeldUntertabelle + QStringLiteral(" = [") + kVerknuepfung +
                      QLatin1Char(']');
        if (!u.Sortierung.trimmed().isEmpty())
            sql += QStringLiteral(" ORDER BY ") + u.Sortierung;
        if (u.Datenmenge) {
            try {
                u.Datenmenge->Close();
            } catch (const DaoError&) {
            }
            // Dropped before the new query runs, so if opening fails the sub-table counts as not
            // open and writing a row is refused, instead of going to the previous master's
            // records.
            u.Datenmenge.reset();
        }
        // One read transaction for all rows: SQLite then takes its file lock once, not once a row.
        Lesetransaktion lesen;
        auto abfrage = gDatenbank->CreateQueryDef(QString(), sql);
        abfrage->GetParameters()[kVerknuepfung].SetValue(wert);
        u.Datenmenge = abfrage->OpenRecordset(dao::dbOpenDynaset);
        dao::Recordset& rs = *u.Datenmenge;
        const dao::Fields& felder = rs.GetFields();
        // The columns were fixed when the grid was made. Should the query now deliver fewer
        // fields, the second loop below pads the row, so that each row still has exactly spalten
        // values.
        const int n = std::min(e.felder, felder.Count());
        if (!rs.Eof()) {
            // The keys first (one query), so the table is made in one piece.
            rs.MoveLast();
            // Room for the whole flat list: 10 rows of 3 fields plus bookmark make 40 values. The
            // count is complete only after MoveLast.
            werte.reserve(qsizetype(rs.RecordCount()) * spalten);
            rs.MoveFirst();
        }
        while (!rs.Eof()) {
            for (int k = 0; k < n; ++k)
                werte.append(felder[k].Value());
            for (int k = n; k < e.felder; ++k)
                werte.append(QVariant());
            // The bookmark closes each row and is the only link from a grid row back to its
            // record; lesezeichenDerZeile reads it for changes and deletions.
            werte.append(rs.Bookmark());
            rs.MoveNext();
        }
    } catch (const DaoError&) {
        // The sub-table shows no rows for this record.
        werte.clear();
    }
    // The flat list is cut into rows of spalten values. After an error it is empty, which leaves
    // the grid without rows rather than with those of another record.
    if (e.felder > 0)
        e.daten->Laden(std::move(werte), spalten);
    else
        e.daten->ReDim(0, -1, 0, 0);
    e.grid->ReBind();
    SummenspaltenBerechnen(e.nummer);
}

void MaskenUntertabellen::SummenspaltenBerechnen(int n)
{
    if (n < 1 || n > Anzahl())
        return;
    Sanduhr sanduhr;
    Element& e = element(n);
    Columns& spalten = e.grid->columns();
    const XArrayDB& daten = *e.daten;
    for (int c = 0; c < spalten.Count(); ++c) {
        Column* s = spalten[c];
        // Only marked columns get a total; footers of the others are not touched.
        if (s->Tag() != QLatin1String("SUM"))
            continue;
        double summe = 0;
        for (int z = daten.LowerBound(1); z <= daten.UpperBound(1); ++z)
            if (const auto zahl = alsZahl(daten.Value(z, c)))
                summe += *zahl;
        // The total takes the column's own number format, so a currency column shows its sum as
        // currency.
        s->setFooterText(s->NumberFormat().isEmpty() ? ZellText(summe) : ZellFormatieren(summe, s->NumberFormat()));
    }
}

std::optional<double> MaskenUntertabellen::Spaltensumme(int n, const QString& spalte) const
{
    if (n < 1 || n > Anzahl())
        return std::nullopt;
    const Element& e = element(n);
    if (!e.u.Datenmenge)
        return std::nullopt;
    // Any column of the SQL can be asked for, whether or not it is marked for a footer. Nullopt
    // means the table is not open or has no such column; a table without rows gives 0.
    int c = -1;
    for (int k = 0; k < e.felder; ++k)
        if (e.grid->columns()[k]->Caption().compare(spalte.trimmed(), Qt::CaseInsensitive) == 0)
            c = k;
    if (c < 0)
        return std::nullopt;
    double summe = 0;
    for (int z = e.daten->LowerBound(1); z <= e.daten->UpperBound(1); ++z)
        if (const auto zahl = alsZahl(e.daten->Value(z, c)))
            summe += *zahl;
    return summe;
}

// ---- writing and deleting rows ---------------------------------------------------------------

QByteArray MaskenUntertabellen::lesezeichenDerZeile(const Element& e) const
{
    bool ok = false;
    // The grid's bookmark is the row number in the array, not the database bookmark, which lies in
    // the extra column. Without a usable row number the result is empty, and callers treat that as
    // an unknown record.
    const int zeile = e.grid->Bookmark().toInt(&ok);
    if (!ok)
        return {};
    return e.daten->Value(zeile, e.felder).toByteArray();
}

void MaskenUntertabellen::BeforeUpdate(Element& e, bool& abbrechen)
{
    // Cleared first, so that after a refused write no bookmark of an earlier row is left for
    // zeileNachlesen.
    e.geschrieben.clear();
    const auto rs = e.u.Datenmenge;
    try {
        if (!rs)
            throw DaoError(3420, QStringLiteral("Die Untertabelle ist nicht geöffnet."));
        // Mode 0 is an existing row, whose record must be made current before Edit; any other mode
        // starts a new record.
        if (e.grid->AddNewMode() == 0) {
            const QByteArray lesezeichen = lesezeichenDerZeile(e);
            if (lesezeichen.isEmpty())
                throw DaoError(3159, QStringLiteral("Der Datensatz der Zeile ist nicht bekannt."));
            rs->SetBookmark(lesezeichen);
            rs->Edit();
        } else {
            rs->AddNew();
        }
        dao::Fields& felder = rs->GetFields();
        Columns& spalten = e.grid->columns();
        for (int c = 0; c < spalten.Count(); ++c) {
            Column* s = spalten[c];
            // Only columns the user changed are written, so the other fields keep what is stored
            // and locked counters are not assigned.
            if (!s->DataChanged())
                continue;
            const QVariant wert = s->Value();
            // An emptied cell is stored as Null, not as an empty text, which also suits number and
            // date fields.
            const bool leer = IstNull(wert) || IstEmpty(wert) || (wert.typeId() == QMetaType::QString && wert.toString().isEmpty());
            felder[s->Caption()].SetValue(leer ? NullWert() : wert);
        }
        const auto haupt = m_maske.Data1()->Recordset();
        if (!haupt)
            throw DaoError(3420, QString());
        // Set after the typed columns, so the row belongs to the master's current record even if
        // something else was typed into the link column.
        felder[linkFeldname(e)].SetValue(haupt->GetFields()[e.u.FeldHaupttabelle].Value());
        for (;;) {
            try {
                rs->Update();
                break;
            } catch (const DaoError& konflikt) {
                // Only a write conflict with the edit still pending is put to the user; other
                // errors go to the outer handler. Answering yes runs Update again on the same
                // pending edit.
                if (konflikt.Number != 3197 || rs->EditMode() != dao::dbEditInProgress)
                    throw;
                const int antwort = SchreibkonfliktFragen();
                if (antwort == vbYes)
                    continue;
                // Not written: the row keeps its typed values (Abbrechen) or shows the stored
                // record (Nein).
                rs->CancelUpdate();
                abbrechen = true;
                if (antwort == vbNo) {
                    e.grid->setDataChanged(false);
                    // The reload waits for the event loop, because the grid is still inside its
                    // update event and would otherwise have its rows replaced underneath it.
                    QTimer::singleShot(0, this, [this] { UntertabellenLaden(); });
                }
                e.grid->setFocus();
                return;
            }
        }
        // Bookmark of the saved record, also for a new one; AfterUpdate passes it on to
        // zeileNachlesen.
        e.geschrieben = rs->LastModified();
    } catch (const DaoError& fehler) {
        abbrechen = true;
        // The next row starts from a clean recordset; the grid keeps this row for correcting.
        try {
            if (rs && rs->EditMode() != dao::dbEditNone)
                rs->CancelUpdate();
        } catch (const DaoError&) {
        }
        fehlermeldung(QStringLiteral("Fehler beim Ändern von Verknüpfungsdaten!"), fehler);
        e.grid->setFocus();
    }
}

// The row just written shows its record as stored: the link value, counters, computed columns.
void MaskenUntertabellen::zeileNachlesen(Element& e)
{
    bool ok = false;
    const int zeile = e.grid->Bookmark().toInt(&ok);
    if (!ok || e.geschrieben.isEmpty() || !e.daten->InBounds(zeile, e.felder))
        return;
    // A new row gets its database bookmark here; without it, a later change or deletion of this
    // row would be refused as an unknown record.
    e.daten->setValue(zeile, e.felder, e.geschrieben);
    try {
        // The clone shares the bookmarks but has its own position, so reading does not move the
        // recordset used for writing.
        auto klon = e.u.Datenmenge->Clone();
        klon->SetBookmark(e.geschrieben);
        const dao::Fields& felder = klon->GetFields();
        for (int k = 0; k < std::min(e.felder, felder.Count()); ++k)
            e.daten->setValue(zeile, k, felder[k].Value());
    } catch (const DaoError&) {
        // The row keeps what was typed.
    }
    e.grid->RefetchRow();
}

void MaskenUntertabellen::AfterUpdate(Element& e)
{
    // Rereading comes first, so that formulas and totals work with the stored values, computed
    // columns included. The totals are renewed even when immediate recalculation is off.
    zeileNachlesen(e);
    e.geschrieben.clear();
    if (e.u.SofortBerechnen && FormelnBerechnen)
        FormelnBerechnen();
    SummenspaltenBerechnen(e.nummer);
}

void MaskenUntertabellen::BeforeDelete(Element& e, bool& abbrechen)
{
    const auto rs = e.u.Datenmenge;
    try {
        if (!rs)
            throw DaoError(3420, QStringLiteral("Die Untertabelle ist nicht geöffnet."));
        const QByteArray lesezeichen = lesezeichenDerZeile(e);
        if (lesezeichen.isEmpty())
            throw DaoError(3159, QStringLiteral("Der Datensatz der Zeile ist nicht bekannt."));
        // A half-finished edit is dropped before the move to the record to be deleted.
        if (rs->EditMode() != dao::dbEditNone)
            rs->CancelUpdate();
        rs->SetBookmark(lesezeichen);
        // The record goes before the grid removes its row. If this fails, abbrechen keeps the row,
        // and grid and database stay in step.
        rs->Delete();
    } catch (const DaoError& fehler) {
        abbrechen = true;
        fehlermeldung(QStringLiteral("Fehler beim Löschen von Verknüpfungsdaten!"), fehler);
    }
}

void MaskenUntertabellen::AfterDelete(Element& e)
{
    if (e.u.SofortBerechnen && FormelnBerechnen)
        FormelnBerechnen();
    SummenspaltenBerechnen(e.nummer);
}

// ---- keys ----------------------------------------------------------------------------------------

void MaskenUntertabellen::KeyDown(Element& e, int& taste, int umschalt)
{
    TDBGrid* grid = e.grid;
    // Null for a grid without columns, as after a failed opening; the branches that need a column
    // test for it.
    Column* spalte = grid->columns().Count() > 0 ? grid->columns()[grid->Col()] : nullptr;
    switch (taste) {
    case vkLeft: case vkRight: {
        if (!spalte || grid->EditActive() || spalte->Locked())
            return;
        const QString text = spalte->Text();
        if (text.isEmpty())
            return;
        // An arrow key on a filled, unlocked cell opens the editor with the cursor at the matching
        // end: for "Haus", left puts it at 0 and right at 4. The key is then used up, so the grid
        // does not change the column as well.
        grid->setEditActive(true);
        grid->setSelLength(0);
        grid->setSelStart(taste == vkLeft ? 0 : int(text.size()));
        taste = 0;
        return;
    }
    case vkReturn:
        // In the last visible column of a new row, Return is replaced by a Tab; elsewhere it is
        // left to the grid.
        if (grid->AddNewMode() == 1 && grid->Col() == e.u.LetzteSpalte) {
            TabTasteSenden();
            taste = 0;
        }
        return;
    case vkEscape:
        // Escape closes the mask only when nothing is pending. With changed data it discards the
        // row's changes, and with just an open editor the grid handles the key.
        if (!grid->DataChanged() && !grid->EditActive()) {
            taste = 0;
            m_maske.ActiveBar21_ToolClick(QString::fromUtf8("Schließen"));
        } else if (grid->DataChanged()) {
            grid->setDataChanged(false);
        }
        return;
    case vkDelete:
        if (!(umschalt & kUmschaltStrgAlt) || grid->AddNewMode() != 0 || !grid->AllowDelete())
            return;
        taste = 0;
        // Deleting takes two presses: without a selection the first only marks the current row,
        // the next one asks and deletes.
        if (grid->selBookmarks().Count() == 0) {
            const QVariant aktuell = grid->Bookmark();
            if (!IstNull(aktuell) && !IstEmpty(aktuell))
                grid->selBookmarks().Add(aktuell);
            return;
        }
        markierteLoeschen(e);
        return;
    case vkF6: {
        taste = 0;
        const int zeile = grid->Row();
        if (!spalte || zeile < 1 || spalte->Locked())
            return;
        const QVariant oben = grid->RowBookmark(zeile - 1);
        if (IstNull(oben) || IstEmpty(oben))
            return;
        // F6 copies the value of the same column from the row above, so row 3 takes that of row 2.
        // The first row has none above it and was turned away earlier.
        spalte->setValue(spalte->CellValue(oben));
        QApplication::processEvents();
        return;
    }
    default:
        return;
    }
}

void MaskenUntertabellen::markierteLoeschen(Element& e)
{
    TDBGrid* grid = e.grid;
    QString titel = QStringLiteral("Daten löschen");
    if (!grid->Caption().isEmpty())
        titel += QStringLiteral(" / ") + grid->Caption();
    const int antwort = MsgBox(QStringLiteral("Möchten Sie die markierten Datensätze löschen?\r\rMarkierte Datensätze: ") +
                                   QString::number(grid->selBookmarks().Count()),
                               vbYesNo | vbQuestion, titel);
    // Any other answer leaves both rows and selection as they are. The records themselves are
    // deleted in BeforeDelete.
    if (antwort == vbYes)
        grid->DeleteSelected();
}

// ---- what the window asks of its sub-tables ------------------------------------------------------

bool MaskenUntertabellen::ZeilenSpeichern()
{
    // Grids without pending input are passed over. The first one that refuses its row ends the
    // loop, and rows saved before it stay saved.
    for (const auto& e : m_eintraege)
        if ((e->grid->DataChanged() || e->grid->EditActive()) && !e->grid->Update())
            return false;
    return true;
}

bool MaskenUntertabellen::DetailsLoeschen()
{
    for (const auto& e : m_eintraege) {
        const auto rs = e->u.Datenmenge;
        if (!rs)
            continue;
        try {
            if (rs->EditMode() != dao::dbEditNone)
                rs->CancelUpdate();
            // Both ends at once means an empty recordset, on which MoveFirst would raise an error.
            if (rs->BOF() && rs->Eof())
                continue;
            QList<QByteArray> lesezeichen;
            // All bookmarks are collected before the first deletion, because deleting while
            // stepping through would disturb the current position.
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                lesezeichen << rs->Bookmark();
            for (const QByteArray& l : std::as_const(lesezeichen)) {
                rs->SetBookmark(l);
                rs->Delete();
            }
        } catch (const DaoError& fehler) {
            fehlermeldung(QStringLiteral("Fehler beim Löschen von Verknüpfungsdaten!"), fehler);
            // The first failure stops the work on the remaining sub-tables too; records already
            // deleted are not restored here.
            return false;
        }
    }
    return true;
}

void MaskenUntertabellen::EingabeModus(bool normalmodus)
{
    for (const auto& e : m_eintraege)
        e->grid->setEnabled(normalmodus);
    // Coming back to normal mode reloads the rows, since the master's current record may be
    // another one by then.
    if (normalmodus)
        UntertabellenLaden();
}

void MaskenUntertabellen::Sperren()
{
    for (const auto& e : m_eintraege) {
        // Only the grid's editing rights are withdrawn; it stays enabled, so the rows can still be
        // viewed and scrolled.
        e->grid->setAllowAddNew(false);
        e->grid->setAllowUpdate(false);
        e->grid->setAllowDelete(false);
    }
}

void MaskenUntertabellen::Schliessen()
{
    for (const auto& e : m_eintraege)
        if (e->u.Datenmenge) {
            try {
                e->u.Datenmenge->Close();
            } catch (const DaoError&) {
            }
            // Released even when closing fails. The empty pointer then marks the sub-table as not
            // open, so row writes are refused and DetailsLoeschen skips it.
            e->u.Datenmenge.reset();
        }
}
