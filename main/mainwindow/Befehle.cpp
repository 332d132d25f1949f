/*
 * Maps the name of a menu or toolbar tool to a command and runs it when the tool is used. The
 * table is built once, on the first call of Hauptbefehle: each listed name first gets a
 * placeholder message, then the setup functions of the separate areas register their commands over
 * it. A run looks the name up, passes the command's password and window-closing checks, calls its
 * action and returns the focus to the main window where the command asks for it.
 */
#include "Befehle.h"

#include "frmMain.h"

#include "Meldungen.h"
#include "startup/Aktionspasswoerter.h"
#include "startup/Datenbank.h"

#include "ActiveBar2.h"
#include "DaoError.h"

#include <QRegularExpression>

namespace {
// The placeholders must come first: registering a name again replaces its entry, so called later
// they would overwrite the real commands.
void BefehleEinrichten(Befehlsverteiler& v)
{
    VorlaeufigeBefehleEinrichten(v);
    DatenbankBefehleEinrichten(v);
    WartungBefehleEinrichten(v);
    AnsichtBefehleEinrichten(v);
    StrukturBefehleEinrichten(v);
    GlobalBefehleEinrichten(v);
    SicherungBefehleEinrichten(v);
}

void fokusZurueck()
{
    if (frmMain* f = frmMain::Instanz())
        f->setFocus();
}

// The tool names of the command table; each reaches a command.
const char* const kBefehlsnamen[] = {
    "dateineu", "datei\u00f6ffnen", "AktiveDatenbank", "dateischlie\u00dfen", "dateispeichern", "dateispeichernunter",
    "dateikomprimieren", "dateireparieren", "bearbeitenstrukturgenerator", "bearbeitenimport", "bearbeitenexport",
    "bearbeitenglobales\u00e4ndern", "bearbeitenglobalesl\u00f6schen", "bearbeitenhochz\u00e4hlautomatik", "ansichtoptionen",
    "dateisichern", "dateir\u00fccksichern", "transaktionbeginnen", "transaktionupdate", "transaktionrollback",
    "bearbeitendatenzentrale", "Ende", "mi\u00dcberlappend", "miUntereinander", "miNebeneinander", "miSymboleanordnen",
    "miAlleschlie\u00dfen", "Hilfethemen", "SucheninderHilfe", "Direkthilfe", "Info\u00fcber", "Webupdate",
    "ansichtmen\u00fcanpassen", "ansichtsymbolleiste", "ansichtstatusleiste", "ansichtmen\u00fcpersonalisiert", "mpklein",
    "mpgross", "mpTextaus", "mpTextoben", "mpTextunten", "mpTextlinks", "mpTextrechts", "ansichtschriftfenster",
    "Schriftart", "ansichtschriftsymbolleiste", "ansichttextanpassen", "mTextanpassen",
};
} // namespace

bool IstHistorieName(const QString& name)
{
    // Takes exactly two digits from 01 to 20: "Historie07" matches, while "Historie7",
    // "Historie00" and "Historie21" do not.
    static const QRegularExpression muster(QStringLiteral("^Historie(0[1-9]|1[0-9]|20)$"));
    return muster.match(name).hasMatch();
}

void Befehlsverteiler::Registrieren(const QString& name, const Befehl& befehl) { m_befehle.insert(name, befehl); }

void Befehlsverteiler::Registrieren(std::initializer_list<QString> namen, const Befehl& befehl)
{
    for (const QString& name : namen)
        Registrieren(name, befehl);
}

void Befehlsverteiler::ausfuehren(ABTool* tool)
{
    if (!tool)
        return;
    QString name = tool->name();
    // The numbered entries share one command; its action still receives the tool itself and can
    // read the number from the tool's name.
    if (IstHistorieName(name))
        name = QStringLiteral("Historie");
    const auto it = m_befehle.constFind(name);
    if (it == m_befehle.constEnd())
        return;
    // A copy, so the running command does not depend on its table entry.
    const Befehl befehl = it.value();
    try {
        // A slot of 0 or less means no password. The password comes before the closing of windows,
        // so a refused one leaves them open.
        bool weiter = befehl.passwortSlot <= 0 || AktionPasswortPruefen(befehl.passwortSlot);
        if (weiter && befehl.andereSchliessen)
            weiter = FensterSchliessenFragen();
        if (weiter && befehl.aktion)
            befehl.aktion(*tool);
        // Fokus::Immer applies even after a refused check, but an exception skips this step.
        if (befehl.fokus == Fokus::Immer || (weiter && befehl.fokus == Fokus::NachAusfuehren))
            fokusZurueck();
    } catch (const DaoError& e) {
        MsgBox(QStringLiteral("Fehler: ") + QString::number(e.Number) + QStringLiteral("\rBeschreibung: ") + e.Description,
               vbOKOnly + vbExclamation);
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Fehler: ") + QString::fromLocal8Bit(e.what()), vbOKOnly + vbExclamation);
    } catch (...) {
    }
}

Befehlsverteiler& Hauptbefehle()
{
    static Befehlsverteiler v = [] {
        Befehlsverteiler neu;
        BefehleEinrichten(neu);
        return neu;
    }();
    return v;
}

void VorlaeufigeBefehleEinrichten(Befehlsverteiler& v)
{
    Befehl vorlaeufig;
    vorlaeufig.fokus = Fokus::Nie;
    vorlaeufig.aktion = [](ABTool& tool) {
        QString titel = tool.plainCaption();
        if (titel.isEmpty())
            titel = tool.name();
        MsgBox(QStringLiteral("Die Funktion \u201e") + titel.remove(QStringLiteral("...")) +
                   QStringLiteral("\u201c ist in dieser Version noch nicht verf\u00fcgbar."),
               vbOKOnly + vbInformation);
    };
    // The names hold umlauts as UTF-8 bytes; read in another encoding, they would not match the
    // tool names.
    for (const char* name : kBefehlsnamen)
        v.Registrieren(QString::fromUtf8(name), vorlaeufig);
    v.Registrieren(QStringLiteral("Historie"), vorlaeufig);
}
