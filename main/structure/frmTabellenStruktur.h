#pragma once
// The table structure editor: the fields and indexes of one table of the open database, its
// name, and whether its data lie in another database. Every change goes to the database at
// once; a change of a field's type, size or attributes rebuilds the field after a question.
//
// frmTabellenStruktur.cpp: the window, its grids, button states and cell locks;
// TabellenStrukturFelder.cpp: the edit logic behind the grids and the field rebuild;
// TabellenStrukturBefehle.cpp: the buttons; Tabellenname.cpp: renaming through the name box.
#include "Dao.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class Column;
class TDBGrid;
class XArrayDB;

class frmTabellenStruktur : public QDialog {
    Q_OBJECT
public:
    explicit frmTabellenStruktur(QWidget* parent = nullptr);
    ~frmTabellenStruktur() override;

    // isNew prepares a new table (the name is then empty); otherwise the table of that name.
    void tdName(bool isNew, const QString& name);

    void StrukturSchalterSetzen(bool flag);
    void FelderLaden();
    void IndizesLaden();
    void InfoExternAnzeigen();
    QString FeldnameEindeutig(const QString& name) const;
    void SpaltenSperren(int typ);
    void SpalteSperren(bool sperren);
    // The first of name, name1 ... name1000 that no table of the database bears.
    static void TabellennameEindeutig(QString& name);
    void Command1_Click(int index);

    // The controls, by their names: 0 fields grid, 1 index grid.
    TDBGrid* TDBGrid1[2] = {};
    QLineEdit* Text1_0 = nullptr;
    QPushButton* Command1[8] = {};
    QLabel* InfoanzeigeExtern = nullptr;

    dao::TableDefPtr Tabelle() const { return mTabelle; }
    bool NeueTabelle() const { return mNeueTabelle; }

    // The fields grid's columns.
    enum FeldSpalte { spName, spTyp, spGroesse, spPosition, spFeldgroesse, spAutomatik, spErforderlich,
                      spNullwert, spVorgabe, spPruefung, spFehlertext, kFeldSpalten };

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    friend struct TabellenStrukturTest;
    void oberflaecheAufbauen();
    void typlisteFuellen();
    void gridsVerbinden();
    void tooltipsSetzen();
    Column* feldSpalte(int spalte) const;
    void feldZeileFuellen(int zeile, const dao::Field& feld);
    void feldZeileAbgleichen();
    void breiteFuerAlleSpalten();
    Column* indexSpalte(const QString& ueberschrift) const;

    // Edit logic (TabellenStrukturFelder.cpp).
    void BeforeColUpdate(int grid, int colIndex, bool& cancel);
    void BeforeUpdate(int grid, bool& cancel);
    void feldZeileSpeichern(bool& cancel);
    void indexZeileSpeichern(bool& cancel);
    void OnAddNew();
    void RowColChange(int grid, const QVariant& lastRow);
    void GotFocus(int grid);
    void BeforeDelete(int grid, bool& cancel);
    void FetchCellTips(int grid, int colIndex, int rowIndex, QString& tip);
    void KeyDown(int grid, int& keyCode, int shift);
    void FeldKopieVorbereiten();
    bool ZuLangeWerteKlaeren(bool& kuerzen);
    bool FeldUmkopieren(bool kuerzen = false);

    // Commands (TabellenStrukturBefehle.cpp).
    void neuesFeld();
    void feldLoeschen();
    void neuerIndex();
    void indexLoeschen();
    void strukturImportieren();
    void externeVerbindung();
    void verbindungAufheben();
    void verbindungFestlegen();

    // Rename (Tabellenname.cpp).
    void Text1_GotFocus();
    void Text1_LostFocus();

    dao::TableDefPtr mTabelle;
    dao::FieldPtr mNeuesFeld;
    dao::FieldPtr mFeld;
    dao::IndexPtr mIndex;
    QString mAlterTabellenname;
    bool mNeuesFeldAktiv = false;
    bool mFeldKopieAktiv = false;
    bool mNeueTabelle = false;
    bool mAktiviert = false;
    XArrayDB* mFelderDaten = nullptr;
    XArrayDB* mIndexDaten = nullptr;
    QShortcut* mF9 = nullptr;
};
