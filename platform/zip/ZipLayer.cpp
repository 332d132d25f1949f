// Properties, file lists, texts and compression of the ZIP layer.
#include "ZipLayer.h"
#include "ZipIntern.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace datora::zip {

// ---------------------------------------------------------------------------------------------
// File lists

QStringList dateiListeAusSpec(const QString& spec)
{
    // Splits at spaces outside quotes: `a.txt "b c.txt" *.log` gives a.txt, b c.txt and *.log.
    // Quotes are dropped and merely switch the mode, so they may also stand inside a name, and an
    // unclosed one takes in the rest of the text. Empty pieces from doubled spaces or "" are left
    // out; a blank spec thus gives an empty list, which matches nothing in passtZuSpec.
    QStringList namen;
    QString aktuell;
    bool inAnfuehrung = false;
    bool hatToken = false;
    for (const QChar c : spec) {
        if (c == u'"') {
            inAnfuehrung = !inAnfuehrung;
            hatToken = true;
            continue;
        }
        if (c == u' ' && !inAnfuehrung) {
            if (hatToken && !aktuell.isEmpty())
                namen << aktuell;
            aktuell.clear();
            hatToken = false;
            continue;
        }
        aktuell += c;
        hatToken = true;
    }
    if (hatToken && !aktuell.isEmpty())
        namen << aktuell;
    return namen;
}

static bool istAlles(const QString& muster)
{
    // "*.*" also stands for names without a dot, such as README, which a literal reading of the
    // pattern would miss.
    return muster == u"*.*" || muster == u"*";
}

// One matching pattern is enough, and case is ignored throughout. A pattern without wildcards has
// to equal the whole name.
bool passtZuSpec(const QString& name, const QStringList& muster)
{
    for (const QString& m : muster) {
        if (istAlles(m))
            return true;
        if (!m.contains(u'*') && !m.contains(u'?')) {
            if (name.compare(m, Qt::CaseInsensitive) == 0)
                return true;
            continue;
        }
        const QRegularExpression ausdruck(
            QRegularExpression::wildcardToRegularExpression(m, QRegularExpression::UnanchoredWildcardConversion),
            QRegularExpression::CaseInsensitiveOption);
        // Anchored at both ends, so that "a?.txt" does not match "xab.txt". `\z` is used because
        // `$` would also accept a name with a line break at its end.
        const QRegularExpression ganz(QStringLiteral("\\A(?:%1)\\z").arg(ausdruck.pattern()),
                                      QRegularExpression::CaseInsensitiveOption);
        if (ganz.match(name).hasMatch())
            return true;
    }
    return false;
}

// Judges by the name alone whether an entry may be unpacked below a target folder. "docs/a.txt"
// and "docs/" pass; "/etc/x", "a/../b", "C:x" and a name with a backslash do not. Links and
// devices are caught separately by istBesondereDatei.
bool ZipLayer::isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    if (name.size() >= 2 && name.at(1) == u':')
        return false;
    const QStringList teile = name.split(u'/');
    for (qsizetype i = 0; i < teile.size(); ++i) {
        const QString& t = teile.at(i);
        if (t == u"..")
            return false;
        // Only the last part may be empty, because "docs/" splits into "docs" and "".
        if (t.isEmpty() && i != teile.size() - 1)
            return false;   // "a//b"
        if (t.contains(u':'))
            return false;
    }
    return true;
}

// Stays in the target's folder because rename works only within one file system. "out/a.txt"
// becomes "out/.datora-entpacken-a.txt"; RemoveLeftovers searches for the same prefix.
QString ZipLayer::temporaryNameFor(const QString& targetPath)
{
    const QFileInfo info(targetPath);
    return info.path() + u'/' + QLatin1String(kTempPraefix) + info.fileName();
}

// ---------------------------------------------------------------------------------------------
// Texts

QString ZipLayer::CompressErrorText(int code)
{
    // These numbers are independent of those in ExtractErrorText: 9 is a cancelled run here and a
    // missing archive there, 11 a read error here and an empty selection there. A code must
    // therefore go to the text function of the operation that returned it.
    switch (code) {
    case 0: return QStringLiteral("Kein Fehler");
    case KeinePassendenDateienKomprimieren: return QStringLiteral("Keine passenden Dateien zum Komprimieren gefunden");
    case 2: return QStringLiteral("Unerwartetes Ende der Zip-Datei");
    case 5: return QStringLiteral("Ein schwerwiegender Fehler im Zipformat wurde festgestellt. Die Bearbeitung könnte evtl. fehlerhaft sein.");
    case 9: return QStringLiteral("Bearbeitung wurde abgebrochen");
    case 10: return QStringLiteral("Fehler bei der Benutzung einer temporären Datei");
    case 11: return QStringLiteral("Lese- oder Positionierungsfehler");
    case 13: return QStringLiteral("Fehlende oder leere Zipdatei");
    case 14: return QStringLiteral("Fehler beim Schreiben in eine Datei. Wahrscheinlich ist der Datenträger voll.");
    case 15: return QStringLiteral("Fehler beim Erzeugen einer Datei");
    case 18: return QStringLiteral("Eine Datei konnte nicht zum Lesen geöffnet werden");
    case 103: return QStringLiteral("Das Verzeichnis der Zipdatei existiert nicht");
    case 203: return QStringLiteral("Nicht genügend Hauptspeicher");
    case 341: return QStringLiteral("Eingabedatei existiert nicht");
    case 342: return QStringLiteral("Die Zipdatei konnte nicht geöffnet werden");
    case 376: return QStringLiteral("Die Datei ist keine gültige Zipdatei");
    case MehrereDisketten: return QStringLiteral("Auf mehrere Disketten verteilte Archive werden nicht unterstützt");
    default: return QStringLiteral("Unbekannter Fehler beim Komprimieren (Nr. %1)").arg(code);
    }
}

// Also serves the codes of Entries, CheckEntries and Test, which come from entpackCodeFuer as
// well.
QString ZipLayer::ExtractErrorText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Kein Fehler");
    case 3: return QStringLiteral("Ein schwerwiegender Fehler im Zipformat wurde festgestellt. Die Bearbeitung könnte evtl. fehlerhaft sein.");
    case 9: return QStringLiteral("Die angegebenen Zipdateien wurden nicht gefunden");
    case 11: return QStringLiteral("Keine passenden Dateien gefunden");
    case 50: return QStringLiteral("Der Datenträger ist voll");
    case 80: return QStringLiteral("Das Entpacken wurde abgebrochen");
    case MethodeNichtUnterstuetzt: return QStringLiteral("Das Kompressionsverfahren eines Eintrags wird nicht unterstützt");
    case VerschluesseltNichtUnterstuetzt: return QStringLiteral("Verschlüsselte Einträge werden nicht unterstützt");
    case 99: return QStringLiteral("Die Zipdatei ist nicht festgelegt oder existiert nicht");
    case ZielverzeichnisFehlt: return QStringLiteral("Das Zielverzeichnis existiert nicht");
    case 203: return QStringLiteral("Nicht genügend Hauptspeicher");
    case 264: return QStringLiteral("Fehlerhafte Daten am Ende der Zipdatei");
    case 342: return QStringLiteral("Die Zipdatei konnte nicht geöffnet werden");
    case 348: return QStringLiteral("Lese- oder Positionierungsfehler");
    case 349: return QStringLiteral("Fehler beim Erzeugen einer Datei");
    case 350: return QStringLiteral("Schreibfehler in Ausgabedatei");
    case 376: return QStringLiteral("Die Datei ist keine gültige Zipdatei");
    case MehrereDisketten: return QStringLiteral("Auf mehrere Disketten verteilte Archive werden nicht unterstützt");
    case UnzulaessigerName: return QStringLiteral("Unzulässiger Dateiname im Archiv (er würde außerhalb des Zielverzeichnisses schreiben)");
    case SicherheitskopieFehlgeschlagen: return QStringLiteral("Die Sicherheitskopie konnte nicht erzeugt werden; die Datei wurde nicht zurückgesichert");
    default: return QStringLiteral("Unbekannter Fehler beim Entpacken (Nr. %1)").arg(code);
    }
}

// ---------------------------------------------------------------------------------------------
// Common

ZipLayer::ZipLayer() = default;

ZipLayer::~ZipLayer()
{
    // Changes that were not written with Close() are dropped when the object goes away.
    Discard();
}

// Resets only the settings below. An open session, the listener and Mode stay as they are, so this
// does not replace Discard().
void ZipLayer::Reset(const QString& workFolder)
{
    ArchivePath.clear();
    SourceFolder.clear();
    TargetFolder.clear();
    FileSpec = QStringLiteral("*.*");
    Spanning = false;
    WorkFolder = workFolder;
}

// Returns the code unchanged so that callers can write `return fehler(...)`. Each call replaces
// the detail and notifies the listener, so a caller that passes on a code already reported here
// should simply return it, as Compress does.
int ZipLayer::fehler(int code, const QString& detail)
{
    mFehlerDetail = detail;
    if (code != 0 && mListener)
        mListener->onError(code);
    return code;
}

// The same call lets the listener process its messages, so it has to be made regularly during long
// work. Without a listener nothing is ever cancelled here.
bool ZipLayer::abbruchGewuenscht()
{
    bool abbruch = false;
    if (mListener)
        mListener->processMessages(abbruch);
    return abbruch;
}

int komprimierCodeFuer(const zip_error_t* fehler)
{
    const int sys = zip_error_code_system(fehler);
    switch (zip_error_code_zip(fehler)) {
    case ZIP_ER_OK: return 0;
    case ZIP_ER_CANCELLED: return AbbruchKomprimieren;
    case ZIP_ER_WRITE: case ZIP_ER_CLOSE: return 14;
    case ZIP_ER_TMPOPEN: return 10;
    case ZIP_ER_RENAME: case ZIP_ER_REMOVE: return 15;
    case ZIP_ER_READ: case ZIP_ER_SEEK: return 11;
    case ZIP_ER_MEMORY: return 203;
    case ZIP_ER_NOZIP: return 376;
    // Open uses ZIP_CREATE, for which a missing archive is no error; ENOENT therefore points to a
    // missing folder.
    case ZIP_ER_OPEN: return sys == ENOENT ? 103 : 342;
    case ZIP_ER_MULTIDISK: return MehrereDisketten;
    case ZIP_ER_EOF: return 2;
    // Errors without a case of their own, such as ZIP_ER_CRC or ZIP_ER_INCONS, end up as a general
    // format error.
    default: return 5;
    }
}

int entpackCodeFuer(const zip_error_t* fehler)
{
    const int sys = zip_error_code_system(fehler);
    switch (zip_error_code_zip(fehler)) {
    case ZIP_ER_OK: return 0;
    case ZIP_ER_CANCELLED: return AbbruchEntpacken;
    case ZIP_ER_NOZIP: return 376;
    case ZIP_ER_NOENT: return 9;
    // When reading, ENOENT means the archive itself is missing, hence 9 and not the 103 used for
    // compression.
    case ZIP_ER_OPEN: return sys == ENOENT ? 9 : 342;
    case ZIP_ER_MULTIDISK: return MehrereDisketten;
    case ZIP_ER_READ: case ZIP_ER_SEEK: return 348;
    case ZIP_ER_MEMORY: return 203;
    case ZIP_ER_EOF: return 264;
    case ZIP_ER_COMPNOTSUPP: return MethodeNichtUnterstuetzt;
    // The reading code sets no password, so a missing one is treated like encryption that is not
    // supported.
    case ZIP_ER_ENCRNOTSUPP: case ZIP_ER_NOPASSWD: case ZIP_ER_WRONGPASSWD:
        return VerschluesseltNichtUnterstuetzt;
    case ZIP_ER_WRITE: return (sys == ENOSPC || sys == EFBIG || sys == EDQUOT) ? 50 : 350;
    // A CRC mismatch found while unpacking or testing arrives here and becomes 3.
    default: return 3;
    }
}

// ---------------------------------------------------------------------------------------------
// Compression: a source of our own around each file raises the per-file events.

struct ZipQuelle {
    // layer and sitzung are borrowed. Both must outlive the source, which is why the archive is
    // closed or discarded before the session is reset.
    ZipLayer* layer = nullptr;
    Sitzungsdaten* sitzung = nullptr;
    QString pfad;
    QString eintrag;
    // Size and time are fixed in AddFileAs and handed out by ZIP_SOURCE_STAT; they are not
    // measured again when the file is opened.
    qint64 groesse = 0;
    time_t zeit = 0;
    std::FILE* datei = nullptr;
    qint64 gelesen = 0;
    // Holds the megabyte at which the listener was last asked, despite its name.
    qint64 naechsteFrage = 0;
    zip_error_t fehler;

    // libzip takes a plain function pointer; ud is the object that AddFileAs gave to
    // zip_source_function.
    static zip_int64_t rufe(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        return static_cast<ZipQuelle*>(ud)->befehl(data, len, cmd);
    }

    // Notes a failure in two places: in `fehler`, which libzip fetches through ZIP_SOURCE_ERROR,
    // and in the session, where Close finds a more precise code and the entry's name. The session
    // keeps only the first failure, so that a later one does not hide the cause. The -1 tells
    // libzip that the command failed.
    zip_int64_t scheitern(int code, int zipCode, int sys)
    {
        if (sitzung->quellFehler == 0) {
            sitzung->quellFehler = code;
            sitzung->quellDetail = eintrag;
        }
        zip_error_set(&fehler, zipCode, sys);
        return -1;
    }

    zip_int64_t befehl(void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        // Opening and reading happen inside zip_close, after AddFileAs has long returned. The file
        // must therefore still be there when Close() runs.
        switch (cmd) {
        case ZIP_SOURCE_OPEN: {
            datei = std::fopen(QFile::encodeName(pfad).constData(), "rb");
            if (!datei)
                return scheitern(errno == ENOENT ? 341 : 18, ZIP_ER_OPEN, errno);
            gelesen = 0;
            if (layer->mListener)
                layer->mListener->fileStartedCompressing(eintrag);
            return 0;
        }
        case ZIP_SOURCE_READ: {
            // Asked about once a megabyte; libzip's own cancel callback asks as well.
            if ((gelesen >> 20) != naechsteFrage) {
                // At 1048576 bytes the shift gives 1 instead of the stored 0, so the listener is
                // asked; the next question follows at 2097152.
                naechsteFrage = gelesen >> 20;
                if (layer->abbruchGewuenscht())
                    return scheitern(AbbruchKomprimieren, ZIP_ER_CANCELLED, 0);
            }
            const size_t n = std::fread(data, 1, len, datei);
            // A short read alone is just the end of the file; only ferror makes it a failure. The
            // 0 returned after that tells libzip that the data has ended.
            if (n < len && std::ferror(datei))
                return scheitern(11, ZIP_ER_READ, errno);
            gelesen += qint64(n);
            // Counts the bytes of the current file only; fortschrittRueckruf passes it on beside
            // the overall percentage.
            sitzung->bytesDone = gelesen;
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_CLOSE:
            if (datei)
                std::fclose(datei);
            datei = nullptr;
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            st->size = zip_uint64_t(groesse);
            st->mtime = zeit;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&fehler, data, len);
        // The last command libzip sends. The object deletes itself, so it has to come from new,
        // and no pointer to it may be used once the source has been freed.
        case ZIP_SOURCE_FREE:
            if (datei)
                std::fclose(datei);
            zip_error_fini(&fehler);
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Seeking is not offered, so libzip can only read the file from front to back. The -1
            // ends the argument list.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&fehler, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// The handle is a bare pointer without a destructor of its own, so resetting mSitzung does not
// release it. Discard and Close do that beforehand.
struct ZipLayer::Sitzung : Sitzungsdaten {
    ::zip* archiv = nullptr;
};

bool ZipLayer::isOpen() const
{
    return mSitzung && mSitzung->archiv;
}

static void fortschrittRueckruf(zip_t*, double anteil, void* ud)
{
    auto* s = static_cast<Sitzungsdaten*>(ud);
    // libzip counts from 0 to 1, the listener from 0 to 100: 0.25 becomes 25.
    if (s->listener)
        s->listener->statistics(anteil * 100.0, s->bytesDone);
}

static int abbruchRueckruf(zip_t*, void* ud)
{
    auto* s = static_cast<Sitzungsdaten*>(ud);
    if (!s->listener)
        return 0;
    bool abbruch = false;
    s->listener->processMessages(abbruch);
    // A 1 makes zip_close give up with ZIP_ER_CANCELLED, which komprimierCodeFuer turns into
    // AbbruchKomprimieren.
    return abbruch ? 1 : 0;
}

int ZipLayer::Open()
{
    // A session that is still open is dropped together with its unsaved changes.
    Discard();
    mFehlerDetail.clear();
    if (Spanning)
        return fehler(MehrereDisketten);
    if (ArchivePath.isEmpty())
        return fehler(13);
    const QFileInfo info(ArchivePath);
    if (!info.absoluteDir().exists())
        return fehler(103, ArchivePath);
    int fehlercode = 0;
    ::zip* archiv = zip_open(QFile::encodeName(ArchivePath).constData(), ZIP_CREATE, &fehlercode);
    if (!archiv) {
        zip_error_t e;
        zip_error_init_with_code(&e, fehlercode);
        const int code = komprimierCodeFuer(&e);
        zip_error_fini(&e);
        return fehler(code, ArchivePath);
    }
    mSitzung = std::make_unique<Sitzung>();
    mSitzung->archiv = archiv;
    // Copied at this point: a listener set later gets the file events, which go through mListener,
    // but not the progress and cancel callbacks of this session.
    mSitzung->listener = mListener;
    // The 0.001 limits progress calls to steps of a tenth of a percent. Both callbacks keep a
    // pointer to the session, so it must not be destroyed before the archive is.
    zip_register_progress_callback_with_state(archiv, 0.001, fortschrittRueckruf, nullptr, mSitzung.get());
    zip_register_cancel_callback_with_state(archiv, abbruchRueckruf, nullptr, mSitzung.get());
    if (mListener)
        mListener->processStarted();
    return 0;
}

// Finds a file of the folder whose name matches case-insensitively (exact spelling first).
QString findeDateiOhneGrossKlein(const QString& ordner, const QString& name)
{
    // A file in another spelling is looked for only if this exact path does not exist; the first
    // match in the folder's listing is taken. An empty result means that nothing was found.
    const QString genau = QDir(ordner).filePath(name);
    if (QFileInfo::exists(genau))
        return genau;
    const QStringList alle = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : alle)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(ordner).filePath(n);
    return QString();
}

int ZipLayer::AddFile(const QString& fileName)
{
    QString pfad;
    if (QFileInfo(fileName).isAbsolute()) {
        pfad = fileName;
    } else {
        // Only relative names need the source folder; an absolute path is taken as it stands.
        if (SourceFolder.isEmpty() || !QFileInfo(SourceFolder).isDir())
            return fehler(341, fileName);
        pfad = findeDateiOhneGrossKlein(SourceFolder, fileName);
    }
    if (pfad.isEmpty() || !QFileInfo(pfad).isFile())
        return fehler(341, fileName);
    // The entry gets the bare file name in the spelling on disk, without folders. Two files of the
    // same name from different folders therefore end up in one entry, the later one replacing the
    // earlier.
    return AddFileAs(pfad, QFileInfo(pfad).fileName());
}

int ZipLayer::AddFileAs(const QString& sourcePath, const QString& entryName, const QDateTime& mtime)
{
    // Needs a successful Open() first. Up to Close() the file is only registered, not read.
    if (!isOpen())
        return fehler(13);
    const QFileInfo info(sourcePath);
    if (!info.isFile())
        return fehler(341, sourcePath);
    if (!info.isReadable())
        return fehler(18, sourcePath);
    ::zip* archiv = mSitzung->archiv;

    auto* quelle = new ZipQuelle;
    quelle->layer = this;
    quelle->sitzung = mSitzung.get();
    quelle->pfad = sourcePath;
    quelle->eintrag = entryName;
    quelle->groesse = info.size();
    // An explicit valid time takes precedence over that of the file.
    quelle->zeit = (mtime.isValid() ? mtime : info.lastModified()).toSecsSinceEpoch();
    zip_error_init(&quelle->fehler);
    // From here on src owns quelle. Only if no source was created does quelle have to be deleted
    // by hand; later zip_source_free does it through ZIP_SOURCE_FREE.
    zip_source_t* src = zip_source_function(archiv, ZipQuelle::rufe, quelle);
    if (!src) {
        zip_error_fini(&quelle->fehler);
        delete quelle;
        return fehler(203);
    }

    const QByteArray name = entryName.toUtf8();
    // Adding "A.txt" to an archive that holds "a.txt" replaces that entry instead of creating a
    // second one that differs only in case. The rename below then gives it the new spelling.
    const zip_int64_t vorhanden = zip_name_locate(archiv, name.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    zip_int64_t index = -1;
    if (vorhanden >= 0) {
        if (zip_file_replace(archiv, zip_uint64_t(vorhanden), src, ZIP_FL_ENC_UTF_8) == 0) {
            index = vorhanden;
            zip_file_rename(archiv, zip_uint64_t(index), name.constData(), ZIP_FL_ENC_UTF_8);
        }
    } else {
        index = zip_file_add(archiv, name.constData(), src, ZIP_FL_ENC_UTF_8);
    }
    // After a failed add or replace the source still belongs to us and has to be freed; after a
    // success it belongs to the archive.
    if (index < 0) {
        zip_source_free(src);
        return fehler(komprimierCodeFuer(zip_get_error(archiv)), entryName);
    }
    zip_set_file_compression(archiv, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    zip_file_set_mtime(archiv, zip_uint64_t(index), quelle->zeit, 0);
    // Marks the entry as a regular file with mode 0644 in the upper 16 bits, the place where
    // istBesondereDatei looks for the type.
    zip_file_set_external_attributes(archiv, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                     zip_uint32_t(S_IFREG | 0644) << 16);
    // Close needs the names to report the finished files.
    mSitzung->hinzugefuegt << entryName;
    return 0;
}

void ZipLayer::Discard()
{
    // Discarding frees the sources and with them the ZipQuelle objects that point to the session,
    // hence this order.
    if (mSitzung && mSitzung->archiv)
        zip_discard(mSitzung->archiv);
    mSitzung.reset();
}

int ZipLayer::Close()
{
    if (!isOpen())
        return fehler(13);
    ::zip* archiv = mSitzung->archiv;
    // This is where the source files are read, compressed and written, so most compression
    // failures appear only now.
    if (zip_close(archiv) != 0) {
        int code = mSitzung->quellFehler;
        QString detail = mSitzung->quellDetail;
        // A failure noted by a source is preferred, as it names the file; libzip's code is used
        // only when no source has failed.
        if (code == 0) {
            code = komprimierCodeFuer(zip_get_error(archiv));
            detail = ArchivePath;
        }
        // After a failed zip_close the handle is still ours and must be discarded, whereas a
        // successful one has already freed it.
        zip_discard(archiv);
        mSitzung->archiv = nullptr;
        mSitzung.reset();
        return fehler(code, detail);
    }
    mSitzung->archiv = nullptr;
    // Copied because the reset below destroys the list together with the session.
    const QStringList namen = mSitzung->hinzugefuegt;
    mSitzung.reset();
    if (mListener && !namen.isEmpty()) {
        // The packed sizes are known only once the archive has been written, so it is opened again
        // for reading. ArchivePath must not have been changed since Open(). If the archive or an
        // entry cannot be read, the event still comes, with both sizes 0.
        int e = 0;
        ::zip* lesen = zip_open(QFile::encodeName(ArchivePath).constData(), ZIP_RDONLY, &e);
        for (const QString& n : namen) {
            zip_stat_t st;
            if (lesen && zip_stat(lesen, n.toUtf8().constData(), ZIP_FL_ENC_GUESS, &st) == 0)
                mListener->fileCompressed(n, qint64(st.size), qint64(st.comp_size));
            else
                mListener->fileCompressed(n, 0, 0);
        }
        if (lesen)
            zip_discard(lesen);
    }
    return 0;
}

int ZipLayer::Compress()
{
    mFehlerDetail.clear();
    if (Spanning)
        return fehler(MehrereDisketten);
    if (SourceFolder.isEmpty() || !QFileInfo(SourceFolder).isDir())
        return fehler(341, SourceFolder);

    const QStringList muster = dateiListeAusSpec(FileSpec);
    QStringList dateien;
    bool nurMuster = true;
    for (const QString& m : muster)
        if (!m.contains(u'*') && !m.contains(u'?'))
            nurMuster = false;
    // With wildcards alone, one sorted listing is enough, and a file that fits several patterns
    // appears once.
    if (nurMuster) {
        const QStringList alle = QDir(SourceFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& n : alle)
            if (passtZuSpec(n, muster))
                dateien << n;
    } else {
        // Once a plain name is present, the order of the spec counts: `b.txt *.txt` puts b.txt
        // first and then the other text files. A plain name without a file is an error, while a
        // pattern without a match is passed over.
        for (const QString& m : muster) {
            if (m.contains(u'*') || m.contains(u'?')) {
                const QStringList alle = QDir(SourceFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
                for (const QString& n : alle)
                    if (passtZuSpec(n, {m}) && !dateien.contains(n))
                        dateien << n;
                continue;
            }
            const QString pfad = findeDateiOhneGrossKlein(SourceFolder, m);
            if (pfad.isEmpty())
                return fehler(341, m);
            dateien << QFileInfo(pfad).fileName();
        }
    }
    // Checked before Open(), so an empty selection leaves an existing session and the archive
    // untouched.
    if (dateien.isEmpty())
        return fehler(KeinePassendenDateienKomprimieren);

    if (const int code = Open())
        return code;
    for (const QString& d : dateien) {
        if (const int code = AddFile(d)) {
            // Drops the files registered so far, so the archive on disk stays as it was. AddFile
            // has already reported the error.
            Discard();
            return code;
        }
    }
    return Close();
}

}  // namespace datora::zip
