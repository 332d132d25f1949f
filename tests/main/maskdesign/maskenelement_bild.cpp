// Not a test: "Maskenelement" of the designer on an order mask of the demo database, one picture
// each of a combo box and a sub-table element (with their grids filled), a display text and a
// date
// (maskenelement_bild <Grafik folder> <Demo folder> <output folder>).
#include "Dao.h"
#include "Maskendatei.h"
#include "maskdesign/MaskenFelddaten.h"
#include "maskdesign/MaskenGenerator.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Definitionsdateien.h"
#include "startup/Programmzustand.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

// Works like a small session in the designer: it copies the demo folder, writes its own order mask
// into the copy, opens that mask and walks through its four elements. For each one it selects the
// element, queues a zero timer and then clicks the tool "Feld". The timer's steps run while the
// dialog holds up that click; they save the picture and close the dialog, which lets the loop go
// on to the next element. Windows go before the database at the end.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    gGrafikPfad = QString::fromLocal8Bit(argv[1]);
    if (!gGrafikPfad.endsWith(QLatin1Char('/')))
        gGrafikPfad += QLatin1Char('/');
    const QDir demo(QString::fromLocal8Bit(argv[2]));
    const QString ziel = QString::fromLocal8Bit(argv[3]);
    QTemporaryDir ordner;
    // The mask below is written beside these copies, never into the demo folder itself.
    for (const QString& name : demo.entryList(QDir::Files))
        QFile::copy(demo.filePath(name), ordner.filePath(name));
    const QString pfad = ordner.filePath(QStringLiteral("Datora-Demo.mdb"));
    dao::DBEngine engine;
    gDatenbank = engine.Workspaces(0).OpenDatabase(pfad);
    gDatenbankPfad = pfad;
    const QString maske = ordner.filePath(QStringLiteral("Datora-Demo_DATORA_Bestellungen.MSK"));
    QString fehler;
    // Each element is one line, its kind before the colon and its parts separated by semicolons.
    // In the label part the first "|" divides the label from its help text. The order of the four
    // lines must match the picture names further down.
    MaskendateiSpeichern(maske,
                         QStringLiteral("ZT-Maske: Bestellungen\r\nSQL: SELECT * FROM Bestellungen\r\n"
                                        "EingabeCombobox: 0;KundenNr;Kunde:|Wer bestellt hat;1600;150;3000;315;0;Kunde des Auftrags;"
                                        "KundenNr@-1@Zahl@600/Nachname@@Text@1800/Ort@@Text@1400;KundenNr;Nachname;;"
                                        "SELECT KundenNr, Nachname, Ort FROM Kunden\r\n"
                                        "EingabeTabelle: 0;;Positionen;1600;600;7000;2400;0;;BestellNr;BestellNr;"
                                        "SELECT * FROM Bestellpositionen;ArtikelNr;PositionNr/BestellNr;700/700/1400/900;"
                                        "Positionen der Bestellung;1;0;Menge\r\n"
                                        "AnzeigeText: 0;;;1600;3200;3000;315;1;;2;2;3;;0;2;Bitte die Lieferadresse|im Feld Bemerkung angeben;;10,5\r\n"
                                        "EingabeDatum: 0;Bestelldatum;Datum:|Tag der Bestellung;1600;3600;1800;315;0;;4;01.01.2000;31.12.2030;;;1;;;dd.mm.yyyy\r\n"),
                         &fehler);
    frmMain haupt;
    haupt.resize(1280, 860);
    haupt.show();
    frmZentrale::Laden();
    MaskenGenerator* g = MaskenGeneratorOeffnen(QString(), DefinitionsdateiLesen(maske), maske);
    // Handling one event can post others, such as layout and painting, so several rounds are run
    // before the designer is used.
    for (int k = 0; k < 20; ++k)
        QApplication::processEvents();
    g->Form_Activate();
    const char* namen[4] = {"maskenelement_combobox.png", "maskenelement_tabelle.png", "maskenelement_anzeigetext.png",
                            "maskenelement_datum.png"};
    // The second bound keeps the loop inside the element list if fewer than four lines were read
    // as elements.
    for (int i = 0; i < 4 && i < g->ElementAnzahl(); ++i) {
        g->Image1_Click(g->Elemente()[i].ImageIndex);
        const QString datei = ziel + QLatin1Char('/') + QString::fromLatin1(namen[i]);
        // The steps find the dialog only once the click below has shown it, so the timer has to be
        // queued first. The designer is the timer's context: if it is gone, the steps are dropped.
        QTimer::singleShot(0, g, [g, datei] {
            auto* d = g->findChild<MaskenFelddaten*>();
            if (!d)
                return;
            for (int k = 0; k < 10; ++k)
                QApplication::processEvents();
            d->grab().save(datei);
            // Ends the dialog without applying anything, so the mask stays unchanged for the next
            // element.
            d->Command1_Click(0);
        });
        g->ActiveBar21_ToolClick(QStringLiteral("Feld"));
    }
    for (QMdiSubWindow* w : haupt.findChildren<QMdiSubWindow*>())
        delete w;
    gDatenbank->Close();
    gDatenbank.reset();
    return 0;
}
