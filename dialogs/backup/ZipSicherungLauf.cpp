// The backup window: buttons, the backup and restore runs, test, repair, the folder choice and
// the answers to the ZIP layer's events.
#include "ZipSicherung.h"

#include "BrantorAllgemein.h"
#include "C1Tab.h"
#include "Meldungen.h"
#include "Mh3dCheck.h"
#include "Ordner.h"
#include "Ruecksicherung.h"
#include "SicherungGemeinsam.h"
#include "ZTXPButton.h"
#include "ZipFehlertext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>

#include <cmath>
#include <cstdio>

using brantor::PfadMitBackslash;
using datora::zip::ZipLayer;

namespace {
const QString CR = QStringLiteral("\r");

QString inAnfuehrung(const QStringList& namen)
{
    QStringList teile;
    for (const QString& n : namen)
        teile << QLatin1Char('"') + n + QLatin1Char('"');
    return teile.join(u' ');
}
}  // namespace

// Button 0 has two meanings, told apart by its caption alone. laufBeginnen and pruefen set it to
// "Abbruch", and laufBeenden and the end of pruefen set it back, so a changed caption text must be
// changed in all these places.
void ZipSicherung::commaskClick(int index)
{
    switch (index) {
    case 0:
        if (mKnopf[0]->Caption() == u"Abbruch") {
            // Aborting only sets the flag. The loops in sichern and ruecksichern test it between
            // files or folders, and processMessages hands it to the ZIP layer.
            mAbbruch = true;
            nachrichtenZulassen(true);
        } else {
            close();
        }
        break;
    case 1: lauf(); break;
    case 2: pruefen(false); break;
    case 3: pruefen(true); break;
    case 4: ordnerWaehlen(); break;
    default: break;
    }
}

// Keeps the window alive during a run, but handles events at most once every 50 ms unless sofort
// is set. Handlers can run inside this call, so lauf and pruefen test mLaeuft on entry.
void ZipSicherung::nachrichtenZulassen(bool sofort)
{
    if (!sofort && mNachrichtenUhr.isValid() && mNachrichtenUhr.elapsed() < 50)
        return;
    // Restarted before the events are handled, so a nested call from one of their handlers returns
    // at once while the 50 ms last.
    mNachrichtenUhr.start();
    QCoreApplication::processEvents();
}

// The text depends on the current page and on the archive path set in mZip at this moment, so
// ArchivePath must be set before an action whose errors are to be shown.
QString ZipSicherung::fehlertext(int code) const
{
    return ZipFehlertext(ZipFehlertextVariante::ZipSicherung, code, mTab->CurrTab() == 0, mZip.ArchivePath);
}

void ZipSicherung::fehlerMerken(int code, const QString& detail)
{
    // The line breaks of the message are replaced by blanks, because laufBeenden joins the entries
    // with semicolons and shows them one per line in the tooltip.
    QString zeile = QStringLiteral("Nr. %1: %2").arg(code).arg(fehlertext(code).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    if (!detail.isEmpty() && !zeile.contains(detail))
        zeile += QStringLiteral(" (") + detail + u')';
    mFehler << zeile;
}

// ---------------------------------------------------------------------------------------------
// The run

bool ZipSicherung::sicherungsordnerBereit()
{
    if (QFileInfo(mSicherungsLaufwerk).isDir())
        return true;
    // Only the default folder is created without asking. A missing folder of the user's own
    // choice, such as an unplugged drive, leads to the message and the folder dialog.
    if (mSicherungsLaufwerk == StandardSicherungsordner() && QDir().mkpath(mSicherungsLaufwerk))
        return true;
    MsgBox(QStringLiteral("Das Sicherungslaufwerk \"") + mSicherungsLaufwerk + QStringLiteral("\" ist nicht vorhanden.") + CR
               + QStringLiteral("Bitte wählen Sie ein vorhandenes Verzeichnis für die Sicherung aus."),
           vbOKOnly + vbExclamation);
    ordnerWaehlen();
    // Tested again, because the user may have cancelled the dialog and left the missing folder in
    // place.
    return QFileInfo(mSicherungsLaufwerk).isDir();
}

// Puts the window into the running state. It must come before sichern or ruecksichern, since it
// clears the abort flag and the failure list that these fill, and laufBeenden must follow to undo
// it.
void ZipSicherung::laufBeginnen()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mKnopf[0]->setCaption(QStringLiteral("Abbruch"));
    ZipEinstellungenZuruecksetzen();
    mAbbruch = false;
    mFehler.clear();
    mLaeuft = true;
    // With the tab locked the page cannot change during a run. lauf, onError and fehlertext read
    // it again and rely on that.
    mTab->setEnabled(false);
    for (int i = 1; i <= 4; ++i)
        mKnopf[i]->setEnabled(false);
    mStatusText->clear();
    mFortschritt->setValue(0);
    mStatus->show();
    mStatus->repaint();
    nachrichtenZulassen(true);
}

void ZipSicherung::laufBeenden(const QString& art)
{
    // Gives for example "Sicherung beendet mit Fehlern: a; b". An abort and failures can appear
    // together.
    QString text = art + (mAbbruch ? QStringLiteral(" abgebrochen") : QStringLiteral(" beendet"));
    if (!mFehler.isEmpty())
        text += QStringLiteral(" mit Fehlern: ") + mFehler.join(QStringLiteral("; "));
    mStatusText->setText(text);
    mStatusText->setToolTip(mFehler.join(u'\n'));
    mFortschritt->setValue(0);
    mKnopf[0]->setCaption(QStringLiteral("Schließen"));
    mTab->setEnabled(true);
    for (int i = 1; i <= 4; ++i)
        mKnopf[i]->setEnabled(true);
    mLaeuft = false;
    // Override cursors are stacked, so all are removed here, however many were set.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Runs one backup or restore, depending on the page. Everything that can still stop the run
// without a trace, the question or the missing folder, comes before laufBeginnen; after that
// laufBeenden is reached on both paths.
void ZipSicherung::lauf()
{
    if (mLaeuft)
        return;
    if (mTab->CurrTab() == 1) {
        const QString frage = sicherung::RuecksicherungsFrage();
        // Cancel is the default button, so a hasty Enter key does not start overwriting data.
        if (MsgBox(frage, vbOKCancel + vbExclamation + vbDefaultButton2, windowTitle()) != vbOK)
            return;
    } else if (!sicherungsordnerBereit()) {
        return;
    }
    laufBeginnen();
    if (mTab->CurrTab() == 0) {
        sichern();
        laufBeenden(QStringLiteral("Sicherung"));
    } else {
        ruecksichern();
        laufBeenden(QStringLiteral("Rücksicherung"));
    }
}

// The folder of a file by the patterns of the additional set (whole names, case ignored).
QString ZipSicherung::ordnerNachMuster(const QString& datei) const
{
    // The first two patterns are skipped. mMaskenOrdner is read with the same index, so both lists
    // must stay parallel. A match with an empty folder does not end the search; if nothing fits,
    // the empty result makes the caller note the file as a failure.
    for (qsizetype k = 2; k < mMaskenMuster.size(); ++k)
        if (datora::zip::passtZuSpec(datei, {mMaskenMuster[k]}) && !mMaskenOrdner[k].isEmpty())
            return PfadMitBackslash(mMaskenOrdner[k]);
    return QString();
}

void ZipSicherung::sichern()
{
    // The notice appears once per window, and the backup goes on as a single archive.
    if (mDiskAufteilung->Value() == 1 && !mAufteilungGemeldet) {
        mAufteilungGemeldet = true;
        MsgBox(QStringLiteral("Die Aufteilung auf mehrere Disketten wird nicht unterstützt.") + CR
                   + QStringLiteral("Die Sicherung wird als ein Archiv geschrieben."),
               vbOKOnly + vbInformation);
    }
    const bool haupt = mOption1[0]->isChecked();
    mFortschrittNachBytes = false;
    mBytesErledigt = 0;
    mSatzPanelSichern->setEnabled(false);
    mList1->setEnabled(false);
    mSicherungssatzText = QStringLiteral("Sicherungssatz: ") + (haupt ? mHauptsatzName : QStringLiteral("Zusatz"))
                          + QStringLiteral("-Daten");

    mZip.Mode = ZipLayer::Komprimieren;
    mZip.Spanning = false;
    mZip.ArchivePath = ArchivPfad(haupt ? 1 : 2);
    QStringList namen;
    for (int i = 0; i < mList1->count(); ++i)
        if (mList1->item(i)->isSelected())
            namen << mList1->item(i)->text();

    // If the archive cannot be opened, no file is added and only the controls are released below.
    if (mZip.Open() == 0) {
        // One open and one close for all files: each file comes from its own folder.
        bool gesammelt = true;
        for (const QString& name : namen) {
            nachrichtenZulassen();
            if (mAbbruch)
                break;
            // The main set comes from the data folder. The additional set comes from the report
            // folder or, with mZusatzMitSpeicherort, from the folder whose pattern fits the name.
            QString ordner = haupt ? mAktuellesDatenlaufwerk : mReportVerzeichnis;
            if (!haupt && mZusatzMitSpeicherort)
                ordner = ordnerNachMuster(name);
            if (ordner.isEmpty()) {
                mFehler << QStringLiteral("%1: kein Verzeichnis zu dieser Datei, nicht gesichert").arg(name);
                continue;
            }
            const QString pfad = DateiOhneGrossKleinFinden(ordner, name);
            mZip.SourceFolder = ordner;
            // If no file is found on disk, the plain path is still passed on, so the ZIP layer
            // meets the missing file and the loop goes on. ordner must end with a separator here.
            // The entry gets the name shown in the list.
            if (mZip.AddFileAs(pfad.isEmpty() ? ordner + name : pfad, name) != 0)
                gesammelt = false;
        }
        (void)gesammelt;   // a file that could not be added was reported and counted
        // Single failed files do not keep the archive from being closed; only an abort leads to
        // Discard.
        if (mAbbruch)
            mZip.Discard();
        else
            mZip.Close();
    }
    mSatzPanelSichern->setEnabled(true);
    mList1->setEnabled(true);
}

// Works in four steps: collect the selected entries, have the archive checked, take the safety
// copies, then extract once per target folder. Nothing is extracted before the copies are done.
void ZipSicherung::ruecksichern()
{
    ZipEinstellungenZuruecksetzen();
    const bool haupt = mSicherungssatz[1]->isChecked();
    const bool kopie = mBackupKopie->Value() == 1;
    mSatzPanelRueck->setEnabled(false);

    // The chosen entries with the files they replace, in list order.
    struct Datei {
        QString name, ordner, ziel;
        qint64 groesse = 0;
    };
    QList<Datei> dateien;
    QList<sicherung::Rueckdatei> pruefliste;
    for (int i = 0; i < mList2->count(); ++i) {
        QListWidgetItem* e = mList2->item(i);
        if (!e->isSelected())
            continue;
        const QString name = e->text();
        QString ordner = haupt ? mAktuellesDatenlaufwerk : mReportVerzeichnis;
        if (!haupt && mZusatzMitSpeicherort)
            ordner = ordnerNachMuster(brantor::DateinameVonPfad(name));
        if (ordner.isEmpty()) {
            mFehler << QStringLiteral("%1: kein Verzeichnis zu dieser Datei, nicht zurückgesichert").arg(name);
            continue;
        }
        const QString vorhanden = DateiOhneGrossKleinFinden(ordner, brantor::DateinameVonPfad(name));
        // ziel is the file already on disk if one is found, perhaps in other spelling, so that the
        // check and the safety copy deal with the file that would be replaced.
        const Datei d {name, ordner, vorhanden.isEmpty() ? ordner + name : vorhanden, e->data(Qt::UserRole).toLongLong()};
        dateien << d;
        pruefliste << sicherung::Rueckdatei {name, d.ziel};
    }
    mSicherungssatzText = QStringLiteral("Sicherungssatz: ") + (haupt ? mHauptsatzName : QStringLiteral("Zusatz"))
                          + QStringLiteral("-Daten");
    mZip.ArchivePath = ArchivPfad(haupt ? 1 : 2);
    const QString backup = mAktuellesDatenlaufwerk + QStringLiteral("Backup/");

    // The whole archive is checked before the first safety copy is taken.
    QString grund;
    const sicherung::Freigabe freigabe = sicherung::RuecksicherungFreigeben(
        mZip, pruefliste, kopie, backup, windowTitle(), [this](int code) { return fehlertext(code); }, &grund);
    // Without approval nothing is copied or extracted. Only a refusal adds its reason to the
    // failures; setting mAbbruch makes laufBeenden report the run as aborted in either case.
    if (freigabe != sicherung::Freigabe::Ja) {
        if (freigabe == sicherung::Freigabe::Abgelehnt)
            mFehler << grund;
        mAbbruch = true;
        mSatzPanelRueck->setEnabled(true);
        return;
    }

    sicherung::Sicherheitskopien kopien(backup, mKopienBehalten);
    // If the copy run cannot be started, grund keeps the reason and kopienBereit is false. Files
    // that exist are then all skipped below, while files not yet on disk are still restored.
    const bool kopienBereit = !kopie || kopien.beginnen(&grund);
    QStringList ordnerFolge;
    QHash<QString, QStringList> proOrdner;
    mBytesGesamt = 0;
    for (const Datei& d : dateien) {
        if (kopie && QFileInfo(d.ziel).isFile() && !(kopienBereit && kopien.kopieren(d.ziel, &grund))) {
            mFehler << QStringLiteral("%1: Sicherheitskopie nicht erzeugt, die Datei wurde nicht zurückgesichert (%2)")
                           .arg(d.name, grund);
            continue;
        }
        // QHash has no fixed order, so ordnerFolge keeps the folders in the order of the list.
        if (!proOrdner.contains(d.ordner))
            ordnerFolge << d.ordner;
        proOrdner[d.ordner] << d.name;
        // Skipped files do not count, otherwise the bar could not reach 100 percent.
        mBytesGesamt += d.groesse;
    }
    mList2->setEnabled(false);
    // With several folders there are several Extract calls, each with its own percentage, so the
    // progress is then worked out from bytes over all folders.
    mFortschrittNachBytes = ordnerFolge.size() > 1;
    mBytesErledigt = 0;
    for (const QString& ordner : ordnerFolge) {
        if (mAbbruch)
            break;
        mZip.Mode = ZipLayer::Entpacken;
        mZip.ArchivePath = ArchivPfad(haupt ? 1 : 2);
        mZip.TargetFolder = ordner;
        mZip.FileSpec = inAnfuehrung(proOrdner.value(ordner));
        mZip.Extract();
        // Added only after Extract, because statistics adds the bytes of the current call itself.
        // The test of proOrdner leaves out the files skipped above, matching mBytesGesamt.
        for (const Datei& d : dateien)
            if (d.ordner == ordner && proOrdner.value(ordner).contains(d.name))
                mBytesErledigt += d.groesse;
    }
    kopien.abschliessen();
    mSatzPanelRueck->setEnabled(true);
    mList2->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Test and repair

void ZipSicherung::pruefen(bool reparieren)
{
    if (mLaeuft)
        return;
    ZipEinstellungenZuruecksetzen();
    if (reparieren) {
        const QString frage = sicherung::ReparaturFrage();
        if (MsgBox(frage, vbYesNo + vbExclamation + vbDefaultButton2) != vbYes)
            return;
    }
    // The status line stays hidden, as the result is shown in a message box.
    mStatus->hide();
    mKnopf[0]->setCaption(QStringLiteral("Abbruch"));
    for (int i = 1; i <= 4; ++i)
        mKnopf[i]->setEnabled(false);
    mSatzPanelRueck->setEnabled(false);
    mAbbruch = false;
    mLaeuft = true;
    mPruefung = true;
    mFehler.clear();
    mNachrichtenUhr.invalidate();   // the first progress call lets the abort button through

    const QString pfad = ArchivPfad(mSicherungssatz[1]->isChecked() ? 1 : 2);
    mZip.ArchivePath = pfad;
    const int ergebnis = reparieren ? mZip.Repair(pfad, true) : mZip.Test(pfad);
    // Waiting clicks are handled while mLaeuft is still set and the other buttons are locked, so a
    // late abort still counts and no second run can start.
    nachrichtenZulassen(true);
    mLaeuft = false;
    mPruefung = false;

    // An abort counts only if the result is success or the abort code. An error found before it is
    // still reported as an error.
    const bool abgebrochen = mAbbruch && (ergebnis == 0 || ergebnis == datora::zip::AbbruchEntpacken);
    const QString text = sicherung::PruefungsText(reparieren, ergebnis, abgebrochen, ergebnis ? fehlertext(ergebnis) : QString(),
                                                  reparieren ? mZip.repairedOriginal() : QString());

    mKnopf[0]->setCaption(QStringLiteral("Schließen"));
    for (int i = 1; i <= 4; ++i)
        mKnopf[i]->setEnabled(true);
    // Overrides the loop above: the run button needs at least one selected entry.
    mKnopf[1]->setEnabled(mList2->count() > 0 && !mList2->selectedItems().isEmpty());
    MsgBox(text, vbOKOnly);
    mSatzPanelRueck->setEnabled(true);
    // A repaired archive is read again, so that its entries can be restored.
    if (reparieren && ergebnis == 0 && !abgebrochen)
        SicherungssatzClick(mSicherungssatz[1]->isChecked() ? 1 : 2);
}

// ---------------------------------------------------------------------------------------------
// Folder choice

void ZipSicherung::ordnerWaehlen()
{
    const QString ordner = sicherung::SicherungsordnerWaehlen(mSicherungsLaufwerk, this);
    if (ordner.isEmpty())
        return;
    mSicherungsLaufwerk = ordner;
    mSicherungslaufwerkText->setText(mSicherungsLaufwerk);
    // When restoring, the listed entries belong to the previous folder, so the set choice is run
    // again with 0, which is neither the main set (1) nor the additional set (2).
    if (!mSichernFlag)
        SicherungssatzClick(0);
}

// ---------------------------------------------------------------------------------------------
// ZIP events

void ZipSicherung::processStarted()
{
    // When counting bytes over several folders, a reset here would throw the bar back to zero.
    if (!mFortschrittNachBytes)
        mFortschritt->setValue(0);
}

void ZipSicherung::fileStartedCompressing(const QString& name)
{
    mStatusText->setText(name + QStringLiteral(" wird komprimiert..."));
    nachrichtenZulassen();
}

void ZipSicherung::fileCompressed(const QString&, qint64, qint64)
{
    mStatusText->setText(QStringLiteral("Zip-Archiv wird aktualisiert..."));
    nachrichtenZulassen();
}

void ZipSicherung::fileStartedDecompressing(const QString& name)
{
    mStatusText->setText(name + QStringLiteral(" wird entpackt..."));
    nachrichtenZulassen();
}

void ZipSicherung::fileDecompressed(const QString&)
{
    mStatusText->setText(QStringLiteral("Zip-Archiv wird entpackt..."));
    nachrichtenZulassen();
}

void ZipSicherung::fileInfo(const datora::zip::ZipEintrag& eintrag)
{
    // Entries that may not be written are left out of the list and so cannot be selected for
    // restoring. They are counted, and the first name is kept.
    if (!eintrag.zulaessig) {
        if (mUnzulaessige++ == 0)
            mUnzulaessigerName = eintrag.name;
        return;
    }
    // Stops the list's signals while entries are added, so its handlers do not run for each one.
    const QSignalBlocker sperre(mList2);
    auto* e = new QListWidgetItem(eintrag.name, mList2);
    e->setData(EintragAnzeige::GroesseRolle, eintrag.groesse);
    e->setData(EintragAnzeige::ZeitRolle, eintrag.zeit);
}

void ZipSicherung::statistics(double percent, qint64 bytesDone)
{
    double wert = percent;
    if (mFortschrittNachBytes) {
        if (mBytesGesamt <= 0)
            return;
        // Example: folders of 300 and 100 bytes, the first done and 50 bytes of the second
        // unpacked, give (300 + 50) / 400, so 87.5 percent, shown as 88.
        wert = double(mBytesErledigt + bytesDone) / double(mBytesGesamt) * 100.0;
    }
    mFortschritt->setValue(int(std::lround(qBound(0.0, wert, 100.0))));
    nachrichtenZulassen();
}

void ZipSicherung::processMessages(bool& cancel)
{
    // Events come first, so that a click on the abort button handled here takes effect in the same
    // call.
    nachrichtenZulassen();
    cancel = mAbbruch;
}

// Notes an error and asks whether to stop. The order of the tests matters: an abort by the user
// and errors during test or repair leave no entry, while another error after an abort is noted
// without a question.
void ZipSicherung::onError(int code)
{
    const bool abbruchCode = code == datora::zip::AbbruchKomprimieren || code == datora::zip::AbbruchEntpacken;
    if (mAbbruch && abbruchCode)
        return;   // the user's own abort
    if (mPruefung)
        return;   // test and repair report their result themselves
    // The wait cursor is taken away for the question below.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    fehlerMerken(code, mZip.lastErrorDetail());
    if (mAbbruch)
        return;
    const QString frage = QStringLiteral("Ein Fehler ist bei der ") + (mTab->CurrTab() == 1 ? QStringLiteral("Rück-") : QString())
                          + QStringLiteral("Sicherung aufgetreten!") + CR + CR + QStringLiteral("Nr: ") + QString::number(code)
                          + CR + fehlertext(code) + CR + CR + QStringLiteral("Soll die Aktion abgebrochen werden?");
    // Yes sets the same flag as the abort button; No lets the run go on with the error noted.
    mAbbruch = MsgBox(frage, vbYesNo + vbQuestion) == vbYes;
    // The wait cursor returns only during a run, because only laufBeenden would remove it again.
    if (mLaeuft)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}
