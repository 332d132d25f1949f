// The grid print of the data sheet and the query window, reached through the data centre and
// the windows' print tool: every row and visible column, title, date and page number on every
// page, check boxes centred while printing, and the page set-up kept between prints.
#include "../structure/StrukturTestHilfe.h"
#include "../../platform/printing/Malprotokoll.h"
#include "../../platform/printing/PdfProbe.h"

#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "queries/frmAbfrage.h"
#include "reports/TabelleDrucken.h"
#include "tableview/frmTabelle.h"

#include "Einstellungen.h"
#include "PreviewWindow.h"

#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// Enough rows to fill at least two pages, which datenblattDrucken requires, so that headers and
// page numbers are tested beyond page 1.
constexpr int kZeilen = 120;

// Gives the page set-up exactly as stored, as one text. It is empty as long as nothing has been
// stored, which datenblattDrucken checks first.
QString gespeichert()
{
    return GetSetting(gAnwendungsTitel, T("Settings"), T("TabellenDruckSeitenaufbau"));
}

void mitglieder(OffeneDatenbank& d)
{
    auto td = d.db().CreateTableDef(T("Mitglieder"));
    td->GetFields().Append(td->CreateField(T("Nr"), dao::dbLong));
    td->GetFields().Append(td->CreateField(T("Name"), dao::dbText, 40));
    td->GetFields().Append(td->CreateField(T("Aktiv"), dao::dbBoolean));
    // Each value here starts with "geheim", so a single word in the PDF is enough to show that the
    // hidden column was printed.
    td->GetFields().Append(td->CreateField(T("Notiz"), dao::dbText, 40));
    d.db().GetTableDefs().Append(td);
    // One transaction around the inserts spares a separate commit for each of the 120 rows.
    gArbeitsbereich->BeginTrans();
    // arg(i) replaces each %1 at once, then the second arg fills %2. Row 1 becomes (1, 'Person1',
    // True, 'geheim1'). Odd numbers are ticked, so the first printed row has the ticked box that
    // datenblattDrucken measures.
    for (int i = 1; i <= kZeilen; ++i)
        d.db().Execute(T("INSERT INTO Mitglieder (Nr, Name, Aktiv, Notiz) VALUES (%1, 'Person%1', %2, 'geheim%1')")
                           .arg(i)
                           .arg(i % 2 ? T("True") : T("False")),
                       dao::dbFailOnError);
    gArbeitsbereich->CommitTrans();
    d.db().CreateQueryDef(T("AlleMitglieder"), T("SELECT Name, Aktiv FROM Mitglieder ORDER BY Nr"));
}

// The kind must match exactly, the name need only occur in the displayed text. The first hit wins;
// -1 means none.
int zeileVon(const QString& art, const QString& name)
{
    frmZentrale* z = frmZentrale::Instanz();
    for (int i = 0; i < z->Zeilenanzahl(); ++i)
        if (z->Art(i) == art && z->Anzeige(i).contains(name))
            return i;
    return -1;
}

// Opens an object the way a user does, by double-clicking its row, and returns its window. Returns
// nullptr if the row is missing or cannot be selected, or if no window of type W results, so
// callers check the pointer.
template <class W>
W* ausDerZentrale(const QString& art, const QString& name)
{
    frmZentrale* z = frmZentrale::Instanz();
    // The list is refreshed before the search, since row numbers are valid just for the list as it
    // stands now.
    z->ListenRefresh();
    const int zeile = zeileVon(art, name);
    if (zeile < 0 || !z->setAktuelleZeile(zeile))
        return nullptr;
    emit z->Grid()->DblClick();
    // With several windows of this type open, the last one found is taken as the one just opened.
    const QList<W*> fenster = frmMain::Instanz()->MDIBereich()->template findChildren<W*>();
    return fenster.isEmpty() ? nullptr : fenster.last();
}

// Searches by the bound field, not by the heading, and returns nullptr if no column shows that
// field.
Column* spalte(TDBGrid* g, const QString& feld)
{
    for (int i = 0; i < g->columns().Count(); ++i)
        if (g->columns()[i]->DataField() == feld)
            return g->columns()[i];
    return nullptr;
}

// Prints through the window's tool; `tun` looks at the open preview before it is closed.
void drucken(const std::function<void(const QString&)>& werkzeug, const std::function<void(PreviewWindow&)>& tun)
{
    bool gesehen = false;
    // The observer is set before the tool is called, so it is in place when the preview opens.
    TabellenDruckBeobachten([&](PreviewWindow& v) {
        gesehen = true;
        tun(v);
        v.Aktion(T("Schliessen"))->trigger();
    });
    werkzeug(T("DruckenTabelle"));
    // The observer refers to `gesehen` and `tun`, which end with this function. It is removed so
    // that a later print cannot call into them.
    TabellenDruckBeobachten({});
    QVERIFY(gesehen);
}
} // namespace

// The tests open a window from the data centre and print with its own tool. Results are read at
// three depths: the open preview and its document, the recorded painting of a page, and the saved
// PDF.
class TestTabellendruck : public QObject {
    Q_OBJECT
private slots:
    void datenblattDrucken()
    {
        OffeneDatenbank d;
        mitglieder(d);
        d.programmStarten();
        QCOMPARE(gespeichert(), QString());
        frmTabelle* f = ausDerZentrale<frmTabelle>(T("Standard-Tabelle"), T("Mitglieder"));
        QVERIFY(f);
        TDBGrid* g = f->Grid();
        Column* aktiv = spalte(g, T("Aktiv"));
        QVERIFY(aktiv);
        // Kept to prove that centring lasts just for the print: the value must be 2 while the
        // preview is open and this one again afterwards.
        const int vorher = aktiv->Alignment();
        spalte(g, T("Notiz"))->setVisible(false);
        const QString pdf = d.ordner.filePath(T("tabelle.pdf"));
        int seiten = 0;
        drucken([f](const QString& w) { f->ActiveBar21_ToolClick(w); }, [&](PreviewWindow& v) {
            QCOMPARE(aktiv->Alignment(), 2);
            QCOMPARE(v.window()->windowTitle(), f->windowTitle());
            // The page total is read only after AllesSetzen, because "Seite 1 von n" and the PDF
            // page count are both compared with it.
            v.Dokument()->AllesSetzen();
            seiten = v.PageCount();
            QVERIFY(seiten >= 2);
            v.setCurrentPage(1);
            QCOMPARE(v.Seitenanzeige(), T("Seite 1 von %1").arg(seiten));
            Antwortskript s;
            s.erwarte(T("Speichern unter"), pdf);
            QVERIFY(v.AlsPdfSpeichern());
        });
        // The check boxes are back as the sheet shows them; the page set-up is stored.
        QCOMPARE(aktiv->Alignment(), vorher);
        // Nothing was stored before, so these are the defaults: four margins of 1134, upright, A4.
        // They also explain the 1134 in the position checks below.
        QCOMPARE(gespeichert(), T("1134;1134;1134;1134;0;|A4"));

        const PdfInhalt inhalt = PdfLesen(pdf);
        QCOMPARE(inhalt.seiten.size(), seiten);
        const QString datum = QDate::currentDate().toString(T("dd.MM.yyyy"));
        // Runs on across the pages. Each "Person" word must carry the next number, so after
        // Person37 only Person38 passes; a lost, repeated or misplaced row fails at once, and the
        // total at the end catches a missing tail.
        int personen = 0;
        for (int s = 1; s <= seiten; ++s) {
            const QStringList w = inhalt.woerterDerSeite(s);
            QVERIFY(w.contains(T("Standard-Tabelle")) && w.contains(T("Mitglieder")));
            QVERIFY(w.contains(datum));
            // The footer or header text has no blank after the colon, so it counts as one word.
            QVERIFY2(w.contains(T("Seite:%1").arg(s)), qPrintable(w.join(' ')));
            QVERIFY(w.contains(T("Aktiv")));
            for (const QString& wort : w) {
                QVERIFY2(!wort.startsWith(T("geheim")) && wort != T("Notiz"), "hidden column printed");
                if (wort.startsWith(T("Person")))
                    QCOMPARE(wort, T("Person%1").arg(++personen));
            }
        }
        QCOMPARE(personen, kZeilen);
        // Title left, date and page right.
        const PdfWort titel = inhalt.suche(T("Standard-Tabelle")).first();
        const PdfWort nummer = inhalt.suche(T("Seite:1")).first();
        // Positions in the PDF use the unit of the margins. The title must start at the left
        // margin, and the page number must end at page width minus 1134, each within 60.
        QVERIFY(std::abs(titel.box.left() - 1134) < 60);
        QVERIFY(std::abs(nummer.box.right() - (inhalt.seiten.first().width() - 1134)) < 60);
        // The ticked box of the first row lies in the middle of the "Aktiv" column.
        const QImage bild = PdfBild(pdf, 1);
        const PdfWort kopf = inhalt.suche(T("Aktiv")).first();
        const PdfWort erste = inhalt.suche(T("Person1")).first();
        double summe = 0;
        int dunkel = 0;
        // Searches the height of the "Person1" line around the middle of the heading. The loop
        // spans 40 pixels to each side, but the condition below accepts less than 400 units, which
        // is under 20 pixels, and so keeps neighbouring columns out.
        for (int x = int(kopf.box.center().x() / 20) - 40; x <= int(kopf.box.center().x() / 20) + 40; ++x)
            for (int y = int(erste.box.top() / 20); y <= int(erste.box.bottom() / 20); ++y)
                if (qGray(bild.pixel(x, y)) < 100 && std::abs(x * 20 - kopf.box.center().x()) < 400) {
                    summe += x * 20;
                    ++dunkel;
                }
        // Guards the division below against zero and demands more than a stray dark dot. The mean
        // x of the dark pixels is then the middle of the box.
        QVERIFY(dunkel > 4);
        QVERIFY2(std::abs(summe / dunkel - kopf.box.center().x()) < 60, qPrintable(QString::number(summe / dunkel)));
    }

    // The demo's customers are wider than an upright page: the print asks for landscape or
    // columns fitted to the page. Fitted, nothing is cut: every drawn piece lies inside its
    // cell, and postcodes, birthdays and headings are drawn whole, not broken.
    void kundenGanzAufPapier_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::newRow("angepasst") << int(vbNo);
        QTest::newRow("Querformat") << int(vbYes);
        QTest::newRow("abgebrochen") << int(vbCancel);
    }
    void kundenGanzAufPapier()
    {
        QFETCH(int, antwort);
        OffeneDatenbank d(T("Datora-Demo.mdb"));
        // The open file is released first, then removed, because QFile::copy does not overwrite an
        // existing file. The global handle is reopened on the copy before the program starts with
        // it.
        gDatenbank->Close();
        QFile::remove(d.pfad);
        QVERIFY(QFile::copy(T(DATORA_TEST_BINARY_DIR "/bin/Demo/Datora-Demo.mdb"), d.pfad));
        gDatenbank = gArbeitsbereich->OpenDatabase(d.pfad);
        d.programmStarten();
        frmTabelle* f = ausDerZentrale<frmTabelle>(T("Standard-Tabelle"), T("Kunden"));
        QVERIFY(f);
        QStringList plz, geburtstage;
        // Values from the first ten customers in number order, which are expected on the painted
        // first page. Empty birthdays are skipped, as they print no date.
        for (auto rs = gDatenbank->OpenRecordset(T("SELECT PLZ, Geburtstag FROM Kunden ORDER BY KundenNr")); !rs->Eof() && plz.size() < 10;
             rs->MoveNext()) {
            plz << rs->GetFields()[0].Value().toString();
            if (!IstNull(rs->GetFields()[1].Value()))
                geburtstage << rs->GetFields()[1].Value().toDate().toString(T("dd.MM.yyyy"));
        }
        Antwortskript s;
        s.erwarte(T("MsgBox"), antwort, T("Die Spalten der Tabelle sind zusammen breiter als die Seite."));
        bool gesehen = false;
        TabellenDruckBeobachten([&](PreviewWindow& v) {
            gesehen = true;
            const PrintDocument& dok = *v.Dokument();
            QCOMPARE(dok.PageSetting(), antwort == vbYes ? 1 : 0);
            // Page 0 is painted into a recorder that keeps each text and rectangle with its
            // position, so cells can be compared without going through a PDF.
            Malprotokoll m(QSizeF(dok.PageWidth(), dok.PageHeight()));
            m.seiteMalen(dok, 0);
            QStringList stuecke;
            for (const GemalterText& g : m.texte) {
                stuecke << g.text.trimmed();
                QRectF zelle;
                // The cell of a text is the smallest rectangle containing a point half a unit
                // inside its left edge at mid height. Larger rectangles around it contain the
                // point too, so the area decides.
                for (const QRectF& r : m.rechtecke)
                    if (r.contains(g.box.topLeft() + QPointF(0.5, g.box.height() / 2))
                        && (zelle.isNull() || r.width() * r.height() < zelle.width() * zelle.height()))
                        zelle = r;
                if (zelle.isNull())
                    continue; // the page header
                QVERIFY2(g.box.right() <= zelle.right() + 1,
                         qPrintable(T("\"%1\" reaches beyond its cell").arg(g.text)));
            }
            // Pieces are compared as a whole after trimming. A postcode broken over two lines
            // would arrive as two pieces and not be found.
            for (const QString& ganz : plz + geburtstage + QStringList{T("KundenNr"), T("PLZ"), T("Geburtstag"), T("Nachname")})
                QVERIFY2(stuecke.contains(ganz), qPrintable(ganz + T(" not drawn whole in: ") + stuecke.mid(0, 60).join(T(" / "))));
            v.Aktion(T("Schliessen"))->trigger();
        });
        f->ActiveBar21_ToolClick(T("DruckenTabelle"));
        TabellenDruckBeobachten({});
        SKRIPT_ERFUELLT(s);
        // Yes and No both lead to a preview; Cancel must end the print before one opens.
        QCOMPARE(gesehen, antwort != vbCancel);
        if (antwort == vbYes)
            QVERIFY2(gespeichert().endsWith(T(";1;|A4")), qPrintable(gespeichert()));
        // Asked again only while the page is upright.
        if (antwort != vbCancel) {
            // Landscape was stored after Yes, so the second print expects no question and the
            // script stays empty. After No the page is still upright, the question returns, and
            // Cancel ends that round.
            Antwortskript wieder;
            if (antwort == vbNo)
                wieder.erwarte(T("MsgBox"), int(vbCancel));
            TabellenDruckBeobachten([](PreviewWindow& v) { v.Aktion(T("Schliessen"))->trigger(); });
            f->ActiveBar21_ToolClick(T("DruckenTabelle"));
            TabellenDruckBeobachten({});
            SKRIPT_ERFUELLT(wieder);
        }
    }

    void seitenaufbauBleibt()
    {
        OffeneDatenbank d;
        mitglieder(d);
        d.programmStarten();
        // Stored before the print so that the preview has to pick it up. The fifth part is the
        // page setting, and the last, "|A5", comes back as the page text.
        SaveSetting(gAnwendungsTitel, T("Settings"), T("TabellenDruckSeitenaufbau"), T("1440;1440;1000;1000;1;|A5"));
        frmTabelle* f = ausDerZentrale<frmTabelle>(T("Standard-Tabelle"), T("Mitglieder"));
        QVERIFY(f);
        drucken([f](const QString& w) { f->ActiveBar21_ToolClick(w); }, [&](PreviewWindow& v) {
            QCOMPARE(v.Dokument()->MarginLeft(), 1440);
            QCOMPARE(v.Dokument()->PageSetting(), 1);
            QCOMPARE(v.Dokument()->PageText(), T("|A5"));
            Antwortskript s;
            // Stands for the user changing the page set-up in the dialog. The new values must
            // replace the stored ones, which is checked after the preview has closed.
            s.erwarte(T("Seitenaufbau"), T("1500;1500;1000;1000;0;|A4"));
            QVERIFY(v.SeiteEinrichten());
        });
        QCOMPARE(gespeichert(), T("1500;1500;1000;1000;0;|A4"));
    }

    void abfragefensterDrucken()
    {
        OffeneDatenbank d;
        mitglieder(d);
        d.programmStarten();
        // No answers are queued, so the query window is expected to open and print without asking
        // anything; checked at the end.
        Antwortskript ruhe;
        frmAbfrage* f = ausDerZentrale<frmAbfrage>(T("Tabellen-Abfrage"), T("AlleMitglieder"));
        QVERIFY(f);
        TDBGrid* g = f->Grid(0);
        // The columns may arrive after the window has opened, so events are processed until both
        // are there or the wait runs out.
        QTRY_VERIFY(g->columns().Count() == 2);
        Column* aktiv = spalte(g, T("Aktiv"));
        const int vorher = aktiv ? aktiv->Alignment() : -1;
        drucken([f](const QString& w) { f->ActiveBar21_ToolClick(w); }, [&](PreviewWindow& v) {
            QCOMPARE(v.window()->windowTitle(), f->windowTitle());
            // Page numbers count from 0 here. The texts come straight from the document, so no PDF
            // is needed.
            const QStringList texte = v.Dokument()->SeitenTexte(0);
            QVERIFY(texte.contains(T("Person1")));
            QVERIFY(texte.contains(T("Name")));
            if (aktiv)
                QCOMPARE(aktiv->Alignment(), 2);
        });
        if (aktiv)
            QCOMPARE(aktiv->Alignment(), vorher);
        SKRIPT_ERFUELLT(ruhe);
    }
};

QTEST_MAIN(TestTabellendruck)
#include "tst_tabellendruck.moc"
