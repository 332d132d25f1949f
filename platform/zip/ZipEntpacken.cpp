// Listing, extraction and testing of archives.
#include "ZipLayer.h"
#include "ZipIntern.h"

#include <QDir>
#include <QFileInfo>

#include <zip.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace datora::zip {

namespace {

// Reads archives through libzip: lists their entries, unpacks a selection or a single entry, and
// reads the contents through as a test. An operation opens the archive anew with oeffneZumLesen
// and lets LeseArchiv discard it at the end. Both ways of unpacking look through the whole archive
// for an inadmissible entry before writing, then hand the chosen index to entpackeEintrag, which
// fills a temporary file beside the target and renames it. Failures travel back as numeric codes;
// unpacking and testing also report them to the listener through fehler().
constexpr qint64 kBlock = 256 * 1024;

// Owns the handle for the length of one operation, so that an early return releases it too.
// Discarding instead of closing means libzip writes nothing back. z stays null when opening
// failed.
struct LeseArchiv {
    ::zip* z = nullptr;
    ~LeseArchiv() { if (z) zip_discard(z); }
};

QString eintragsName(::zip* archiv, zip_uint64_t index)
{
    // libzip hands the name over in UTF-8, converting it when it guesses another encoding. A
    // missing name becomes an empty string, which isSafeEntryName refuses.
    const char* n = zip_get_name(archiv, index, ZIP_FL_ENC_GUESS);
    return n ? QString::fromUtf8(n) : QString();
}

bool istVerzeichnis(const QString& name)
{
    // By ZIP convention a folder is marked by the trailing slash: "docs/" is one, "docs/a.txt" is
    // not.
    return name.endsWith(u'/');
}

// Symbolic links, devices, pipes and sockets by the Unix mode in the external attributes.
bool istBesondereDatei(::zip* archiv, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attribute = 0;
    if (zip_file_get_external_attributes(archiv, index, 0, &system, &attribute) != 0)
        return false;
    // The upper half of the attributes holds a Unix mode only if the entry is marked as made on
    // Unix.
    if (system != ZIP_OPSYS_UNIX)
        return false;
    // A link with the attributes 0xA1FF0000 gives 0xA1FF after the shift and S_IFLNK after the
    // mask. Plain files and folders are not in the list below and pass.
    const mode_t art = mode_t(attribute >> 16) & S_IFMT;
    return art == S_IFLNK || art == S_IFCHR || art == S_IFBLK || art == S_IFIFO || art == S_IFSOCK;
}

bool istZulaessig(::zip* archiv, zip_uint64_t index, const QString& name)
{
    return ZipLayer::isSafeEntryName(name) && !istBesondereDatei(archiv, index);
}

// The first entry that may not be written anywhere, -1 when every entry may.
zip_int64_t ersterUnzulaessiger(::zip* archiv)
{
    // Folders are looked at as well as files. The index goes back to the caller so that it can put
    // the entry's name into the error detail.
    const zip_int64_t anzahl = zip_get_num_entries(archiv, 0);
    for (zip_int64_t i = 0; i < anzahl; ++i)
        if (!istZulaessig(archiv, zip_uint64_t(i), eintragsName(archiv, zip_uint64_t(i))))
            return i;
    return -1;
}

// Whether the file `ziel` lies in `ordner` or below it, links and ".." resolved.
bool liegtIn(const QString& ziel, const QString& ordner)
{
    const QFileInfo z(ziel);
    const QString name = z.fileName();
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    // Only the parent folder is resolved, because the target itself may not exist yet and
    // canonicalFilePath is empty for a missing path. If either folder is missing, the answer is
    // therefore no.
    const QString zielOrdner = QFileInfo(z.absolutePath()).canonicalFilePath();
    const QString wurzel = QFileInfo(ordner).canonicalFilePath();
    if (zielOrdner.isEmpty() || wurzel.isEmpty())
        return false;
    // The added slash keeps "/data/out2" from counting as part of "/data/out"; the root "/"
    // already ends in one.
    return zielOrdner == wurzel || zielOrdner.startsWith(wurzel.endsWith(u'/') ? wurzel : wurzel + u'/');
}

// Gathers what the archive's directory says about an entry without unpacking it. If zip_stat_index
// fails, the time stays invalid, which entpackeEintrag checks before setting it.
ZipEintrag eintragAus(::zip* archiv, zip_uint64_t index)
{
    ZipEintrag e;
    e.name = eintragsName(archiv, index);
    e.zulaessig = istZulaessig(archiv, index, e.name);
    zip_stat_t st;
    if (zip_stat_index(archiv, index, 0, &st) == 0) {
        e.groesse = qint64(st.size);
        e.gepackt = qint64(st.comp_size);
        e.crc = st.crc;
        e.zeit = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
    }
    return e;
}

int schreibCode(int err)
{
    // A full disk, an exceeded file size and an exceeded quota share code 50. entpackCodeFuer
    // makes the same split for ZIP_ER_WRITE, so the two must stay in step.
    return (err == ENOSPC || err == EFBIG || err == EDQUOT) ? 50 : 350;
}

}  // namespace

void ZipLayer::RemoveLeftovers(const QString& folder)
{
    // An empty path would make QDir work on the current directory.
    if (folder.isEmpty())
        return;
    QDir d(folder);
    // The prefix starts with a dot, so the files are found only with QDir::Hidden. Subfolders are
    // not searched, which is why Extract calls this again for the folders it writes to.
    const QStringList reste = d.entryList({QLatin1String(kTempPraefix) + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& r : reste)
        d.remove(r);
}

// On 0 the caller owns *archiv; on failure it is null. An empty path or a missing folder gives 99,
// a missing file in an existing folder 9, and libzip's own errors go through entpackCodeFuer.
int ZipLayer::oeffneZumLesen(const QString& pfad, ::zip** archiv, int flags)
{
    *archiv = nullptr;
    if (pfad.isEmpty())
        return 99;
    const QFileInfo info(pfad);
    if (!info.absoluteDir().exists())
        return 99;
    if (!info.exists())
        return 9;
    int fehlercode = 0;
    *archiv = zip_open(QFile::encodeName(pfad).constData(), ZIP_RDONLY | flags, &fehlercode);
    if (*archiv)
        return 0;
    // The initialisation also takes over errno, by which entpackCodeFuer tells a missing file from
    // one that cannot be opened. Nothing that may change errno belongs between zip_open and this
    // point.
    zip_error_t e;
    zip_error_init_with_code(&e, fehlercode);
    const int code = entpackCodeFuer(&e);
    zip_error_fini(&e);
    return code;
}

// Inadmissible entries are listed too, with zulaessig telling them apart; folders are left out. On
// failure the list is empty, and only `code` distinguishes that from an archive without files.
// Neither the listener nor mFehlerDetail learns of the error.
QList<ZipEintrag> ZipLayer::Entries(int* code)
{
    QList<ZipEintrag> liste;
    LeseArchiv a;
    const int c = oeffneZumLesen(ArchivePath, &a.z, 0);
    if (code)
        *code = c;
    if (c != 0)
        return liste;
    const zip_int64_t n = zip_get_num_entries(a.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        ZipEintrag e = eintragAus(a.z, zip_uint64_t(i));
        if (!istVerzeichnis(e.name))
            liste << e;
    }
    return liste;
}

QStringList ZipLayer::EntryNames(int* code)
{
    QStringList namen;
    for (const ZipEintrag& e : Entries(code))
        namen << e.name;
    return namen;
}

// Writes one entry to a temporary file beside the target, synced, then renamed over it.
int ZipLayer::entpackeEintrag(::zip* archiv, qint64 index, const QString& zielPfad,
                              qint64& erledigt, qint64 gesamt)
{
    const ZipEintrag eintrag = eintragAus(archiv, zip_uint64_t(index));
    if (mListener)
        mListener->fileStartedDecompressing(eintrag.name);

    zip_file_t* quelle = zip_fopen_index(archiv, zip_uint64_t(index), 0);
    if (!quelle)
        return fehler(entpackCodeFuer(zip_get_error(archiv)), eintrag.name);

    // The temporary name is the same on each run for a given target, so a file left by an aborted
    // run has to be unlinked before the exclusive open.
    const QString temp = temporaryNameFor(zielPfad);
    const QByteArray tempC = QFile::encodeName(temp);
    ::unlink(tempC.constData());
    // Read before the rename replaces the old file, so that its permissions can be carried over.
    struct stat alt {};
    const bool gabEs = ::stat(QFile::encodeName(zielPfad).constData(), &alt) == 0;
    const int fd = ::open(tempC.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        zip_fclose(quelle);
        return fehler(schreibCode(errno) == 50 ? 50 : 349, zielPfad);
    }

    // Leaves an existing target as it was, because only the temporary file has been touched so
    // far. The source must already be closed by the caller, and the lambda may not be used once fd
    // has been closed.
    auto aufgeben = [&](int code) {
        ::close(fd);
        ::unlink(tempC.constData());
        return fehler(code, eintrag.name);
    };

    std::vector<char> puffer(kBlock);
    qint64 dieseDatei = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(quelle, puffer.data(), zip_uint64_t(kBlock));
        if (n < 0) {
            // Fetched before zip_fclose, which frees the handle the error belongs to.
            const int code = entpackCodeFuer(zip_file_get_error(quelle));
            zip_fclose(quelle);
            return aufgeben(code);
        }
        if (n == 0)
            break;
        const char* p = puffer.data();
        zip_int64_t rest = n;
        // write may take less than it was given: after 100000 of 262144 bytes the loop goes on
        // with the remaining 162144. An interrupted call is repeated from the same position.
        while (rest > 0) {
            const ssize_t w = ::write(fd, p, size_t(rest));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                // errno is evaluated before zip_fclose can change it.
                const int code = schreibCode(errno);
                zip_fclose(quelle);
                return aufgeben(code);
            }
            p += w;
            rest -= w;
        }
        dieseDatei += n;
        // erledigt runs on across the files of one Extract, while dieseDatei starts at 0 for each.
        // With a total of 4000, a finished file of 1000 and 500 bytes of the next, the listener
        // gets 37.5 percent. A total of 0 reports 100 instead of dividing by zero.
        erledigt += n;
        if (mListener)
            mListener->statistics(gesamt > 0 ? 100.0 * double(erledigt) / double(gesamt) : 100.0, dieseDatei);
        if (abbruchGewuenscht()) {
            zip_fclose(quelle);
            return aufgeben(AbbruchEntpacken);
        }
    }
    // zip_fclose reports a CRC mismatch found at the end of the data.
    if (const int z = zip_fclose(quelle); z != 0) {
        zip_error_t e;
        zip_error_init_with_code(&e, z);
        const int code = entpackCodeFuer(&e);
        zip_error_fini(&e);
        return aufgeben(code);
    }
    // An overwritten file keeps its permissions; a new one keeps what the umask left of 0666.
    if (gabEs)
        ::fchmod(fd, alt.st_mode & 07777);
    // Comes after the last write, since writing would move the modification time again.
    if (eintrag.zeit.isValid()) {
        struct timespec zeiten[2];
        zeiten[0].tv_sec = zeiten[1].tv_sec = time_t(eintrag.zeit.toSecsSinceEpoch());
        zeiten[0].tv_nsec = zeiten[1].tv_nsec = 0;
        ::futimens(fd, zeiten);
    }
    // The contents must reach the disk before the rename; otherwise a crash could leave the
    // target's name on an incomplete file.
    if (::fsync(fd) != 0)
        return aufgeben(schreibCode(errno));
    if (::close(fd) != 0) {
        ::unlink(tempC.constData());
        return fehler(schreibCode(errno), eintrag.name);
    }
    if (::rename(tempC.constData(), QFile::encodeName(zielPfad).constData()) != 0) {
        ::unlink(tempC.constData());
        return fehler(349, zielPfad);
    }
    // Syncing the folder makes the rename itself durable. A failure is ignored because the new
    // file is already in place.
    const int ordnerFd = ::open(QFile::encodeName(QFileInfo(zielPfad).path()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ordnerFd >= 0) {
        ::fsync(ordnerFd);
        ::close(ordnerFd);
    }
    if (mListener)
        mListener->fileDecompressed(eintrag.name);
    return 0;
}

int ZipLayer::Extract()
{
    mFehlerDetail.clear();
    LeseArchiv a;
    if (const int c = oeffneZumLesen(ArchivePath, &a.z, 0))
        return fehler(c, ArchivePath);
    if (mListener)
        mListener->processStarted();
    const zip_int64_t anzahl = zip_get_num_entries(a.z, 0);

    // Listing needs no target folder and ends before the admissibility check, so the listener also
    // gets inadmissible entries.
    if (Mode == Auflisten) {
        for (zip_int64_t i = 0; i < anzahl; ++i) {
            const ZipEintrag e = eintragAus(a.z, zip_uint64_t(i));
            if (!istVerzeichnis(e.name) && mListener)
                mListener->fileInfo(e);
        }
        return 0;
    }

    if (TargetFolder.isEmpty() || !QFileInfo(TargetFolder).isDir())
        return fehler(ZielverzeichnisFehlt, TargetFolder);
    // Resolved once here, because the subfolders are compared with it further down in resolved
    // form.
    const QString zielOrdner = QFileInfo(TargetFolder).canonicalFilePath();

    // Every entry is checked before anything is written.
    if (const zip_int64_t u = ersterUnzulaessiger(a.z); u >= 0)
        return fehler(UnzulaessigerName, eintragsName(a.z, zip_uint64_t(u)));

    const QStringList muster = dateiListeAusSpec(FileSpec);
    std::vector<zip_int64_t> auswahl;
    qint64 gesamt = 0;
    for (zip_int64_t i = 0; i < anzahl; ++i) {
        const ZipEintrag e = eintragAus(a.z, zip_uint64_t(i));
        if (istVerzeichnis(e.name))
            continue;
        // A star does not match across a slash: "*.txt" misses "docs/a.txt" as a whole but finds
        // it by its file name "a.txt".
        if (passtZuSpec(e.name, muster) || passtZuSpec(QFileInfo(e.name).fileName(), muster)) {
            auswahl.push_back(i);
            gesamt += e.groesse;
        }
    }
    if (auswahl.empty())
        return fehler(11);

    RemoveLeftovers(zielOrdner);
    qint64 erledigt = 0;
    // The first failure ends the run; files already renamed into place stay there.
    for (const zip_int64_t i : auswahl) {
        if (abbruchGewuenscht())
            return fehler(AbbruchEntpacken);
        const QString name = eintragsName(a.z, zip_uint64_t(i));
        const QString relOrdner = QFileInfo(name).path();
        QString ordner = zielOrdner;
        // path() gives "." for an entry that lies in no folder.
        if (relOrdner != u".") {
            if (!QDir(zielOrdner).mkpath(relOrdner))
                return fehler(349, name);
            ordner = QFileInfo(QDir(zielOrdner).filePath(relOrdner)).canonicalFilePath();
            // A folder that is a link to somewhere else is not followed.
            if (!ordner.startsWith(zielOrdner + u'/'))
                return fehler(UnzulaessigerName, name);
            RemoveLeftovers(ordner);
        }
        const QString dateiName = QFileInfo(name).fileName();
        // If "Kunde.dat" exists and the entry is called "KUNDE.DAT", the existing file is
        // overwritten under its own spelling instead of gaining a twin.
        QString ziel = findeDateiOhneGrossKlein(ordner, dateiName);
        if (ziel.isEmpty())
            ziel = QDir(ordner).filePath(dateiName);
        // A rename would replace a link itself, not the file it points to, so links are refused
        // just like folders.
        if (QFileInfo(ziel).isSymLink() || (QFileInfo::exists(ziel) && !QFileInfo(ziel).isFile()))
            return fehler(349, ziel);
        if (const int c = entpackeEintrag(a.z, i, ziel, erledigt, gesamt))
            return c;
    }
    return 0;
}

int ZipLayer::ExtractEntryTo(const QString& entryName, const QString& targetPath)
{
    mFehlerDetail.clear();
    LeseArchiv a;
    if (const int c = oeffneZumLesen(ArchivePath, &a.z, 0))
        return fehler(c, ArchivePath);
    // The same rule as Extract: an archive with one entry that may not be written is refused.
    if (const zip_int64_t u = ersterUnzulaessiger(a.z); u >= 0)
        return fehler(UnzulaessigerName, eintragsName(a.z, zip_uint64_t(u)));
    const QFileInfo ziel(targetPath);
    if (!ziel.absoluteDir().exists())
        return fehler(ZielverzeichnisFehlt, ziel.path());
    // Without a TargetFolder the target's own folder is the limit, which leaves only the file name
    // to be checked.
    if (!liegtIn(targetPath, TargetFolder.isEmpty() ? ziel.absolutePath() : TargetFolder))
        return fehler(UnzulaessigerName, targetPath);
    if (ziel.isSymLink() || (ziel.exists() && !ziel.isFile()))
        return fehler(349, targetPath);
    // Ignores case but needs the full path inside the archive, unlike the patterns of Extract,
    // which also match the bare file name.
    const zip_int64_t index = zip_name_locate(a.z, entryName.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0)
        return fehler(11, entryName);
    if (mListener)
        mListener->processStarted();
    qint64 erledigt = 0;
    const qint64 gesamt = eintragAus(a.z, zip_uint64_t(index)).groesse;
    // Built from the resolved folder, the same form that liegtIn compared.
    return entpackeEintrag(a.z, index, QFileInfo(ziel.absolutePath()).canonicalFilePath() + u'/' + ziel.fileName(),
                           erledigt, gesamt);
}

// Adds to what the caller already has in *size and *packed, so both need a starting value; either
// pointer may be null. After an error the sums of the names before it remain added. The detail is
// set directly instead of through fehler(), so the listener is not told.
int ZipLayer::CheckEntries(const QStringList& entryNames, qint64* size, qint64* packed)
{
    mFehlerDetail.clear();
    LeseArchiv a;
    if (const int c = oeffneZumLesen(ArchivePath, &a.z, 0)) {
        mFehlerDetail = ArchivePath;
        return c;
    }
    if (const zip_int64_t u = ersterUnzulaessiger(a.z); u >= 0) {
        mFehlerDetail = eintragsName(a.z, zip_uint64_t(u));
        return UnzulaessigerName;
    }
    for (const QString& name : entryNames) {
        const zip_int64_t index = zip_name_locate(a.z, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
        if (index < 0) {
            mFehlerDetail = name;
            return 11;
        }
        // Opening is enough for libzip to reject an unsupported method or an encrypted entry. No
        // data is read, so damaged contents only show up in Test.
        zip_file_t* f = zip_fopen_index(a.z, zip_uint64_t(index), 0);
        if (!f) {
            mFehlerDetail = name;
            return entpackCodeFuer(zip_get_error(a.z));
        }
        zip_fclose(f);
        const ZipEintrag e = eintragAus(a.z, zip_uint64_t(index));
        if (size)
            *size += e.groesse;
        if (packed)
            *packed += e.gepackt;
    }
    return 0;
}

int ZipLayer::Test(const QString& archivePath)
{
    mFehlerDetail.clear();
    LeseArchiv a;
    // ZIP_CHECKCONS adds libzip's consistency checks on the archive's structure. Names are not
    // checked for admissibility, as nothing is written.
    if (const int c = oeffneZumLesen(archivePath, &a.z, ZIP_CHECKCONS))
        return fehler(c, archivePath);
    if (mListener)
        mListener->processStarted();
    const zip_int64_t anzahl = zip_get_num_entries(a.z, 0);
    qint64 gesamt = 0;
    for (zip_int64_t i = 0; i < anzahl; ++i)
        gesamt += eintragAus(a.z, zip_uint64_t(i)).groesse;
    std::vector<char> puffer(kBlock);
    qint64 erledigt = 0;
    for (zip_int64_t i = 0; i < anzahl; ++i) {
        const QString name = eintragsName(a.z, zip_uint64_t(i));
        zip_file_t* f = zip_fopen_index(a.z, zip_uint64_t(i), 0);
        if (!f)
            return fehler(entpackCodeFuer(zip_get_error(a.z)), name);
        qint64 dieseDatei = 0;
        // The data is read and dropped; only by reading to the end can libzip compare the CRC.
        for (;;) {
            const zip_int64_t n = zip_fread(f, puffer.data(), zip_uint64_t(kBlock));
            if (n < 0) {
                const int code = entpackCodeFuer(zip_file_get_error(f));
                zip_fclose(f);
                return fehler(code, name);
            }
            if (n == 0)
                break;
            dieseDatei += n;
            erledigt += n;
            if (mListener)
                mListener->statistics(gesamt > 0 ? 100.0 * double(erledigt) / double(gesamt) : 100.0, dieseDatei);
            if (abbruchGewuenscht()) {
                zip_fclose(f);
                return fehler(AbbruchEntpacken);
            }
        }
        if (const int z = zip_fclose(f); z != 0) {
            zip_error_t e;
            zip_error_init_with_code(&e, z);
            const int code = entpackCodeFuer(&e);
            zip_error_fini(&e);
            return fehler(code, name);
        }
    }
    return 0;
}

}  // namespace datora::zip
