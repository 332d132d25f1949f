/*
 * Shows the objects of the open database in a grid and lets the user open, create or edit them.
 * ObjekteAnzeigen is the centre: it rebuilds m_liste group by group according to five filter
 * boxes, binds it to the grid and updates the buttons. Keys and double clicks end in a click on
 * the first button, and the buttons and the context menu hand over to functions in
 * ZentraleBefehle. There is one window at a time, created by Laden and found through Instanz;
 * closing it stores the filters and, when the user does it, closes the database too.
 */
#include "frmZentrale.h"

#include "ZentraleBefehle.h"
#include "frmMain.h"

#include "Einstellungen.h"
#include "Oberflaeche.h"
#include "Wert.h"
#include "startup/Datenbank.h"
#include "startup/Definitionsdateien.h"
#include "startup/Fenster.h"
#include "startup/GridProzeduren.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include "TDBGrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Holds the single window. The QPointer turns null by itself when the window is destroyed, so
// Instanz never returns a dangling pointer.
QPointer<frmZentrale>& instanz()
{
    static QPointer<frmZentrale> z;
    return z;
}

// The order is fixed: aufbauen, ObjekteAnzeigen and closeEvent address the boxes by these indexes.
// The words are also part of the settings keys.
const char* const kFilterCaptions[] = {"Masken", "Tabellen", "Abfragen", "Standard", "Benutzer"};
// The access keys leave Alt+N and Alt+B to the main window's menus "Ansicht" and "Bearbeiten".
const char* const kKnopfCaptions[] = {"&\u00d6ffnen", "N&eu", "Bea&rbeiten", "Schlie\u00dfen"};
const char* const kKnopfTipps[] = {"\u00d6ffnet das Datenbankobjekt zur Bearbeitung", "Neues Datenbankobjekt erstellen",
                                   "Bearbeitet das aktuelle Datenbankobjekt", "Datenbank schlie\u00dfen"};

// Gives "ZentraleAnzeigenMasken" for box 0. Renaming a caption therefore also changes the key, and
// the value stored under the old one is no longer found.
QString filterSchluessel(int i) { return QStringLiteral("ZentraleAnzeigen") + QString::fromUtf8(kFilterCaptions[i]); }

// Without a main window the text is dropped, so the window also works on its own.
void hilfe(const QString& text)
{
    if (frmMain* f = frmMain::Instanz())
        f->Hilfe(text);
}

bool istSystemtabelle(const dao::TableDef& t) { return (t.Attributes() & dao::dbSystemObject) != 0; }
} // namespace

frmZentrale* frmZentrale::Instanz() { return instanz().data(); }

// Returns the existing window if there is one, without refreshing its list or bringing it forward.
// Otherwise it builds, fills and shows a new one.
frmZentrale* frmZentrale::Laden()
{
    if (instanz())
        return instanz();
    frmMain* haupt = frmMain::Instanz();
    auto* z = new frmZentrale;
    // Registered right away, so that code called during the set-up already finds the window
    // through Instanz.
    instanz() = z;
    FensterAnmelden(z);
    // The list is filled before the window shows, so that its first picture is the full list.
    z->setWindowTitle(QStringLiteral("Datenzentrale: ") + DateinameVonPfad(gDatenbankPfad));
    SchriftartenZuweisen(z);
    z->ObjekteAnzeigen(-1);
    if (haupt)
        haupt->KindfensterZeigen(z);
    else
        z->show();
    FensterPosition(z, false, true);
    if (haupt)
        z->setWindowIcon(haupt->windowIcon());
    return z;
}

frmZentrale::frmZentrale(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmZentrale"));
    // Qt deletes the window after an accepted close, so pointers to it must not be kept beyond
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    aufbauen();
    resize(560, 400);
}

void frmZentrale::aufbauen()
{
    auto* aussen = new QVBoxLayout(this);
    auto* filterZeile = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        const QString caption = QString::fromUtf8(kFilterCaptions[i]);
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        bool ok = false;
        // A missing setting defaults to "1" and shows the box checked; a stored text that does not
        // read as a flag leaves it unchecked.
        const bool an = FlagAusText(GetSetting(gAnwendungsTitel, QStringLiteral("Settings"), filterSchluessel(i), QStringLiteral("1")), &ok);
        box->setChecked(ok && an);
        // The first three boxes name a kind of object, the last two an origin, hence two patterns:
        // "Datenbankobjekte Masken anzeigen" but "Standard-Datenbankobjekte anzeigen".
        box->setToolTip(i < 3 ? QStringLiteral("Datenbankobjekte ") + caption + QStringLiteral(" anzeigen, ein-/ausschalten")
                              : caption + QStringLiteral("-Datenbankobjekte anzeigen, ein-/ausschalten"));
        // The filter shows the tool tip in the status band when the box gets the focus, see
        // eventFilter.
        box->installEventFilter(this);
        // Reacts to clicked, which setChecked does not send, so setting a box in code does not
        // rebuild the list. Before the window is first shown, mAktiviert blocks it as well.
        connect(box, &QCheckBox::clicked, this, [this] {
            if (mAktiviert)
                ObjekteAnzeigen(-1);
        });
        m_filter[i] = box;
        filterZeile->addWidget(box);
    }
    filterZeile->addStretch(1);
    aussen->addLayout(filterZeile);

    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setAllowAddNew(false);
    m_grid->setAllowUpdate(false);
    m_grid->setAllowDelete(false);
    m_grid->setRecordSelectors(false);
    m_grid->setMarqueeStyle(3);
    m_grid->setExtendRightColumn(true);
    aussen->addWidget(m_grid, 1);
    connect(m_grid, &TDBGrid::KeyPress, this, &frmZentrale::tasteGedrueckt);
    connect(m_grid, &TDBGrid::DblClick, this, [this] {
        // A double click is passed on as Enter. It needs a variable of its own because
        // tasteGedrueckt takes a reference and sets it to 0.
        int enter = 13;
        tasteGedrueckt(enter);
    });
    connect(m_grid, &TDBGrid::Click, this, [this] {
        if (!m_grid->hasFocus())
            m_grid->setFocus();
    });
    connect(m_grid, &TDBGrid::MouseDown, this, [this](int knopf, int, double x, double y) { mausGedrueckt(knopf, x, y); });
    connect(m_grid, &TDBGrid::MouseUp, this, [this](int knopf, int, double x, double y) { mausLosgelassen(knopf, x, y); });
    connect(m_grid, &TDBGrid::RowColChange, this, [this](const QVariant&, int) { ZentraleKnoepfeSetzen(*this); });

    auto* knopfZeile = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* knopf = new QPushButton(QString::fromUtf8(kKnopfCaptions[i]), this);
        knopf->setObjectName(QStringLiteral("Command1_%1").arg(i));
        knopf->setToolTip(QString::fromUtf8(kKnopfTipps[i]));
        knopf->installEventFilter(this);
        connect(knopf, &QPushButton::clicked, this, [this, i] { ZentraleKnopfGedrueckt(*this, i); });
        m_knoepfe[i] = knopf;
        knopfZeile->addWidget(knopf);
    }
    aussen->addLayout(knopfZeile);
}

// For "Standard-Maske" this gives "<noch keine Standard-Maske vorhanden>". IstPlatzhalter
// recognises such rows by comparing this text, so placeholder rows must be made with this
// function.
QString frmZentrale::PlatzhalterText(const QString& art)
{
    return QStringLiteral("<noch keine ") + art + QStringLiteral(" vorhanden>");
}

// Column 0 of m_liste holds the kind, column 1 the text shown and column 2 the key: the name of a
// table or query, the full path of a user definition, or nothing for a placeholder.
QString frmZentrale::Art(int zeile) const { return m_liste.Value(zeile, 0).toString(); }
QString frmZentrale::Anzeige(int zeile) const { return m_liste.Value(zeile, 1).toString(); }
QString frmZentrale::Schluessel(int zeile) const { return m_liste.Value(zeile, 2).toString(); }
bool frmZentrale::IstPlatzhalter(int zeile) const { return Anzeige(zeile) == PlatzhalterText(Art(zeile)); }

// The bookmark of a row is its index in m_liste, counted from 0. Returns -1 when the grid has no
// current row.
int frmZentrale::AktuelleZeile() const
{
    const QVariant b = m_grid->Bookmark();
    if (IstNull(b) || !b.isValid())
        return -1;
    return b.toInt();
}

// Returns false and leaves the grid alone when the row lies outside the list.
bool frmZentrale::setAktuelleZeile(int zeile)
{
    if (zeile < 0 || zeile >= Zeilenanzahl())
        return false;
    return m_grid->setBookmark(zeile);
}

void frmZentrale::zeileAnhaengen(const QString& art, const QString& anzeige, const QString& schluessel)
{
    const int z = m_liste.AppendRow();
    m_liste.setValue(z, 0, art);
    m_liste.setValue(z, 1, anzeige);
    m_liste.setValue(z, 2, schluessel);
}

// Lists the tables of the database, leaving out system tables. It runs once for "Maske" and once
// for "Tabelle", so each table can appear in both groups. Without an open database it adds
// nothing, not even a placeholder.
void frmZentrale::standardGruppe(const QString& wort, bool anzeigen)
{
    if (!anzeigen || !gDatenbank)
        return;
    const QString art = QStringLiteral("Standard-") + wort;
    int anzahl = 0;
    // A DaoError ends the listing quietly: rows already added stay, and if there are none the
    // placeholder follows.
    try {
        for (const auto& t : gDatenbank->GetTableDefs()) {
            if (istSystemtabelle(*t))
                continue;
            zeileAnhaengen(art, t->Name(), t->Name());
            ++anzahl;
        }
    } catch (const DaoError&) {
    }
    if (anzahl == 0) {
        zeileAnhaengen(art, PlatzhalterText(art), QString());
        ++anzahl;
    }
    BitmapLaden(*m_grid, anzahl, wort + QStringLiteral("Standard"), art);
}

// Finds definition files next to the database by name. For a database with the stem "Lager", the
// file "Lager_DATORA_Kunden.MSK" is shown as "Kunden : " plus the title read from it. Without a
// database path, or without matching files, the group consists of its placeholder.
void frmZentrale::benutzerGruppe(const QString& wort, const QString& endung, const QString& kennwort, bool anzeigen)
{
    if (!anzeigen)
        return;
    const QString art = QStringLiteral("Benutzer-") + wort;
    int anzahl = 0;
    if (!gDatenbankPfad.isEmpty()) {
        const QString ordner = PfadVonDatei(gDatenbankPfad, QString());
        const QString stamm = DateinameOhneEndung(gDatenbankPfad, false);
        QDir dir(ordner);
        // Names are matched without regard to case: files copied from elsewhere are often lower case.
        const QStringList muster{stamm + QStringLiteral("_DATORA_*") + endung};
        dir.setNameFilters(muster);
        dir.setFilter(QDir::Files | QDir::Hidden);
        dir.setSorting(QDir::Name | QDir::IgnoreCase);
        for (const QString& datei : dir.entryList()) {
            // Checks stem and ending literally, because the name filter reads the stem as a
            // wildcard pattern.
            if (!datei.startsWith(stamm + QStringLiteral("_"), Qt::CaseInsensitive) || !datei.endsWith(endung, Qt::CaseInsensitive))
                continue;
            const qsizetype p = datei.indexOf(QStringLiteral("_DATORA_"), 0, Qt::CaseInsensitive);
            if (p < 0)
                continue;
            // 8 is the length of "_DATORA_", so the text after it remains; the ending is cut off
            // next.
            QString kurz = datei.mid(p + 8);
            const qsizetype e = kurz.indexOf(endung, 0, Qt::CaseInsensitive);
            if (e >= 0)
                kurz = kurz.left(e);
            // The path is joined without a separator, so PfadVonDatei has to return the folder
            // with one at its end.
            zeileAnhaengen(art, kurz + QStringLiteral(" : ") + DefinitionsTitelLesen(ordner + datei, kennwort), ordner + datei);
            ++anzahl;
        }
    }
    if (anzahl == 0)
        zeileAnhaengen(art, PlatzhalterText(art), QString());
    BitmapLaden(*m_grid, anzahl, wort + QStringLiteral("Benutzer"), art);
}

// Unlike standardGruppe, it shows its placeholder even when no database is open.
void frmZentrale::abfragenGruppe(bool anzeigen)
{
    if (!anzeigen)
        return;
    const QString art = QStringLiteral("Tabellen-Abfrage");
    int anzahl = 0;
    if (gDatenbank) {
        try {
            for (const auto& q : gDatenbank->GetQueryDefs()) {
                const int typ = q->Type();
                // Only queries that return rows are listed: select, crosstab and union queries.
                // Action queries are passed over.
                if (typ != dao::dbQSelect && typ != dao::dbQCrosstab && typ != dao::dbQSetOperation)
                    continue;
                zeileAnhaengen(art, q->Name(), q->Name());
                ++anzahl;
            }
        } catch (const DaoError&) {
        }
    }
    if (anzahl == 0)
        zeileAnhaengen(art, PlatzhalterText(art), QString());
    BitmapLaden(*m_grid, anzahl, QStringLiteral("TabelleAbfragen"), art);
}

// Builds the grid caption from file name, updatability and format. Without a database it reads
// "Nein" and the format stays empty.
QString frmZentrale::gridUeberschrift() const
{
    QString format;
    bool aenderbar = false;
    if (gDatenbank) {
        aenderbar = gDatenbank->Updatable();
        // Type 1 takes its format from the version number: 2.0 gives "Access 2.0", while 3.0 and
        // 4.0 both give "Access 7.0/8.0". A version that does not read as a number leaves the
        // format empty.
        if (gDatenbankTyp == 1) {
            bool ok = false;
            const double v = gDatenbank->Version().toDouble(&ok);
            if (ok && v >= 1.1 && v <= 1.99)
                format = QStringLiteral("Access 1.1");
            else if (ok && v >= 2.0 && v <= 2.99)
                format = QStringLiteral("Access 2.0");
            else if (ok && v >= 3.0)
                format = QStringLiteral("Access 7.0/8.0");
        } else if (gDatenbankTyp >= 2 && gDatenbankTyp <= 14) {
            // The list is indexed from 0, so type 2 reads entry 1. The last character of the entry
            // is not shown.
            format = gIsamTypen.value(gDatenbankTyp - 1);
            format.chop(1);
        }
    }
    return QStringLiteral("Datenbankobjekte aus: ") + DateinameVonPfad(gDatenbankPfad) + QStringLiteral("  \u00c4nderbar: ") +
           (aenderbar ? QStringLiteral("Ja") : QStringLiteral("Nein")) + QStringLiteral("  Format: ") + format;
}

// Rebuilds the whole list. A row of 0 or more is made current afterwards; -1 leaves the first row
// current.
void frmZentrale::ObjekteAnzeigen(int zeile)
{
    hilfe(QStringLiteral("Bitte warten..."));
    // Paired with SanduhrAus at the end. There is no return in between, and a new one would have
    // to restore the cursor and the status text.
    SanduhrAn();
    // Determined apart from the filters, so it tells whether the database has user tables even
    // while they are hidden.
    mTabellenVorhanden = false;
    if (gDatenbank) {
        try {
            for (const auto& t : gDatenbank->GetTableDefs())
                if (!istSystemtabelle(*t)) {
                    mTabellenVorhanden = true;
                    break;
                }
        } catch (const DaoError&) {
        }
    }
    // An upper bound of -1 makes the list empty with three columns; the first row appended then
    // becomes row 0.
    m_liste.ReDim(0, -1, 0, 2);
    // The first list is made before the window shows: its columns must exist before the groups
    // give the first one their pictures.
    if (m_grid->columns().Count() < 3) {
        m_grid->setArray(&m_liste);
        m_grid->ReBind();
    }
    // A group of masks or tables needs both its kind and its origin checked: without "Masken",
    // neither standard nor user masks appear. Queries depend on their own box alone.
    const bool masken = m_filter[0]->isChecked(), tabellen = m_filter[1]->isChecked();
    const bool standard = m_filter[3]->isChecked(), benutzer = m_filter[4]->isChecked();
    standardGruppe(QStringLiteral("Maske"), standard && masken);
    standardGruppe(QStringLiteral("Tabelle"), standard && tabellen);
    benutzerGruppe(QStringLiteral("Maske"), QStringLiteral(".MSK"), QStringLiteral("ZT-Maske:"), benutzer && masken);
    benutzerGruppe(QStringLiteral("Tabelle"), QStringLiteral(".TSK"), QStringLiteral("ZT-Tabelle:"), benutzer && tabellen);
    abfragenGruppe(m_filter[2]->isChecked());
    m_grid->setCaption(gridUeberschrift());
    m_grid->HoldFields();
    m_grid->setArray(&m_liste);
    m_grid->ReBind();
    if (m_grid->columns().Count() >= 3) {
        m_grid->columns()[0]->setCaption(QStringLiteral("Objektart"));
        m_grid->columns()[0]->setWidth(2400);
        m_grid->columns()[1]->setCaption(QStringLiteral("Bezeichnung"));
        // Holds the key for the program and is of no use to the user.
        m_grid->columns()[2]->setVisible(false);
    }
    m_grid->MoveFirst();
    if (zeile >= 0 && Zeilenanzahl() > 0)
        setAktuelleZeile(std::min(zeile, Zeilenanzahl() - 1));
    ZentraleKnoepfeSetzen(*this);
    hilfe(QString());
    SanduhrAus();
}

// Keeps the position, not the object: if rows were added or removed before it, a different object
// is current afterwards. Without a current row it starts at row 0.
void frmZentrale::ListenRefresh()
{
    DoEvents();
    int zeile = AktuelleZeile();
    if (zeile < 0)
        zeile = 0;
    ObjekteAnzeigen(zeile);
    DoEvents();
}

// Handles Enter and the search by first letter. Setting the character to 0 marks the key as used.
void frmZentrale::tasteGedrueckt(int& zeichen)
{
    const int c = zeichen;
    if (c == 13) {
        zeichen = 0;
        // Goes through the button, so a disabled "Öffnen" also blocks Enter and double click.
        if (Zeilenanzahl() >= 1 && m_knoepfe[0]->isEnabled())
            m_knoepfe[0]->click();
        return;
    }
    // Control characters, characters beyond 255 and lists with fewer than two rows are left to the
    // grid.
    if (c < 32 || c > 255 || Zeilenanzahl() < 2)
        return;
    const QString taste = QString(QChar(c)).toUpper();
    const int aktuell = std::max(0, AktuelleZeile());
    const int n = Zeilenanzahl();
    for (int schritt = 1; schritt <= n; ++schritt) {
        // Starts behind the current row and wraps around: with 5 rows and row 3 current, it tries
        // 4, 0, 1, 2 and finally 3. Pressing the same letter again thus moves on to the next
        // match.
        const int z = (aktuell + schritt) % n;
        if (Anzeige(z).toUpper().startsWith(taste)) {
            setAktuelleZeile(z);
            break;
        }
    }
    zeichen = 0;
}

// A right click first makes the row under the mouse current, so that the menu opened on release by
// mausLosgelassen refers to it. Below the last row the current row stays.
void frmZentrale::mausGedrueckt(int knopf, double, double y)
{
    if (knopf != 2)
        return;
    const int sichtbar = m_grid->RowContaining(y);
    if (sichtbar < 0)
        return;
    const QVariant b = m_grid->RowBookmark(sichtbar);
    if (!IstNull(b) && b.isValid() && b.toInt() != AktuelleZeile())
        m_grid->setBookmark(b);
}

void frmZentrale::mausLosgelassen(int knopf, double, double)
{
    if (knopf == 2)
        ZentraleObjektMenueZeigen(*this);
}

// Watches the filter boxes and buttons only for gaining the focus. The event is still passed on,
// so they behave as usual.
bool frmZentrale::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (ereignis->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(objekt))
            hilfe(w->toolTip());
    return QWidget::eventFilter(objekt, ereignis);
}

void frmZentrale::showEvent(QShowEvent* ereignis)
{
    QWidget::showEvent(ereignis);
    // Only the first show sets the focus; it also releases the filter boxes, whose clicks are
    // ignored until then.
    if (!mAktiviert) {
        m_grid->setFocus();
        mAktiviert = true;
    }
}

void frmZentrale::keyReleaseEvent(QKeyEvent* ereignis)
{
    if (ereignis->key() == Qt::Key_F11) {
        FensterAktivieren(this);
        return;
    }
    QWidget::keyReleaseEvent(ereignis);
}

void frmZentrale::closeEvent(QCloseEvent* ereignis)
{
    // The close box closes the database; unloading by the program does not.
    const bool durchProgramm = property(kEntladenDurchProgramm).toBool();
    // Also skipped while the main window carries the property "Beendet", or when no database is
    // open.
    if (!durchProgramm && gDatenbank && frmMain::Instanz() && !frmMain::Instanz()->property("Beendet").toBool())
        DateiSchliessen();
    // The filters are stored only here; aufbauen reads them when the window is next created.
    for (int i = 0; i < 5; ++i)
        SaveSetting(gAnwendungsTitel, QStringLiteral("Settings"), filterSchluessel(i),
                    m_filter[i]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    FensterPosition(this, true);
    // Cleared at once because Qt deletes the window only later; until then Laden would return the
    // closing window instead of creating a new one.
    if (instanz() == this)
        instanz() = nullptr;
    hilfe(QString()); // the hint of its focused button goes with it
    ereignis->accept();
}
