#include "reports/MaskenfensterDruck.h"
#include "Start.h"

#include "Aktionspasswoerter.h"
#include "Datenbank.h"
#include "Fenster.h"
#include "Historie.h"
#include "Einstellungen.h"
#include "Gebietsschema.h"
#include "Landeseinstellungen.h"
#include "Meldungen.h"
#include "Oberflaeche.h"
#include "Ordner.h"
#include "Programmzustand.h"
#include "Schriftvorbereitung.h"
#include "Texte.h"
#include "Uhr.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/about.h"

#include "UpdateInstallation.h"
#include "UpdateWeb.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>

namespace {
const QString kSettings = QStringLiteral("Settings");

QPointer<QMainWindow>& hauptfenster()
{
    static QPointer<QMainWindow> h;
    return h;
}
QPointer<QWidget>& infobox()
{
    static QPointer<QWidget> i;
    return i;
}

QString einstellung(const QString& schluessel, const QString& vorgabe)
{
    return GetSetting(gAnwendungsTitel, kSettings, schluessel, vorgabe);
}

// Reads a flag; a value that is no flag leaves the target as it was.
void flagLesen(const QString& schluessel, const QString& vorgabe, bool& ziel)
{
    bool ok = false;
    const bool wert = FlagAusText(einstellung(schluessel, vorgabe), &ok);
    if (ok)
        ziel = wert;
}

void zahlLesen(const QString& schluessel, const QString& vorgabe, int& ziel)
{
    bool ok = false;
    const int wert = einstellung(schluessel, vorgabe).trimmed().toInt(&ok);
    if (ok)
        ziel = wert;
}

QFont schriftLesen(const QString& nameSchluessel, const QString& nameVorgabe, const QString& groesseSchluessel)
{
    QString name = einstellung(nameSchluessel, nameVorgabe);
    if (name.isEmpty())
        name = QStringLiteral("MS Sans Serif");
    QFont schrift(name);
    schrift.setBold(false);
    schrift.setPointSizeF(8); // a new font object's size, kept when the stored one does not convert
    QString groesse = einstellung(groesseSchluessel, QStringLiteral("8"));
    if (groesse.isEmpty())
        groesse = QStringLiteral("8");
    bool ok = false;
    double punkte = QLocale().toDouble(groesse, &ok);
    if (!ok)
        punkte = groesse.toDouble(&ok);
    if (ok && punkte > 0)
        schrift.setPointSizeF(punkte);
    return schrift;
}

// Program and icon folders, with the install folder as fallback; false when neither holds the icons.
bool ordnerSuchen()
{
    gProgrammPfad = PfadMitBackslash(ProgrammOrdner());
    gGrafikPfad = gProgrammPfad + QStringLiteral("Grafik/");
    if (DateiVorhanden(gGrafikPfad + QStringLiteral("Abbruch16.ico")))
        return true;
    const QString installiert = PfadMitBackslash(InstallationsOrdner());
    if (!DateiVorhanden(installiert + QStringLiteral("Grafik/Abbruch16.ico")))
        return false;
    gProgrammPfad = installiert;
    gGrafikPfad = installiert + QStringLiteral("Grafik/");
    return true;
}

void schriftersatzEinrichten()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono")});
}

void standardDiensteSetzen(StartDienste& d)
{
    d.InfoboxZeigen = [] {
        infobox() = new about();
        infobox()->setAttribute(Qt::WA_DeleteOnClose);
        infobox()->show();
    };
    d.InfoboxEntladen = [] {
        if (infobox())
            infobox()->close();
    };
    d.HauptfensterLaden = [] { return static_cast<QMainWindow*>(new frmMain()); };
    d.HistorieLaden = [](const QString& liste) { HistorieVerwalten(1, liste); };
    d.DatenbankOeffnen = [] { ::DatenbankOeffnen(); };
    d.MenueStatusSetzen = [](bool aktiv) { ::MenueStatusSetzen(aktiv); };
    d.HauptfensterHilfeLeeren = [] {
        if (auto* f = qobject_cast<frmMain*>(hauptfenster().data()))
            f->Hilfe(QString());
    };
    d.UpdateWebStarten = [](const UpdateWebDaten& daten) { WebUpdateZeigen(daten); };
}
} // namespace

StartDienste& Dienste()
{
    static StartDienste d = [] {
        StartDienste neu;
        standardDiensteSetzen(neu);
        return neu;
    }();
    return d;
}

void StartDiensteZuruecksetzen() { standardDiensteSetzen(Dienste()); }

QMainWindow* StartHauptfenster() { return hauptfenster().data(); }

void CommonControlsInit()
{
    // Qt's widgets need no registration of window classes.
}

void EinstellungenUebernehmen()
{
    const int antwort = MsgBox(QStringLiteral("M\u00f6chten Sie die Programmeinstellungen aus Datora 6.0 \u00fcbernehmen?"),
                               vbYesNo + vbQuestion + vbDefaultButton2, gProduktName);
    if (antwort != vbYes)
        return;
    const auto werte = GetAllSettings(gVorversionAnwendung, kSettings);
    for (const auto& [schluessel, wert] : werte)
        SaveSetting(gAnwendungsTitel, kSettings, schluessel, wert);
}

int DatenbankTypAusEndung(const QString& pfad)
{
    const QString endung = pfad.right(3).toUpper();
    if (endung == QStringLiteral("MDB"))
        return 1;
    if (endung == QStringLiteral("DBF"))
        return 2;
    if (endung == QStringLiteral(".DB"))
        return 11;
    if (endung == QStringLiteral("XLS"))
        return 14;
    return 0;
}

void KommandozeileAuswerten(const QStringList& argumente)
{
    for (const QString& argument : argumente) {
        QString teil = argument.trimmed();
        // A piece written the Windows way, "/MDB:..." or "/XPStil:...", works as well.
        if (teil.startsWith(QLatin1Char('/')) &&
            (teil.mid(1).startsWith(QStringLiteral("MDB:"), Qt::CaseInsensitive) ||
             teil.mid(1).startsWith(QStringLiteral("XPStil:"), Qt::CaseInsensitive)))
            teil = teil.mid(1);
        if (teil.contains(QStringLiteral("MDB:"), Qt::CaseInsensitive)) {
            const QString pfad = teil.mid(4).trimmed();
            if (DateiVorhanden(pfad)) {
                gDatenbankPfad = pfad;
                gDatenbankTyp = 1;
            }
        } else if (teil.contains(QStringLiteral("XPStil:"), Qt::CaseInsensitive)) {
            gXPStil = teil.mid(7).trimmed() == QStringLiteral("1");
        }
    }
}

QDate DatumAusText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    const QLocale l;
    const QStringList formate = {
        QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
        l.dateFormat(QLocale::ShortFormat).replace(QStringLiteral("yyyy"), QStringLiteral("yy")).replace(QStringLiteral("yy"), QStringLiteral("yyyy")),
        l.dateFormat(QLocale::ShortFormat),
    };
    for (const QString& f : formate) {
        const QDate d = l.toDate(t, f);
        if (d.isValid())
            return d;
    }
    return QDate();
}

UpdateWebDaten UpdateWebDatenErmitteln()
{
    UpdateWebDaten daten;
    daten.mAppName = gProduktName;
    daten.mAppZusatzname = QString();
    daten.mAppVerzeichnis = gProgrammPfad;
    daten.mAppExeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    daten.mAppProductName = gProduktName;
    daten.mAppMajor = gVersionMajor;
    daten.mAppRevision = gVersionRevision;
    // The Linux build has a version file of its own: the packages of other platforms are not offered.
    daten.mUrlPruefDatei = QStringLiteral("Datora7-Linux.Txt");
    daten.mIniDatei = ProgrammIniPfad();
    daten.mIniAnwendung = gLangerProduktTitel;
    if (QMainWindow* f = hauptfenster()) {
        daten.mMDIHeight = f->height() * kTwipsProPixel;
        daten.mMDIWidth = f->width() * kTwipsProPixel;
        daten.mMDILeft = f->x() * kTwipsProPixel;
        daten.mMDITop = f->y() * kTwipsProPixel;
    }
    daten.mModaleFensterPositionen = true;
    daten.mHilfeContextId = 488;
    daten.mVariableFontGroesse = false;
    daten.Hilfedatei = HilfeDatei();
    return daten;
}

void WebUpdateZeigen(const UpdateWebDaten& d)
{
    WebUpdateDaten w;
    w.mAppName = d.mAppName;
    w.mAppZusatzname = d.mAppZusatzname;
    w.mAppVerzeichnis = d.mAppVerzeichnis;
    w.mAppExeName = d.mAppExeName;
    w.mAppProductName = d.mAppProductName;
    w.mAppMajor = d.mAppMajor;
    w.mAppRevision = d.mAppRevision;
    w.mUrlPruefDatei = d.mUrlPruefDatei;
    w.mIniDatei = d.mIniDatei;
    w.mIniAnwendung = d.mIniAnwendung;
    w.mMDIHeight = d.mMDIHeight;
    w.mMDIWidth = d.mMDIWidth;
    w.mMDILeft = d.mMDILeft;
    w.mMDITop = d.mMDITop;
    w.mModaleFensterPositionen = d.mModaleFensterPositionen;
    w.mHilfeContextId = d.mHilfeContextId;
    UpdateWeb().Daten(w, d.mVariableFontGroesse, d.Hilfedatei, hauptfenster());
}

void UpdatePruefungAnbieten()
{
    bool ok = false;
    const int intervall = IniLesen(QStringLiteral("WebUpdate"), QStringLiteral("AutoPr\u00fcfung"), QStringLiteral("0")).trimmed().toInt(&ok);
    if (!ok || intervall <= 0)
        return;
    const QString datumText = IniLesen(QStringLiteral("WebUpdate"), QStringLiteral("Zuletztgepr\u00fcftam"), QString());
    const QDate zuletzt = DatumAusText(datumText);
    if (!zuletzt.isValid())
        return;
    if (zuletzt.daysTo(Heute()) < intervall)
        return;
    const int antwort = MsgBox(QStringLiteral("Die automatische Update-Pr\u00fcfung ist eingeschaltet\r"
                                              "und die letzte Pr\u00fcfung war am: ") + datumText +
                                   QStringLiteral("\r\rM\u00f6chten Sie jetzt nach einem neuen Update suchen?"),
                               vbYesNo + vbQuestion + vbDefaultButton1, gProduktName + QStringLiteral(" / Web-Update"));
    if (antwort != vbYes)
        return;
    Dienste().UpdateWebStarten(UpdateWebDatenErmitteln());
}

void Main(const QStringList& argumente)
{
    StartDienste& dienste = Dienste();
    AnwendungsTitelSetzen(gAnwendungsTitel);
    DruckdiensteAnmelden();
    GebietsschemaEinrichten();
    schriftersatzEinrichten();

    // 1-4: hourglass, visual style, controls, splash.
    SanduhrAn();
    gXPStil = true; // Qt always draws with the desktop's current style.
    CommonControlsInit();
    SchriftkonfigurationAbwarten();
    // The folders are found before the splash, which shows the program's picture from there.
    const bool symboleGefunden = ordnerSuchen();
    dienste.InfoboxZeigen();
    DoEvents();

    // 5: the previous version's settings, offered until this version has closed once.
    if (einstellung(QStringLiteral("MainState"), QString()).isEmpty() &&
        !GetSetting(gVorversionAnwendung, kSettings, QStringLiteral("MainTop"), QString()).isEmpty())
        EinstellungenUebernehmen();

    // 6-7.
    gStartzeit = Jetzt();
    gDatenbankExklusiv = false;
    gDatenbankNurLesen = false;
    gIsamTypen = {QString(), QStringLiteral("dBASE III;"), QStringLiteral("dBASE IV;"), QStringLiteral("dBASE 5;"),
                  QStringLiteral("FoxPro 2.0;"), QStringLiteral("FoxPro 2.5;"), QStringLiteral("FoxPro 2.6;"),
                  QStringLiteral("FoxPro 3.0;"), QStringLiteral("Paradox 3.x;"), QStringLiteral("Paradox 4.x;"),
                  QStringLiteral("Paradox 5.x;"), QStringLiteral("Excel 3.0;"), QStringLiteral("Excel 4.0;"),
                  QStringLiteral("Excel 5.0;")};
    gMaskenFeldarten = {QStringLiteral("EingabeText"), QStringLiteral("EingabeTextMemo"), QStringLiteral("EingabeGanzzahl"),
                        QStringLiteral("EingabeZahl"), QStringLiteral("EingabeDatum"), QStringLiteral("EingabeCheckbox"),
                        QStringLiteral("EingabeOptionbox"), QStringLiteral("AnzeigeText"), QStringLiteral("AnzeigeBild"),
                        QStringLiteral("AnzeigeStatikbild"), QStringLiteral("AnzeigeOLE"), QStringLiteral("EingabeCombobox"),
                        QStringLiteral("EingabeTabelle")};

    // 8: the warning when the icon folder was not found.
    if (!symboleGefunden)
        MsgBox(QStringLiteral("Achtung! Der Zugriff auf die Grafiksymbole ist nicht m\u00f6glich.\r\r"
                              "Falls der Programmaufruf nicht von dem bei der Installation angegebenen Verzeichnis\r"
                              "erfolgt, sollte der Aufruf von dort vorgenommen werden, da sonst die Symbole\r"
                              "und auch diverse Zusatzdateien nicht zur Verf\u00fcgung stehen.\r"
                              "Im Zweifel sollte das Programm einmal neu installiert werden, damit die\r"
                              "Men\u00fcdarstellung, Druckausgaben etc. wieder ordnungsgem\u00e4\u00df funktionieren.\r\r"
                              "Der momentane Aufrufpfad ist: ") + ProgrammOrdner(),
               vbOKOnly, gAnwendungsTitel);

    // What an update installed when the program last ended: finished, or taken back when the
    // installer was stopped half-way.
    if (UpdateResteAufraeumen(gProgrammPfad) > 0)
        MsgBox(QStringLiteral("Das zuletzt heruntergeladene Update konnte nicht vollst\u00e4ndig installiert werden.\r"
                              "Das Programm wurde auf den vorherigen Stand zur\u00fcckgesetzt."),
               vbOKOnly + vbExclamation, gAnwendungsTitel);

    // 9: fonts.
    gFensterSchrift = schriftLesen(QStringLiteral("Schriftart"), QStringLiteral("Arial"), QStringLiteral("Schriftpoint"));
    gMenueSchrift = schriftLesen(QStringLiteral("SchriftartMen\u00fc"), QStringLiteral("MS Sans Serif"), QStringLiteral("SchriftpointMen\u00fc"));

    // 10-11: last database, then the command line.
    gDatenbankPfad = einstellung(QStringLiteral("Datenbank"), QString());
    zahlLesen(QStringLiteral("DatenbankTyp"), QStringLiteral("1"), gDatenbankTyp);
    KommandozeileAuswerten(argumente);

    // 12: options and the main window.
    flagLesen(QStringLiteral("IconToolbarKlein"), QStringLiteral("1"), gIconToolbarKlein);
    zahlLesen(QStringLiteral("ToolbarTextanzeige"), QStringLiteral("0"), gToolbarTextanzeige);
    flagLesen(QStringLiteral("IconFensterToolbarKlein"), QStringLiteral("1"), gIconFensterToolbarKlein);
    zahlLesen(QStringLiteral("IconFensterToolbarTextanzeige"), QStringLiteral("4"), gIconFensterToolbarTextanzeige);
    flagLesen(QStringLiteral("HauptStatusleisteAnzeigen"), QStringLiteral("1"), gHauptStatusleisteAnzeigen);
    flagLesen(QStringLiteral("HauptSymbolleisteAnzeigen"), QStringLiteral("1"), gHauptSymbolleisteAnzeigen);
    flagLesen(QStringLiteral("ReportausgabeZielSpeichern"), QStringLiteral("0"), gReportausgabeZielSpeichern);
    flagLesen(QStringLiteral("EmailAusgabemitDialog"), QStringLiteral("1"), gEmailAusgabemitDialog);
    flagLesen(QStringLiteral("ReportDatei\u00c4nderbar"), QStringLiteral("0"), gReportDateiAenderbar);

    QMainWindow* fenster = dienste.HauptfensterLaden();
    hauptfenster() = fenster;
    const QString zustand = einstellung(QStringLiteral("MainState"), QStringLiteral("0"));
    if (fenster && zustand == QStringLiteral("2")) {
        fenster->setWindowState(fenster->windowState() | Qt::WindowMaximized);
    } else if (fenster && zustand == QStringLiteral("0")) {
        const QRect r(fenster->pos(), fenster->size());
        const auto twips = [](const QString& schluessel, int* pixel) {
            const QString wert = einstellung(schluessel, QString());
            bool ok = false;
            const double t = wert.trimmed().toDouble(&ok);
            if (!wert.isEmpty() && ok)
                *pixel = qRound(t / kTwipsProPixel);
        };
        int oben = r.y(), links = r.x(), hoehe = r.height(), breite = r.width();
        twips(QStringLiteral("MainTop"), &oben);
        twips(QStringLiteral("MainLeft"), &links);
        twips(QStringLiteral("MainHeight"), &hoehe);
        twips(QStringLiteral("MainWidth"), &breite);
        fenster->move(links, oben);
        fenster->resize(breite, hoehe);
        InSichtBringen(fenster);
    }

    gHistorie = QVector<HistorieEintrag>(1);
    const QString mru = einstellung(QStringLiteral("MRUListe"), QString());
    if (!mru.isEmpty())
        dienste.HistorieLaden(mru);

    DoEvents();
    dienste.InfoboxEntladen();
    DoEvents();
    if (fenster)
        fenster->show();
    SanduhrAus();

    // 13: the database of the last session or the command line.
    if (!gDatenbankPfad.isEmpty()) {
        if (gDatenbankTyp == 0) {
            gDatenbankTyp = DatenbankTypAusEndung(gDatenbankPfad);
        } else {
            flagLesen(QStringLiteral("DatenbankNurLesen"), QStringLiteral("0"), gDatenbankNurLesen);
        }
        dienste.DatenbankOeffnen();
    } else {
        dienste.MenueStatusSetzen(false);
    }

    // 14: action passwords.
    AktionPasswoerterLeeren();
    const QString gespeichert = einstellung(QStringLiteral("DatenbankAktionStatus"), QString());
    if (!gespeichert.isEmpty()) {
        const QString teil = gespeichert.left(100);
        gAktionsPasswoerter.replace(0, teil.size(), teil);
    }

    // 15: help file beside the running program.
    const QString hilfe = ProgrammOrdner() + QStringLiteral("/Hilfe/index.html");
    if (DateiVorhanden(hilfe))
        HilfeDateiSetzen(hilfe);

    // 16-17.
    ZahlenformateAufbauen();
    dienste.HauptfensterHilfeLeeren();
    if (fenster)
        fenster->setFocus();
    DoEvents();

    // 18.
    UpdatePruefungAnbieten();
}
