#pragma once
// The library's folder dialog: a title, a preselected and a start folder, optionally a button
// for a new folder; Show returns whether the user confirmed and ReturnPath the chosen folder.
// While an answer script runs, art "mBrowseDialog" is answered with the folder's path (confirmed)
// or an empty text (cancelled); the shown text is the title, the shown title the start folder.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QFileSystemModel;
class QPushButton;
class QTreeView;

class mBrowseDialog {
public:
    void BrowseMitNeu(bool wert) { m_mitNeu = wert; }
    // Title, preselected folder, owner window.
    void BrowseTitel(const QString& wert, const QString& cWert, QWidget* owner)
    {
        m_titel = wert;
        m_vorwahl = cWert;
        m_owner = owner;
    }
    void BrowseStartDir(const QString& ordner) { m_start = ordner; }
    QString ReturnPath() const { return m_ergebnis; }
    bool Show();

private:
    bool m_mitNeu = false;
    QString m_titel, m_vorwahl, m_start, m_ergebnis;
    QWidget* m_owner = nullptr;
};

// The window mBrowseDialog shows: the whole file system as a tree, opened at the preselected
// folder, and a path field that follows the tree and takes a typed folder.
class OrdnerAuswahlFenster : public QDialog {
    Q_OBJECT
public:
    OrdnerAuswahlFenster(const QString& titel, const QString& startOrdner, const QString& vorwahl, bool mitNeu,
                         QWidget* owner);
    QString gewaehlterOrdner() const;
    QLabel* Status() const { return m_status; }
    QPushButton* NeuerOrdnerKnopf() const { return m_neu; }
    QLineEdit* Pfad() const { return m_pfad; }
    QTreeView* Baum() const { return m_baum; }
    void ordnerWaehlen(const QString& pfad);
    void accept() override;

private:
    void auswahlGeaendert();
    void statusZeigen(QString pfad);
    void neuerOrdner();
    QTreeView* m_baum = nullptr;
    QFileSystemModel* m_modell = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_pfad = nullptr;
    QPushButton* m_neu = nullptr;
};
