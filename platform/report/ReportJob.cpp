// The job itself: options, the fields and variables, loading the project at the print start,
// and the end of a job.
#include "ReportJob.h"

#include "ReportFormeln.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <climits>

using namespace Report;

// m_ausgabe is filled from the start because ausgabe() dereferences it without a check, also
// before the first run.
ReportJob::ReportJob() : m_ausgabe(std::make_shared<Reportausgabe>()) {}

ReportJob::~ReportJob()
{
    // The painting ends while the printer still exists; end() on an inactive painter would only
    // log a warning, hence the check.
    if (m_maler && m_maler->isActive())
        m_maler->end();
    // m_box is a QPointer, so it is null here when the box has already been deleted along with its
    // parent window.
    delete m_box;
}

int ReportJob::jobOpen(int)
{
    return 1;
}

void ReportJob::jobClose()
{
    // Fields, variables and job options stay. A caller still holding pages from vorschau() keeps
    // them alive through its shared_ptr.
    jobZuruecksetzen();
    m_vorschauen.clear();
}

int ReportJob::setOption(int option, int wert)
{
    // Job options outlive a run: jobZuruecksetzen() clears the print options but not these.
    m_jobOptionen[option] = wert;
    return kOk;
}

int ReportJob::setOptionString(int option, const QString& wert)
{
    m_jobTexte[option] = wert;
    return kOk;
}

QString ReportJob::getOptionString(int option)
{
    // The three file extensions are fixed, so a text stored for them with setOptionString() does
    // not show here. An option never set gives an empty string.
    switch (option) {
    case kOptEndungEtikett: return QStringLiteral("lbl");
    case kOptEndungListe: return QStringLiteral("lst");
    case kOptEndungKarte: return QStringLiteral("crd");
    default: return m_jobTexte.value(option);
    }
}

// --- Fields and variables --------------------------------------------------------------------

void ReportJob::eintragen(QList<Eintrag>& liste, const Eintrag& eintrag)
{
    // A name stands once in a list whatever its case: "Ort" followed by "ORT" leaves one entry, at
    // the old place, with the new spelling and value.
    for (Eintrag& e : liste)
        if (e.name.compare(eintrag.name, Qt::CaseInsensitive) == 0) {
            e = eintrag;
            return;
        }
    liste.append(eintrag);
}

// The result points into the list, so it holds only until the next define or clear.
const ReportJob::Eintrag* ReportJob::nachschlagen(const QString& name) const
{
    // A list's row values come before variables of the same name.
    for (const QList<Eintrag>* liste : {&m_felder, &m_variablen})
        for (const Eintrag& e : *liste)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
    return nullptr;
}

void ReportJob::defineFieldStart() { m_felder.clear(); }
void ReportJob::defineVariableStart() { m_variablen.clear(); }

void ReportJob::defineField(const QString& name, const QString& text, int typ)
{
    eintragen(m_felder, {name, text, typ, {}});
}

void ReportJob::defineVariable(const QString& name, const QString& text, int typ)
{
    eintragen(m_variablen, {name, text, typ, {}});
}

void ReportJob::defineFieldHandle(const QString& name, const QImage& bild, int typ)
{
    // An image has no text of its own; its name takes that place, so a lookup of the text finds
    // the name.
    eintragen(m_felder, {name, name, typ, bild});
}

void ReportJob::defineVariableHandle(const QString& name, const QImage& bild, int typ)
{
    eintragen(m_variablen, {name, name, typ, bild});
}

int ReportJob::isFieldUsed(const QString& name)
{
    // The set is filled by printWithBoxStart(), so the answer is 0 for every name before a project
    // is loaded.
    return m_benutzt.contains(name.toLower()) ? 1 : 0;
}

int ReportJob::isVariableUsed(const QString& name)
{
    // Fields and variables share one set, since a project text names both in the same way.
    return m_benutzt.contains(name.toLower()) ? 1 : 0;
}

// --- Print job --------------------------------------------------------------------------------

void ReportJob::jobZuruecksetzen()
{
    // The painter is ended and released before the printer it paints on, as an active QPainter
    // must not outlive its device.
    if (m_maler && m_maler->isActive())
        m_maler->end();
    m_maler.reset();
    m_drucker.reset();
    // m_ausgabe, m_fehlerGegenstand and m_exportdatei are left alone, so the caller can still read
    // them after printEnd().
    m_gedruckt = 0;
    m_projekt.reset();
    m_formeln.reset();
    m_benutzt.clear();
    m_gestartet = false;
    m_dauerfehler = kOk;
    m_geprueft = false;
    m_abgebrochen = false;
    m_seite = {};
    m_seiteOffen = false;
    m_seitennummer = 0;
    m_tabelleLeer = true;
    m_etikett = 0;
    m_wiederholungen = 0;
    // Print options belong to one run. They have to be set after printWithBoxStart(), which comes
    // through here first.
    m_druckOptionen.clear();
    m_druckTexte.clear();
    m_exportParameter.clear();
    // Deleted at once: a box that has not shown yet still has its timer for showing itself
    // running, and a deferred delete would wait through the modal preview that follows, over
    // which the box would then appear at 100 %.
    delete m_box.data();
    m_box = nullptr;
}

int ReportJob::printWithBoxStart(int art, const QString& projekt, int, int, QWidget* fenster,
                                 const QString& boxTitel)
{
    jobZuruecksetzen();
    m_fehlerGegenstand.clear();
    // A new object instead of emptying the old one, which may still be shared with a kept preview.
    m_ausgabe = std::make_shared<Reportausgabe>();
    m_art = art;
    m_projektpfad = projekt;
    m_fenster = fenster;
    m_boxTitel = boxTitel;
    m_ausgabe->art = art;
    // Only the last extension goes: "liste.neu.lst" gives the title "liste.neu". A description in
    // the project replaces it further down.
    m_ausgabe->titel = QFileInfo(projekt).completeBaseName();
    auto p = std::make_unique<Reportprojekt>();
    QString grund;
    switch (p->laden(projekt, &grund)) {
    case Reportprojekt::Laden::Fehlt:
        // A missing project leaves the run unstarted: pruefen() answers kNichtGestartet and
        // printEnd() has nothing to finish.
        return kProjektFehlt;
    case Reportprojekt::Laden::Defekt:
        // A damaged project counts as started, so that printEnd() reports kDateiDefekt again.
        // m_projekt stays null in this state.
        m_gestartet = true;
        m_dauerfehler = kDateiDefekt;
        return kDateiDefekt;
    case Reportprojekt::Laden::Geladen:
        break;
    }
    // A project of another kind than the one asked for is treated like a damaged file.
    if (p->art != art) {
        m_gestartet = true;
        m_dauerfehler = kDateiDefekt;
        return kDateiDefekt;
    }
    // Stored in lower case to match isFieldUsed(). "{Left$({Name};1)}" adds "name", the innermost
    // piece.
    for (const QString& text : p->ausdruecke())
        for (const QString& name : BenutzteNamen(text))
            m_benutzt.insert(name.toLower());
    if (!p->beschreibung.isEmpty())
        m_ausgabe->titel = p->beschreibung;
    m_ausgabe->papier = p->papier;
    m_ausgabe->seitenbreite = p->seitenbreite();
    m_ausgabe->seitenhoehe = p->seitenhoehe();
    m_ausgabe->querformat = p->querformat;
    if (const Projektobjekt* t = p->tabelle())
        for (const Tabellenspalte& s : t->spalten)
            m_ausgabe->ausrichtungen << s.ausrichtung;
    m_projekt = std::move(p);
    // Both functions read the job's current state at each call, so a newly defined row or page
    // number shows without translating again. They capture this, which holds because the job owns
    // the Formelwerk and cannot be copied.
    m_formeln = std::make_unique<Formelwerk>(
        [this](const QString& name) -> std::optional<Namenswert> {
            const Eintrag* e = nachschlagen(name);
            if (!e)
                return std::nullopt;
            return Namenswert{e->text, e->typ};
        },
        [this] { return m_seitennummer; });
    m_gestartet = true;
    return kOk;
}

// Before the first page: the project's texts are read against the fields and variables the
// run has defined by then.
int ReportJob::pruefen(bool listenaufruf)
{
    if (!m_gestartet)
        return kNichtGestartet;
    // Has to come before any use of m_projekt, which is null after a load error.
    if (m_dauerfehler != kOk)
        return m_dauerfehler;
    if (m_abgebrochen)
        return kAbbruch;
    if (m_geprueft)
        return kOk;
    if (m_art == kArtListe && !m_projekt->tabelle())
        return kKeinListenobjekt;
    // A list call on a label or card project passes without translating; m_geprueft stays false,
    // so the next other call still does it.
    if (listenaufruf && m_art != kArtListe)
        return kOk;
    QString grund;
    const int ergebnis = m_formeln->uebersetzen(*m_projekt, &grund);
    // After a failure the texts are read again at the next call, which can succeed once the
    // lacking name is defined.
    if (ergebnis != kOk) {
        m_fehlerGegenstand = grund;
        return ergebnis;
    }
    m_geprueft = true;
    return kOk;
}

int ReportJob::printGetOption(int option)
{
    if (m_druckOptionen.contains(option))
        return m_druckOptionen.value(option);
    switch (option) {
    case kOptKopien: return 1;
    case kOptErsteSeite: return 1;
    case kOptLetzteSeite: return INT_MAX;
    case kOptZiel: return kZielVorschau;
    // Follows the destination: 0 while it is the default preview, 1 after kZielDrucker or kZielFax
    // is set, unless the option itself was set.
    case kOptKopienMoeglich: {
        const int ziel = m_druckOptionen.value(kOptZiel, kZielVorschau);
        return ziel == kZielDrucker || ziel == kZielFax ? 1 : 0;
    }
    default: return 0;
    }
}

int ReportJob::printSetOption(int option, int wert)
{
    m_druckOptionen[option] = wert;
    return kOk;
}

int ReportJob::printSetOptionString(int option, const QString& wert)
{
    m_druckTexte[option] = wert;
    return kOk;
}

int ReportJob::xSetParameter(int, const QString&, const QString& schluessel, const QString& wert)
{
    // Type and extension are ignored: a key holds one value for all exports, and setting it again
    // in any case replaces that value.
    for (auto& p : m_exportParameter)
        if (p.first.compare(schluessel, Qt::CaseInsensitive) == 0) {
            p.second = wert;
            return kOk;
        }
    m_exportParameter.append({schluessel, wert});
    return kOk;
}

QString ReportJob::exportParameter(const char* schluessel) const
{
    for (const auto& p : m_exportParameter)
        if (p.first.compare(QLatin1String(schluessel), Qt::CaseInsensitive) == 0)
            return p.second;
    // A key never set and a key set to an empty text give the same answer.
    return {};
}

int ReportJob::getCurrentPage()
{
    return m_seitennummer;
}

int ReportJob::printEnd(int)
{
    // The run's fields and variables end with it: the next run defines its own, and a label
    // run after a list must not find the list's last row.
    m_felder.clear();
    m_variablen.clear();
    if (!m_gestartet)
        return m_abgebrochen ? kAbbruch : kOk;
    int ergebnis = m_dauerfehler;
    // Output is finished only for a run without a lasting error or a cancel. The cancel is tested
    // again afterwards, so it wins over both results.
    if (ergebnis == kOk && !m_abgebrochen)
        ergebnis = ausgabeBeenden();
    if (m_abgebrochen) {
        ergebnis = kAbbruch;
        m_vorschauen.remove(m_projektpfad);
    }
    const bool abgebrochen = m_abgebrochen;
    jobZuruecksetzen();
    // A second printEnd of the same run (the closing steps) answers as the first did.
    m_abgebrochen = abgebrochen;
    return ergebnis;
}

std::shared_ptr<const Reportausgabe> ReportJob::vorschau(const QString& projekt) const
{
    // The path is compared exactly, with its case; an unknown one gives null.
    return m_vorschauen.value(projekt);
}

QProgressDialog* ReportJob::fortschrittsbox() const
{
    return m_box;
}
