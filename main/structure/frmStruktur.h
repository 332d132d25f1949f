#pragma once
// The structure generator: the open database's tables, stored queries and relations in one
// list with their record counts, dates and external links. From here tables are edited in the
// structure editor, relations in the relation dialog, and objects are deleted after a question.
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class TDBGrid;
class XArrayDB;

class frmStruktur : public QDialog {
    Q_OBJECT
public:
    explicit frmStruktur(QWidget* parent = nullptr);
    ~frmStruktur() override;

    // Lists anew and makes row `zeile` current (-1 for none; clamped to the list, also in
    // the caller's variable).
    void ObjekteAnzeigen(int& zeile);
    void ObjektSchalterSetzen();
    void Command1_Click(int index);
    // The grid's caption ("Datenbankobjekte aus: ... Änderbar: ... Format: ...").
    static QString Ueberschrift();

    TDBGrid* TDBGrid1 = nullptr;
    QPushButton* Command1[5] = {};
    QLabel* Mh3dLabel1 = nullptr;
    XArrayDB* Objektliste() const { return mObjektliste; }

    // Called when the window closes: the data centre lists the database's objects anew.
    static std::function<void()>& ListenRefresh();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void datumsspaltenBreiteSetzen();
    void KeyPress(int& zeichen);
    void MouseDown(int button, double y);
    bool istPlatzhalter(int zeile) const;
    XArrayDB* mObjektliste = nullptr;
};
