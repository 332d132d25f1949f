#pragma once
// The backup and restore window: one window for both directions (the caller's flag picks the
// page "Sicherung" or "Rücksicherung"). The user picks a backup set, sees and changes the
// file selection, chooses the backup folder and starts the run; on the restore page an archive
// is listed, tested, repaired and restored, optionally keeping safety copies of the replaced
// files in a folder of the run under "Backup" beside the data.
#include "Sichern.h"
#include "Sicherungsfenster.h"
#include "ZipLayer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

class C1Tab;
class Mh3dCheck;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class ZTXPButton;

class ZipSicherung : public Sicherungsfenster, private datora::zip::ZipListener {
    Q_OBJECT
public:
    explicit ZipSicherung(QWidget* parent = nullptr);
    ~ZipSicherung() override;

    // The whole context in one assignment, before the window is shown.
    void SicherungOptionen(const SichernArgumente& argumente, bool mandantNrAnzeigen, bool variableFontGroesse,
                           const QString& mandantMaske);

    // The default backup folder (~/DatoraSicherung/).
    static QString StandardSicherungsordner();

    // Controls, for the tests and the help line.
    C1Tab* TabOne1() const { return mTab; }
    QListWidget* List1() const { return mList1; }
    QListWidget* List2() const { return mList2; }
    QRadioButton* Option1(int i) const { return mOption1[i]; }
    QRadioButton* Sicherungssatz(int i) const { return mSicherungssatz[i]; }
    QRadioButton* MandantAuswahl(int i) const { return mMandantAuswahl[i]; }
    QSpinBox* MandantenNr(int i) const { return mMandantenNr[i]; }
    Mh3dCheck* DiskAufteilung() const { return mDiskAufteilung; }
    Mh3dCheck* BackupKopie() const { return mBackupKopie; }
    QLabel* ByteAnzahl() const { return mByteAnzahl; }
    QLabel* SicherungsInfo() const { return mSicherungsInfo; }
    QLabel* StatusAnzeige() const { return mStatusText; }
    QProgressBar* Fortschritt() const { return mFortschritt; }
    QLabel* Sicherungslaufwerk() const { return mSicherungslaufwerkText; }
    QLabel* C1Hilfe() const { return mHilfe; }
    ZTXPButton* commask(int i) const { return mKnopf[i]; }
    bool laeuft() const { return mLaeuft; }
    QString sicherungsLaufwerk() const { return mSicherungsLaufwerk; }
    qint64 bytesGesamt() const { return mBytesGesamt; }
    // The failures of the last run, one line each.
    QStringList letzteFehler() const { return mFehler; }
    // Archive path of a set: 1 main set, 2 additional set.
    QString ArchivPfad(int satz) const;

    // The handlers of the controls (the tests call them as the controls do).
    void Option1Click(int index);
    void SicherungssatzClick(int index);
    void MandantAuswahlClick(int index);
    void MandantenNrChange(int index);
    void commaskClick(int index);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    // set-up
    void aufbauen();
    void laden();
    void ersteAktivierung();
    void entladen() override;
    void hilfetexteSetzen();
    // sets and lists
    void ListeMarkieren(QListWidget* liste, bool status);
    void MandantInListeMarkieren(QListWidget* liste, int feld);
    void ByteAnzahlAnzeigen();
    void ZipEinstellungenZuruecksetzen();
    void list1Geklickt();
    void list2Geklickt();
    void dateienAufnehmen(const QString& ordner, const QString& muster, const QString& ausser, bool mitOrdner);
    bool istHauptsatz() const;
    QString ordnerNachMuster(const QString& datei) const;
    // runs
    void lauf();
    void sichern();
    void ruecksichern();
    void pruefen(bool reparieren);
    void ordnerWaehlen();
    bool sicherungsordnerBereit();
    void laufBeginnen();
    void laufBeenden(const QString& art);
    void fehlerMerken(int code, const QString& detail);
    QString fehlertext(int code) const;
    void nachrichtenZulassen(bool sofort = false);
    void resteEntfernen();
    // ZIP events
    void processStarted() override;
    void fileStartedCompressing(const QString& name) override;
    void fileCompressed(const QString& name, qint64 size, qint64 compressedSize) override;
    void fileStartedDecompressing(const QString& name) override;
    void fileDecompressed(const QString& name) override;
    void fileInfo(const datora::zip::ZipEintrag& eintrag) override;
    void statistics(double percent, qint64 bytesDone) override;
    void onError(int code) override;
    void processMessages(bool& cancel) override;

    // context
    bool mSichernFlag = true;
    QString mKommentar, mHauptDatei, mZipDateiname, mAktuellesDatenlaufwerk, mReportVerzeichnis;
    QStringList mMaskenOrdner, mMaskenMuster;
    QFont mAktuellerFont;
    QString mIconDatei;
    int mAktuellerMandant = 0;
    QString mIniDatei, mIniAnwendung, mIniAbschnitt;
    double mMDIHeight = 0, mMDIWidth = 0, mMDILeft = 0, mMDITop = 0;
    bool mModaleFensterPositionen = true;
    bool mMandantNrAnzeigen = false;
    bool mVariableFontGroesse = false;
    QString mMandantMaske;
    // state
    QString mHauptsatzName = QStringLiteral("Haupt");
    QString mSicherungsLaufwerk;
    bool mZusatzMitSpeicherort = false;
    bool mAktiviert = false;
    bool mPruefung = false;       // a test or repair runs: it reports its result itself
    bool mAufteilungGemeldet = false;
    QString mSicherungssatzText;
    qint64 mBytesGesamt = 0;
    qint64 mBytesErledigt = 0;
    bool mFortschrittNachBytes = false;
    QStringList mFehler;
    QString mLetzterFehlerDetail;
    int mKopienBehalten = 5;       // safety-copy runs kept
    int mUnzulaessige = 0;         // entries of the listed archive that may not be written
    QString mUnzulaessigerName;
    QElapsedTimer mNachrichtenUhr;

    datora::zip::ZipLayer mZip;

    // controls
    C1Tab* mTab = nullptr;
    QListWidget* mList1 = nullptr;
    QListWidget* mList2 = nullptr;
    QRadioButton* mOption1[2] {};
    QRadioButton* mSicherungssatz[3] {};
    QRadioButton* mMandantAuswahl[4] {};
    QSpinBox* mMandantenNr[2] {};
    QGroupBox* mSatzPanelSichern = nullptr;     // "Auswahl der zu sichernden Dateien"
    QGroupBox* mSatzPanelRueck = nullptr;       // "Auswahl Sicherungssatz"
    QGroupBox* mMandantPanelSichern = nullptr;
    QGroupBox* mMandantPanelRueck = nullptr;
    Mh3dCheck* mDiskAufteilung = nullptr;
    Mh3dCheck* mBackupKopie = nullptr;
    QLabel* mByteAnzahl = nullptr;
    QLabel* mSicherungsInfo = nullptr;
    QWidget* mStatus = nullptr;
    QLabel* mStatusText = nullptr;
    QProgressBar* mFortschritt = nullptr;
    QLabel* mSicherungslaufwerkText = nullptr;
    QLabel* mHilfe = nullptr;
    ZTXPButton* mKnopf[5] {};
};
