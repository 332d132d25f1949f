#pragma once
// The ZIP component of the backup and update windows, over libzip.
//
// A caller sets the properties, then calls one method; the method runs to its end on the calling
// thread and reports through the listener while it runs. Results are codes: 0 is success, every
// other number is one of the codes of the compression table (Compress, AddFile*, Close) or of
// the extraction table (Extract, ExtractEntryTo, Test, Repair); CompressErrorText and
// ExtractErrorText give a German text for every code this layer returns.
//
// Archives are ordinary ZIP files (deflate, ZIP64 when needed, UTF-8 names). Writing goes
// through libzip's temporary file beside the archive, so a failed or cancelled compression
// leaves the old archive as it was. Extraction checks every entry name before anything is
// written and writes each file to a temporary file in its folder, synced and then renamed over
// the target.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct zip;

namespace datora::zip {

// Codes of our own, beyond the tables of the windows.
enum EigenerCode : int {
    KeinePassendenDateienKomprimieren = 12,   // compression: nothing matched the file list
    ZielverzeichnisFehlt = 100,               // extraction: the target folder does not exist
    MethodeNichtUnterstuetzt = 81,            // extraction: compression method unknown
    VerschluesseltNichtUnterstuetzt = 82,     // extraction: encrypted entry
    MehrereDisketten = 900,                   // spanned archive or spanning asked for
    UnzulaessigerName = 901,                  // entry name that would leave the target folder
    SicherheitskopieFehlgeschlagen = 902,     // used by the windows: safety copy not made
};

// Cancel codes of the two directions.
constexpr int AbbruchKomprimieren = 9;
constexpr int AbbruchEntpacken = 80;

struct ZipEintrag {
    QString name;            // entry name as stored (UTF-8 or CP437 decoded)
    qint64 groesse = 0;      // uncompressed size
    qint64 gepackt = 0;      // compressed size
    QDateTime zeit;          // modification time (local)
    quint32 crc = 0;
    // The entry may be written below a target folder: a safe name (isSafeEntryName) and no
    // link, device, pipe or socket. An archive holding one entry that is not is never extracted.
    bool zulaessig = true;
};

// The events of the component. Every method has an empty default.
class ZipListener {
public:
    virtual ~ZipListener() = default;
    virtual void processStarted() {}
    virtual void fileStartedCompressing(const QString& name) { (void)name; }
    // Raised after the archive was closed, with the sizes the archive holds.
    virtual void fileCompressed(const QString& name, qint64 size, qint64 compressedSize)
    { (void)name; (void)size; (void)compressedSize; }
    virtual void fileStartedDecompressing(const QString& name) { (void)name; }
    virtual void fileDecompressed(const QString& name) { (void)name; }
    virtual void fileInfo(const ZipEintrag& eintrag) { (void)eintrag; }
    // percent of the whole operation, bytes done of the current file
    virtual void statistics(double percent, qint64 bytesDone) { (void)percent; (void)bytesDone; }
    virtual void onError(int code) { (void)code; }
    // Called often during a run; set cancel to true to stop it.
    virtual void processMessages(bool& cancel) { (void)cancel; }
};

class ZipLayer {
public:
    enum Modus : int { Komprimieren = 1, Entpacken = 6, Auflisten = 9 };

    ZipLayer();
    ~ZipLayer();
    ZipLayer(const ZipLayer&) = delete;
    ZipLayer& operator=(const ZipLayer&) = delete;

    // Properties. FileSpec is "*.*", or names each in double quotes with one blank between;
    // names may hold the wildcards * and ?, matched against whole names, case ignored.
    QString ArchivePath;
    int Mode = Komprimieren;
    QString FileSpec = QStringLiteral("*.*");
    QString TargetFolder;
    QString SourceFolder;
    QString WorkFolder;        // kept for the callers; libzip writes beside the archive
    bool Spanning = false;     // spanned archives are not written: Compress refuses (900)
    bool Overwrite = true;     // existing files are always replaced (through a temporary file)

    void setListener(ZipListener* listener) { mListener = listener; }

    // ArchivePath, SourceFolder and TargetFolder empty, FileSpec "*.*", no spanning,
    // WorkFolder the given folder.
    void Reset(const QString& workFolder = QString());

    // Adds the files of FileSpec from SourceFolder to ArchivePath; an entry of the same name
    // (case ignored) is replaced, the other entries are kept.
    int Compress();

    // Session form: one open and one close for many files.
    int Open();
    int AddFile(const QString& fileName);   // a file of SourceFolder, or a path
    int AddFileAs(const QString& sourcePath, const QString& entryName,
                  const QDateTime& mtime = QDateTime());
    int Close();                            // writes the archive; raises fileCompressed
    void Discard();                         // closes without writing
    bool isOpen() const;

    // Mode 9 lists (one fileInfo per file entry); else extracts the entries of FileSpec into
    // TargetFolder.
    int Extract();
    // Extracts the one entry to the given path. Its folder must exist and lie in TargetFolder
    // (in the path's own folder when TargetFolder is empty); like Extract it refuses an archive
    // that holds an entry which is not `zulaessig` (901) before anything is written.
    int ExtractEntryTo(const QString& entryName, const QString& targetPath);

    // What a restore checks before it touches a file: the archive opens, holds no entry that is
    // not `zulaessig` (901), and each of the named entries is there (11) and can be opened for
    // reading (compression method, encryption, local header). Adds the entries' uncompressed and
    // compressed sizes to *size and *packed. Raises no event; the detail names the entry.
    int CheckEntries(const QStringList& entryNames, qint64* size = nullptr, qint64* packed = nullptr);

    // Removes the temporary files an interrupted extraction left in the folder.
    static void RemoveLeftovers(const QString& folder);

    QList<ZipEintrag> Entries(int* code = nullptr);
    QStringList EntryNames(int* code = nullptr);

    // Reads every entry to its end; 0 when the archive is sound.
    int Test(const QString& archivePath);
    // Copies every sound entry into a new archive under the archive's name; the original is
    // kept beside it as "<name>.defekt.ZIP" (returned by repairedOriginal()). 0: the archive
    // was sound or every entry found was saved.
    int Repair(const QString& archivePath, bool keepOriginal = true);
    QString repairedOriginal() const { return mReparaturOriginal; }

    static QString CompressErrorText(int code);
    static QString ExtractErrorText(int code);

    // What the last failure concerned (an entry or file name), for messages.
    QString lastErrorDetail() const { return mFehlerDetail; }

    // Leftover temporary file of an extraction into this path.
    static QString temporaryNameFor(const QString& targetPath);

    // Whether a name from an archive may be written below a target folder.
    static bool isSafeEntryName(const QString& name);

private:
    struct Sitzung;
    friend struct ZipQuelle;

    int fehler(int code, const QString& detail = QString());
    bool abbruchGewuenscht();
    int entpackeEintrag(::zip* archiv, qint64 index, const QString& zielPfad,
                        qint64& erledigt, qint64 gesamt);
    int oeffneZumLesen(const QString& pfad, ::zip** archiv, int flags);

    ZipListener* mListener = nullptr;
    std::unique_ptr<Sitzung> mSitzung;
    QString mFehlerDetail;
    QString mReparaturOriginal;
    qint64 mLetztesMelden = 0;
};

// Splits a FileSpec into its names ("*.*" gives one entry "*.*").
QStringList dateiListeAusSpec(const QString& spec);
// Whether a name matches one of the patterns (whole name, case ignored).
bool passtZuSpec(const QString& name, const QStringList& muster);

}  // namespace datora::zip
