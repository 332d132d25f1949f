#pragma once
// The F3 search dialog of a data window: a full-text search over all fields, a from-to search
// per field, or a selection (a WHERE condition put together field by field, taken from a stored
// select query or typed). It runs nothing on the caller's recordset: it hands back the
// condition without the word WHERE, the search kind, the three pages' inputs and whether the
// caller is to take them. Only F3SucheStarten shows it.
#include "startup/Datensatzprozeduren.h"

#include <QDialog>

class C1Tab;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDBGrid;
class XArrayDB;
namespace dao {
class Recordset;
}

class frmF3Suche : public QDialog {
    Q_OBJECT
public:
    explicit frmF3Suche(QWidget* parent = nullptr);
    ~frmF3Suche() override;

    // Before the dialog is shown: the recordset whose fields are searched, the kind to open on
    // (1..3), the caller's condition, its three inputs (elements 1..3) and its preset.
    void F3RecSet(dao::Recordset& recordset, qint16 suchArt, const QString& bedingung, const QString eingabe[4],
                  const QString& vorgabe);
    qint16 F3SuchArt() const { return m_suchArt; }
    // Index 1..3; any other index throws std::out_of_range.
    QString F3SuchEingabe(int index) const;
    QString F3SuchSQL() const { return m_bedingung; }
    bool F3SuchAction() const { return m_aktion; }

    // What tests look at.
    C1Tab* Seiten() const { return m_seiten; }
    QLineEdit* Text1() const { return m_text1; }
    TDBGrid* Grid() const { return m_grid; }
    XArrayDB* VonBisTabelle() const { return m_tabelle; }
    QComboBox* Suchfeld() const { return m_suchfeld; }
    QComboBox* Suchoperator() const { return m_suchoperator; }
    QComboBox* Suchtext() const { return m_suchtext; }
    QRadioButton* Suchkombination(int i) const { return m_suchkombination[i]; }
    QLineEdit* SelText() const { return m_selText; }
    QComboBox* SuchAbfrage() const { return m_suchAbfrage; }
    QLabel* Statusbar() const { return m_statusbar; }
    // 0 "Abbruch", 1 "OK (F9)", 2 "Suche ausschalten", 3 "Hinzufügen".
    QPushButton* commask(int i) const { return m_knoepfe[i]; }
    // Fills the value list of the chosen field as its drop-down does.
    void Suchtext_DropDown();

    // The dialog as F3SucheStarten runs it: shown modally over the state, which receives the result.
    static void Ausfuehren(SuchStatus& zustand, dao::Recordset& recordset);

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    QWidget* volltextSeite();
    QWidget* vonBisSeite();
    QWidget* selektionSeite();
    void commask_Click(int index);
    bool okVolltext();
    bool okVonBis();
    void okSelektion();
    void bedingungHinzufuegen();
    void SuchAbfrage_Click();
    void TDBGrid1_BeforeColUpdate(int spalte);
    void hilfeZeigen(QObject* objekt);
    void spaltenbreitenSetzen();

    C1Tab* m_seiten = nullptr;
    QLineEdit* m_text1 = nullptr;
    TDBGrid* m_grid = nullptr;
    XArrayDB* m_tabelle = nullptr;
    QComboBox* m_suchfeld = nullptr;
    QComboBox* m_suchoperator = nullptr;
    QComboBox* m_suchtext = nullptr;
    QRadioButton* m_suchkombination[2] = {};
    QLineEdit* m_selText = nullptr;
    QComboBox* m_suchAbfrage = nullptr;
    QLabel* m_statusbar = nullptr;
    QPushButton* m_knoepfe[4] = {};

    dao::Recordset* m_rs = nullptr;
    qint16 m_suchArt = 0;
    bool m_aktion = false;
    QString m_eingabe[4];
    QString m_bedingung, m_vorgabe;
    bool m_geladen = false;
};
