/*
 * Lists the tables, the queries that return records and, for database type 1, the relations of the
 * open database, and lets the user edit, create, delete or print them. ObjekteAnzeigen rebuilds
 * the array mObjektliste that the grid shows, and ObjektSchalterSetzen sets the buttons by the
 * current row. Command1_Click reads kind and name back from that row, opens the matching dialog or
 * deletes the object, and then rebuilds the list. The grid's bookmark is used throughout as the
 * row number in the array.
 */
#include "structure/frmStruktur.h"
#include "structure/frmRelation.h"
#include "structure/frmTabellenStruktur.h"
#include "structure/StrukturDruck.h"
#include "structure/StrukturHilfen.h"

#include "startup/Fenster.h"
#include "startup/GridProzeduren.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include "Dao.h"
#include "Meldungen.h"
#include "Oberflaeche.h"
#include "TDBGrid.h"
#include "XArrayDB.h"

#include <QApplication>
#include <QFontMetrics>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace struktur;

namespace {
// The values are the column numbers 0 to 6 of the array and of the grid; kUeberschriften must keep
// the same order.
enum Spalte { spArt, spName, spAnzahl, spErstellt, spGeaendert, spExternTabelle, spExternDatenbank };
const char* const kUeberschriften[] = {"Art", "Name", "Datens\u00e4tze", "Erstellt", "Zuletzt ge\u00e4ndert", "Externe Tabelle",
                                       "Externe Datenbank"};

// Gives the name text of the row that stands for an empty kind, "<noch keine Relation vorhanden>"
// for "Relation". istPlatzhalter recognises such rows by comparing with this same text.
QString platzhalter(const QString& art)
{
    QString text = QStringLiteral("<noch keine {Suchtitel} vorhanden>");
    TextErsetzen(text, QStringLiteral("{Suchtitel}"), art);
    return text;
}
} // namespace

// Holds one callback shared by all windows of this class. It is returned by reference so that a
// caller can set it; while it is empty, closeEvent skips it.
std::function<void()>& frmStruktur::ListenRefresh()
{
    static std::function<void()> refresh;
    return refresh;
}

frmStruktur::frmStruktur(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStruktur"));
    setWindowTitle(QStringLiteral("Struktur-Generator"));
    setWindowIcon(QIcon(gGrafikPfad + QStringLiteral("Struktur32.ico")));
    auto* haupt = new QVBoxLayout(this);
    auto* db = new QGroupBox(QStringLiteral("Datenbank"), this);
    auto* dbl = new QHBoxLayout(db);
    Mh3dLabel1 = new QLabel(db);
    dbl->addWidget(Mh3dLabel1);
    haupt->addWidget(db);
    TDBGrid1 = new TDBGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setAllowAddNew(false);
    TDBGrid1->setAllowDelete(false);
    TDBGrid1->setAllowUpdate(false);
    TDBGrid1->setMarqueeStyle(3);
    haupt->addWidget(TDBGrid1, 1);

    auto knopf = [&](int i, const QString& text, QWidget* box) {
        Command1[i] = new QPushButton(text, box);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        return Command1[i];
    };
    auto* unten = new QHBoxLayout;
    auto* aktionen = new QGroupBox(QStringLiteral("Aktionen f\u00fcr das Datenbankobjekt"), this);
    auto* al = new QHBoxLayout(aktionen);
    al->addWidget(knopf(1, QStringLiteral("&Bearbeiten"), aktionen));
    al->addWidget(knopf(2, QStringLiteral("&Neu"), aktionen));
    al->addWidget(knopf(3, QStringLiteral("&L\u00f6schen"), aktionen));
    auto* weitere = new QGroupBox(QStringLiteral("Weitere Aktionen"), this);
    auto* wl = new QHBoxLayout(weitere);
    wl->addWidget(knopf(4, QStringLiteral("Drucken"), weitere));
    wl->addWidget(knopf(0, QStringLiteral("Schlie\u00dfen"), weitere));
    unten->addWidget(aktionen);
    unten->addWidget(weitere);
    haupt->addLayout(unten);
    resize(900, 520);

    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] { ObjektSchalterSetzen(); });
    // A double click acts like the edit button and does nothing while that button is disabled, as
    // on a query or a placeholder row.
    connect(TDBGrid1, &TDBGrid::DblClick, this, [this] {
        if (mObjektliste->Count(1) > 0 && Command1[1]->isEnabled())
            Command1_Click(1);
    });
    connect(TDBGrid1, &TDBGrid::KeyPress, this, [this](int& zeichen) { KeyPress(zeichen); });
    connect(TDBGrid1, &TDBGrid::MouseDown, this, [this](int button, int, double, double y) { MouseDown(button, y); });

    // An upper bound of -1 means no rows yet; the second pair of bounds gives the columns 0 to 6.
    mObjektliste = new XArrayDB(0, -1, 0, 6);
    TDBGrid1->setArray(mObjektliste);
    // The list's own seven columns, in place of those the grid made for the array.
    TDBGrid1->columns().Clear();
    for (int i = 0; i < 7; ++i) {
        Column* c = TDBGrid1->columns().Add(i);
        c->setCaption(QString::fromUtf8(kUeberschriften[i]));
        c->setDataField(QString::number(i));
    }
    TDBGrid1->columns()[spName]->setWidth(2600);
    TDBGrid1->columns()[spArt]->setWidth(1500);
    datumsspaltenBreiteSetzen();
    if (gDatenbank)
        Mh3dLabel1->setText(gDatenbank->Name());
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
    // With -1 ObjekteAnzeigen leaves the grid's bookmark alone. The call stands last because it
    // needs the array, the columns and the buttons.
    int keine = -1;
    ObjekteAnzeigen(keine);
}

// The date columns show a whole date and time ("27.12.2026 07:31:12") at the window font.
void frmStruktur::datumsspaltenBreiteSetzen()
{
    const QFontMetrics masse(gFensterSchrift);
    // The zeros stand in for the digits of a date, and 12 pixels are added as a margin. The grid
    // takes its widths in twips, hence the conversion below.
    const int breite = masse.horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 12;
    for (int s : {spErstellt, spGeaendert})
        TDBGrid1->columns()[s]->setWidth(double(breite) * kTwipsProPixel);
}

frmStruktur::~frmStruktur()
{
    // The grid is a child widget and outlives this body, so it must let go of the array before the
    // array is deleted.
    TDBGrid1->setArray(nullptr);
    delete mObjektliste;
}

// Builds the grid's caption from file name, updatability and format. For type 1 the format comes
// from the version number, so "3.0" gives "Access 7.0/8.0"; a text that is no number or lies
// outside the ranges leaves it empty.
QString frmStruktur::Ueberschrift()
{
    QString format;
    if (gDatenbankTyp == 1 && gDatenbank) {
        bool ok = false;
        const double v = gDatenbank->Version().toDouble(&ok);
        if (ok && v >= 1.1 && v <= 1.99)
            format = QStringLiteral("Access 1.1");
        else if (ok && v >= 2.0 && v <= 2.99)
            format = QStringLiteral("Access 2.0");
        else if (ok && v >= 3.0)
            format = QStringLiteral("Access 7.0/8.0");
    } else if (gDatenbankTyp >= 2 && gDatenbankTyp <= 14) {
        // The types count from 1 and the list from 0, so type 2 reads entry 1. The last character
        // of the entry is cut off for display.
        format = gIsamTypen.value(gDatenbankTyp - 1);
        format.chop(1);
    }
    const bool aenderbar = gDatenbank && gDatenbank->Updatable();
    return QStringLiteral("Datenbankobjekte aus: ") + DateinameVonPfad(gDatenbankPfad) + QStringLiteral("  \u00c4nderbar: ")
           + (aenderbar ? QStringLiteral("Ja") : QStringLiteral("Nein")) + QStringLiteral("  Format: ") + format;
}

// Fills the list anew and then selects row zeile; a negative value selects none. The argument is a
// reference and may come back one lower.
void frmStruktur::ObjekteAnzeigen(int& zeile)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mObjektliste->ReDim(0, -1, 0, 6);
    for (int i = 0; i < 7; ++i)
        TDBGrid1->columns()[i]->ClearRegexCellStyle(dbgAllCells);
    auto zeileAnfuegen = [&](const QString& art, const QString& name) {
        const int z = mObjektliste->AppendRow();
        mObjektliste->setValue(z, spArt, art);
        mObjektliste->setValue(z, spName, name);
        return z;
    };
    // Closes the group of one kind. If it had no objects, a placeholder row is added and counted
    // as 1, so the kind still has a row from which "Neu" can be reached.
    auto art = [&](const QString& text, const QString& bild, int anzahl) {
        if (anzahl == 0) {
            zeileAnfuegen(text, platzhalter(text));
            anzahl = 1;
        }
        BitmapLaden(*TDBGrid1, anzahl, bild, text);
    };
    if (gDatenbank) {
        int anzahl = 0;
        for (const auto& td : gDatenbank->GetTableDefs()) {
            if (IstSystemobjekt(*td))
                continue;
            const int z = zeileAnfuegen(QStringLiteral("Tabelle"), td->Name());
            mObjektliste->setValue(z, spErstellt, td->DateCreated());
            mObjektliste->setValue(z, spGeaendert, td->LastUpdated());
            // For a linked table the columns for the external table and database are filled too;
            // the deletion in Command1_Click tells links from own tables by the first of them.
            if (IstVerknuepft(*td)) {
                mObjektliste->setValue(z, spAnzahl, QStringLiteral("extern"));
                mObjektliste->setValue(z, spExternTabelle, td->SourceTableName());
                mObjektliste->setValue(z, spExternDatenbank, td->Connect());
            } else {
                // If the count cannot be read, its cell stays empty and the table is still listed.
                try {
                    mObjektliste->setValue(z, spAnzahl, td->RecordCount());
                } catch (const DaoError&) {
                }
            }
            ++anzahl;
        }
        art(QStringLiteral("Tabelle"), QStringLiteral("TabelleStandard"), anzahl);
        anzahl = 0;
        for (const auto& q : gDatenbank->GetQueryDefs()) {
            // Only select, crosstab and set queries are shown; action queries such as append or
            // delete are passed over.
            if (q->Type() != dao::dbQSelect && q->Type() != dao::dbQCrosstab && q->Type() != dao::dbQSetOperation)
                continue;
            const int z = zeileAnfuegen(QStringLiteral("Abfrage"), q->Name());
            mObjektliste->setValue(z, spErstellt, q->DateCreated());
            mObjektliste->setValue(z, spGeaendert, q->LastUpdated());
            ++anzahl;
        }
        art(QStringLiteral("Abfrage"), QStringLiteral("TabelleAbfragen"), anzahl);
        if (gDatenbankTyp == 1) {
            anzahl = 0;
            for (const auto& r : gDatenbank->GetRelations()) {
                zeileAnfuegen(QStringLiteral("Relation"), r->Name());
                ++anzahl;
            }
            art(QStringLiteral("Relation"), QStringLiteral("Relation"), anzahl);
        }
    }
    TDBGrid1->setCaption(Ueberschrift());
    TDBGrid1->ReBind();
    if (zeile >= 0) {
        // After the last row was deleted, the selection moves up by one: with rows 0 to 4 left, 5
        // becomes 4. The lower limit of 0 below guards the bookmark against a negative row.
        if (zeile > mObjektliste->UpperBound(1))
            zeile = zeile - 1;
        TDBGrid1->setBookmark(std::max(zeile, 0));
    }
    ObjektSchalterSetzen();
    QApplication::restoreOverrideCursor();
}

bool frmStruktur::istPlatzhalter(int zeile) const
{
    return mObjektliste->Value(zeile, spName).toString() == platzhalter(mObjektliste->Value(zeile, spArt).toString());
}

// All three object buttons are switched off first, so without a current row they stay off. Tables
// and relations can be created from any of their rows, but edited or deleted only from a real one;
// queries can only be deleted here.
void frmStruktur::ObjektSchalterSetzen()
{
    for (int i = 1; i <= 3; ++i)
        Command1[i]->setEnabled(false);
    const QVariant lz = TDBGrid1->Bookmark();
    if (lz.isNull())
        return;
    const int z = lz.toInt();
    const QString art = mObjektliste->Value(z, spArt).toString();
    const bool leer = istPlatzhalter(z);
    if (art == QLatin1String("Tabelle") || art == QLatin1String("Relation")) {
        Command1[1]->setEnabled(!leer);
        Command1[3]->setEnabled(!leer);
        Command1[2]->setEnabled(true);
    } else if (art == QLatin1String("Abfrage")) {
        Command1[3]->setEnabled(!leer);
    }
}

void frmStruktur::Command1_Click(int index)
{
    if (index == 0) {
        // close() goes through closeEvent, which also runs the callback in ListenRefresh.
        close();
        return;
    }
    if (index == 4) {
        StrukturDruckDienst().datenbank();
        return;
    }
    const QVariant lz = TDBGrid1->Bookmark();
    if (lz.isNull() || !gDatenbank)
        return;
    int zeile = lz.toInt();
    const QString name = mObjektliste->Value(zeile, spName).toString();
    const QString art = mObjektliste->Value(zeile, spArt).toString();
    if (index == 1 || index == 2) {
        if (art == QLatin1String("Tabelle")) {
            frmTabellenStruktur editor(this);
            // A new table is announced by the flag and an empty name; editing passes the name from
            // the row.
            editor.tdName(index == 2, index == 1 ? name : QString());
            editor.exec();
            // The modal dialog runs its own event loop, so the database may be gone when exec
            // returns and has to be tested again.
            if (!gDatenbank)
                return;  // the program is ending
            gDatenbank->GetTableDefs().Refresh();
        } else if (art == QLatin1String("Relation")) {
            frmRelation dialog(this);
            dialog.RelationName(index == 1 ? name : QString());
            dialog.exec();
            if (!gDatenbank)
                return;
            gDatenbank->GetRelations().Refresh();
        }
        // The list is rebuilt whether the dialog was saved or cancelled, with the same row
        // selected again.
        ObjekteAnzeigen(zeile);
        return;
    }
    if (index != 3)
        return;
    QString frage = QStringLiteral("M\u00f6chten Sie das interne ") + art + QStringLiteral("-Objekt wirklich l\u00f6schen?\rObjektname: ")
                    + name + QStringLiteral("\r\r");
    if (art == QLatin1String("Tabelle")) {
        if (!mObjektliste->Value(zeile, spExternTabelle).toString().trimmed().isEmpty())
            frage += QStringLiteral("Die L\u00f6schung bezieht sich nur auf die interne Verkn\u00fcpfung\rund nicht auf die externen "
                                    "Daten selbst. Eventuell vorhandene\rexterne Daten werden dadurch nicht gel\u00f6scht.");
        else
            frage += QStringLiteral("Eine L\u00f6schung kann nicht mehr r\u00fcckg\u00e4ngig gemacht werden!\rEventuell vorhandene "
                                    "Daten werden dadurch gel\u00f6scht!");
    }
    if (!JaNeinFrage(frage, QStringLiteral("Internes Objekt l\u00f6schen")))
        return;
    try {
        if (art == QLatin1String("Tabelle")) {
            gDatenbank->GetTableDefs().Delete(name);
            gDatenbank->GetTableDefs().Refresh();
        } else if (art == QLatin1String("Abfrage")) {
            gDatenbank->GetQueryDefs().Delete(name);
            gDatenbank->GetQueryDefs().Refresh();
        } else if (art == QLatin1String("Relation")) {
            gDatenbank->GetRelations().Delete(name);
            gDatenbank->GetRelations().Refresh();
        }
    } catch (const DaoError& e) {
        // A refused deletion is reported; the list stays as it was.
        FehlerMelden(QStringLiteral("Das Objekt konnte nicht gel\u00f6scht werden!"), e);
        return;
    }
    // Reached only after a successful deletion; zeile then points at the row that moved up into
    // the gap.
    ObjekteAnzeigen(zeile);
}

// Return works like the edit button. Any other printable character jumps to the next object whose
// name begins with it, ignoring case.
void frmStruktur::KeyPress(int& zeichen)
{
    if (zeichen == 13) {
        if (mObjektliste->Count(1) > 0 && Command1[1]->isEnabled())
            Command1_Click(1);
        return;
    }
    if (zeichen < 32 || zeichen > 255 || mObjektliste->Count(1) < 2)
        return;
    const QString taste = QString(QChar(zeichen)).toUpper();
    const int aktuell = TDBGrid1->Bookmark().isNull() ? -1 : TDBGrid1->Bookmark().toInt();
    const int letzte = mObjektliste->UpperBound(1);
    auto passt = [&](int z) { return mObjektliste->Value(z, spName).toString().toUpper().startsWith(taste); };
    int gefunden = -1;
    // The search starts below the current row and wraps round: from row 2 of 0 to 5 it tries 3, 4,
    // 5 and then 0, 1, 2. Without a current row aktuell is -1, so the first loop covers the whole
    // list.
    for (int z = aktuell + 1; z <= letzte && gefunden < 0; ++z)
        if (passt(z))
            gefunden = z;
    for (int z = 0; z <= aktuell && gefunden < 0; ++z)
        if (passt(z))
            gefunden = z;
    if (gefunden >= 0)
        TDBGrid1->setBookmark(gefunden);
    // The reference hands 0 back to the grid's key event in place of the character, whether or not
    // a name was found.
    zeichen = 0;
}

// Button 2, the right one, makes the row under the pointer the current one. A click outside the
// rows changes nothing, and the bookmark is set only if it differs.
void frmStruktur::MouseDown(int button, double y)
{
    if (button != 2)
        return;
    const int sichtbar = TDBGrid1->RowContaining(y);
    if (sichtbar < 0)
        return;
    const QVariant lz = TDBGrid1->RowBookmark(sichtbar);
    if (!lz.isNull() && lz != TDBGrid1->Bookmark())
        TDBGrid1->setBookmark(lz);
}

void frmStruktur::closeEvent(QCloseEvent* e)
{
    FensterPosition(this, true);
    QDialog::closeEvent(e);
    // The callback runs last, after the dialog has handled its own closing.
    if (ListenRefresh())
        ListenRefresh()();
}
