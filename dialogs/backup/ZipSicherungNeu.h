#pragma once
// The backup and restore window with the append option: the backup sets "Alles", "Haupt" (or
// "Mandanten") and "Zusatz" each in an archive of its own, a file list with a check column, five
// preselections, and the choice whether files already in the archive are replaced or kept as
// numbered copies ("_(Kopie_1)" ...). A restore lists an archive, chooses the newest version of
// each file and puts it back under the original name.
#include "Sichern.h"
#include "Sicherungsfenster.h"
#include "SicherungssatzRegeln.h"
#include "XArrayDB.h"
#include "ZipLayer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

class Mh3dCheck;
class QGroupBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class TDBGrid;
class ZTXPButton;

class ZipSicherungNeu : public Sicherungsfenster, private datora::zip::ZipListener {
    Q_OBJECT
public:
    explicit ZipSicherungNeu(QWidget* parent = nullptr);
    ~ZipSicherungNeu() override;

    // The whole context in one assignment, before the window is shown.
    void SicherungOptionen(const SichernArgumente& argumente, bool mandantNrAnzeigen);

    // Controls and state, for the tests and the help line.
    QRadioButton* Sicherungssatz(int i) const { return mSicherungssatz[i]; }
    QRadioButton* Vorbelegung(int i) const { return mVorbelegung[i]; }
    QRadioButton* DateiGleich(int i) const { return mDateiGleich[i]; }
    Mh3dCheck* NurGeaenderteDateien() const { return mNurGeaenderte; }
    Mh3dCheck* ArchivKennung() const { return mArchivKennung; }
    Mh3dCheck* DiskAufteilungSicherungskopie() const { return mDiskAufteilung; }
    TDBGrid* TDBGrid1() const { return mGrid; }
    ZTXPButton* commask(int i) const { return mKnopf[i]; }
    QLabel* StatusAnzeige() const { return mStatusText; }
    QProgressBar* Fortschritt() const { return mFortschritt; }
    QLabel* C1Hilfe() const { return mHilfe; }
    QGroupBox* ElasticOne1(int i) const { return mPanel[i]; }
    const XArrayDB& Dateiliste() const { return mDateiliste; }
    QString Sicherungslaufwerk() const { return mSicherungslaufwerk; }
    bool Bereit() const { return mBereit; }
    // The failures of the last run, one line each.
    QStringList letzteFehler() const { return mFehler; }
    // The highest progress value shown in the last run (it never goes back within a run).
    QList<int> fortschrittsWerte() const { return mFortschrittsWerte; }

    QString ZipDateinameErmitteln() const;
    int SicherungssatzNummer() const;
    void ZipEinstellungenZuruecksetzen();

    // Handlers of the controls (the tests call them as the controls do).
    void SicherungssatzClick(int index);
    void VorbelegungClick(int index);
    void NurGeaenderteDateienClick();
    void commaskClick(int index);
    // The user ticked or unticked the "Aktion" cell of a row.
    void AktionGeaendert(int zeile);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    // set-up (ZipSicherungNeu.cpp)
    void aufbauen();
    void gridAufbauen();
    void laden();
    void tooltipsSetzen();
    void hilfetexteSetzen();
    void ersteAktivierung();
    void entladen() override;
    void listeFuellen();
    void VorbelegungAnwenden();
    void AuswahlAnzeigen();
    void gridAnzeigen();
    void afterColUpdate(int spalte);
    QString groesse(double bytes) const;
    bool archivVorhanden() const;
    void spaltenbreitenSetzen();
    void statusRot(const QString& text);
    void resteEntfernen();
    // runs (ZipSicherungNeuLauf.cpp)
    void laufBeginnen();
    void laufBeenden();
    void sichern();
    void ruecksichern();
    void pruefen(bool reparieren);
    void ordnerWaehlen();
    bool sicherungsordnerBereit();
    void fehlerMerken(int code, const QString& detail);
    void fehlerZeile(const QString& zeile);
    QString fehlertext(int code) const;
    QString fehlerListe() const;
    void nachrichtenZulassen(bool sofort = false);
    void fortschrittSetzen(double prozent);
    // ZIP events
    void fileStartedCompressing(const QString& name) override;
    void fileCompressed(const QString& name, qint64 size, qint64 compressedSize) override;
    void fileStartedDecompressing(const QString& name) override;
    void fileDecompressed(const QString& name) override;
    void fileInfo(const datora::zip::ZipEintrag& eintrag) override;
    void statistics(double percent, qint64 bytesDone) override;
    void onError(int code) override;
    void processMessages(bool& cancel) override;

    // context
    bool mSichern = true;
    sicherung::Dateieintraege mEintraege;
    QString mZipDateiname, mHauptsatzWort = QStringLiteral("Haupt");
    QString mAktuellesDatenlaufwerk, mIconDatei;
    QString mIniDatei, mIniAbschnitt, mIniAnwendung;
    double mMDIHeight = 0, mMDIWidth = 0, mMDILeft = 0, mMDITop = 0;
    bool mModaleFensterPositionen = true;
    bool mMandantNrAnzeigen = false;
    // state
    bool mBereit = false;
    bool mPruefung = false;
    bool mGeladen = false;
    QString mSicherungslaufwerk;
    QString mTitel;
    XArrayDB mDateiliste {0, -1, 0, 6};
    double mGesamtBytes = 0;
    int mGewaehlteDateien = 0;
    double mGewaehlteBytes = 0;
    QStringList mOrdnerliste;
    bool mKopienVorhanden = false;
    qint64 mBytesVerarbeitet = 0;
    double mKomprimierteBytes = 0;
    int mFortschrittsWert = 0;
    QList<int> mFortschrittsWerte;
    QStringList mFehler;
    QElapsedTimer mNachrichtenUhr;
    int mKopienBehalten = 5;       // safety-copy runs kept
    int mUnzulaessige = 0;         // entries of the listed archive that may not be written
    QString mUnzulaessigerName;

    datora::zip::ZipLayer mZip;

    // controls
    QGroupBox* mPanel[7] {};
    QRadioButton* mSicherungssatz[4] {};
    QRadioButton* mVorbelegung[5] {};
    QRadioButton* mDateiGleich[2] {};
    Mh3dCheck* mNurGeaenderte = nullptr;
    Mh3dCheck* mArchivKennung = nullptr;
    Mh3dCheck* mDiskAufteilung = nullptr;
    QLabel* mLaufwerkText = nullptr;
    TDBGrid* mGrid = nullptr;
    QWidget* mStatus = nullptr;
    QLabel* mStatusText = nullptr;
    QProgressBar* mFortschritt = nullptr;
    QLabel* mHilfe = nullptr;
    ZTXPButton* mKnopf[5] {};
};
