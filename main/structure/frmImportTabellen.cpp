/*
 * Copies a table between the open database and another one, as an import or an export depending on
 * m_import, and stores the SQL for it as a query. AndereDatenbankWaehlen opens the other database
 * and fills its list. Ausfuehren then builds the statement from the two sides, or takes the one
 * typed in Text2, and hands it to befehlAusfuehren. Both directions run through gDatenbank; an IN
 * clause made from the other database's path and kind reaches across. List and label 0 are the
 * source and 1 the target in either direction.
 */
#include "structure/frmImportTabellen.h"
#include "structure/StrukturHilfen.h"

#include "mainwindow/DatenbankWartung.h"
#include "mainwindow/frmMain.h"
#include "startup/Fenster.h"
#include "startup/Programmzustand.h"
#include "startup/SqlTexte.h"
#include "startup/Texte.h"

#include "DaoError.h"
#include "Meldungen.h"
#include "OpenSaveDLG.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString CR = QStringLiteral("\r");

// The two leading breaks let the result be appended straight to a message heading. The separator
// goes only between the word Fehler and the number.
QString fehlerZeilen(const DaoError& e, const QString& trenner = QString())
{
    return CR + CR + QStringLiteral("Fehler:") + trenner + QString::number(e.Number) + CR + QStringLiteral("Beschreibung: ")
           + e.Description;
}

// The family of file names a kind opens; a file of another family under this kind is refused.
QString endungDerArt(int art)
{
    if (art >= 2 && art <= 8)
        return QStringLiteral("dbf");
    if (art >= 9 && art <= 11)
        return QStringLiteral("db");
    if (art >= 12 && art <= 14)
        return QStringLiteral("xls");
    // Kind 1 ends here, and so does a number outside 1 to 14, which gives the message in
    // AndereDatenbankWaehlen an extension to show.
    return QStringLiteral("mdb");
}

bool passtZurArt(const QString& pfad, int art)
{
    // Lower case makes the comparison independent of how the file is written: KUNDEN.DBF gives
    // dbf, which fits kinds 2 to 8 and is refused under kind 12.
    const QString endung = QFileInfo(pfad).suffix().toLower();
    static const QStringList familien = {QStringLiteral("dbf"), QStringLiteral("db"), QStringLiteral("xls"), QStringLiteral("mdb")};
    // A Datora database may carry any name; only a name of another kind's family is refused.
    if (art == 1)
        return endung == QLatin1String("mdb") || !familien.contains(endung);
    return endung == endungDerArt(art);
}

QString kanonisch(const QString& pfad)
{
    const QFileInfo fi(pfad);
    // canonicalFilePath resolves links and relative parts but returns an empty string for a path
    // that does not exist. The absolute path stands in then, so that two missing files do not
    // compare as equal.
    return fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
}

QString ordnerVon(const QString& pfad)
{
    const QFileInfo fi(pfad);
    // A folder stands for itself, a file for the folder it lies in, so both forms of path can be
    // compared.
    return fi.isDir() ? kanonisch(pfad) : kanonisch(fi.absolutePath());
}

// For these kinds the database is the folder and its files are the tables, so the open call and
// the IN clause take the folder instead of the file.
bool istOrdnerArt(int art) { return art >= 2 && art <= 11; }

// A table name as the engine takes it: no point, exclamation mark, accent grave, brackets or
// control characters (a bracket would end the bracketed name early in the statement).
bool gueltigerTabellenname(const QString& name)
{
    // An empty name is invalid here; Ausfuehren tests for it beforehand, because the manual tab
    // works without a target name.
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name)
        if (c.unicode() < 32 || c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('`') || c == QLatin1Char('[')
            || c == QLatin1Char(']'))
            return false;
    return true;
}
} // namespace

frmImportTabellen::frmImportTabellen(bool import, QWidget* parent) : QDialog(parent), m_import(import)
{
    setObjectName(QStringLiteral("frmImportTabellen"));
    // The widgets must exist before Form_Load, which fills the lists and relabels the buttons for
    // an export.
    aufbauen();
    Form_Load();
}

frmImportTabellen::~frmImportTabellen() { Form_Unload(); }

void frmImportTabellen::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    auto* seiten = new QGridLayout;
    const QString titel[2] = {QStringLiteral("Tabellen Quell-Datenbank"), QStringLiteral("Tabellen Ziel-Datenbank")};
    const QString etikett[2] = {QStringLiteral("Quell-Datenbank"), QStringLiteral("Ziel-Datenbank")};
    for (int i : {0, 1}) {
        auto* rahmen = new QGroupBox(etikett[i], this);
        auto* l = new QVBoxLayout(rahmen);
        Mh3dLabel1[i] = new QLabel(rahmen);
        Mh3dLabel1[i]->setFrameShape(QFrame::StyledPanel);
        Mh3dLabel1[i]->setFrameShadow(QFrame::Sunken);
        Mh3dLabel1[i]->setMinimumWidth(260);
        Mh3dLabel1[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->addWidget(Mh3dLabel1[i]);
        l->addWidget(new QLabel(titel[i], rahmen));
        List1[i] = new QListWidget(rahmen);
        List1[i]->setObjectName(QStringLiteral("List1_%1").arg(i));
        l->addWidget(List1[i]);
        seiten->addWidget(rahmen, 0, i);
        connect(List1[i], &QListWidget::itemClicked, this, [this, i](QListWidgetItem* eintrag) {
            // A click on a target table takes over its name for Text1. A click on a source table
            // leaves Text1 alone, so a name already typed survives a change of source.
            if (i == 1 && eintrag)
                Text1->setText(eintrag->text());
            knoepfePruefen();
        });
        // itemClicked does not report moves made with the keyboard or by setCurrentRow; this
        // signal covers them for the button state.
        connect(List1[i], &QListWidget::currentRowChanged, this, [this] { knoepfePruefen(); });
    }
    haupt->addLayout(seiten);

    VideoSoftIndexTab1 = new QTabWidget(this);
    auto* automatik = new QWidget(VideoSoftIndexTab1);
    auto* a = new QVBoxLayout(automatik);
    auto* zielZeile = new QHBoxLayout;
    auto* zielEtikett = new QLabel(QStringLiteral("Import erfolgt in diese Ziel-Tabelle"), automatik);
    zielEtikett->setObjectName(QStringLiteral("Text1Etikett"));
    Text1 = new QLineEdit(automatik);
    Text1->setObjectName(QStringLiteral("Text1"));
    zielEtikett->setBuddy(Text1);
    zielZeile->addWidget(zielEtikett);
    zielZeile->addWidget(Text1, 1);
    a->addLayout(zielZeile);
    auto* optionen = new QGroupBox(QStringLiteral("Optionen"), automatik);
    auto* o = new QVBoxLayout(optionen);
    Check1 = new QCheckBox(QStringLiteral("Daten in vorhandener Ziel-Tabelle vor dem Hinzuf\u00fcgen zuerst l\u00f6schen"), optionen);
    o->addWidget(Check1);
    a->addWidget(optionen);
    a->addStretch();
    VideoSoftIndexTab1->addTab(automatik, QStringLiteral("Automatik"));

    auto* manuell = new QWidget(VideoSoftIndexTab1);
    auto* m = new QVBoxLayout(manuell);
    auto* abfrageZeile = new QHBoxLayout;
    QueryCombo = new QComboBox(manuell);
    QueryCombo->setEditable(true);
    // Pressing Enter in the editable box would otherwise add the typed name to the list as if a
    // query of that name existed.
    QueryCombo->setInsertPolicy(QComboBox::NoInsert);
    QueryCombo->setToolTip(QStringLiteral("Auswahl einer Erstellungs- oder Anf\u00fcge-Abfrage"));
    abfrageZeile->addWidget(new QLabel(QStringLiteral("Abfrage"), manuell));
    abfrageZeile->addWidget(QueryCombo, 1);
    Command1[3] = new QPushButton(QStringLiteral("Abfrage &speichern"), manuell);
    abfrageZeile->addWidget(Command1[3]);
    m->addLayout(abfrageZeile);
    Text2 = new QPlainTextEdit(manuell);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setTabChangesFocus(true);
    // Sends the key presses of Text2 through eventFilter, which turns Enter into a move to the
    // next field.
    Text2->installEventFilter(this);
    m->addWidget(Text2);
    VideoSoftIndexTab1->addTab(manuell, QStringLiteral("Manuelle SQL-Eingabe"));
    haupt->addWidget(VideoSoftIndexTab1);

    auto* knoepfe = new QHBoxLayout;
    Command1[2] = new QPushButton(QStringLiteral("&Importdatei w\u00e4hlen"), this);
    Command1[1] = new QPushButton(QStringLiteral("Importieren"), this);
    Command1[0] = new QPushButton(QStringLiteral("Abbruch"), this);
    knoepfe->addWidget(Command1[2]);
    knoepfe->addStretch();
    knoepfe->addWidget(Command1[1]);
    knoepfe->addWidget(Command1[0]);
    haupt->addLayout(knoepfe);
    for (int i = 0; i < 4; ++i) {
        // Push buttons in a QDialog are auto-default, so Enter in a line edit could press one of
        // them and start the copy. Switching this off leaves that to a deliberate click.
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    // These connections come after all widgets are made, because knoepfePruefen reads both text
    // boxes, the combo and the buttons. Adding the first tab already changes the current index,
    // which would call it too early.
    connect(Text1, &QLineEdit::textChanged, this, [this] { knoepfePruefen(); });
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] { knoepfePruefen(); });
    connect(QueryCombo, &QComboBox::editTextChanged, this, [this] { knoepfePruefen(); });
    // activated fires only when the user picks an entry, so filling and resetting the combo in
    // Form_Load does not load a statement into Text2.
    connect(QueryCombo, &QComboBox::activated, this, [this](int i) { QueryCombo_Click(i); });
    connect(VideoSoftIndexTab1, &QTabWidget::currentChanged, this, [this] { knoepfePruefen(); });
    resize(720, 560);
}

void frmImportTabellen::Form_Load()
{
    // The two halves join to Import32.ico or Export32.ico.
    setWindowIcon(QIcon(gGrafikPfad + (m_import ? QStringLiteral("Im") : QStringLiteral("Ex")) + QStringLiteral("port32.ico")));
    if (m_import) {
        setWindowTitle(QStringLiteral("Datenimport"));
    } else {
        setWindowTitle(QStringLiteral("Datenexport"));
        Command1[1]->setText(QStringLiteral("Exportieren"));
        Command1[2]->setText(QStringLiteral("Exportdatei w\u00e4hlen"));
        // The label has no member of its own and is found by the object name given in aufbauen;
        // the two names must stay the same.
        if (auto* etikett = findChild<QLabel*>(QStringLiteral("Text1Etikett")))
            etikett->setText(QStringLiteral("Export erfolgt in diese Ziel-Tabelle"));
    }
    TabellenLaden();
    Mh3dLabel1[eigeneSeite()]->setText(gDatenbankPfad);
    // Only append and make-table queries are offered, the same two forms AutomatikBefehl produces.
    if (gDatenbank)
        for (const auto& qd : gDatenbank->GetQueryDefs())
            if (qd->Type() == dao::dbQAppend || qd->Type() == dao::dbQMakeTable)
                QueryCombo->addItem(qd->Name());
    // Adding the first entry to an empty combo selects it, so the selection and the edit text are
    // cleared to start without a query.
    QueryCombo->setCurrentIndex(-1);
    QueryCombo->setEditText(QString());
    Command1[1]->setEnabled(false);
    Command1[3]->setEnabled(false);
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
}

void frmImportTabellen::Form_Unload()
{
    // Both closeEvent and the destructor come through here. The flag makes the second call do
    // nothing, so the window position is not handled twice and the other database is closed once.
    if (m_entladen)
        return;
    m_entladen = true;
    m_abfrage.reset();
    if (mFremdDatenbank) {
        mFremdDatenbank->Close();
        mFremdDatenbank.reset();
    }
    FensterPosition(this, true);
}

void frmImportTabellen::closeEvent(QCloseEvent* ereignis)
{
    Form_Unload();
    QDialog::closeEvent(ereignis);
}

bool frmImportTabellen::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // Enter moves on like Tab, in the statement box too.
    if (objekt == Text2 && ereignis->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(ereignis)->key();
        // Return is the main key and Enter the one on the number pad. Returning true swallows the
        // key, so no line break gets into the statement.
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void frmImportTabellen::tabellenListen(dao::Database& db, QListWidget* liste)
{
    // An error while reading the tables ends the listing without a message and keeps the names
    // added so far. Linked tables are listed too; only system objects are left out.
    liste->clear();
    try {
        for (const auto& td : db.GetTableDefs())
            if (!struktur::IstSystemobjekt(*td))
                liste->addItem(td->Name());
    } catch (const DaoError&) {
    }
}

void frmImportTabellen::TabellenLaden()
{
    if (!gDatenbank)
        return;
    tabellenListen(*gDatenbank, List1[eigeneSeite()]);
}

void frmImportTabellen::FremdTabellenLaden()
{
    if (!mFremdDatenbank)
        return;
    QListWidget* liste = List1[fremdSeite()];
    tabellenListen(*mFremdDatenbank, liste);
    if (liste->count() > 0) {
        // The first row becomes current so that an import has a source at once. On an export this
        // list is the target side, and the name of its first table is put into Text1 as a
        // suggestion.
        liste->setCurrentRow(0);
        if (!m_import)
            Text1->setText(liste->item(0)->text());
    }
    knoepfePruefen();
}

void frmImportTabellen::knoepfePruefen()
{
    // The first tab needs a current source row and a target name, the second only statement text.
    // Saving follows one rule on both tabs, a query name plus a statement, since Text2 keeps its
    // text while its tab is hidden.
    if (VideoSoftIndexTab1->currentIndex() == 0) {
        Command1[1]->setEnabled(List1[0]->currentItem() && !Text1->text().isEmpty());
    } else {
        Command1[1]->setEnabled(!Text2->toPlainText().isEmpty());
        Command1[3]->setEnabled(!QueryCombo->currentText().isEmpty() && !Text2->toPlainText().isEmpty());
    }
    if (VideoSoftIndexTab1->currentIndex() == 0)
        Command1[3]->setEnabled(!QueryCombo->currentText().isEmpty() && !Text2->toPlainText().isEmpty());
}

void frmImportTabellen::hilfe(const QString& text)
{
    // The text is dropped when there is no main window to show it.
    if (frmMain* f = frmMain::Instanz())
        f->Hilfe(text);
}

void frmImportTabellen::Command1_Click(int index)
{
    switch (index) {
    case 0:
        // Goes through closeEvent, so Form_Unload runs at once and not only when the object is
        // destroyed.
        close();
        break;
    case 1:
        Ausfuehren();
        break;
    case 2:
        AndereDatenbankWaehlen();
        break;
    case 3:
        AbfrageSpeichern();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The other database.

bool frmImportTabellen::offeneDatenbank(const QString& pfad, int art) const
{
    // With no database open nothing can match. Stopping here also keeps an empty path out of the
    // comparisons below, where it would resolve to the working directory.
    if (gDatenbankPfad.isEmpty())
        return false;
    // Both paths are resolved first, so the open file is recognised even when it is picked through
    // a link. For folder kinds a different file is enough: with kunden.dbf open, artikel.dbf from
    // the same folder counts as the open database.
    if (kanonisch(pfad) == kanonisch(gDatenbankPfad))
        return true;
    // A folder kind reaches every table of its folder: the open database's own folder is the
    // open database when that is a folder kind too.
    return istOrdnerArt(art) && istOrdnerArt(gDatenbankTyp) && ordnerVon(pfad) == ordnerVon(gDatenbankPfad);
}

void frmImportTabellen::AndereDatenbankWaehlen()
{
    OpenSaveDLG dialog;
    dialog.setDialogTitle(QStringLiteral("Aus welcher Datenbank soll importiert werden?"));
    dialog.setFilter(DateiFilter(-1));
    dialog.setInitDir(PfadVonDatei(gDatenbankPfad));
    dialog.setFileName(QString());
    dialog.setFilterVorgabe(1);
    dialog.setFileNameModus(1);
    dialog.setOwner(this);
    dialog.Show();
    const QString pfad = dialog.ReturnPath();
    // An empty path means nothing was chosen; the other database and its list stay as they were.
    if (pfad.isEmpty())
        return;
    // The filter number read back from the dialog serves as the database kind, so the order of the
    // filters from DateiFilter must agree with the kinds 1 to 14.
    const int art = dialog.FilterVorgabe();
    Mh3dLabel1[fremdSeite()]->clear();
    List1[fremdSeite()]->clear();
    Command1[1]->setEnabled(false);
    if (offeneDatenbank(pfad, art)) {
        MsgBox(QStringLiteral("Die gew\u00e4hlte Datenbank ist die aktuell ge\u00f6ffnete Datenbank!") + CR + CR
               + QStringLiteral("Bitte w\u00e4hlen Sie eine andere Datenbank aus."));
        return;
    }
    // The range test also protects the lookup of gIsamTypen below, which is indexed with the kind
    // minus one.
    if (art < 1 || art > 14 || !passtZurArt(pfad, art)) {
        MsgBox(QStringLiteral("Die Datei") + CR + CR + pfad + CR + CR
               + QStringLiteral("passt nicht zur gew\u00e4hlten Datenbankart (Dateien *.") + endungDerArt(art).toUpper()
               + QStringLiteral(").") + CR + QStringLiteral("Bitte w\u00e4hlen Sie die passende Dateiart aus."));
        return;
    }
    dao::DatabasePtr db;
    try {
        // Kind 1 opens without a connect string. The others take theirs from the list, so kind 2
        // reads entry 1.
        const QString connect = art == 1 ? QString() : gIsamTypen.value(art - 1);
        const QString name = istOrdnerArt(art) ? PfadVonDatei(pfad) : pfad;
        // The third argument asks for read-only access: an import only reads the other database,
        // while an export has to write to it.
        db = gArbeitsbereich->OpenDatabase(name, false, m_import, connect);
    } catch (const DaoError& e) {
        MsgBox(QStringLiteral("Fehler beim \u00d6ffnen der Datenbank:") + CR + CR + pfad + fehlerZeilen(e));
        return;
    }
    // The old connection is given up only once the new one is open. Connection, path and kind
    // change together, because InKlausel works from the path and kind while zielDatenbank uses the
    // connection.
    if (mFremdDatenbank)
        mFremdDatenbank->Close();
    mFremdDatenbank = db;
    mFremdDatenbankPfad = pfad;
    mFremdDatenbankTyp = art;
    Mh3dLabel1[fremdSeite()]->setText(pfad);
    FremdTabellenLaden();
}

// ---------------------------------------------------------------------------------------------
// Building the statement.

QString frmImportTabellen::InKlausel(const QString& pfad, int art)
{
    if (art < 1 || art > 14)
        return QStringLiteral(" IN ");
    if (art == 1)
        return QStringLiteral(" IN ") + dao::QuoteText(pfad);
    // The clause must name the same place that AndereDatenbankWaehlen opened: the folder for kinds
    // 2 to 11, the file itself for 12 to 14. The type follows as a second quoted text.
    const QString ort = istOrdnerArt(art) ? PfadVonDatei(pfad) : pfad;
    return QStringLiteral(" IN ") + dao::QuoteText(ort) + QLatin1Char(' ') + dao::QuoteText(gIsamTypen.value(art - 1));
}

QString frmImportTabellen::AutomatikBefehl(bool import, bool zielVorhanden, const QString& quelle, const QString& ziel,
                                           const QString& inKlausel)
{
    // Both names are quoted here, so callers pass them bare. Quoting them beforehand would make
    // the quotes part of the name.
    const QString s = dao::QuoteName(quelle);
    const QString t = dao::QuoteName(ziel);
    // The IN clause belongs to the table in the other database, which on an import is the source.
    // It therefore ends the statement: INSERT INTO target SELECT * FROM source IN ..., or SELECT *
    // INTO target FROM source IN ... for a new table.
    if (import)
        return zielVorhanden ? QStringLiteral("INSERT INTO ") + t + QStringLiteral(" SELECT * FROM ") + s + inKlausel
                             : QStringLiteral("SELECT * INTO ") + t + QStringLiteral(" FROM ") + s + inKlausel;
    // On an export the target lies in the other database, so the clause moves up behind it: INSERT
    // INTO target IN ... SELECT * FROM source. The source is read from the open database and needs
    // no clause.
    return zielVorhanden ? QStringLiteral("INSERT INTO ") + t + inKlausel + QStringLiteral(" SELECT * FROM ") + s
                         : QStringLiteral("SELECT * INTO ") + t + inKlausel + QStringLiteral(" FROM ") + s;
}

// The pointer is borrowed and may be null, on an export until another database has been opened;
// both callers test it.
dao::Database* frmImportTabellen::zielDatenbank() const { return m_import ? gDatenbank.get() : mFremdDatenbank.get(); }

bool frmImportTabellen::zielVorhanden(const QString& ziel) const
{
    dao::Database* db = zielDatenbank();
    // No database, no name and a failed lookup all count as not present. Ausfuehren then builds a
    // SELECT INTO and asks for no clearing.
    if (!db || ziel.isEmpty())
        return false;
    try {
        return db->GetTableDefs().Contains(ziel);
    } catch (const DaoError&) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Running.

void frmImportTabellen::Ausfuehren()
{
    const QString ziel = Text1->text().trimmed();
    // An empty name passes, because a statement on the manual tab names its own target. The
    // trimmed name is used from here on, so surrounding blanks do not hide an existing table.
    if (!ziel.isEmpty() && !gueltigerTabellenname(ziel)) {
        MsgBox(QStringLiteral("Der Name der Ziel-Tabelle \u201e") + ziel + QStringLiteral("\u201c ist nicht g\u00fcltig.") + CR + CR
               + QStringLiteral("Ein Tabellenname darf keine Punkte, Ausrufezeichen, Gravis-Akzente oder eckigen Klammern enthalten."));
        Text1->setFocus();
        return;
    }
    const bool vorhanden = zielVorhanden(ziel);
    const QString frage = QStringLiteral("Bitte best\u00e4tigen Sie diese Aktion.");
    const QString frageTitel = QStringLiteral("L\u00f6schen von Tabellen");
    // The second button, Cancel, is preselected, so a hasty Enter changes no data.
    const int frageKnoepfe = vbOKCancel + vbQuestion + vbDefaultButton2;
    bool leeren = false;
    // Clearing needs an existing table, the checked box and the confirmation; a table about to be
    // created never gets a DELETE. The check applies to both tabs.
    if (vorhanden && Check1->isChecked()) {
        // The question names the table and its database, since the manual tab's statement need
        // not be the one that touches it.
        const QString ort = m_import ? gDatenbankPfad : mFremdDatenbankPfad;
        if (MsgBox(QStringLiteral("Sie haben das L\u00f6schen von vorhandenen") + CR
                       + QStringLiteral("Daten in der vorhandenen Ziel-Tabelle gew\u00e4hlt!") + CR + CR + QStringLiteral("Tabelle: ")
                       + dao::QuoteName(ziel) + QStringLiteral(" in ") + ort + CR + CR + frage,
                   frageKnoepfe, frageTitel)
            != vbOK)
            return;
        leeren = true;
    }
    const QString inKlausel = InKlausel(mFremdDatenbankPfad, mFremdDatenbankTyp);
    QString befehl;
    if (VideoSoftIndexTab1->currentIndex() == 0) {
        const QListWidgetItem* quelle = List1[0]->currentItem();
        if (!quelle)
            return;
        befehl = AutomatikBefehl(m_import, vorhanden, quelle->text(), ziel, inKlausel);
        // The generated statement is also put on the manual tab, replacing the text there. It
        // stays even when the question is cancelled, so it can be edited and run from that tab.
        Text2->setPlainText(befehl);
        if (MsgBox(QStringLiteral("Die Automatik hat diesen SQL-Befehl generiert:") + CR + CR + befehl + CR + CR + frage, frageKnoepfe,
                   frageTitel)
            != vbOK)
            return;
    } else {
        befehl = Text2->toPlainText();
        if (befehl.isEmpty())
            return;
    }
    // On export the target lies in the other database: it is cleared through the same
    // connection as the copy, so that both are taken back together.
    const QString loeschen = !leeren ? QString()
                             : m_import ? QStringLiteral("DELETE * FROM ") + dao::QuoteName(ziel)
                                        : QStringLiteral("DELETE * FROM ") + dao::QuoteName(ziel) + inKlausel;
    // An empty first statement means copying without clearing. The outcome is not needed here,
    // since the function reports success and failure itself.
    befehlAusfuehren(loeschen, befehl);
    // A table that was not there before may exist now, so the collection is read again and the
    // target side listed anew. An empty target name counts as new too, which covers manual
    // statements.
    if (!vorhanden) {
        try {
            if (dao::Database* db = zielDatenbank())
                db->GetTableDefs().Refresh();
        } catch (const DaoError&) {
        }
        if (m_import)
            TabellenLaden();
        else
            FremdTabellenLaden();
    }
    Command1[0]->setFocus();
    hilfe(QString());
}

// Clearing (when asked) and copying in one transaction: a failure or a cancel of either takes
// both back, so the target keeps its rows.
bool frmImportTabellen::befehlAusfuehren(const QString& loeschen, const QString& kopieren)
{
    if (!gDatenbank)
        return false;
    // The databases the statements name are reached before the transaction begins (SQLite
    // attaches them outside transactions only); a statement the engine refuses is reported
    // as the failure of its step.
    const auto vorbereiten = [](const QString& sql) { gDatenbank->CreateQueryDef(QString(), sql); };
    // A query created with an empty name is temporary and not stored, so this preparation leaves
    // nothing behind in the database. The clearing is prepared first, and a refusal ends the run
    // before any row is touched.
    if (!loeschen.isEmpty()) {
        try {
            vorbereiten(loeschen);
        } catch (const DaoError& e) {
            MsgBox(QStringLiteral("Fehler beim L\u00f6schen in der Ziel-Tabelle!") + fehlerZeilen(e));
            hilfe(QString());
            return false;
        }
    }
    // The button text completes the heading, giving "Fehler beim Importieren!" or "Fehler beim
    // Exportieren!".
    const QString fehlerKopf = QStringLiteral("Fehler beim ") + Command1[1]->text() + QStringLiteral("!");
    try {
        vorbereiten(kopieren);
    } catch (const DaoError& e) {
        MsgBox(fehlerKopf + fehlerZeilen(e));
        return false;
    }

    bool abgebrochen = false;
    // With nothing to clear this starts as true, so that an error below is reported as a failure
    // of the copy and not of the clearing.
    bool geloescht = loeschen.isEmpty();
    long long anzahl = 0;
    QString meldung;
    {
        // The inner block ends the progress display before one of the message boxes below opens.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        WartungsFortschritt fortschritt(m_import ? QStringLiteral("Die Tabelle wird importiert ...")
                                                 : QStringLiteral("Die Tabelle wird exportiert ..."));
        WartungAbbruch abbruch = fortschritt.abbruch();
        // Once abbruch has answered yes, abgebrochen stays true and further calls stop the
        // statement without asking again. The catch block reads the same variable to tell a cancel
        // from an error.
        gDatenbank->SetProgressHandler(2000, [&] { return abgebrochen = abgebrochen || abbruch(); });
        // Only the pair of clearing and copying needs a transaction around it. A copy alone is one
        // statement, run with dbFailOnError.
        const bool eigeneTransaktion = !loeschen.isEmpty();
        try {
            if (eigeneTransaktion)
                gArbeitsbereich->BeginTrans();
            if (!loeschen.isEmpty()) {
                hilfe(QStringLiteral("L\u00f6schen in Zieltabelle. Bitte warten..."));
                gDatenbank->Execute(loeschen, dao::dbFailOnError);
                geloescht = true;
            }
            hilfe(QStringLiteral("Hinzuf\u00fcgen zur Zieltabelle. Bitte warten..."));
            gDatenbank->Execute(kopieren, dao::dbFailOnError);
            // The count belongs to the last statement executed, so it is read straight after the
            // copy; the cleared rows are not part of it.
            anzahl = gDatenbank->RecordsAffected();
            if (eigeneTransaktion)
                gArbeitsbereich->CommitTrans();
        } catch (const DaoError& e) {
            if (eigeneTransaktion) {
                // A failing Rollback, for instance after BeginTrans itself failed, is ignored so
                // that the message describes the first error.
                try {
                    gArbeitsbereich->Rollback();
                } catch (const DaoError&) {
                }
            }
            // Error 3426 is treated as a cancel even when the flag is not set. This test comes
            // first because a cancel during the clearing would otherwise be shown as a deletion
            // error.
            if (abgebrochen || e.Number == 3426)
                meldung = QStringLiteral("Der Vorgang wurde abgebrochen.") + CR + QStringLiteral("Die Ziel-Tabelle ist unver\u00e4ndert.");
            else if (!geloescht)
                meldung = QStringLiteral("Fehler beim L\u00f6schen in der Ziel-Tabelle!") + fehlerZeilen(e);
            else
                meldung = fehlerKopf + fehlerZeilen(e);
        }
        // The handler refers to local variables of this block and must be removed before they go.
        // Engine errors were caught above, so this line and the cursor reset are reached after
        // them as well.
        gDatenbank->SetProgressHandler(0, {});
        QApplication::restoreOverrideCursor();
    }
    if (!meldung.isEmpty()) {
        MsgBox(meldung);
        hilfe(QString());
        return false;
    }
    MsgBox(QStringLiteral("Es wurden ") + QString::number(anzahl) + QStringLiteral(" Datens\u00e4tze hinzugef\u00fcgt!"));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Stored queries.

void frmImportTabellen::QueryCombo_Click(int index)
{
    if (index < 0 || !gDatenbank)
        return;
    try {
        auto qd = gDatenbank->GetQueryDefs().Item(QueryCombo->itemText(index));
        // The query is held in m_abfrage until another is picked or saved, or the form is
        // unloaded. Setting the text updates the buttons through textChanged.
        m_abfrage = qd;
        Text2->setPlainText(qd->SQL());
    } catch (const DaoError&) {
    }
}

// The old query of that name goes only when the new one is stored: both happen in one
// transaction, and a statement the engine refuses leaves the old query in place.
void frmImportTabellen::AbfrageSpeichern()
{
    if (!gDatenbank)
        return;
    const QString name = QueryCombo->currentText();
    const QString sql = Text2->toPlainText();
    bool offen = false;
    try {
        gDatenbank->CreateQueryDef(QString(), sql);  // checked, and its databases reached, first
        gArbeitsbereich->BeginTrans();
        // Marks the span in which a transaction is open. An error in the check above comes before
        // it, and Rollback is then not called.
        offen = true;
        // The name has to be free before CreateQueryDef can store under it, so the old query is
        // deleted first; Rollback brings it back if storing fails.
        if (gDatenbank->GetQueryDefs().Contains(name))
            gDatenbank->GetQueryDefs().Delete(name);
        m_abfrage = gDatenbank->CreateQueryDef(name, sql);
        gArbeitsbereich->CommitTrans();
        // Reset before Refresh, so an error while rereading the collection is reported without
        // trying to roll back a transaction already committed.
        offen = false;
        gDatenbank->GetQueryDefs().Refresh();
    } catch (const DaoError& e) {
        if (offen) {
            try {
                gArbeitsbereich->Rollback();
            } catch (const DaoError&) {
            }
        }
        MsgBox(QStringLiteral("Fehler beim Speichern der Abfrage!") + fehlerZeilen(e, QStringLiteral(" ")));
    }
}
