#pragma once
// The table import and export window: copies the records of one table between the open
// database and another database of any of the fourteen kinds with one statement that the
// engine runs on the open database (an IN clause names the other one). On import the other
// database is the source, on export the target. The tab "Automatik" builds the statement from
// the two table lists and the target name; the tab "Manuelle SQL-Eingabe" runs an action
// statement of the user's own or of a stored append or make-table query, and stores it.
#include "Dao.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class frmImportTabellen : public QDialog {
    Q_OBJECT
public:
    // `import`: the other database is the source (true) or the target (false).
    explicit frmImportTabellen(bool import, QWidget* parent = nullptr);
    ~frmImportTabellen() override;

    bool ActionArt() const { return m_import; }
    QString FremdDatenbankPfad() const { return mFremdDatenbankPfad; }
    int FremdDatenbankTyp() const { return mFremdDatenbankTyp; }

    void Command1_Click(int index);

    QPushButton* Command1[4] = {};   // 0 close, 1 run, 2 choose the other database, 3 store the query
    QListWidget* List1[2] = {};      // 0 source tables, 1 target tables
    QLabel* Mh3dLabel1[2] = {};      // the path of each side's database
    QLineEdit* Text1 = nullptr;      // the target table
    QCheckBox* Check1 = nullptr;     // clear an existing target first
    QTabWidget* VideoSoftIndexTab1 = nullptr;
    QComboBox* QueryCombo = nullptr;
    QPlainTextEdit* Text2 = nullptr; // the statement

    // The IN clause that names the other database in a statement (" IN " alone while none is
    // chosen): the location and the kind's connect prefix as quoted texts.
    static QString InKlausel(const QString& pfad, int art);
    // The statement of the tab "Automatik" for source S and target T (names as typed).
    static QString AutomatikBefehl(bool import, bool zielVorhanden, const QString& quelle, const QString& ziel,
                                   const QString& inKlausel);

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void closeEvent(QCloseEvent* ereignis) override;

private:
    void aufbauen();
    void Form_Load();
    void Form_Unload();
    void TabellenLaden();
    void FremdTabellenLaden();
    static void tabellenListen(dao::Database& db, QListWidget* liste);
    void AndereDatenbankWaehlen();
    bool offeneDatenbank(const QString& pfad, int art) const;
    void Ausfuehren();
    bool zielVorhanden(const QString& ziel) const;
    bool befehlAusfuehren(const QString& loeschen, const QString& kopieren);
    void AbfrageSpeichern();
    void QueryCombo_Click(int index);
    void knoepfePruefen();
    void hilfe(const QString& text);
    dao::Database* zielDatenbank() const;
    int fremdSeite() const { return m_import ? 0 : 1; }
    int eigeneSeite() const { return m_import ? 1 : 0; }

    bool m_import = true;
    dao::DatabasePtr mFremdDatenbank;
    QString mFremdDatenbankPfad;
    int mFremdDatenbankTyp = 0;
    dao::QueryDefPtr m_abfrage;
    bool m_entladen = false;
};
