// The data control on a real database file: events in order, saving on leaving a record, a
// cancelled save, emptied inputs, new and deleted records, a save the engine refuses.
#include "Gebietsschema.h"
#include "DataControl.h"
#include "Eingabe.h"
#include "Meldungen.h"
#include "TDBDate.h"
#include "TDBNumber.h"
#include "Wert.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace dao;

// Every test starts with a fresh database of three customers and a window in which a DataControl
// feeds three bound inputs. The tests move, save and delete through the control and compare two
// things: m_log, which holds the events in the order they came, and the stored values, read
// through recordsets of their own.
class TstDataControl : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<DBEngine> m_engine;
    DatabasePtr m_db;
    // The control and the inputs are created with this window as parent, and cleanup() deletes
    // only the window. The pointers below are valid between init() and cleanup().
    QWidget* m_fenster = nullptr;
    DataControl* m_data = nullptr;
    TDBText* m_name = nullptr;
    TDBNumber* m_betrag = nullptr;
    TDBDate* m_seit = nullptr;
    QStringList m_log;

    // A record that does not exist gives a marker text instead of Null, so a deleted record cannot
    // be taken for an emptied field.
    QVariant ausDatei(const QString& feld, int nr)
    {
        auto rs = m_db->OpenRecordset(QStringLiteral("SELECT %1 FROM Kunden WHERE Nr = %2").arg(feld).arg(nr));
        return rs->Eof() ? QVariant(QStringLiteral("<kein Datensatz>")) : (*rs)[0].Value();
    }
    long long anzahl()
    {
        auto rs = m_db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Kunden"));
        return (*rs)[0].Value().toLongLong();
    }

private slots:
    void init()
    {
        GebietsschemaEinrichten(); // the program's own choice: German under LANG=C.UTF-8
        m_engine = std::make_unique<DBEngine>();
        m_db = m_engine->Workspaces(0).CreateDatabase(m_dir.filePath(QStringLiteral("daten%1.mdb").arg(QDateTime::currentMSecsSinceEpoch())));
        auto td = m_db->CreateTableDef(QStringLiteral("Kunden"));
        td->GetFields().Append(td->CreateField(QStringLiteral("Nr"), dbLong));
        // The limit of 10 characters is what the refused save relies on.
        td->GetFields().Append(td->CreateField(QStringLiteral("Name"), dbText, 10));
        td->GetFields().Append(td->CreateField(QStringLiteral("Betrag"), dbDouble));
        td->GetFields().Append(td->CreateField(QStringLiteral("Seit"), dbDate));
        m_db->GetTableDefs().Append(td);
        // Between them the records cover a full one, one without a date and one without an amount.
        m_db->Execute(QStringLiteral("INSERT INTO Kunden VALUES (1, 'Meier', 10.5, #2004-03-01#)"));
        m_db->Execute(QStringLiteral("INSERT INTO Kunden VALUES (2, 'Müller', 20, Null)"));
        m_db->Execute(QStringLiteral("INSERT INTO Kunden VALUES (3, 'Schulz', Null, #2010-01-02#)"));

        m_fenster = new QWidget;
        m_data = new DataControl(m_fenster);
        m_name = new TDBText(m_fenster);
        m_betrag = new TDBNumber(m_fenster);
        m_seit = new TDBDate(m_fenster);
        m_name->setDataField("Name");
        m_betrag->setDataField("Betrag");
        m_seit->setDataField("Seit");
        m_seit->setFormat("dd.mm.yyyy");
        // The casts give the three different input types one common type, without which the list
        // could not be deduced.
        for (GebundenesElement* e : {static_cast<GebundenesElement*>(m_name), static_cast<GebundenesElement*>(m_betrag),
                                     static_cast<GebundenesElement*>(m_seit)})
            m_data->Binden(e);
        m_data->setDatabase(m_db);
        // Nothing is loaded yet; the tests call Refresh themselves, after the log is connected, so
        // its first event is recorded.
        m_data->setRecordSource(QStringLiteral("SELECT * FROM Kunden ORDER BY Nr"));
        m_log.clear();
        // Both arguments are pointers because a handler may change them: the action and whether to
        // save. Connected before any handler a test adds, this one runs first and logs the values
        // as the control sent them.
        connect(m_data, &DataControl::Validate, this, [this](int* a, int* s) { m_log << QStringLiteral("Validate %1 %2").arg(*a).arg(*s); });
        // Logs the name shown in the input, which proves that the inputs hold the new record by
        // the time Reposition is raised.
        connect(m_data, &DataControl::Reposition, this, [this] { m_log << QStringLiteral("Reposition ") + m_name->Text(); });
    }

    void cleanup()
    {
        // The window goes first, and with it the control and its recordset, before the database is
        // closed.
        delete m_fenster;
        m_db->Close();
        m_db.reset();
        m_engine.reset();
    }

    void ladenUndReihenfolgeDerEreignisse()
    {
        QVERIFY(m_data->Refresh());
        // Loading leaves no record behind, so there is a Reposition but no Validate.
        QCOMPARE(m_log, QStringList({"Reposition Meier"}));
        QCOMPARE(m_betrag->Value(), QVariant(10.5));
        QCOMPARE(m_seit->Value(), QVariant(QDate(2004, 3, 1)));
        QVERIFY(!m_name->DataChanged());
        m_log.clear();
        // Nothing changed: Validate with save 0, then the next record.
        QVERIFY(m_data->MoveNext());
        // The first number is the action: 2 is back, 3 is next, 5 a new record, 6 an update and 7
        // a deletion. The second is 1 when there are changed inputs to save.
        QCOMPARE(m_log, QStringList({"Validate 3 0", "Reposition Müller"}));
        QVERIFY(IstNull(m_seit->Value()));
        // A change is saved before the record is left.
        m_log.clear();
        m_name->setText("Maier");
        // Set by hand because the text comes from code here and not from typing; this flag decides
        // whether leaving the record saves.
        m_name->setDataChanged(true);
        QVERIFY(m_data->MovePrevious());
        QCOMPARE(m_log, QStringList({"Validate 2 1", "Reposition Meier"}));
        QCOMPARE(ausDatei("Name", 2), QVariant(QStringLiteral("Maier")));
        QVERIFY(!m_name->DataChanged());
        // Beyond the last record the control stays on the last one.
        QVERIFY(m_data->MoveLast());
        QVERIFY(m_data->MoveNext());
        QCOMPARE(m_name->Text(), QStringLiteral("Schulz"));
    }

    void abbruchImValidate()
    {
        QVERIFY(m_data->Refresh());
        // Refuses in the two ways a handler has: save set to 0 on an update skips the writing,
        // action set to 0 on a move cancels the move.
        connect(m_data, &DataControl::Validate, this, [](int* a, int* s) {
            if (*a == DataControl::vbDataActionUpdate)
                *s = 0;
            if (*a == DataControl::vbDataActionMoveNext)
                *a = 0;
        });
        m_betrag->setValue(99.0);
        m_betrag->setDataChanged(true);
        m_log.clear();
        // A save the handler refuses leaves the record unsaved and the edit in the control.
        QVERIFY(m_data->Speichern());
        QCOMPARE(m_log, QStringList({"Validate 6 1"}));
        QCOMPARE(ausDatei("Betrag", 1), QVariant(10.5));
        QVERIFY(m_betrag->DataChanged());
        QCOMPARE(m_betrag->Value(), QVariant(99.0));
        // A cancelled move keeps the record current and raises no Reposition.
        m_log.clear();
        QVERIFY(!m_data->MoveNext());
        // The save was still wanted here, yet the cancelled action stops it as well, and the file
        // keeps 10.5.
        QCOMPARE(m_log, QStringList({"Validate 3 1"}));
        QCOMPARE(m_name->Text(), QStringLiteral("Meier"));
        QCOMPARE(ausDatei("Betrag", 1), QVariant(10.5));
    }

    void geleerteEingabenSpeichernNull()
    {
        QVERIFY(m_data->Refresh());
        m_betrag->setValue(QVariant());
        m_betrag->setDataChanged(true);
        // The date is emptied by showing Null, the way the control fills an input, and then marked
        // as changed.
        m_seit->BindWertZeigen(NullWert());
        m_seit->setDataChanged(true);
        QVERIFY(m_data->UpdateRecord());
        QVERIFY(IstNull(ausDatei("Betrag", 1)));
        // A date typed into the input reaches the field as that date.
        m_seit->Zeile()->setText("5.5.05");
        // setText does not emit textEdited, so the signal is sent by hand to make the input take
        // the text as typed.
        emit m_seit->Zeile()->textEdited(m_seit->Zeile()->text());
        m_seit->setDataChanged(true);
        QVERIFY(m_data->UpdateRecord());
        QCOMPARE(ausDatei("Seit", 1).toDate(), QDate(2005, 5, 5));
        m_seit->BindWertZeigen(NullWert());
        m_seit->setDataChanged(true);
        QVERIFY(m_data->UpdateRecord());
        QVERIFY(IstNull(ausDatei("Seit", 1)));
        QCOMPARE(ausDatei("Name", 1), QVariant(QStringLiteral("Meier")));
    }

    void neuUndLoeschen()
    {
        QVERIFY(m_data->Refresh());
        m_log.clear();
        QVERIFY(m_data->AddNew());
        // The new record starts with empty inputs, hence the Reposition without a name.
        QCOMPARE(m_log, QStringList({"Validate 5 0", "Reposition "}));
        QVERIFY(IstNull(m_betrag->Value()));
        m_name->setText("Neu");
        m_name->setDataChanged(true);
        m_betrag->setValue(5.0);
        m_betrag->setDataChanged(true);
        QVERIFY(m_data->Speichern());
        QCOMPARE(anzahl(), 4);
        // The new record stays current.
        QCOMPARE((*m_data->Recordset())["Name"].Value(), QVariant(QStringLiteral("Neu")));

        // The added record is current, so the first one has to be made current before deleting;
        // afterwards its successor Müller is shown.
        QVERIFY(m_data->MoveFirst());
        m_log.clear();
        QVERIFY(m_data->Delete());
        QCOMPARE(m_log, QStringList({"Validate 7 0", "Reposition Müller"}));
        QCOMPARE(anzahl(), 3);
        QCOMPARE(ausDatei("Name", 1), QVariant(QStringLiteral("<kein Datensatz>")));
    }

    void abgelehntesSpeichernBleibtImSatz()
    {
        QVERIFY(m_data->Refresh());
        // Longer than the field's 10 characters: the engine refuses; the user is told and
        // neither the record nor the edit is lost.
        Antwortskript skript;
        skript.erwarte(QStringLiteral("MsgBox"), vbOK, QStringLiteral("Fehler beim Aktualisieren der Daten!"));
        // 23 characters for a field of 10.
        m_name->setText("Ein viel zu langer Name");
        m_name->setDataChanged(true);
        m_log.clear();
        QVERIFY(!m_data->MoveNext());
        QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        QCOMPARE(m_log, QStringList({"Validate 3 1"}));
        QCOMPARE(m_name->Text(), QStringLiteral("Ein viel zu langer Name"));
        QVERIFY(m_name->DataChanged());
        QCOMPARE(ausDatei("Name", 1), QVariant(QStringLiteral("Meier")));
        // The recordset's edit has been given up although the input still shows the rejected text,
        // so the next attempt starts a new one.
        QCOMPARE(m_data->Recordset()->EditMode(), int(dbEditNone));
        // Corrected, the move goes through.
        m_name->setText("Meyer");
        // No setDataChanged is needed for the corrected name: the flag is still set from the
        // refused attempt.
        QVERIFY(m_data->MoveNext());
        QCOMPARE(ausDatei("Name", 1), QVariant(QStringLiteral("Meyer")));
    }

    void zahlAusserhalbHaeltDenSatz()
    {
        QVERIFY(m_data->Refresh());
        // 250 is over the limit, so the input itself stops the move. That happens before Validate,
        // which is why the log stays empty, and the engine never sees the value.
        m_betrag->setMaxValue(100);
        m_betrag->Zeile()->setText("250");
        emit m_betrag->Zeile()->textEdited("250");
        m_log.clear();
        QVERIFY(!m_data->MoveNext());
        QVERIFY(m_log.isEmpty());
        QCOMPARE(ausDatei("Betrag", 1), QVariant(10.5));
        m_betrag->Zeile()->setText("50");
        // Here the signal alone marks the amount as changed, as typing does; 50 is within the
        // limit and is saved by the move.
        emit m_betrag->Zeile()->textEdited("50");
        QVERIFY(m_data->MoveNext());
        QCOMPARE(ausDatei("Betrag", 1), QVariant(50.0));
    }

    void neuerRecordsetUndFehlendeQuelle()
    {
        QVERIFY(m_data->Refresh());
        m_log.clear();
        // A recordset handed over is shown at once, without a Refresh.
        m_data->setRecordset(m_db->OpenRecordset(QStringLiteral("SELECT * FROM Kunden WHERE Nr = 3")));
        QCOMPARE(m_log, QStringList({"Reposition Schulz"}));
        m_data->setRecordSource(QStringLiteral("SELECT * FROM Gibtsnicht"));
        // After a failed Refresh there is no current record: the error number is kept, the inputs
        // are emptied and moves return false.
        QVERIFY(!m_data->Refresh());
        QVERIFY(m_data->LastErrorNumber() != 0);
        QCOMPARE(m_name->Text(), QString());
        QVERIFY(!m_data->MoveNext());
    }
};

QTEST_MAIN(TstDataControl)
#include "tst_datacontrol.moc"
