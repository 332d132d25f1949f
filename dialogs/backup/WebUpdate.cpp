/*
 * Runs the web update window from the check for a newer release to the start of the installer.
 * Control enters through KnopfGeklickt and the signals of two clsDownload objects: pruefen fetches
 * the version file, versionFertig evaluates it and enables the download, herunterladen fetches the
 * package, and dateiFertig goes on to installieren. VersionDownload and FileDownload double as the
 * state, since a transfer starts only while both are null. Daten has to be called before the
 * window is used, because the ini section, the addresses and the comparisons all read m. Closing
 * goes through done and entladen, which end transfers and save the settings.
 */
#include "WebUpdate.h"

#include "BrantorAllgemein.h"
#include "Meldungen.h"
#include "Oberflaeche.h"
#include "Uhr.h"
#include "Versionsdatei.h"
#include "ZTXPButton.h"
#include "ZipLayer.h"
#include "clsDownload.h"
#include "clsTooltip.h"

#include "Eingabe.h"
#include "TDBNumber.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
const QString kVerfuegbar = QStringLiteral("verf\u00fcgbar und kann jetzt heruntergeladen werden.");
const QString kNichtVerfuegbar = QStringLiteral("nicht verf\u00fcgbar.");
// versionFertig completes this sentence with one of the two texts above.
const QString kGeprueft = QStringLiteral("Pr\u00fcfung durchgef\u00fchrt! Ein neues Update ist ");
const QString kZuletzt = QStringLiteral("Zuletzt gepr\u00fcft am:");
// Largest version file and largest package accepted from the server.
constexpr qint64 kVersionsdateiGrenze = 1 << 20;
// The limits are 1 MiB for the version file and 1 GiB for the package; each is set on its
// clsDownload before the transfer starts.
constexpr qint64 kPaketGrenze = qint64(1) << 30;

// An unreadable or empty text gives 0, so a caller that must tell it from a real 0 has to ask for
// ok.
int zahl(const QString& text, bool* ok = nullptr)
{
    bool gelesen = false;
    const int wert = text.trimmed().toInt(&gelesen);
    if (ok)
        *ok = gelesen;
    return gelesen ? wert : 0;
}

QLabel* wertfeld(QWidget* eltern, const QString& name, const QString& tipp)
{
    auto* l = new QLabel(eltern);
    l->setObjectName(name);
    l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    l->setMinimumWidth(60);
    l->setAlignment(Qt::AlignCenter);
    l->setToolTip(tipp);
    return l;
}

// The progress of the unpacking, shown in the window's progress line.
class EntpackAnzeige : public datora::zip::ZipListener {
public:
    // The bar belongs to the window; the listener only borrows it and must not outlive it.
    explicit EntpackAnzeige(QProgressBar* balken) : m_balken(balken) {}
    void processStarted() override
    {
        m_balken->show();
        m_balken->setValue(0);
        m_balken->setFormat(QStringLiteral("Download durchgef\u00fchrt! Zipdatei wird entpackt..."));
    }
    void statistics(double prozent, qint64) override
    {
        m_balken->setValue(int(std::nearbyint(prozent)));
        // Paints at once: the unpacking runs inside installieren, which does not return to the
        // event loop between two reports.
        m_balken->repaint();
    }

private:
    QProgressBar* m_balken;
};
} // namespace

// Only builds the controls. The program's data and the saved values come later with Daten.
WebUpdate::WebUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WebUpdate"));
    setWindowTitle(QStringLiteral("Web-Update"));
    aufbauen();
}

// Covers a window destroyed without being closed through done; after entladen both pointers are
// null and the cursor is already restored. Nothing is written to the ini file here.
WebUpdate::~WebUpdate()
{
    if (VersionDownload)
        VersionDownload->AbortDownload();
    if (FileDownload)
        FileDownload->AbortDownload();
    sanduhr(false);
}

void WebUpdate::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    // The index is at once the slot in m_knopf, the suffix of the object name and the case in
    // KnopfGeklickt: 0 closes, 1 checks, 2 downloads, 3 aborts the check, 4 aborts the download.
    // The three must stay in step when a button is added.
    auto knopf = [this](int index, const QString& caption) {
        auto* k = new ZTXPButton(this);
        k->setObjectName(QStringLiteral("ZTXPButton1_%1").arg(index));
        k->setButtonType(3);
        k->setColorScheme(1);
        k->setShowFocusRect(true);
        k->setUseMaskColor(true);
        k->setCaption(caption);
        k->setMinimumSize(150, 25);
        k->setFocusPolicy(Qt::StrongFocus);
        connect(k, &ZTXPButton::Click, this, [this, index] { KnopfGeklickt(index); });
        m_knopf.at(size_t(index)) = k;
        return k;
    };

    auto* oben = new QGroupBox(QStringLiteral("Aktuell eingesetzte Version"), this);
    oben->setObjectName(QStringLiteral("C1Elastic4_0"));
    auto* obenZeile = new QHBoxLayout(oben);
    m_progName[0] = new QLabel(QStringLiteral("Programm:"), oben);
    m_progName[0]->setObjectName(QStringLiteral("ProgName_0"));
    m_versionsNr[0] = wertfeld(oben, QStringLiteral("VersionsNr_0"), QStringLiteral("Diese Version ist aktuell bei Ihnen im Einsatz"));
    m_releaseNr[0] = wertfeld(oben, QStringLiteral("ReleaseNr_0"), QStringLiteral("Dieser Release-Stand ist aktuell bei Ihnen im Einsatz"));
    obenZeile->addWidget(m_progName[0], 1);
    obenZeile->addWidget(new QLabel(QStringLiteral("Version"), oben));
    obenZeile->addWidget(m_versionsNr[0]);
    obenZeile->addSpacing(12);
    obenZeile->addWidget(new QLabel(QStringLiteral("Release"), oben));
    obenZeile->addWidget(m_releaseNr[0]);
    haupt->addWidget(oben);

    auto* mitte = new QGroupBox(QStringLiteral("Im Internet verf\u00fcgbare Version"), this);
    mitte->setObjectName(QStringLiteral("C1Elastic4_1"));
    auto* mitteSpalte = new QVBoxLayout(mitte);
    auto* zeile1 = new QHBoxLayout;
    m_progName[1] = new QLabel(kZuletzt, mitte);
    m_progName[1]->setObjectName(QStringLiteral("ProgName_1"));
    m_progName[1]->setToolTip(QStringLiteral("Die letzte Pr\u00fcfung auf eine Version im Internet fand an diesem Datum statt"));
    m_versionsNr[1] = wertfeld(mitte, QStringLiteral("VersionsNr_1"), QStringLiteral("Diese Version ist im Internet verf\u00fcgbar"));
    m_releaseNr[1] = wertfeld(mitte, QStringLiteral("ReleaseNr_1"), QStringLiteral("Dieser Release-Stand ist im Internet verf\u00fcgbar"));
    zeile1->addWidget(m_progName[1], 1);
    zeile1->addWidget(new QLabel(QStringLiteral("Version"), mitte));
    zeile1->addWidget(m_versionsNr[1]);
    zeile1->addSpacing(12);
    zeile1->addWidget(new QLabel(QStringLiteral("Release"), mitte));
    zeile1->addWidget(m_releaseNr[1]);
    mitteSpalte->addLayout(zeile1);

    auto* zeile2 = new QHBoxLayout;
    zeile2->addWidget(knopf(1, QStringLiteral("&Jetzt neu pr\u00fcfen")));
    zeile2->addWidget(knopf(3, QStringLiteral("Abbruch")));
    zeile2->addStretch(1);
    auto* autoText = new QLabel(QStringLiteral("&Automatische Pr\u00fcfung alle"), mitte);
    m_autoPruefung = new TDBNumber(mitte);
    m_autoPruefung->setObjectName(QStringLiteral("AutoPruefung"));
    m_autoPruefung->setFormat(QStringLiteral("#0"));
    m_autoPruefung->setDisplayFormat(QStringLiteral("#0 Tage;;"));
    // The range 0 to 99 is repeated in laden, which tests the saved value against it; 0 switches
    // the automatic check off.
    m_autoPruefung->setMinValue(0);
    m_autoPruefung->setMaxValue(99);
    m_autoPruefung->setAllowNull(false);
    m_autoPruefung->setValue(0);
    m_autoPruefung->setMinimumWidth(80);
    autoText->setBuddy(m_autoPruefung);
    zeile2->addWidget(autoText);
    zeile2->addWidget(m_autoPruefung);
    mitteSpalte->addLayout(zeile2);

    mitteSpalte->addWidget(new QLabel(QStringLiteral("Release-Hinweise:"), mitte));
    m_hinweise = new TDBText(mitte);
    m_hinweise->setObjectName(QStringLiteral("TDBText1"));
    m_hinweise->setMultiLine(true);
    m_hinweise->setReadOnly(true);
    m_hinweise->setMinimumHeight(120);
    mitteSpalte->addWidget(m_hinweise, 1);
    haupt->addWidget(mitte, 1);

    m_fortschritt = new QProgressBar(this);
    m_fortschritt->setObjectName(QStringLiteral("Fortschritt"));
    m_fortschritt->setToolTip(QStringLiteral("Fortschritt des Downloads"));
    m_fortschritt->setRange(0, 100);
    m_fortschritt->setTextVisible(true);
    m_fortschritt->setAlignment(Qt::AlignCenter);
    m_fortschritt->hide();
    haupt->addWidget(m_fortschritt);

    auto* unten = new QHBoxLayout;
    unten->addWidget(knopf(2, QStringLiteral("&Update herunterladen")));
    unten->addStretch(1);
    unten->addWidget(knopf(4, QStringLiteral("Abbruch")));
    unten->addStretch(1);
    unten->addWidget(knopf(0, QStringLiteral("Schlie\u00dfen")));
    haupt->addLayout(unten);

    // All five buttons must exist from here on, as m_knopf is filled only by the calls of knopf
    // above.
    m_knopf[3]->setToolTip(QStringLiteral("Download abbrechen"));
    m_knopf[4]->setToolTip(QStringLiteral("Download abbrechen"));
    m_knopf[3]->hide();
    m_knopf[4]->hide();
    // Stays off until versionFertig has found a package that may be installed here.
    m_knopf[2]->setEnabled(false);

    // The buttons were created in the order 1, 3, 2, 4, 0, so the tab order is chained by hand:
    // check, its abort, interval, notes, download, its abort, close.
    setTabOrder(m_knopf[1], m_knopf[3]);
    setTabOrder(m_knopf[3], m_autoPruefung);
    setTabOrder(m_autoPruefung, m_hinweise);
    setTabOrder(m_hinweise, m_knopf[2]);
    setTabOrder(m_knopf[2], m_knopf[4]);
    setTabOrder(m_knopf[4], m_knopf[0]);
    resize(568, 431);
}

// The suffix from m gives each variant of the program its own ini section; before Daten has set m
// the name would be just "WebUpdate".
QString WebUpdate::abschnitt() const { return QStringLiteral("WebUpdate") + m.mAppZusatzname; }

// Takes a copy of the context and normalises it before laden uses it. The check file name is made
// lower case, as adresse does with the whole path, so the local file and the requested one have
// the same name; the program folder gets a closing slash unless it is empty.
void WebUpdate::Daten(const WebUpdateDaten& daten, bool variableFontGroesse)
{
    m = daten;
    m.mUrlPruefDatei = m.mUrlPruefDatei.toLower();
    if (!m.mAppVerzeichnis.isEmpty() && !m.mAppVerzeichnis.endsWith(QLatin1Char('/')))
        m.mAppVerzeichnis += QLatin1Char('/');
    mVariableFontGroesse = variableFontGroesse;
    laden();
}

// Shows the result of the last check as saved by entladen, so the window has a server version and
// release before any new check. These saved numbers only inform: the download button is not
// enabled from them.
void WebUpdate::laden()
{
    using brantor::IniWertLesen;
    m_progName[0]->setText(QStringLiteral("Programm: ") + m.mAppProductName);
    m_versionsNr[0]->setText(QString::number(m.mAppMajor));
    m_releaseNr[0]->setText(QString::number(m.mAppRevision));
    mZuletztGeprueftAm = IniWertLesen(abschnitt(), QStringLiteral("Zuletztgepr\u00fcftam"), QString(), m.mIniDatei).toString();
    mLetzteVersion = IniWertLesen(abschnitt(), QStringLiteral("LetzteVersion"), QString(), m.mIniDatei).toString();
    mLetztesRelease = IniWertLesen(abschnitt(), QStringLiteral("LetztesRelease"), QString(), m.mIniDatei).toString();
    m_progName[1]->setText(kZuletzt + QLatin1Char(' ') + mZuletztGeprueftAm);
    m_versionsNr[1]->setText(mLetzteVersion);
    m_releaseNr[1]->setText(mLetztesRelease);
    farbenSetzen();
    bool ok = false;
    const int tage = IniWertLesen(abschnitt(), QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("0"), m.mIniDatei).toString().trimmed().toInt(&ok);
    // A saved text that is no number or lies outside 0 to 99 is ignored, and the field keeps the 0
    // from aufbauen.
    if (ok && tage >= 0 && tage <= 99)
        m_autoPruefung->setValue(tage);
    m_hinweise->setText(QStringLiteral("Noch keine aktuellen Release-Hinweise geladen.\r\n\r\n"
                                       "Durch den Schalter 'Jetzt neu pr\u00fcfen' werden die Infos aus dem Internet eingelesen."));
    HilfetexteSetzen(2);
    brantor::FensterPositionIni(this, false, false, 80, m.mModaleFensterPositionen, m.mIniDatei, m.mMDIHeight, m.mMDIWidth,
                                m.mMDILeft, m.mMDITop);
}

// Version and release are each compared on their own with the installed number. With 7 / 9
// installed and 8 / 1 on the server, the version turns red and the release does not. An empty or
// unreadable number is never red.
void WebUpdate::farbenSetzen()
{
    auto faerben = [](QLabel* feld, const QString& wert, int eingesetzt) {
        bool ok = false;
        const int n = zahl(wert, &ok);
        feld->setStyleSheet(ok && n > eingesetzt ? QStringLiteral("color: rgb(255, 0, 0);") : QString());
        // The result is also kept as a property, so that ServerVersionRot and ServerReleaseRot
        // need not read it from the style sheet.
        feld->setProperty("rot", ok && n > eingesetzt);
    };
    faerben(m_versionsNr[1], mLetzteVersion, m.mAppMajor);
    faerben(m_releaseNr[1], mLetztesRelease, m.mAppRevision);
}

// 2: all tips (loading); 1: the check button's tip again.
void WebUpdate::HilfetexteSetzen(int modus)
{
    const QString t = QStringLiteral("\r\rBitte beachten Sie, dass diese Funktion eine bestehende\rInternet-Verbindung voraussetzt.");
    // Each slot keeps one clsTooltip for the life of the window; it is created on first use and
    // given its text anew on later calls.
    auto tipp = [this](int slot, QWidget* control, const QString& text) {
        if (!mTooltips.at(size_t(slot)))
            mTooltips.at(size_t(slot)) = std::make_unique<clsTooltip>();
        mTooltips.at(size_t(slot))->DisplayTooltip(control, text, QStringLiteral("Hinweis:"), 1);
    };
    if (modus == 2) {
        tipp(0, m_knopf[2],
             QStringLiteral("Hiermit k\u00f6nnen Sie den aktuellen Release-Stand herunterladen,\rfalls dieser auf unserer Webseite "
                            "verf\u00fcgbar ist. Der Download\rkann nur dann erfolgen, wenn eine Pr\u00fcfung mit dem Schalter\r"
                            "'Jetzt neu pr\u00fcfen' einen neueren Release-Stand gefunden hat.\r\rNach dem Herunterladen muss ") +
                 m.mAppName + QStringLiteral(" beendet werden, damit\rdie Aktualisierung durchgef\u00fchrt werden kann.") + t);
        tipp(1, m_autoPruefung,
             QStringLiteral("Hiermit k\u00f6nnen Sie angeben, ob und in welchem Intervall eine\rautomatische Pr\u00fcfung auf neue "
                            "Versionen im Internet erfolgen\rsoll. Bei jedem Programmstart wird gepr\u00fcft, ob eine neue\r"
                            "Pr\u00fcfung erfolgen soll und eventuell dieser Dialog angezeigt.\r\rDurch die Angabe von 0 Tagen, "
                            "wird die automatische\rPr\u00fcfung deaktiviert."));
    }
    tipp(2, m_knopf[1],
         QStringLiteral("Hiermit k\u00f6nnen Sie eine Pr\u00fcfung auf im Internet verf\u00fcgbare\rneuere Versionen durchf\u00fchren "
                        "lassen. Falls Neuerungen\rvorhanden sind, werden Ihnen diese mit der gefundenen\rVersions- und "
                        "Release-Nr angezeigt, au\u00dferdem werden die\rRelease-Hinweise eingelesen und am Bildschirm dargestellt.") +
             t);
}

void WebUpdate::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first showing resets the button; hiding and showing the window again keeps what a
    // check has enabled.
    if (!mAktiviert) {
        mAktiviert = true;
        m_knopf[2]->setEnabled(false);
    }
}

// QDialog routes accept, reject, Escape and the title bar's close button through here, so every
// normal way of closing saves the settings. Once entladen has run, the input is not tested again.
void WebUpdate::done(int ergebnis)
{
    // The days typed are kept when the window closes; a text that is no number keeps it open.
    if (!mEntladen && !EingabenAbschliessen(this))
        return;
    entladen();
    QDialog::done(ergebnis);
}

void WebUpdate::entladen()
{
    if (mEntladen)
        return;
    // Set before the work starts, so that a second call, also one arriving during the clean-up,
    // does nothing.
    mEntladen = true;
    // A running transfer ends with the window; its partial file goes with it.
    if (VersionDownload) {
        VersionDownload->AbortDownload();
        VersionDownload->deleteLater();
        VersionDownload = nullptr;
    }
    if (FileDownload) {
        FileDownload->AbortDownload();
        FileDownload->deleteLater();
        FileDownload = nullptr;
    }
    // Both folders go only after the transfers writing into them have been aborted. A work folder
    // already handed to the installer is left alone by Entfernen.
    m_pruefOrdner.reset();
    m_arbeitsordner.Entfernen();
    sanduhr(false);
    using brantor::IniWertSchreiben;
    // Takes over a number still being typed; Value would otherwise give the one before it.
    m_autoPruefung->Uebernehmen();
    IniWertSchreiben(abschnitt(), QStringLiteral("Zuletztgepr\u00fcftam"), mZuletztGeprueftAm, m.mIniDatei);
    IniWertSchreiben(abschnitt(), QStringLiteral("LetzteVersion"), mLetzteVersion, m.mIniDatei);
    IniWertSchreiben(abschnitt(), QStringLiteral("LetztesRelease"), mLetztesRelease, m.mIniDatei);
    // Value is a floating-point number; rounding stores whole days, the form laden can read back
    // with toInt.
    IniWertSchreiben(abschnitt(), QStringLiteral("AutoPr\u00fcfung"), QString::number(qRound(m_autoPruefung->Value().toDouble())),
                     m.mIniDatei);
    brantor::FensterPositionIni(this, true, false, 80, m.mModaleFensterPositionen, m.mIniDatei, m.mMDIHeight, m.mMDIWidth,
                                m.mMDILeft, m.mMDITop);
}

// Qt stacks override cursors, so each set needs exactly one restore. The guard makes repeated
// calls with the same value harmless, which lets every exit path call sanduhr(false) without
// knowing whether the cursor was set.
void WebUpdate::sanduhr(bool an)
{
    if (an == m_sanduhr)
        return;
    m_sanduhr = an;
    if (an)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void WebUpdate::fortschritt(int wert, const QString& text)
{
    m_fortschritt->show();
    m_fortschritt->setValue(wert);
    // The status text is the bar's format, so the bar is shown even for a plain message with value
    // 0. Statuszeile reads the text back from there.
    m_fortschritt->setFormat(text);
}

// The ini entry "UpdateServer" takes precedence over kUpdateServerVorgabe. Closing slashes are cut
// from the server, and nothing is put between it and kUpdatePfad. Only path and file name are made
// lower case: "Datora709.zip" is requested as "datora709.zip", while the server part stays as
// entered.
QString WebUpdate::adresse(const QString& datei) const
{
    QString server = brantor::IniWertLesen(abschnitt(), QStringLiteral("UpdateServer"), QString(), m.mIniDatei).toString().trimmed();
    if (server.isEmpty())
        server = kUpdateServerVorgabe;
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server + (kUpdatePfad + datei).toLower();
}

void WebUpdate::KnopfGeklickt(int index)
{
    switch (index) {
    case 0:
        done(QDialog::Accepted);
        break;
    case 1:
        pruefen();
        break;
    case 2:
        herunterladen();
        break;
    case 3:
        pruefungAbbrechen();
        break;
    case 4:
        downloadAbbrechen();
        break;
    default:
        break;
    }
}

// --- the check ---------------------------------------------------------------------------

void WebUpdate::pruefen()
{
    // Check and download exclude each other, because they share the progress bar, the wait cursor
    // and the version data.
    if (VersionDownload || FileDownload)
        return;
    // Each check starts afresh: nothing of an earlier version file carries over.
    mReleaseDatei.clear();
    mFolgeversion = false;
    mSetupNeu = false;
    // QTemporaryDir deletes its folder when destroyed, so each reset of m_pruefOrdner also removes
    // the version file, whole or partial.
    m_pruefOrdner = std::make_unique<QTemporaryDir>();
    VersionDownload = new clsDownload(this);
    VersionDownload->setHoechstgroesse(kVersionsdateiGrenze);
    // The signals are connected before DoDownload, so that none sent during the start is lost.
    connect(VersionDownload, &clsDownload::Start, this, &WebUpdate::versionStart);
    connect(VersionDownload, &clsDownload::Progress, this, &WebUpdate::fortschrittMelden);
    connect(VersionDownload, &clsDownload::Finished, this, &WebUpdate::versionFertig);
    connect(VersionDownload, &clsDownload::Failed, this, &WebUpdate::versionFehlgeschlagen);
    sanduhr(true);
    // With an invalid temporary folder DoDownload is not called at all. Either failure takes back
    // cursor, object and folder, so that the next click can start a new check.
    if (!m_pruefOrdner->isValid() ||
        !VersionDownload->DoDownload(adresse(m.mUrlPruefDatei), m_pruefOrdner->filePath(m.mUrlPruefDatei))) {
        sanduhr(false);
        VersionDownload->deleteLater();
        VersionDownload = nullptr;
        m_pruefOrdner.reset();
    }
}

// The buttons change only when the transfer reports its start, so a download that never begins
// leaves them as they were.
void WebUpdate::versionStart()
{
    fortschritt(0, QString());
    m_knopf[1]->setEnabled(false);
    m_knopf[3]->show();
}

void WebUpdate::dateiStart()
{
    fortschritt(0, QString());
    m_knopf[2]->setEnabled(false);
    m_knopf[4]->show();
}

// With 524288 of 2097152 bytes loaded the bar stands at 25 and the text names 2048 KB, grouped as
// the locale does. While the size is unknown (0 or less) the division is skipped and the bar keeps
// its value.
void WebUpdate::fortschrittMelden(qint64 geladen, qint64 groesse)
{
    m_fortschritt->show();
    if (groesse > 0)
        m_fortschritt->setValue(int(std::nearbyint(double(geladen) / double(groesse) * 100.0)));
    m_fortschritt->setFormat(QStringLiteral("Dateigr\u00f6\u00dfe: ") + QLocale().toString(qint64(std::nearbyint(double(groesse) / 1024.0))) +
                             QStringLiteral(" KB"));
}

// Pointer and folder are cleared before DoEvents, because events handled there may reach this
// window and must find the check ended. The version and release shown stay those of the last
// completed check.
void WebUpdate::pruefungAbbrechen()
{
    if (VersionDownload) {
        VersionDownload->AbortDownload();
        VersionDownload->deleteLater();
        VersionDownload = nullptr;
    }
    m_pruefOrdner.reset();
    DoEvents();
    m_knopf[1]->setEnabled(true);
    HilfetexteSetzen(1);
    m_knopf[3]->hide();
    fortschritt(0, QStringLiteral("Updatepr\u00fcfung abgebrochen!"));
    sanduhr(false);
}

// Runs inside a signal of VersionDownload, so the object is released with deleteLater and not
// deleted directly. The message comes last, when pointer, folder, buttons and cursor are already
// reset.
void WebUpdate::versionFehlgeschlagen(const QString& text)
{
    if (VersionDownload)
        VersionDownload->deleteLater();
    VersionDownload = nullptr;
    m_pruefOrdner.reset();
    m_knopf[1]->setEnabled(true);
    HilfetexteSetzen(1);
    m_knopf[3]->hide();
    fortschritt(0, QStringLiteral("Updatepr\u00fcfung mit Fehler beendet!"));
    sanduhr(false);
    MsgBox(QStringLiteral("Die Pr\u00fcfung auf ein neues Update ist fehlgeschlagen:\r\r") + text, vbOKOnly + vbCritical);
}

// Evaluates the fetched version file and decides what is offered. Keys that are absent leave the
// earlier values standing, so an empty or unreadable file changes neither numbers nor date and
// ends as "not available".
void WebUpdate::versionFertig()
{
    m_knopf[1]->setEnabled(true);
    HilfetexteSetzen(1);
    m_knopf[3]->hide();
    const QString datei = m_pruefOrdner ? m_pruefOrdner->filePath(m.mUrlPruefDatei) : QString();
    mVersionsText = DateiInhaltLesen(datei);
    const Versionsangaben a = VersionsdateiAuswerten(mVersionsText);
    // The date of the last check is renewed only by a file with a version line. If its value is no
    // number, mLetzteVersion becomes empty and versionOk below stays false.
    if (a.versionGefunden) {
        mLetzteVersion = a.version;
        m_versionsNr[1]->setText(mLetzteVersion);
        mZuletztGeprueftAm = Heute().toString(QStringLiteral("dd.MM.yyyy"));
        m_progName[1]->setText(kZuletzt + QLatin1Char(' ') + mZuletztGeprueftAm);
    }
    if (a.releaseGefunden) {
        mLetztesRelease = a.release;
        m_releaseNr[1]->setText(mLetztesRelease);
    }
    if (a.hinweiseGefunden)
        m_hinweise->setText(a.hinweise);
    bool herunterladbar = false;
    bool versionOk = false;
    const int serverVersion = zahl(mLetzteVersion, &versionOk);
    // A package is offered only with a valid name, the installed major version and a higher
    // release. With 7 / 8 installed, a server file with 7 / 9 and "datora709.zip" enables the
    // download; 7 / 8 does not, and neither does 8 / 1.
    if (a.releaseDateiGefunden) {
        mReleaseDatei = a.releaseDatei;
        // A release of another major version is a successor, offered on the web pages only.
        herunterladbar = !mReleaseDatei.isEmpty() && versionOk && serverVersion == m.mAppMajor &&
                         zahl(mLetztesRelease) > m.mAppRevision;
    }
    m_knopf[2]->setEnabled(herunterladbar);
    // The comparison counts only if this file named a version; a higher number remembered from the
    // ini file alone must not announce a successor.
    mFolgeversion = a.folgeversion || (a.versionGefunden && versionOk && serverVersion > m.mAppMajor);
    mSetupNeu = a.setupNeu;
    farbenSetzen();
    fortschritt(0, kGeprueft + (herunterladbar ? kVerfuegbar : kNichtVerfuegbar));
    DoEvents();
    if (!datei.isEmpty())
        QFile::remove(datei);
    m_pruefOrdner.reset();
    if (herunterladbar) {
        // Once a package is offered, the check button stays off: an aborted or failed download
        // turns only the download button on again, and mReleaseDatei keeps its name for the next
        // try.
        m_knopf[1]->setEnabled(false);
        m_knopf[2]->setFocus();
    } else {
        m_knopf[0]->setFocus();
    }
    // This slot is called by the object's own Finished signal, hence deleteLater.
    if (VersionDownload)
        VersionDownload->deleteLater();
    VersionDownload = nullptr;
    sanduhr(false);
    if (mFolgeversion)
        MsgBox(QStringLiteral("Eine neue Version ist verf\u00fcgbar. Auf unseren Webseiten finden Sie dazu weitere Hinweise."), vbOKOnly);
}

// --- the package -------------------------------------------------------------------------

void WebUpdate::herunterladen()
{
    // mReleaseDatei is empty until a check has named a package, and an empty name fails the test,
    // so a call without a preceding check does nothing. The name is tested again here because it
    // is about to become a path in the work folder.
    if (VersionDownload || FileDownload || !PaketnameGueltig(mReleaseDatei))
        return;
    QString fehler;
    // The folder is made before anything is transferred: if the program folder cannot take it, the
    // user learns so without waiting for a download that could not be installed.
    if (!m_arbeitsordner.Anlegen(m.mAppVerzeichnis, &fehler)) {
        MsgBox(fehler + QStringLiteral("\r\rDas Update kann hier nicht installiert werden. Bitte aktualisieren Sie ") + m.mAppName +
                   QStringLiteral(" \u00fcber die Paketverwaltung Ihres Systems."),
               vbOKOnly + vbExclamation);
        return;
    }
    FileDownload = new clsDownload(this);
    FileDownload->setHoechstgroesse(kPaketGrenze);
    connect(FileDownload, &clsDownload::Start, this, &WebUpdate::dateiStart);
    connect(FileDownload, &clsDownload::Progress, this, &WebUpdate::fortschrittMelden);
    connect(FileDownload, &clsDownload::Finished, this, &WebUpdate::dateiFertig);
    connect(FileDownload, &clsDownload::Failed, this, &WebUpdate::dateiFehlgeschlagen);
    sanduhr(true);
    // The local file keeps the name's spelling while adresse asks for it in lower case;
    // installieren builds the same local path again from mReleaseDatei.
    if (!FileDownload->DoDownload(adresse(mReleaseDatei), QDir(m_arbeitsordner.Pfad()).filePath(mReleaseDatei))) {
        fortschritt(0, QStringLiteral("Updatedownload mit Fehler beendet!"));
        FileDownload->deleteLater();
        FileDownload = nullptr;
        m_arbeitsordner.Entfernen();
        sanduhr(false);
    }
}

// The transfer is aborted before the work folder is removed, since its partial file lies in there.
// The download button comes back on, and herunterladen then makes a new folder and starts from the
// beginning.
void WebUpdate::downloadAbbrechen()
{
    if (FileDownload) {
        FileDownload->AbortDownload();
        FileDownload->deleteLater();
        FileDownload = nullptr;
    }
    m_arbeitsordner.Entfernen();
    DoEvents();
    m_knopf[2]->setEnabled(true);
    m_knopf[4]->hide();
    fortschritt(0, QStringLiteral("Updatedownload abgebrochen!"));
    sanduhr(false);
}

// Same order as in versionFehlgeschlagen: the object is released later, as it is still sending the
// signal, and the user is told only after the folder is gone and the window can be used again.
void WebUpdate::dateiFehlgeschlagen(const QString& text)
{
    if (FileDownload)
        FileDownload->deleteLater();
    FileDownload = nullptr;
    m_arbeitsordner.Entfernen();
    m_knopf[2]->setEnabled(true);
    m_knopf[4]->hide();
    fortschritt(0, QStringLiteral("Updatedownload mit Fehler beendet!"));
    sanduhr(false);
    MsgBox(QStringLiteral("Das Update konnte nicht heruntergeladen werden:\r\r") + text, vbOKOnly + vbCritical);
}

// The DoEvents calls let the window draw the new status before installieren keeps the program
// busy. The wait cursor set by herunterladen stays on here; installieren switches it off on
// success as well as on failure.
void WebUpdate::dateiFertig()
{
    DoEvents();
    m_knopf[4]->hide();
    fortschritt(0, QStringLiteral("Download durchgef\u00fchrt!"));
    DoEvents();
    if (FileDownload)
        FileDownload->deleteLater();
    FileDownload = nullptr;
    DoEvents();
    installieren();
}

// Check, staging and start of the installer form a chain: the first failure fills fehler, skips
// the rest and leads to the common clean-up below. The program's own files are not touched here;
// the installer replaces them after the program has ended.
void WebUpdate::installieren()
{
    const QString paket = QDir(m_arbeitsordner.Pfad()).filePath(mReleaseDatei);
    UpdateManifest manifest;
    QString fehler;
    // The installed name, major version and release are what the package is measured against,
    // independently of what the version file said about it.
    const PaketErwartung erwartung{m.mAppName, m.mAppMajor, m.mAppRevision};
    EntpackAnzeige anzeige(m_fortschritt);
    bool ok = PaketPruefenUndBereitstellen(paket, m_arbeitsordner.Pfad(), erwartung, &manifest, &fehler, &anzeige);
    if (ok) {
        // After staging only the unpacked files are needed, so the archive goes before the
        // installer gets the folder.
        QFile::remove(paket);
        // The installer is a process of its own; an absolute path keeps it independent of the
        // current directory.
        ok = InstallationsprogrammStarten(m_arbeitsordner.Pfad(), QDir(m.mAppVerzeichnis).absolutePath(), manifest, &fehler);
    }
    if (!ok) {
        // Removes the package and anything staged, so the retry enabled below downloads everything
        // again.
        m_arbeitsordner.Entfernen();
        sanduhr(false);
        fortschritt(0, QStringLiteral("Das Update wurde nicht installiert."));
        m_knopf[2]->setEnabled(true);
        MsgBox(QStringLiteral("Das heruntergeladene Update wird nicht installiert:\r\r") + fehler +
                   QStringLiteral("\r\rDas Programm bleibt unver\u00e4ndert."),
               vbOKOnly + vbCritical);
        return;
    }
    // Has to follow the successful start and come before the window closes: entladen calls
    // Entfernen, which would otherwise delete the staged files the installer is waiting to apply.
    m_arbeitsordner.Uebergeben();
    fortschritt(0, QStringLiteral("Download durchgef\u00fchrt und entpackt!"));
    // Both stay off so that no second update is started while the first waits for the program's
    // end.
    m_knopf[1]->setEnabled(false);
    m_knopf[2]->setEnabled(false);
    m_knopf[0]->setFocus();
    sanduhr(false);
    QString text = QStringLiteral("Das Update wird abgeschlossen, wenn das Programm beendet wird!\r\r"
                                  "Ein Installationsprogramm wurde gestartet, das bei Programmende die\r"
                                  "weitere Aktualisierung vornimmt.");
    // The manifest of the checked package decides whether a setup is announced.
    if (!manifest.setup.isEmpty())
        text += QStringLiteral("\r\rDa ein neues Setup notwendig ist, wird nach Programmende\r"
                               "das Setup gestartet; die Programmdatei bleibt bis dahin erhalten.");
    text += QStringLiteral("\r\rBeim n\u00e4chsten Programmstart wird dann die aktualisierte\rProgrammversion gestartet.");
    MsgBox(text, vbOKOnly);
}

// --- what the window shows ---------------------------------------------------------------

QString WebUpdate::Statuszeile() const { return m_fortschritt->format(); }
int WebUpdate::Fortschrittswert() const { return m_fortschritt->value(); }
// isHidden reports only the bar's own hidden state, so this is true after show even if the window
// itself is not on screen; isVisible would be false then.
bool WebUpdate::FortschrittSichtbar() const { return !m_fortschritt->isHidden(); }
QString WebUpdate::ZuletztGeprueft() const { return m_progName[1]->text(); }
QString WebUpdate::ServerVersion() const { return m_versionsNr[1]->text(); }
QString WebUpdate::ServerRelease() const { return m_releaseNr[1]->text(); }
// Before farbenSetzen has run the property does not exist, and toBool of the invalid value gives
// false.
bool WebUpdate::ServerVersionRot() const { return m_versionsNr[1]->property("rot").toBool(); }
bool WebUpdate::ServerReleaseRot() const { return m_releaseNr[1]->property("rot").toBool(); }
QString WebUpdate::Hinweise() const { return m_hinweise->Text(); }
// True for the check as well as for the package download.
bool WebUpdate::DownloadLaeuft() const { return VersionDownload || FileDownload; }
