#pragma once
// The data centre: one list of the open database's standard masks and table views (one of each
// per table), the user masks and table views stored as definition files beside the database,
// and the stored queries; five boxes filter it by kind. Its buttons and context menu act on the
// selected row (ZentraleBefehle.h). One window of this class exists at a time, inside the main
// window's MDI area.
#include <QWidget>

#include "XArrayDB.h"

class QCheckBox;
class QPushButton;
class TDBGrid;

class frmZentrale : public QWidget {
    Q_OBJECT
public:
    // The loaded data centre, or null.
    static frmZentrale* Instanz();
    // The data centre, loaded (and shown in the main window) when it is not.
    static frmZentrale* Laden();

    // Rebuilds the list and keeps the selected row index (the last row when the list shrank).
    void ListenRefresh();
    // Rebuilds the list and selects row `zeile` (-1: the first row).
    void ObjekteAnzeigen(int zeile);

    // The list: column 0 the kind text, 1 the display text, 2 the object key (table name, path
    // of the definition file or query name; empty in a placeholder row).
    int Zeilenanzahl() const { return m_liste.Count(1); }
    QString Art(int zeile) const;
    QString Anzeige(int zeile) const;
    QString Schluessel(int zeile) const;
    bool IstPlatzhalter(int zeile) const;
    // The current row (-1 when the list is empty).
    int AktuelleZeile() const;
    bool setAktuelleZeile(int zeile);
    // True when the database has a table that is not a system table (set at every rebuild).
    bool TabellenVorhanden() const { return mTabellenVorhanden; }

    TDBGrid* Grid() const { return m_grid; }
    QCheckBox* Filter(int index) const { return m_filter[index]; }
    QPushButton* Knopf(int index) const { return m_knoepfe[index]; }

    // The text of a placeholder row of a kind.
    static QString PlatzhalterText(const QString& art);

protected:
    void closeEvent(QCloseEvent* ereignis) override;
    void keyReleaseEvent(QKeyEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void showEvent(QShowEvent* ereignis) override;

private:
    explicit frmZentrale(QWidget* parent = nullptr);
    void aufbauen();
    void zeileAnhaengen(const QString& art, const QString& anzeige, const QString& schluessel);
    void standardGruppe(const QString& wort, bool anzeigen);
    void benutzerGruppe(const QString& wort, const QString& endung, const QString& kennwort, bool anzeigen);
    void abfragenGruppe(bool anzeigen);
    QString gridUeberschrift() const;
    void tasteGedrueckt(int& zeichen);
    void mausLosgelassen(int knopf, double x, double y);
    void mausGedrueckt(int knopf, double x, double y);

    TDBGrid* m_grid = nullptr;
    XArrayDB m_liste{0, -1, 0, 2};
    QCheckBox* m_filter[5] = {};
    QPushButton* m_knoepfe[4] = {};
    bool mTabellenVorhanden = false;
    bool mAktiviert = false;
};
