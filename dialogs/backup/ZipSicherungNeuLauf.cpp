// The backup window with the append option: buttons, the backup and restore runs, test, repair,
// the folder choice and the answers to the ZIP layer's events.
#include "ZipSicherungNeu.h"

#include "BrantorAllgemein.h"
#include "Meldungen.h"
#include "Mh3dCheck.h"
#include "Ordner.h"
#include "Ruecksicherung.h"
#include "SicherungGemeinsam.h"
#include "TDBGrid.h"
#include "ZTXPButton.h"
#include "ZipFehlertext.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>

#include <cmath>

using datora::zip::ZipLayer;
using namespace sicherung;

namespace {
const QString CR = QStringLiteral("\r");

bool gewaehlt(const XArrayDB& l, int r)
{
    const QVariant v = l.Value(r, spAktion);
    return v.isValid() && !v.isNull() && v.toBool();
}
}  // namespace

// While a run is going, this handler can be entered again, because nachrichtenZulassen processes
// events in the middle of it. Button 0 then only sets mAbbruch, which the file loops and
// processMessages read; the other buttons do nothing, so no second run can start inside the first.
void ZipSicherungNeu::commaskClick(int index)
{
    if (mLaeuft) {
        if (index == 0)
            mAbbruch = true;
        return;
    }
    switch (index) {
    case 0: close(); break;
    case 1:
        if (!mKnopf[1]->Enabled())
            break;
        if (mSichern)
            sichern();
        else
            ruecksichern();
        break;
    case 2: pruefen(false); break;
    case 3: pruefen(true); break;
    case 4: ordnerWaehlen(); break;
    default: break;
    }
}

// Keeps the window painting and the abort button alive during a run, at most once per 50 ms unless
// sofort is set, so that frequent ZIP events do not slow the work. Clicks are handled inside this
// call: mAbbruch may differ afterwards, and callers have to test it again.
void ZipSicherungNeu::nachrichtenZulassen(bool sofort)
{
    if (!sofort && mNachrichtenUhr.isValid() && mNachrichtenUhr.elapsed() < 50)
        return;
    mNachrichtenUhr.start();
    QCoreApplication::processEvents();
}

QString ZipSicherungNeu::fehlertext(int code) const
{
    return ZipFehlertext(ZipFehlertextVariante::ZipSicherungNeu, code, mSichern, mZip.ArchivePath);
}

void ZipSicherungNeu::fehlerZeile(const QString& zeile)
{
    mFehler << zeile;
}

// Each failure takes one line in mFehler, so CR LF pairs inside the error text become spaces. The
// detail is added in brackets only when the line does not contain it yet.
void ZipSicherungNeu::fehlerMerken(int code, const QString& detail)
{
    QString zeile = QStringLiteral("Nr. %1: %2").arg(code).arg(fehlertext(code).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    if (!detail.isEmpty() && !zeile.contains(detail))
        zeile += QStringLiteral(" (") + detail + u')';
    mFehler << zeile;
}

QString ZipSicherungNeu::fehlerListe() const
{
    QStringList l;
    for (const QString& f : mFehler)
        l << QStringLiteral("- ") + f;
    return l.join(CR);
}

// NaN and infinity are dropped because std::lround has no defined result for them. The rest is
// limited to 0 to 100 and rounded, and a value is shown and recorded only when it exceeds the last
// one: after 41.6 has set 42, a report of 42.3 changes nothing, and 43.5 moves on to 44.
void ZipSicherungNeu::fortschrittSetzen(double prozent)
{
    if (!std::isfinite(prozent))
        return;
    const int wert = int(std::lround(qBound(0.0, prozent, 100.0)));
    if (wert <= mFortschrittsWert)
        return;   // never backwards within a run
    mFortschrittsWert = wert;
    mFortschrittsWerte << wert;
    mFortschritt->setValue(wert);
}

// Opens the bracket that laufBeenden closes. With mBereit false, ordnerWaehlen and fileInfo return
// at once; with mLaeuft true, commaskClick accepts only the abort, for which button 0 stays
// enabled. Every path after this call has to reach laufBeenden, or the window stays locked.
void ZipSicherungNeu::laufBeginnen()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ZipEinstellungenZuruecksetzen();
    mAbbruch = false;
    mFehler.clear();
    mFortschrittsWert = 0;
    mFortschrittsWerte.clear();
    mBytesVerarbeitet = 0;
    mKomprimierteBytes = 0;
    mHilfe->setText(QStringLiteral("Aktion wird durchgeführt. Abbruch per <ESC>. Bitte warten..."));
    mBereit = false;
    mLaeuft = true;
    for (int i : {1, 2, 3, 4, 5, 6})
        mPanel[i]->setEnabled(false);
    mGrid->setEnabled(false);
    for (int i = 1; i <= 4; ++i)
        mKnopf[i]->setEnabled(false);
    mStatusText->setPalette(QPalette());
    mFortschritt->setValue(0);
    mFortschritt->show();
    mStatus->show();
    mNachrichtenUhr.invalidate();
    nachrichtenZulassen(true);
}

// This also clears mAbbruch, so a caller that still needs to know about an abort has to copy the
// flag first. mFehler is kept until the next laufBeginnen and can still be reported afterwards.
void ZipSicherungNeu::laufBeenden()
{
    // Override cursors form a stack, so it is emptied completely instead of popped once.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    mFortschritt->setValue(0);
    for (int i : {1, 2, 3, 4, 5, 6})
        mPanel[i]->setEnabled(true);
    mGrid->setEnabled(true);
    mKnopf[4]->setEnabled(true);
    mKnopf[2]->setEnabled(!mSichern && archivVorhanden());
    mKnopf[3]->setEnabled(!mSichern && archivVorhanden());
    mLaeuft = false;
    mAbbruch = false;
    mBereit = true;
    mHilfe->clear();
}

// A missing standard folder is created without asking, parents included. For another folder, or
// when creating fails, the user is told and may choose a new one. The folder is then checked
// again, since a cancelled choice leaves the old path and must give false.
bool ZipSicherungNeu::sicherungsordnerBereit()
{
    if (QFileInfo(mSicherungslaufwerk).isDir())
        return true;
    if (mSicherungslaufwerk == StandardSicherungsordner() && QDir().mkpath(mSicherungslaufwerk))
        return true;
    MsgBox(QStringLiteral("Das Sicherungslaufwerk \"") + mSicherungslaufwerk + QStringLiteral("\" ist nicht vorhanden.") + CR
               + QStringLiteral("Bitte wählen Sie ein vorhandenes Verzeichnis für die Sicherung aus."),
           vbOKOnly + vbExclamation, mTitel);
    ordnerWaehlen();
    return QFileInfo(mSicherungslaufwerk).isDir();
}

// ---------------------------------------------------------------------------------------------
// Backup

void ZipSicherungNeu::sichern()
{
    // Two chosen files of one name from different folders would overwrite each other in the
    // archive: the run is refused before anything is written.
    const QStringList doppelt = DoppelteNamen(mDateiliste);
    if (!doppelt.isEmpty()) {
        MsgBox(QStringLiteral("Die Sicherung wird nicht durchgeführt: Dateien gleichen Namens aus verschiedenen") + CR
                   + QStringLiteral("Speicherorten würden sich im Sicherungssatz gegenseitig überschreiben:") + CR + CR
                   + doppelt.join(CR) + CR + CR
                   + QStringLiteral("Bitte wählen Sie je Dateiname nur eine dieser Dateien aus."),
               vbOKOnly + vbExclamation, mTitel);
        return;
    }
    if (!sicherungsordnerBereit())
        return;
    // Formed only after sicherungsordnerBereit, which may have changed mSicherungslaufwerk. The
    // two parts are joined as they stand, so the folder has to end in a separator.
    const QString archivName = ZipDateinameErmitteln();
    const QString archiv = mSicherungslaufwerk + archivName;
    laufBeginnen();
    bool anfuegen = mDateiGleich[1]->isChecked();
    QStringList vorhanden;
    if (anfuegen && QFileInfo(archiv).isFile()) {
        int code = 0;
        mZip.ArchivePath = archiv;
        vorhanden = mZip.EntryNames(&code);
        if (code != 0) {
            // An archive that cannot be read is not appended to blindly.
            fehlerMerken(code, archivName);
            // Counts as an abort so that Open and the file loop are skipped; the recorded failure
            // then leads to the message that the archive is unchanged.
            mAbbruch = true;
        }
    }
    mStatusText->setText(QStringLiteral("Datensicherung..."));

    // name is the file on disk and eintrag its name in the archive; they differ for an appended
    // copy. The check after closing looks for eintrag, while Sicherungsstand records name.
    struct Datei {
        QString ordner, name, eintrag;
    };
    QList<Datei> dateien;
    const QDateTime jetzt = QDateTime::currentDateTime();
    if (!mAbbruch) {
        ZipEinstellungenZuruecksetzen();
        mZip.Mode = ZipLayer::Komprimieren;
        mZip.ArchivePath = archiv;
        if (mZip.Open() != 0)
            mAbbruch = true;   // reported by the error event
    }
    // Folder by folder, each file straight from its place; an appended version goes into the
    // archive under its copy name, no copy is made on disk.
    for (const QString& ordner : mOrdnerliste) {
        // The whole list is walked once per folder, so mOrdnerliste has to name each folder
        // exactly once: a missing one leaves its files out, a repeated one adds them twice.
        // mAbbruch is in the loop condition because events can set it during any file.
        for (int r = 0; r <= mDateiliste.UpperBound(1) && !mAbbruch; ++r) {
            if (!gewaehlt(mDateiliste, r) || mDateiliste.Value(r, spSpeicherort).toString() != ordner)
                continue;
            const QString name = mDateiliste.Value(r, spDatei).toString();
            // vorhanden holds the names read from the archive plus those added so far, so that
            // AnfuegeName sees the names already taken. Only an entry whose name was changed is
            // added with jetzt.
            const QString eintrag = anfuegen ? AnfuegeName(name, vorhanden) : name;
            mZip.SourceFolder = ordner;
            const int code = eintrag == name ? mZip.AddFileAs(ordner + name, name)
                                             : mZip.AddFileAs(ordner + name, eintrag, jetzt);
            // A file that failed enters neither list. The loop still goes on with the next one
            // unless mAbbruch has been set, for example by the answer in onError.
            if (code == 0) {
                vorhanden << eintrag;
                dateien.append({ordner, name, eintrag});
            }
            nachrichtenZulassen();
        }
        if (mAbbruch)
            break;
    }
    // Turns true only when Close returns 0. The recording of saved files and the wording of the
    // final message depend on it.
    bool geschrieben = false;
    if (mZip.isOpen()) {
        if (mAbbruch) {
            mZip.Discard();
        } else {
            nachrichtenZulassen(true);
            geschrieben = mZip.Close() == 0;
        }
    }
    // A file counts as saved only when the closed archive holds it.
    if (geschrieben && mArchivKennung->Value() == 1) {
        // The files found in the archive are grouped by folder, because a Sicherungsstand belongs
        // to one folder and merken takes all its names in one call.
        const QStringList imArchiv = mZip.EntryNames();
        QHash<QString, QStringList> proOrdner;
        for (const Datei& d : dateien)
            if (imArchiv.contains(d.eintrag))
                proOrdner[d.ordner] << d.name;
        for (auto it = proOrdner.cbegin(); it != proOrdner.cend(); ++it)
            if (!Sicherungsstand(it.key()).merken(it.value()))
                fehlerZeile(QStringLiteral("Der Sicherungsstand von \"%1\" konnte nicht gespeichert werden").arg(it.key()));
    }

    const bool abgebrochen = mAbbruch;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // Failures outrank an abort: "Aktion abgebrochen" appears only when nothing was recorded. The
    // last branch can use the totals of the selection because it is reached only without failures
    // and without an abort.
    QString status;
    if (abgebrochen && mFehler.isEmpty())
        status = QStringLiteral("Aktion abgebrochen");
    else if (!mFehler.isEmpty())
        status = QStringLiteral("Die Sicherung wurde mit Fehlern beendet.");
    else
        status = QString::number(mGewaehlteDateien) + QStringLiteral(" Dateien mit ") + groesse(mGewaehlteBytes)
                 + QStringLiteral(" Bytes wurden komprimiert zu ") + groesse(mKomprimierteBytes) + QStringLiteral(" Bytes")
                 + u'\n' + QStringLiteral("Gesamt-Archivgröße [") + archivName + QStringLiteral("] : ")
                 + groesse(double(QFileInfo(archiv).size())) + QStringLiteral(" Bytes");
    mStatusText->setText(status);
    nachrichtenZulassen(true);
    laufBeenden();
    if (!mFehler.isEmpty())
        MsgBox(QStringLiteral("Die Sicherung wurde ") + (geschrieben ? QString() : QStringLiteral("abgebrochen und "))
                   + QStringLiteral("mit Fehlern beendet:") + CR + CR + fehlerListe()
                   + (geschrieben ? QString() : CR + CR + QStringLiteral("Der Sicherungssatz blieb unverändert.")),
               vbOKOnly + vbExclamation, mTitel);
    const QString behalten = mStatusText->text();
    SicherungssatzClick(SicherungssatzNummer());
    mStatusText->setText(behalten);
    mStatus->show();
    mKnopf[0]->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Restore

void ZipSicherungNeu::ruecksichern()
{
    // Cancel is the default button, so a hasty Enter does not overwrite data. The work then goes
    // in three stages: collect the chosen rows with their targets, have the whole list approved,
    // then copy and extract file by file.
    if (MsgBox(RuecksicherungsFrage(), vbOKCancel + vbExclamation + vbDefaultButton2, mTitel) != vbOK)
        return;
    const QString archiv = mSicherungslaufwerk + ZipDateinameErmitteln();
    laufBeginnen();
    const bool kopie = mDiskAufteilung->Value() == 1;
    const QString backup = brantor::PfadMitBackslash(mAktuellesDatenlaufwerk) + QStringLiteral("Backup/");

    // The chosen rows with the files they replace, in list order.
    struct Datei {
        int zeile = 0;
        QString eintrag, ordner, ziel;
        bool vorhanden = false;
    };
    QList<Datei> dateien;
    QList<Rueckdatei> pruefliste;
    for (int r = 0; r <= mDateiliste.UpperBound(1); ++r) {
        if (!gewaehlt(mDateiliste, r))
            continue;
        const QString eintrag = mDateiliste.Value(r, spDatei).toString();
        const QString ordner = mDateiliste.Value(r, spSpeicherort).toString();
        // fileInfo leaves the folder empty when no pattern fits the entry. Such a file has no
        // target, so it is reported and the others go on.
        if (ordner.isEmpty()) {
            fehlerZeile(QStringLiteral("%1: kein Speicherort zu dieser Datei, nicht zurückgesichert").arg(eintrag));
            continue;
        }
        const QString name = OriginalName(eintrag);
        // The file keeps the spelling it has on disk.
        const QString vorhanden = DateiOhneGrossKleinFinden(ordner, name);
        // eintrag remains the key into the archive, ziel is the path on disk. If the name is
        // Haupt.mdb and the folder holds HAUPT.MDB, ziel names the latter; otherwise a
        // case-sensitive file system would get a second file beside it.
        dateien.append({r, eintrag, ordner, vorhanden.isEmpty() ? ordner + name : vorhanden, !vorhanden.isEmpty()});
        pruefliste.append({eintrag, dateien.last().ziel});
    }

    // The whole archive is checked before the first safety copy is taken.
    mZip.ArchivePath = archiv;
    QString grund;
    // Anything but Ja stops the restore: dateien is emptied, so neither the safety copies nor the
    // loop below start. Only a refusal adds a line with its reason; another answer ends as a plain
    // abort.
    const Freigabe freigabe = RuecksicherungFreigeben(mZip, pruefliste, kopie, backup, mTitel,
                                                      [this](int code) { return fehlertext(code); }, &grund);
    if (freigabe != Freigabe::Ja) {
        if (freigabe == Freigabe::Abgelehnt)
            fehlerZeile(grund);
        mAbbruch = true;
        dateien.clear();
    }
    Sicherheitskopien kopien(backup, mKopienBehalten);
    // True also when no copy is needed. If the Backup folder cannot be prepared, the run continues
    // with a limited effect: files that exist on disk are skipped below, and files with no
    // predecessor are still restored.
    const bool kopienBereit = dateien.isEmpty() || !kopie || kopien.beginnen(&grund);
    if (!kopienBereit)
        MsgBox(QStringLiteral("Fehler beim Erzeugen des \\Backup-Verzeichnisses!") + CR + QStringLiteral("Beschreibung: ") + grund,
               vbOKOnly, mTitel);
    mStatusText->setText(QStringLiteral("Rücksicherung..."));

    for (const Datei& d : std::as_const(dateien)) {
        if (mAbbruch)
            break;
        // With the option set, no existing file is replaced without its safety copy. kopienBereit
        // is tested first so that kopieren is not called after a failed beginnen; the folder error
        // is not shown again for each file.
        if (kopie && d.vorhanden && !(kopienBereit && kopien.kopieren(d.ziel, &grund))) {
            if (kopienBereit)
                MsgBox(QStringLiteral("Fehler beim Umkopieren in das \\Backup-Verzeichnis!") + CR + QStringLiteral("Datei: ")
                           + QFileInfo(d.ziel).fileName() + QStringLiteral(" Beschreibung: ") + grund,
                       vbOKOnly, mTitel);
            fehlerZeile(QStringLiteral("%1: Sicherungskopie nicht erzeugt, die Datei wurde nicht zurückgesichert")
                            .arg(QFileInfo(d.ziel).fileName()));
            continue;
        }
        // The entry is written to a temporary file beside the target and renamed over it.
        ZipEinstellungenZuruecksetzen();
        mZip.ArchivePath = archiv;
        mZip.Mode = ZipLayer::Entpacken;
        mZip.TargetFolder = d.ordner;
        const int code = mZip.ExtractEntryTo(d.eintrag, d.ziel);
        if (code == 0 && mArchivKennung->Value() == 1)
            Sicherungsstand(d.ordner).merken({QFileInfo(d.ziel).fileName()});
        // Added only after the file is through, because statistics adds the bytes of the file in
        // progress to this sum.
        mBytesVerarbeitet += mDateiliste.Value(d.zeile, spGroesse).toLongLong();
        nachrichtenZulassen();
    }
    kopien.abschliessen();

    const bool abgebrochen = mAbbruch;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    mStatusText->setText(abgebrochen ? QStringLiteral("Aktion abgebrochen")
                                     : QString::number(mGewaehlteDateien) + QStringLiteral(" Dateien mit ") + groesse(mGewaehlteBytes)
                                           + QStringLiteral(" Bytes wurden bearbeitet/entpackt"));
    mFortschritt->setValue(0);
    nachrichtenZulassen(true);
    QString text = QStringLiteral("Die Rücksicherung wurde ");
    if (!mFehler.isEmpty())
        text += (abgebrochen ? QStringLiteral("abgebrochen und ") : QString()) + QStringLiteral("mit Fehlern beendet:") + CR + CR
                + fehlerListe() + CR + CR;
    else
        text += (abgebrochen ? QStringLiteral("nicht ") : QString()) + QStringLiteral("ordnungsgemäß beendet.") + CR + CR;
    if (mMandantNrAnzeigen)
        text += QStringLiteral("Falls Sie Mandantendaten zurückgesichert haben sollten, beachten Sie bitte,") + CR
                + QStringLiteral("dass die aktive Mandanten-Datenbank eventuell durch einen Mandanten-Wechsel") + CR
                + QStringLiteral("aktiviert werden muss.");
    else
        text += QStringLiteral("Falls Sie eine Haupt-Datenbank zurückgesichert haben sollten, beachten Sie bitte,") + CR
                + QStringLiteral("dass diese eventuell durch Datei / Öffnen aktiviert werden muss.");
    text += CR + CR + QStringLiteral("Die Einstellung für den Sicherungssatz wird für eventuelle weitere Aktionen") + CR
            + QStringLiteral("jetzt wieder zurückgestellt.");
    MsgBox(text, vbOKOnly, mTitel);
    // Read before laufBeenden and SicherungssatzClick, which may change the label; the result is
    // then placed above the text found after the reset to satzKeiner.
    const QString behalten = mStatusText->text();
    laufBeenden();
    SicherungssatzClick(satzKeiner);
    mStatusText->setText(behalten + u'\n' + mStatusText->text());
    mKnopf[0]->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Test and repair

void ZipSicherungNeu::pruefen(bool reparieren)
{
    if (reparieren && MsgBox(ReparaturFrage(), vbYesNo + vbExclamation + vbDefaultButton2, mTitel) != vbYes)
        return;
    const QString archiv = mSicherungslaufwerk + ZipDateinameErmitteln();
    laufBeginnen();
    mStatus->hide();
    // Makes onError return without recording or asking, so the return value of Repair or Test
    // alone carries the result.
    mPruefung = true;
    mZip.ArchivePath = archiv;
    const int ergebnis = reparieren ? mZip.Repair(archiv, true) : mZip.Test(archiv);
    nachrichtenZulassen(true);
    mPruefung = false;
    // An abort counts only when the call returned 0 or the abort code. With another code the
    // archive error is the more important result and is reported even if the user also asked for
    // an abort.
    const bool abgebrochen = mAbbruch && (ergebnis == 0 || ergebnis == datora::zip::AbbruchEntpacken);
    const QString text = PruefungsText(reparieren, ergebnis, abgebrochen, ergebnis ? fehlertext(ergebnis) : QString(),
                                       reparieren ? mZip.repairedOriginal() : QString());
    ZipEinstellungenZuruecksetzen();
    laufBeenden();
    MsgBox(text, vbOKOnly, mTitel);
    // A repaired archive is read again, so that its entries can be restored.
    if (reparieren && ergebnis == 0 && !abgebrochen)
        SicherungssatzClick(SicherungssatzNummer());
    mKnopf[0]->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Folder choice

void ZipSicherungNeu::ordnerWaehlen()
{
    if (!mBereit)
        return;
    const QString ordner = SicherungsordnerWaehlen(mSicherungslaufwerk, this);
    if (ordner.isEmpty())
        return;
    mSicherungslaufwerk = ordner;
    mLaufwerkText->setText(mSicherungslaufwerk);
    // In restore mode the listed entries belong to an archive in the old folder, so the choice of
    // set is cleared. A backup lists files on disk, which do not depend on the target folder.
    if (!mSichern)
        SicherungssatzClick(satzKeiner);
}

// ---------------------------------------------------------------------------------------------
// ZIP events

void ZipSicherungNeu::fileStartedCompressing(const QString& name)
{
    mStatusText->setText(name + QStringLiteral(" wird komprimiert..."));
    nachrichtenZulassen();
}

void ZipSicherungNeu::fileCompressed(const QString&, qint64 size, qint64 compressedSize)
{
    mStatusText->setText(QStringLiteral("Zip-Archiv (Sicherungssatz) wird aktualisiert..."));
    mBytesVerarbeitet += size;
    mKomprimierteBytes += double(compressedSize);
    nachrichtenZulassen();
}

void ZipSicherungNeu::fileStartedDecompressing(const QString& name)
{
    mStatusText->setText(name + QStringLiteral(" wird entpackt..."));
    nachrichtenZulassen();
}

void ZipSicherungNeu::fileDecompressed(const QString&)
{
    mStatusText->setText(QStringLiteral("Zip-Archiv (Sicherungssatz) wird entpackt..."));
    nachrichtenZulassen();
}

void ZipSicherungNeu::fileInfo(const datora::zip::ZipEintrag& eintrag)
{
    // mBereit is false during a run, so events raised then add no rows.
    if (!mBereit || mSichern)
        return;
    // Entries that may not be written do not reach the list and so cannot be chosen for a restore.
    // They are counted, and the name of the first is kept.
    if (!eintrag.zulaessig) {
        if (mUnzulaessige++ == 0)
            mUnzulaessigerName = eintrag.name;
        return;
    }
    const int r = mDateiliste.AppendRow();
    mDateiliste.setValue(r, spAktion, false);
    mDateiliste.setValue(r, spDatei, eintrag.name);
    // Kept to the second (shown to the minute), so that versions of one minute stay apart.
    mDateiliste.setValue(r, spVom, eintrag.zeit);
    mDateiliste.setValue(r, spGroesse, eintrag.groesse);
    const int m = MusterFuerEintrag(mEintraege, eintrag.name);
    if (m >= 0) {
        const Dateimuster& d = mEintraege.muster[m];
        mDateiliste.setValue(r, spArt, ArtText(d.art, d.nummer, OriginalName(eintrag.name)));
        mDateiliste.setValue(r, spSpeicherort, d.ordner);
        mDateiliste.setValue(r, spEintrag, d.nummer);
    }
}

// A backup takes the percentage as reported. A restore extracts each entry with a call of its own,
// so the share is worked out over the whole selection: with 200 bytes chosen, 50 finished and 25
// done in the current file, 75 / 200 gives 37.5 and shows 38. With no bytes chosen the division is
// left out.
void ZipSicherungNeu::statistics(double percent, qint64 bytesDone)
{
    if (mSichern) {
        fortschrittSetzen(percent);
    } else if (mGewaehlteBytes > 0) {
        fortschrittSetzen(double(mBytesVerarbeitet + bytesDone) / mGewaehlteBytes * 100.0);
    }
    nachrichtenZulassen();
}

// Pending clicks are handled first, so an abort made just now is already passed to the ZIP layer.
void ZipSicherungNeu::processMessages(bool& cancel)
{
    nachrichtenZulassen();
    cancel = mAbbruch;
}

// No question is asked for the abort code that follows the user's own abort, for errors during
// test or repair, or for errors after an abort or outside a run; only the last group is still
// recorded. Other errors are recorded and then put to the user, whose No lets the run go on.
void ZipSicherungNeu::onError(int code)
{
    const bool abbruchCode = code == datora::zip::AbbruchKomprimieren || code == datora::zip::AbbruchEntpacken;
    if (mAbbruch && abbruchCode)
        return;   // the user's own abort
    if (mPruefung)
        return;   // test and repair report their result themselves
    fehlerMerken(code, mZip.lastErrorDetail());
    if (mAbbruch || !mLaeuft)
        return;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    const QString frage = QStringLiteral("Ein Fehler ist bei der ") + (mSichern ? QString() : QStringLiteral("Rück-"))
                          + QStringLiteral("Sicherung aufgetreten!") + CR + CR + QStringLiteral("Nr: ") + QString::number(code)
                          + CR + fehlertext(code) + CR + CR + QStringLiteral("Soll die Aktion abgebrochen werden?");
    mAbbruch = MsgBox(frage, vbYesNo + vbQuestion, mTitel) == vbYes;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
