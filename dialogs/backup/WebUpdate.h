#pragma once
// The web update window "Web-Update": the installed version and release beside the ones last
// found on the update server, the check for a newer release (the version file), the download
// of its package, its check and staging, and the start of the installer that applies it once
// the program has ended. Its settings live in the INI file's section "WebUpdate" (followed by
// the caller's suffix).
#include "UpdateInstallation.h"

#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class TDBNumber;
class TDBText;
class ZTXPButton;
class clsDownload;
class clsTooltip;

// What the caller hands the window (UpdateWeb.Daten).
struct WebUpdateDaten {
    QString mAppName;
    QString mAppZusatzname;
    QString mAppVerzeichnis; // program folder, with or without a closing "/"
    QString mAppExeName;
    QString mAppProductName;
    int mAppMajor = 0;
    int mAppRevision = 0;
    QString mUrlPruefDatei;
    QString mIniDatei;
    QString mIniAnwendung;
    double mMDIHeight = 0, mMDIWidth = 0, mMDILeft = 0, mMDITop = 0; // twips
    bool mModaleFensterPositionen = false;
    int mHilfeContextId = 0;
};

// The maker's update server; the key "UpdateServer" of the section takes its place (an address
// with scheme, host and port, e.g. for a server of one's own).
inline const QString kUpdateServerVorgabe = QStringLiteral("https://update.datora.de");
inline const QString kUpdatePfad = QStringLiteral("/html/download/");

class WebUpdate : public QDialog {
    Q_OBJECT
public:
    explicit WebUpdate(QWidget* parent = nullptr);
    ~WebUpdate() override;

    // Takes the context and loads the window from it and from the INI file.
    void Daten(const WebUpdateDaten& daten, bool variableFontGroesse);

    // Buttons 0 close, 1 check, 2 download, 3 cancel the check, 4 cancel the download.
    ZTXPButton* Knopf(int index) const { return m_knopf.at(size_t(index)); }
    void KnopfGeklickt(int index);

    // What the window shows (tests and the picture of the window look at it).
    QString Statuszeile() const;
    int Fortschrittswert() const;
    bool FortschrittSichtbar() const;
    QString ZuletztGeprueft() const;
    QString ServerVersion() const;
    QString ServerRelease() const;
    bool ServerVersionRot() const;
    bool ServerReleaseRot() const;
    QString Hinweise() const;
    TDBNumber* AutoPruefung() const { return m_autoPruefung; }
    // The work folder of a package download ("" when none).
    QString Arbeitsordner() const { return m_arbeitsordner.Pfad(); }
    bool DownloadLaeuft() const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int ergebnis) override;

private:
    void aufbauen();
    void laden();
    void entladen();
    void HilfetexteSetzen(int modus);
    void farbenSetzen();
    void fortschritt(int wert, const QString& text);
    void sanduhr(bool an);
    QString adresse(const QString& datei) const;
    QString abschnitt() const;

    void pruefen();
    void herunterladen();
    void pruefungAbbrechen();
    void downloadAbbrechen();
    void versionStart();
    void dateiStart();
    void fortschrittMelden(qint64 geladen, qint64 groesse);
    void versionFertig();
    void versionFehlgeschlagen(const QString& text);
    void dateiFertig();
    void dateiFehlgeschlagen(const QString& text);
    void installieren();

    WebUpdateDaten m;
    QString mZuletztGeprueftAm, mLetzteVersion, mLetztesRelease, mVersionsText, mReleaseDatei;
    bool mFolgeversion = false, mSetupNeu = false, mAktiviert = false, mEntladen = false;
    bool mVariableFontGroesse = false;

    std::array<ZTXPButton*, 5> m_knopf{};
    QLabel* m_progName[2] = {};
    QLabel* m_versionsNr[2] = {};
    QLabel* m_releaseNr[2] = {};
    TDBNumber* m_autoPruefung = nullptr;
    TDBText* m_hinweise = nullptr;
    QProgressBar* m_fortschritt = nullptr;
    std::array<std::unique_ptr<clsTooltip>, 3> mTooltips;

    QPointer<clsDownload> VersionDownload;
    QPointer<clsDownload> FileDownload;
    std::unique_ptr<QTemporaryDir> m_pruefOrdner;
    UpdateArbeitsordner m_arbeitsordner;
    bool m_sanduhr = false;
};
