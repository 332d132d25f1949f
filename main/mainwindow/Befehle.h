#pragma once
// The main window's command dispatcher: a click on a tool of ActiveBar21 runs the command
// registered under the tool's exact name (case counts). Each subsystem registers its commands
// in a file of its own through one setup function listed in BefehleEinrichten (Befehle.cpp);
// see docs/Befehle.md. A tool of the command table without a command of its own says that the
// function is not yet available; any other tool does nothing.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class ABTool;

// When the command gives the input focus back to the main window.
enum class Fokus {
    Immer,         // after the command, also when the password or the close question stopped it
    NachAusfuehren, // only when the command ran
    Nie,
};

struct Befehl {
    std::function<void(ABTool& tool)> aktion;
    int passwortSlot = 0;          // action password checked first (0: none)
    bool andereSchliessen = false; // FensterSchliessenFragen before the action
    Fokus fokus = Fokus::Immer;
};

class Befehlsverteiler {
public:
    // Registers (or replaces) the command of one or several tool names.
    void Registrieren(const QString& name, const Befehl& befehl);
    void Registrieren(std::initializer_list<QString> namen, const Befehl& befehl);
    bool Hat(const QString& name) const { return m_befehle.contains(name); }
    QStringList Namen() const { return m_befehle.keys(); }
    // Runs the command of the tool's name; exceptions of a command are reported, never passed on.
    void ausfuehren(ABTool* tool);

private:
    QHash<QString, Befehl> m_befehle;
};

// The main window's dispatcher, with every subsystem's commands registered on first use.
Befehlsverteiler& Hauptbefehle();

// The commands of each subsystem (one setup function a file; add yours to BefehleEinrichten).
void VorlaeufigeBefehleEinrichten(Befehlsverteiler& v); // the whole table: "not yet available"
void DatenbankBefehleEinrichten(Befehlsverteiler& v);   // BefehleDatenbank.cpp
void WartungBefehleEinrichten(Befehlsverteiler& v);     // BefehleWartung.cpp
void AnsichtBefehleEinrichten(Befehlsverteiler& v);     // BefehleAnsicht.cpp
// Compaction and repair (BefehleWartung.cpp).
void DatenbankKomprimieren();
void DatenbankReparieren();
void StrukturBefehleEinrichten(Befehlsverteiler& v);    // structure/StrukturBefehle.cpp
void GlobalBefehleEinrichten(Befehlsverteiler& v);      // globalchange/GlobalBefehle.cpp
void SicherungBefehleEinrichten(Befehlsverteiler& v);   // BefehleSicherung.cpp

// Tool names of the history entries.
bool IstHistorieName(const QString& name);
