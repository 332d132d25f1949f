// Journey: two programs on one database edit the same customers. The user has the customers
// open in the data sheet; a second Datora (a second engine with its own connection to the file)
// changes and saves a record the sheet has already shown; the user types into that record and
// leaves the row. The sheet asks, and each answer does what it says on screen and in the file:
// Ja writes the typed value over the other one, Nein takes the stored record and shows it,
// Abbrechen keeps the typed text in the cell and writes nothing. A change of another field of
// the same record is kept beside the user's without a question. Nothing is lost silently.
#include "Fahrer.h"

#include "maskwindow/MaskenElemente.h"
#include "maskwindow/frmMaske.h"
#include "tableview/frmTabelle.h"

namespace {
const QString kFrage = QStringLiteral("Der Datensatz wurde geändert, seit er gelesen wurde");

QString ausDatei(reise::Fahrer& f, int kunde, const QString& feld)
{
    return reise::wertAusDatei(f.demo(), QStringLiteral("SELECT %1 FROM Kunden WHERE KundenNr = %2").arg(feld).arg(kunde));
}
// The mask's element beside the label `beschriftung`, and what it shows.
MaskenElementInfo element(frmMaske* maske, const QString& beschriftung)
{
    for (const MaskenElementInfo& e : MaskenElementeAufzaehlen(*maske))
        if (e.Beschriftung == beschriftung)
            return e;
    return {};
}
} // namespace

class ReiseSchreibkonflikt : public QObject {
    Q_OBJECT

    reise::Fahrer* m_f = nullptr;
    QPointer<TDBGrid> m_grid;
    std::unique_ptr<dao::DBEngine> m_zweites; // the second program
    dao::DatabasePtr m_zweiteDb;

    int zeile(int kunde) const
    {
        if (!m_grid)
            return -1;
        return reise::Fahrer::zeileMit(m_grid, reise::Fahrer::spalte(m_grid, QStringLiteral("KundenNr")), QString::number(kunde));
    }
    QString zeigt(int kunde, const QString& feld) const
    {
        if (zeile(kunde) < 0)
            return QStringLiteral("<Kunde %1 nicht zu sehen>").arg(kunde);
        return reise::Fahrer::zeigt(m_grid, reise::Fahrer::spalte(m_grid, feld), zeile(kunde));
    }
    // The second program changes one field of a customer and saves it, as its data sheet would.
    void zweiterSchreibt(int kunde, const QString& feld, const QString& wert)
    {
        auto rs = m_zweiteDb->OpenRecordset(QStringLiteral("SELECT * FROM Kunden WHERE KundenNr = %1").arg(kunde), dao::dbOpenDynaset);
        rs->Edit();
        (*rs)[feld].SetValue(wert);
        rs->Update();
    }
    // The user clicks the customer's cell and types a new text over it (the first key opens the
    // cell with what it types).
    void tippeIn(int kunde, const QString& feld, const QString& text)
    {
        m_f->klickeZelle(m_grid, reise::Fahrer::spalte(m_grid, feld), zeile(kunde));
        m_f->tippe(text);
    }

private slots:
    void zweiSchreiberEinDatensatz()
    {
        reise::Fahrer f;
        m_f = &f;
        QVERIFY(f.startenMitDemo());
        QVERIFY(f.zentraleOeffnen(QStringLiteral("Standard-Tabelle"), QStringLiteral("Kunden")));
        frmTabelle* blatt = nullptr;
        QVERIFY(f.warte([&] { return (blatt = f.fenster<frmTabelle>()) != nullptr && blatt->Grid()->VisibleRows() > 5; }));
        m_grid = blatt->Grid();
        m_zweites = std::make_unique<dao::DBEngine>();
        m_zweiteDb = m_zweites->Workspaces(0).OpenDatabase(f.demo());
        // The sheet shows what it has read.
        QCOMPARE(zeigt(1, QStringLiteral("Ort")), QStringLiteral("Frankfurt am Main"));

        // Ja: the typed value is written over the other program's.
        zweiterSchreibt(1, QStringLiteral("Ort"), QStringLiteral("Zweitort"));
        tippeIn(1, QStringLiteral("Ort"), QStringLiteral("Meinort"));
        f.erwarteMeldung(kFrage, QMessageBox::Yes);
        f.taste(Qt::Key_Down);
        QVERIFY2(f.alleErwartetenGekommen(), qPrintable(ausDatei(f, 1, QStringLiteral("Ort"))));
        QCOMPARE(ausDatei(f, 1, QStringLiteral("Ort")), QStringLiteral("Meinort"));
        QCOMPARE(zeigt(1, QStringLiteral("Ort")), QStringLiteral("Meinort"));
        QVERIFY(!m_grid->DataChanged());

        // Nein: the stored record is taken; the sheet shows it, the typed text is gone.
        zweiterSchreibt(2, QStringLiteral("Ort"), QStringLiteral("Zweitort"));
        tippeIn(2, QStringLiteral("Ort"), QStringLiteral("Meinort"));
        f.erwarteMeldung(kFrage, QMessageBox::No);
        f.taste(Qt::Key_Down);
        QVERIFY(f.alleErwartetenGekommen());
        QCOMPARE(ausDatei(f, 2, QStringLiteral("Ort")), QStringLiteral("Zweitort"));
        QCOMPARE(zeigt(2, QStringLiteral("Ort")), QStringLiteral("Zweitort"));
        QVERIFY(!m_grid->DataChanged());

        // Abbrechen: the typed text stays in the cell, the row is still being edited, nothing is
        // written. Esc then gives the edit up; the sheet shows what is stored.
        zweiterSchreibt(3, QStringLiteral("Ort"), QStringLiteral("Zweitort"));
        tippeIn(3, QStringLiteral("Ort"), QStringLiteral("Meinort"));
        f.erwarteMeldung(kFrage, QMessageBox::Cancel);
        f.taste(Qt::Key_Down);
        QVERIFY(f.alleErwartetenGekommen());
        QCOMPARE(ausDatei(f, 3, QStringLiteral("Ort")), QStringLiteral("Zweitort"));
        QCOMPARE(m_grid->Row(), zeile(3));
        QCOMPARE(zeigt(3, QStringLiteral("Ort")), QStringLiteral("Meinort"));
        QVERIFY(m_grid->DataChanged());
        f.taste(Qt::Key_Escape);
        QVERIFY(!m_grid->DataChanged());
        QCOMPARE(ausDatei(f, 3, QStringLiteral("Ort")), QStringLiteral("Zweitort"));
        QCOMPARE(zeigt(3, QStringLiteral("Ort")), QStringLiteral("Zweitort"));

        // Two different fields of one record: both changes stay, without a question.
        zweiterSchreibt(4, QStringLiteral("Telefon"), QStringLiteral("0521 000000"));
        tippeIn(4, QStringLiteral("Ort"), QStringLiteral("Meinort"));
        f.taste(Qt::Key_Down);
        QCOMPARE(ausDatei(f, 4, QStringLiteral("Ort")), QStringLiteral("Meinort"));
        QCOMPARE(ausDatei(f, 4, QStringLiteral("Telefon")), QStringLiteral("0521 000000"));
        QCOMPARE(zeigt(4, QStringLiteral("Ort")), QStringLiteral("Meinort"));

        m_zweiteDb->Close();
        m_zweiteDb.reset();
        QString bericht;
        QVERIFY2(f.pruefen(&bericht), qPrintable(bericht + QStringLiteral("\ngezeigt: ") + f.gezeigt().join(QStringLiteral(" | "))));
    }

    // The same in the mask window: the customer mask shows a record, the second program saves
    // its Ort, the user types a new Ort and pages on with the tool "Vor".
    void zweiSchreiberInDerMaske()
    {
        reise::Fahrer f;
        QVERIFY(f.startenMitDemo());
        QVERIFY(f.zentraleOeffnen(QStringLiteral("Benutzer-Maske"), QStringLiteral("Kunden")));
        frmMaske* maske = nullptr;
        QVERIFY(f.warte([&] { return (maske = f.fenster<frmMaske>()) != nullptr; }));
        const int kunde = element(maske, QStringLiteral("Kunden-Nr.:")).Wert.toInt();
        QVERIFY(kunde > 0);
        const QString vorher = element(maske, QStringLiteral("Ort:")).Wert;
        QCOMPARE(vorher, ausDatei(f, kunde, QStringLiteral("Ort")));
        dao::DBEngine zweites;
        auto zweiteDb = zweites.Workspaces(0).OpenDatabase(f.demo());
        const auto zweiterSchreibt = [&](const QString& wert) {
            auto rs = zweiteDb->OpenRecordset(QStringLiteral("SELECT * FROM Kunden WHERE KundenNr = %1").arg(kunde), dao::dbOpenDynaset);
            rs->Edit();
            (*rs)[QStringLiteral("Ort")].SetValue(wert);
            rs->Update();
        };
        const auto ortTippenUndWeiter = [&](QMessageBox::StandardButton antwort) {
            f.eintippen(element(maske, QStringLiteral("Ort:")).Steuerelement, QStringLiteral("Meinort"));
            f.erwarteMeldung(kFrage, antwort);
            QVERIFY(f.klickeWerkzeug(QStringLiteral("Einen Datensatz vorwärts blättern"), maske));
            QVERIFY(f.warte([&] { return f.alleErwartetenGekommen() && !QApplication::activeModalWidget(); }));
        };

        // Nein: the mask stays on the record and shows the stored Ort.
        zweiterSchreibt(QStringLiteral("Zweitort"));
        ortTippenUndWeiter(QMessageBox::No);
        QCOMPARE(element(maske, QStringLiteral("Kunden-Nr.:")).Wert.toInt(), kunde);
        QCOMPARE(element(maske, QStringLiteral("Ort:")).Wert, QStringLiteral("Zweitort"));
        QCOMPARE(ausDatei(f, kunde, QStringLiteral("Ort")), QStringLiteral("Zweitort"));

        // Abbrechen: the typed Ort stays on screen, nothing is written.
        zweiterSchreibt(QStringLiteral("Drittort"));
        ortTippenUndWeiter(QMessageBox::Cancel);
        QCOMPARE(element(maske, QStringLiteral("Kunden-Nr.:")).Wert.toInt(), kunde);
        QCOMPARE(element(maske, QStringLiteral("Ort:")).Wert, QStringLiteral("Meinort"));
        QCOMPARE(ausDatei(f, kunde, QStringLiteral("Ort")), QStringLiteral("Drittort"));
        // Alt+R gives the typed text up: the mask shows the record as stored now.
        f.taste(Qt::Key_R, Qt::AltModifier);
        QCOMPARE(element(maske, QStringLiteral("Ort:")).Wert, QStringLiteral("Drittort"));

        // Ja (after another change by the second program): the typed Ort is written over it and
        // the mask pages on.
        zweiterSchreibt(QStringLiteral("Viertort"));
        ortTippenUndWeiter(QMessageBox::Yes);
        QCOMPARE(ausDatei(f, kunde, QStringLiteral("Ort")), QStringLiteral("Meinort"));
        QVERIFY(element(maske, QStringLiteral("Kunden-Nr.:")).Wert.toInt() != kunde);

        zweiteDb->Close();
        QString bericht;
        QVERIFY2(f.pruefen(&bericht), qPrintable(bericht + QStringLiteral("\ngezeigt: ") + f.gezeigt().join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(ReiseSchreibkonflikt)
#include "reise_schreibkonflikt.moc"
