#pragma once
// The SELECT wizard: composes one SELECT statement for the open database from lists of tables
// and fields, a TOP limit, search conditions, joins and a sort order; its last page shows the
// statement as text, which the user may still edit. It runs nothing. The caller shows it
// modally and reads mSqlText afterwards ("" when cancelled).
#include <QDialog>
#include <QStringList>

class C1Tab;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class frmAbfrageGenerator : public QDialog {
    Q_OBJECT
public:
    explicit frmAbfrageGenerator(QWidget* parent = nullptr);
    ~frmAbfrageGenerator() override;

    // The statement the user composed; "" after "Abbruch" and the close box.
    QString mSqlText() const;

    // Lists by their numbers: 0 tables, 1 fields, 2 join tables, 3 joins, 4 sort order,
    // 5 and 6 the fields of the first and second join table.
    QListWidget* Liste(int nummer) const { return m_listen[nummer]; }
    C1Tab* Seiten() const { return m_seiten; }
    QLineEdit* TopNWert() const { return m_topN; }
    QCheckBox* TopNProzent() const { return m_topProzent; }
    QComboBox* SortFeld() const { return m_sortFeld; }
    QRadioButton* SortRichtung(int i) const { return m_sortRichtung[i]; }
    QComboBox* Suchfeld() const { return m_suchfeld; }
    QComboBox* Suchoperator() const { return m_suchoperator; }
    QComboBox* Suchtext() const { return m_suchtext; }
    QRadioButton* Suchkombination(int i) const { return m_suchkombination[i]; }
    QLineEdit* SelText() const { return m_selText; }
    QPlainTextEdit* AbfrageGesamt() const { return m_abfrageGesamt; }
    // 0 "Abbruch", 1 "Weiter"/"OK", 2 sort "Hinzufügen", 3 condition "Hinzufügen", 4 join "Hinzufügen".
    QPushButton* Knopf(int nummer) const { return m_knoepfe[nummer]; }
    // Fills the search value list as its drop-down does.
    void Suchtext_DropDown();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    QWidget* datenquellenSeite();
    QWidget* suchenSeite();
    QWidget* verknuepfenSeite();
    QWidget* sqlSeite();
    void tabellenGewaehlt();
    void verknuepfungstabellenGewaehlt();
    void verknuepfungHinzufuegen();
    void sortierungHinzufuegen();
    void bedingungHinzufuegen();
    void seiteGewechselt(int neu);
    void weiterOderOk();
    void abbrechen();
    QString sqlTextErstellen() const;
    QStringList gewaehlt(int liste) const;

    C1Tab* m_seiten = nullptr;
    QLabel* m_hinweis = nullptr;
    QListWidget* m_listen[7] = {};
    QLineEdit* m_topN = nullptr;
    QCheckBox* m_topProzent = nullptr;
    QComboBox* m_sortFeld = nullptr;
    QRadioButton* m_sortRichtung[2] = {};
    QComboBox* m_suchfeld = nullptr;
    QComboBox* m_suchoperator = nullptr;
    QComboBox* m_suchtext = nullptr;
    QRadioButton* m_suchkombination[2] = {};
    QLineEdit* m_selText = nullptr;
    QPlainTextEdit* m_abfrageGesamt = nullptr;
    QPushButton* m_knoepfe[5] = {};
    QString m_verknuepfungsTabellen[3];  // places 1 and 2
};

// Shows the wizard modally over `besitzer` and returns its statement ("" when cancelled).
QString AbfrageGeneratorZeigen(QWidget* besitzer);
