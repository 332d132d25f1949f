#pragma once
// Data control (VB's Data): holds a recordset on a record source of a database, moves through
// it, and binds element controls to its fields. Before it leaves, saves or deletes the
// current record it raises Validate (action code, save flag); after another record became
// current it reloads the bound controls and raises Reposition.
#include "Dao.h"
#include "Element.h"

#include <QList>
#include <QWidget>

class DataControl : public QWidget {
    Q_OBJECT
public:
    // Action codes of Validate.
    enum Aktion {
        vbDataActionCancel = 0, vbDataActionMoveFirst = 1, vbDataActionMovePrevious = 2, vbDataActionMoveNext = 3,
        vbDataActionMoveLast = 4, vbDataActionAddNew = 5, vbDataActionUpdate = 6, vbDataActionDelete = 7,
        vbDataActionFind = 8, vbDataActionBookmark = 9, vbDataActionClose = 10, vbDataActionUnload = 11
    };

    explicit DataControl(QWidget* parent = nullptr);

    // A table name, a stored query or a SELECT text.
    QString RecordSource() const { return m_quelle; }
    void setRecordSource(const QString& quelle) { m_quelle = quelle; }
    // The database file; used when no open database was handed over.
    QString DatabaseName() const { return m_dbName; }
    void setDatabaseName(const QString& name) { m_dbName = name; }
    dao::DatabasePtr Database() const { return m_db; }
    void setDatabase(dao::DatabasePtr db) { m_db = std::move(db); }
    // 2 dynaset (default), 1 table, 4 snapshot; options as OpenRecordset takes them.
    int RecordsetType() const { return m_typ; }
    void setRecordsetType(int typ) { m_typ = typ; }
    int Options() const { return m_optionen; }
    void setOptions(int optionen) { m_optionen = optionen; }

    dao::RecordsetPtr Recordset() const { return m_rs; }
    // Replaces the recordset (a search, a sort): the bound controls show its current record.
    void setRecordset(dao::RecordsetPtr rs);

    // Runs the record source again and moves to the first record. False (with the engine's
    // error kept in LastError) when it cannot be opened.
    bool Refresh();
    // Shows the current record in every bound control and clears their changed flags.
    void UpdateControls();
    // Writes the changed bound controls into the current record and saves it, without
    // Validate. False when the record could not be saved (the message has been shown).
    bool UpdateRecord();

    // Moves and record actions through the control, each with Validate first and, when a bound
    // control changed, the save of the current record. False when nothing happened: Validate
    // cancelled it, the save failed (the record stays current with the edits in the controls),
    // or the engine refused.
    bool MoveFirst() { return aktion(vbDataActionMoveFirst); }
    bool MovePrevious() { return aktion(vbDataActionMovePrevious); }
    bool MoveNext() { return aktion(vbDataActionMoveNext); }
    bool MoveLast() { return aktion(vbDataActionMoveLast); }
    bool AddNew() { return aktion(vbDataActionAddNew); }
    bool Delete() { return aktion(vbDataActionDelete); }
    // Saves pending changes of the current record now (the record stays current).
    bool Speichern() { return aktion(vbDataActionUpdate); }
    bool SetBookmark(const QByteArray& lesezeichen);
    // Before the window closes: Validate(11) and the save of pending changes.
    bool Schliessen() { return aktion(vbDataActionUnload); }

    // The binding service: controls whose DataField names a field of the recordset.
    void Binden(GebundenesElement* element);
    void Loesen(GebundenesElement* element);
    QList<GebundenesElement*> Gebunden() const { return m_gebunden; }
    // Whether any bound control holds a change not yet saved, or the record was marked changed.
    bool Geaendert() const;
    // The current record holds values that were not typed into the controls (a copy of another
    // record): it counts as changed and is saved when it is left, like a typed one. Moving to
    // another record, a save and a cancel clear the mark.
    void setDatensatzGeaendert(bool geaendert) { m_datensatzGeaendert = geaendert; }
    // Reads the current record again from the file and shows it, when nothing is pending: what
    // another window or another program stored since shows. False when an edit is pending.
    bool AktuellenDatensatzNeuLesen();

    int LastErrorNumber() const { return m_fehlerNr; }
    QString LastError() const { return m_fehler; }

signals:
    // Before the current record is left, saved or deleted. Setting *aktion to 0 cancels the
    // action; setting *speichern to 0 leaves the changes unsaved.
    void Validate(int* aktion, int* speichern);
    // Another record became current (after the bound controls show it).
    void Reposition();

private:
    bool aktion(int code, const QByteArray& lesezeichen = {});
    bool schreiben();
    void fehler(const DaoError& e, bool melden);
    void nachBewegung();
    QString m_quelle, m_dbName;
    dao::DatabasePtr m_db;
    std::unique_ptr<dao::DBEngine> m_engine;
    dao::RecordsetPtr m_rs;
    int m_typ = dao::dbOpenDynaset, m_optionen = 0;
    QList<GebundenesElement*> m_gebunden;
    int m_fehlerNr = 0;
    QString m_fehler;
    bool m_imValidate = false;
    bool m_datensatzGeaendert = false;
};
