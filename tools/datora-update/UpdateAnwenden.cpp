/*
 * Waits for a process to end, locks the work folder, checks the staged files against their digests
 * and then either runs an installer or swaps the files in one at a time. Ausfuehren writes a
 * journal line before it moves each target, and zuruecknehmen reads those lines backwards to
 * restore the folder. NachStartAufraeumen later decides by the journal's last line: "fertig" drops
 * the ".old" files, "zurueckgenommen" or an empty journal needs no restoring, anything else is
 * taken back. Both change the program folder only while holding the lock from SperreNehmen.
 */
#include "UpdateAnwenden.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sodium.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace update {
namespace {

// A signal handler may portably do little more than set a flag of this type; the loops in
// Ausfuehren read it at points where stopping is possible.
volatile std::sig_atomic_t g_abbrechen = 0;
void beiSignal(int) { g_abbrechen = 1; }

class Protokoll {
public:
    explicit Protokoll(const fs::path& datei) : m_datei(datei, std::ios::app) {}
    void operator()(const std::string& zeile)
    {
        const std::time_t t = std::time(nullptr);
        char zeit[32];
        std::strftime(zeit, sizeof zeit, "%d.%m.%Y %H:%M:%S", std::localtime(&t));
        m_datei << zeit << "  " << zeile << '\n';
        m_datei.flush();
    }

private:
    std::ofstream m_datei;
};

// A rename changes the folder, not the file, so it is lasting only once the folder itself has been
// synced.
bool ordnerSyncen(const fs::path& ordner)
{
    const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool dateiSyncen(const fs::path& datei)
{
    const int fd = ::open(datei.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// One journal line, on disk before the step it announces.
bool journalSchreiben(const fs::path& journal, const std::string& zeile)
{
    const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string text = zeile + "\n";
    // A short write counts as a failure too. The file loop moves the target only after this
    // returned true, so a crash cannot leave a moved file that the journal does not name.
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::vector<std::string> journalLesen(const fs::path& journal)
{
    std::vector<std::string> zeilen;
    std::ifstream f(journal);
    std::string z;
    while (std::getline(f, z))
        if (!z.empty())
            zeilen.push_back(z);
    return zeilen;
}

// Accepts only relative names whose parts cannot climb out of the folder they are joined to:
// "bin/x" passes, "../x", "/x" and "a//b" do not. Control characters are refused, among them the
// line break that would split a journal line in two.
bool nameSicher(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    std::stringstream teile(name);
    std::string teil;
    while (std::getline(teile, teil, '/'))
        if (teil.empty() || teil == "." || teil == "..")
            return false;
    // getline yields no empty last part for "a/", so the trailing slash needs its own check. The
    // prefix test keeps an update from writing into a work folder.
    return name.back() != '/' && name.rfind(".datora-update", 0) != 0;
}

fs::path altName(const fs::path& ziel) { return fs::path(ziel.string() + ".old"); }

// Takes back every step the journal names, the last first.
void zuruecknehmen(const fs::path& ziel, const fs::path& journal, Protokoll* protokoll)
{
    const std::vector<std::string> zeilen = journalLesen(journal);
    for (auto it = zeilen.rbegin(); it != zeilen.rend(); ++it) {
        std::error_code fehler;
        if (it->rfind("ersetzt ", 0) == 0) {
            const fs::path datei = ziel / it->substr(8);
            // With no ".old" file the process stopped between the journal line and the rename, so
            // the original still stands in its place and must be left alone.
            if (fs::exists(fs::symlink_status(altName(datei))))
                fs::rename(altName(datei), datei, fehler);
            if (protokoll)
                (*protokoll)("zur\xc3\xbc" "ckgenommen: " + it->substr(8) + (fehler ? " (" + fehler.message() + ")" : ""));
        } else if (it->rfind("neu ", 0) == 0) {
            // Removing a file that is not there is no error, which covers a stop after the journal
            // line but before the new file arrived.
            fs::remove(ziel / it->substr(4), fehler);
            if (protokoll)
                (*protokoll)("entfernt: " + it->substr(4));
        }
    }
    ordnerSyncen(ziel);
    // This closing line keeps the next start from taking the same steps back again.
    journalSchreiben(journal, "zurueckgenommen");
}

// Signal 0 only tests whether the process exists, and EPERM means it exists but may not be
// signalled. Zero and negative numbers are ruled out because kill would address process groups.
bool prozessLaeuft(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

void warte(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int setupAusfuehren(const fs::path& setup, const fs::path& ziel)
{
    const pid_t kind = ::fork();
    if (kind < 0)
        return -1;
    // The child leaves through _exit so that the parent's buffered output is not written twice and
    // its exit handlers do not run; 127 marks a failed chdir or exec.
    if (kind == 0) {
        if (::chdir(ziel.c_str()) != 0)
            ::_exit(127);
        ::execl(setup.c_str(), setup.c_str(), ziel.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(kind, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// An empty result never equals an expected digest, because AuftragLesen demands 64 characters; a
// file that cannot be read thus fails the check. O_NOFOLLOW makes a symbolic link at the end of
// the path fail as well.
std::string Sha256Datei(const fs::path& pfad)
{
    if (sodium_init() < 0)
        return {};
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    crypto_hash_sha256_state zustand;
    crypto_hash_sha256_init(&zustand);
    unsigned char puffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, puffer, sizeof puffer)) > 0)
        crypto_hash_sha256_update(&zustand, puffer, static_cast<unsigned long long>(n));
    ::close(fd);
    if (n < 0)
        return {};
    unsigned char summe[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&zustand, summe);
    char hex[2 * crypto_hash_sha256_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, summe, sizeof summe);
    return hex;
}

// The lock belongs to the open descriptor, so the kernel drops it when the process dies and no
// stale lock stays behind. LOCK_NB returns at once, leaving it to the caller to retry or skip.
int SperreNehmen(const fs::path& arbeit)
{
    const int fd = ::open((arbeit / "sperre").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool AuftragLesen(int argc, char** argv, Auftrag& a, std::string& fehler)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Checks that n values follow: with argc 5 and "--datei" at index 1, 1 + 3 = 4 is still a
        // valid index; with argc 4 it is not.
        auto naechstes = [&](int n) {
            if (i + n >= argc) {
                fehler = "Zu wenige Angaben nach " + arg;
                return false;
            }
            return true;
        };
        if (arg == "--warten" && naechstes(1))
            a.warten = static_cast<pid_t>(std::atol(argv[++i]));
        else if (arg == "--frist" && naechstes(1))
            a.fristSekunden = std::atoi(argv[++i]);
        else if (arg == "--ziel" && naechstes(1))
            a.ziel = argv[++i];
        else if (arg == "--arbeit" && naechstes(1))
            a.arbeit = argv[++i];
        else if (arg == "--setup" && naechstes(1))
            a.setup = argv[++i];
        else if (arg == "--schrittpause" && naechstes(1))
            a.schrittpauseMs = std::atoi(argv[++i]);
        else if (arg == "--datei" && naechstes(3)) {
            Datei d;
            d.name = argv[++i];
            d.modus = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 8));
            d.sha256 = argv[++i];
            a.dateien.push_back(d);
        } else {
            if (fehler.empty())
                fehler = "Unbekannte Angabe: " + arg;
            return false;
        }
    }
    if (a.warten <= 0 || a.ziel.empty() || a.arbeit.empty() || a.dateien.empty()) {
        fehler = "Aufruf: datora-update --warten PID --ziel ORDNER --arbeit ORDNER [--frist SEKUNDEN] "
                 "[--setup NAME] --datei NAME MODUS SHA256 ...";
        return false;
    }
    for (const Datei& d : a.dateien)
        if (!nameSicher(d.name) || (d.modus != 0644 && d.modus != 0755) || d.sha256.size() != 64) {
            fehler = "Unzul\xc3\xa4ssige Datei: " + d.name;
            return false;
        }
    // The installer must be in the file list, because only listed files are hashed before it is
    // run.
    if (!a.setup.empty()) {
        bool gefunden = false;
        for (const Datei& d : a.dateien)
            gefunden = gefunden || d.name == a.setup;
        if (!gefunden) {
            fehler = "Das Installationsprogramm ist nicht unter den Dateien: " + a.setup;
            return false;
        }
    }
    return true;
}

Ergebnis Ausfuehren(const Auftrag& a)
{
    Protokoll protokoll(a.arbeit / "protokoll");
    std::signal(SIGTERM, beiSignal);
    std::signal(SIGINT, beiSignal);
    std::signal(SIGHUP, beiSignal);

    // 1. Wait for the program to end, within the bound.
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(a.fristSekunden);
    protokoll("warte auf das Ende von Prozess " + std::to_string(a.warten));
    while (prozessLaeuft(a.warten)) {
        if (std::chrono::steady_clock::now() > frist || g_abbrechen) {
            protokoll("das Programm ist nicht beendet worden; nichts ge\xc3\xa4ndert");
            std::error_code fehler;
            fs::remove_all(a.arbeit, fehler);
            return g_abbrechen ? Fehlgeschlagen : Zeitablauf;
        }
        warte(200);
    }

    // 2. The work folder's lock (the program held it until it ended).
    int sperre = -1;
    for (int i = 0; i < 50 && sperre < 0; ++i) {
        sperre = SperreNehmen(a.arbeit);
        if (sperre < 0)
            warte(200);
    }
    if (sperre < 0) {
        protokoll("der Arbeitsordner ist nicht frei; nichts ge\xc3\xa4ndert");
        return Fehlgeschlagen;
    }

    // 3. Every staged file as verified.
    for (const Datei& d : a.dateien) {
        const fs::path neu = a.arbeit / "neu" / d.name;
        // symlink_status does not follow links, so a link in place of a staged file is refused.
        // The whole list is checked before the first file is moved, so a mismatch leaves the
        // program folder unchanged.
        if (!fs::is_regular_file(fs::symlink_status(neu)) || Sha256Datei(neu) != d.sha256) {
            protokoll("Pr\xc3\xbc" "fsumme stimmt nicht: " + d.name + "; nichts ge\xc3\xa4ndert");
            ::close(sperre);
            return Fehlgeschlagen;
        }
    }
    const fs::path journal = a.arbeit / "journal";

    // 4a. A new setup: the verified installer runs; the program stays until it succeeds.
    if (!a.setup.empty()) {
        const fs::path setup = a.arbeit / "neu" / a.setup;
        ::chmod(setup.c_str(), 0700);
        protokoll("starte das Installationsprogramm " + a.setup);
        const int rc = setupAusfuehren(setup, a.ziel);
        protokoll("Installationsprogramm beendet mit " + std::to_string(rc));
        journalSchreiben(journal, rc == 0 ? "fertig" : "zurueckgenommen");
        ::close(sperre);
        return rc == 0 ? Erfolg : Fehlgeschlagen;
    }

    // 4b. Each file: the old one to ".old", the new one into its place.
    bool ok = true;
    for (const Datei& d : a.dateien) {
        const fs::path datei = a.ziel / d.name;
        const fs::path neu = a.arbeit / "neu" / d.name;
        std::error_code fehler;
        fs::create_directories(datei.parent_path(), fehler);
        const fs::file_status vorher = fs::symlink_status(datei);
        if (fs::is_directory(vorher)) {
            protokoll("an der Stelle von " + d.name + " steht ein Ordner");
            ok = false;
            break;
        }
        if (fs::exists(vorher)) {
            // An ".old" file left from earlier must go before the journal line is written; a
            // rollback after a stop in between would otherwise put that outdated file over the
            // current one.
            fs::remove(altName(datei), fehler);
            if (!journalSchreiben(journal, "ersetzt " + d.name)) {
                ok = false;
                break;
            }
            fs::rename(datei, altName(datei), fehler);
        } else if (!journalSchreiben(journal, "neu " + d.name)) {
            ok = false;
            break;
        }
        if (!fehler)
            fs::rename(neu, datei, fehler);
        if (!fehler && ::chmod(datei.c_str(), d.modus) != 0)
            fehler = std::error_code(errno, std::generic_category());
        if (!fehler && (!dateiSyncen(datei) || !ordnerSyncen(datei.parent_path())))
            fehler = std::error_code(errno, std::generic_category());
        if (fehler) {
            protokoll("Fehler bei " + d.name + ": " + fehler.message());
            ok = false;
            break;
        }
        protokoll("ersetzt: " + d.name);
        if (a.schrittpauseMs > 0)
            warte(a.schrittpauseMs);
        // The flag is read only after a complete file; a signal during the last one still takes
        // the whole update back.
        if (g_abbrechen) {
            protokoll("abgebrochen");
            ok = false;
            break;
        }
    }
    if (!ok) {
        zuruecknehmen(a.ziel, journal, &protokoll);
        ::close(sperre);
        return Fehlgeschlagen;
    }
    // Once this line is written, the ".old" files are no longer needed for a rollback; they stay
    // until NachStartAufraeumen removes them.
    journalSchreiben(journal, "fertig");
    std::error_code fehler;
    fs::remove_all(a.arbeit / "neu", fehler);
    protokoll("fertig");
    ::close(sperre);
    return Erfolg;
}

Aufraeumbericht NachStartAufraeumen(const fs::path& programmordner)
{
    Aufraeumbericht bericht;
    std::error_code fehler;
    // Collected first, because the loop below deletes folders, and it is unspecified whether a
    // running iterator notices removed entries.
    std::vector<fs::path> ordner;
    for (const fs::directory_entry& e : fs::directory_iterator(programmordner, fehler))
        if (e.path().filename().string().rfind(".datora-update-", 0) == 0 && e.is_directory() && !e.is_symlink())
            ordner.push_back(e.path());
    for (const fs::path& arbeit : ordner) {
        const int sperre = SperreNehmen(arbeit);
        if (sperre < 0)
            continue; // the program or an installer works with it
        const fs::path journal = arbeit / "journal";
        const std::vector<std::string> zeilen = journalLesen(journal);
        if (!zeilen.empty() && zeilen.back() == "fertig") {
            // The journal holds names relative to the folder that was installed into, so
            // programmordner must be the same folder as ziel was then.
            for (const std::string& z : zeilen)
                if (z.rfind("ersetzt ", 0) == 0)
                    fs::remove(altName(programmordner / z.substr(8)), fehler);
            ++bericht.abgeschlossen;
        } else if (!zeilen.empty() && zeilen.back() != "zurueckgenommen") {
            Protokoll protokoll(arbeit / "protokoll");
            zuruecknehmen(programmordner, journal, &protokoll);
            ++bericht.zurueckgenommen;
        }
        fs::remove_all(arbeit, fehler);
        ::close(sperre);
    }
    return bericht;
}

} // namespace update
