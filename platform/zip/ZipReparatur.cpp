// Repair of a damaged archive: every entry that still reads with the right checksum goes into a
// new archive; the original is kept beside it.
#include "ZipLayer.h"
#include "ZipIntern.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace datora::zip {

namespace {

// Rebuilds a damaged ZIP archive from the entries that can still be read. Repair first has Test
// judge the archive, then gathers entries through the central directory and, when that fails to
// open or loses some, by searching the raw bytes for local headers. Both ways unpack an entry into
// a numbered file in a temporary folder and list it with its name and time, while a separate count
// of entries found shows how many were lost. Only then is a new archive packed from those files
// and renamed into the old one's place.
struct Geretteter {
    QString name;
    QString datei;     // the entry's data in a temporary file
    time_t zeit = 0;
};

// The number is put together byte by byte, so p may be unaligned and the byte order of the machine
// does not matter.
quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
// Each byte is widened to quint32 before its shift; a byte of 0x80 or more shifted by 24 would not
// fit an int. The bytes 50 4b 03 04 give 0x04034b50.
quint32 le32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }
quint64 le64(const uchar* p) { return quint64(le32(p)) | (quint64(le32(p + 4)) << 32); }

// Unpacks the packed DOS fields, read as local time with seconds in steps of two. Date 0x5a21 is
// year 45 + 1980, month 1, day 1; time 0x6c20 is 13:33:00. Date and time fall back separately, so
// a broken time still keeps its date.
time_t dosZeit(quint16 zeit, quint16 datum)
{
    const QDate d(1980 + (datum >> 9), (datum >> 5) & 0x0f, datum & 0x1f);
    const QTime t(zeit >> 11, (zeit >> 5) & 0x3f, (zeit & 0x1f) * 2);
    const QDateTime dt(d.isValid() ? d : QDate(1980, 1, 1), t.isValid() ? t : QTime(0, 0));
    return time_t(dt.toSecsSinceEpoch());
}

// Entries that libzip still reads from the central directory.
bool rettenUeberVerzeichnis(const QString& pfad, const QString& ablage,
                            std::vector<Geretteter>& gerettet, int& gefunden)
{
    int e = 0;
    ::zip* a = zip_open(QFile::encodeName(pfad).constData(), ZIP_RDONLY, &e);
    if (!a)
        return false;
    const zip_int64_t n = zip_get_num_entries(a, 0);
    std::vector<char> puffer(256 * 1024);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* cname = zip_get_name(a, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!cname || QString::fromUtf8(cname).endsWith(u'/'))
            continue;
        // Counted before the entry is opened, so one that cannot be read makes gefunden larger
        // than gerettet.
        ++gefunden;
        zip_stat_t st;
        zip_stat_index(a, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(a, zip_uint64_t(i), 0);
        if (!f)
            continue;
        // The file is named by a number, so nothing of the stored name gets into the path. After a
        // failed entry the size is unchanged and the number is used again.
        const QString ziel = ablage + QStringLiteral("/%1").arg(gerettet.size());
        QFile aus(ziel);
        bool gut = aus.open(QIODevice::WriteOnly);
        for (;;) {
            // Reading must go on until 0 comes back, because libzip compares the checksum at the
            // end of the data and reports a mismatch as a read error.
            const zip_int64_t r = zip_fread(f, puffer.data(), puffer.size());
            if (r < 0) { gut = false; break; }
            if (r == 0) break;
            if (aus.write(puffer.data(), r) != r) { gut = false; break; }
        }
        if (zip_fclose(f) != 0)
            gut = false;
        aus.close();
        if (gut)
            gerettet.push_back({QString::fromUtf8(cname), ziel, st.mtime});
        else
            QFile::remove(ziel);
    }
    zip_discard(a);
    return true;
}

// Inflates raw deflate data into the file; false when the data end early or are broken.
bool entpackeRoh(const uchar* daten, qint64 verfuegbar, QFile& aus, quint32& crc, qint64& laenge,
                 qint64& verbraucht)
{
    z_stream z {};
    // Negative window bits select raw deflate: ZIP entries carry no zlib header or trailer, so the
    // checksum has to be kept here.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    std::vector<uchar> puffer(256 * 1024);
    crc = quint32(crc32(0, nullptr, 0));
    laenge = 0;
    qint64 gelesen = 0;
    int ergebnis = Z_OK;
    while (ergebnis != Z_STREAM_END) {
        if (z.avail_in == 0) {
            // zlib counts input in 32 bits, so it is fed in pieces of at most 1 GiB.
            const qint64 stueck = qMin<qint64>(verfuegbar - gelesen, 1 << 30);
            if (stueck <= 0)
                break;
            z.next_in = const_cast<uchar*>(daten + gelesen);
            z.avail_in = uInt(stueck);
            gelesen += stueck;
        }
        z.next_out = puffer.data();
        z.avail_out = uInt(puffer.size());
        ergebnis = inflate(&z, Z_NO_FLUSH);
        if (ergebnis != Z_OK && ergebnis != Z_STREAM_END)
            break;
        const qint64 raus = qint64(puffer.size() - z.avail_out);
        crc = quint32(crc32(crc, puffer.data(), uInt(raus)));
        laenge += raus;
        if (aus.write(reinterpret_cast<const char*>(puffer.data()), raus) != raus) {
            // Replaces a possible Z_STREAM_END, so that a failed write makes the result false.
            ergebnis = Z_ERRNO;
            break;
        }
    }
    // Input handed over but not used does not count: 1000 bytes given with 200 left means the
    // stream ended after 800. The caller looks for the data descriptor there.
    verbraucht = gelesen - qint64(z.avail_in);
    inflateEnd(&z);
    return ergebnis == Z_STREAM_END;
}

// Entries found by their local headers, for archives whose central directory is gone.
void rettenUeberKopfzeilen(const QString& pfad, const QString& ablage,
                           std::vector<Geretteter>& gerettet, int& gefunden)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly) || datei.size() < 30)
        return;
    const qint64 groesse = datei.size();
    const uchar* basis = datei.map(0, groesse);
    if (!basis)
        return;
    qint64 pos = 0;
    while (pos + 30 <= groesse) {
        const uchar* k = basis + pos;
        // A damaged archive can have a header at any offset, hence the search moves on by single
        // bytes.
        if (le32(k) != 0x04034b50) {
            ++pos;
            continue;
        }
        const quint16 flags = le16(k + 6), methode = le16(k + 8);
        const quint32 crcKopf = le32(k + 14);
        qint64 gepackt = le32(k + 18);
        qint64 voll = le32(k + 22);
        const quint16 namenLaenge = le16(k + 26), extraLaenge = le16(k + 28);
        const qint64 datenBeginn = pos + 30 + namenLaenge + extraLaenge;
        // Lengths that point past the end of the file mean a chance match or a broken header.
        if (datenBeginn > groesse) {
            ++pos;
            continue;
        }
        const QByteArray rohName(reinterpret_cast<const char*>(k + 30), namenLaenge);
        // ZIP64 sizes in the extra field.
        for (qint64 x = pos + 30 + namenLaenge; x + 4 <= datenBeginn;) {
            // Extra fields are a chain of id, length and data. In the ZIP64 record the
            // uncompressed size comes before the compressed one, and each is taken only where the
            // header holds 0xffffffff.
            const quint16 id = le16(basis + x), len = le16(basis + x + 2);
            if (id == 0x0001 && len >= 16 && x + 4 + 16 <= datenBeginn) {
                if (voll == 0xffffffff) voll = qint64(le64(basis + x + 4));
                if (gepackt == 0xffffffff) gepackt = qint64(le64(basis + x + 12));
            }
            x += 4 + len;
        }
        if (gepackt < 0 || voll < 0) {   // sizes beyond any file
            ++pos;
            continue;
        }
        const QString name = (flags & 0x0800) ? QString::fromUtf8(rohName) : QString::fromLatin1(rohName);
        const bool verzeichnis = name.endsWith(u'/');
        if (!verzeichnis)
            ++gefunden;
        const bool mitBeschreiber = flags & 0x0008;
        // Encrypted entries, other methods and stored data with a descriptor cannot be saved here;
        // the last have no end that could be found from the data. All but folders were counted
        // above and so show up as lost.
        if (verzeichnis || (flags & 0x0001) || (methode != 0 && methode != 8)
            || (methode == 0 && mitBeschreiber)) {
            pos = datenBeginn;
            continue;
        }
        const QString ziel = ablage + QStringLiteral("/%1").arg(gerettet.size());
        QFile aus(ziel);
        if (!aus.open(QIODevice::WriteOnly))
            return;
        bool gut = false;
        qint64 verbraucht = 0;
        quint32 crc = 0;
        if (methode == 8) {
            // With a descriptor the sizes in the header are not relied on: inflate may read up to
            // the end of the file and finds the end of the stream itself.
            qint64 laenge = 0;
            const qint64 verfuegbar = mitBeschreiber ? groesse - datenBeginn
                                                     : qMin(gepackt, groesse - datenBeginn);
            gut = entpackeRoh(basis + datenBeginn, verfuegbar, aus, crc, laenge, verbraucht);
            quint32 erwartet = crcKopf;
            if (gut && mitBeschreiber) {
                // The descriptor follows the data directly. Its signature is optional, so it is
                // skipped only when present, and the next four bytes are the checksum.
                qint64 d = datenBeginn + verbraucht;
                if (d + 4 <= groesse && le32(basis + d) == 0x08074b50)
                    d += 4;
                // When no room is left for a checksum, ~crc differs from crc for certain and the
                // entry is refused.
                erwartet = d + 4 <= groesse ? le32(basis + d) : ~crc;
            } else if (gut && laenge != voll) {
                gut = false;
            }
            gut = gut && crc == erwartet;
        } else if (datenBeginn + gepackt <= groesse && gepackt == voll) {
            crc = quint32(crc32(0, basis + datenBeginn, uInt(0)));
            for (qint64 o = 0; o < gepackt; o += (1 << 30)) {
                const qint64 stueck = qMin<qint64>(gepackt - o, 1 << 30);
                crc = quint32(crc32(crc, basis + datenBeginn + o, uInt(stueck)));
            }
            // The checksum is compared first, so nothing is written for broken data.
            gut = crc == crcKopf && aus.write(reinterpret_cast<const char*>(basis + datenBeginn), gepackt) == gepackt;
            verbraucht = gepackt;
        }
        aus.close();
        if (gut && ZipLayer::isSafeEntryName(name)) {
            gerettet.push_back({name, ziel, dosZeit(le16(k + 10), le16(k + 12))});
            // Going on behind the data keeps the headers of an archive stored inside this entry
            // from being taken for entries of this one.
            pos = datenBeginn + verbraucht;
        } else {
            QFile::remove(ziel);
            // Only the signature is passed, so a real header inside the supposed data is still
            // found.
            pos = pos + 4;
        }
    }
}

QString freierName(const QString& basisPfad, const QString& zusatz)
{
    const QFileInfo info(basisPfad);
    const QString stamm = info.path() + u'/' + info.completeBaseName();
    const QString endung = info.suffix().isEmpty() ? QStringLiteral(".ZIP") : u'.' + info.suffix();
    QString kandidat = stamm + zusatz + endung;
    for (int i = 2; QFileInfo::exists(kandidat); ++i)
        kandidat = stamm + zusatz + QString::number(i) + endung;
    return kandidat;
}

}  // namespace

int ZipLayer::Repair(const QString& archivePath, bool keepOriginal)
{
    mReparaturOriginal.clear();
    ZipListener* listener = mListener;
    mListener = nullptr;          // the test's own failure is no failure of the repair
    const int pruefung = Test(archivePath);
    mListener = listener;
    if (pruefung == 0 || pruefung == 99 || pruefung == 9 || pruefung == MehrereDisketten)
        return fehler(pruefung, archivePath);
    if (mListener)
        mListener->processStarted();

    // Lies beside the archive and is removed with its contents when Repair returns, on whichever
    // path.
    QTemporaryDir ablage(QFileInfo(archivePath).absolutePath() + QStringLiteral("/.datora-reparatur-XXXXXX"));
    if (!ablage.isValid())
        return fehler(367, archivePath);
    std::vector<Geretteter> gerettet;
    int gefunden = 0;
    if (!rettenUeberVerzeichnis(archivePath, ablage.path(), gerettet, gefunden)
        || gerettet.size() < size_t(gefunden)) {
        std::vector<Geretteter> ausKoepfen;
        int gefundenKoepfe = 0;
        rettenUeberKopfzeilen(archivePath, ablage.path() , ausKoepfen, gefundenKoepfe);
        if (ausKoepfen.size() > gerettet.size()) {
            gerettet.swap(ausKoepfen);
            // The larger count is kept so that losses stay visible: with 10 entries in the
            // directory and 9 found and saved by headers, the result is still 3.
            gefunden = qMax(gefunden, gefundenKoepfe);
        }
    }
    // Up to here only the temporary folder was written, so a cancelled run leaves the archive
    // untouched.
    if (abbruchGewuenscht())
        return fehler(AbbruchEntpacken);
    if (gerettet.empty())
        return fehler(376, archivePath);

    const QString neu = freierName(archivePath, QStringLiteral(".neu"));
    int e = 0;
    ::zip* z = zip_open(QFile::encodeName(neu).constData(), ZIP_CREATE | ZIP_EXCL, &e);
    if (!z)
        return fehler(367, neu);
    for (const Geretteter& g : gerettet) {
        // libzip reads the source files only in zip_close, so they must stay in place until then.
        zip_source_t* src = zip_source_file(z, QFile::encodeName(g.datei).constData(), 0, -1);
        const zip_int64_t i = src ? zip_file_add(z, g.name.toUtf8().constData(), src,
                                                 ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (i < 0) {
            // zip_file_add takes over the source only on success; after a failure it still belongs
            // to us.
            if (src)
                zip_source_free(src);
            continue;
        }
        zip_file_set_mtime(z, zip_uint64_t(i), g.zeit, 0);
    }
    if (zip_close(z) != 0) {
        // The error belongs to z and must be read before zip_discard frees it.
        const int code = entpackCodeFuer(zip_get_error(z));
        zip_discard(z);
        QFile::remove(neu);
        return fehler(code, archivePath);
    }
    if (keepOriginal) {
        mReparaturOriginal = freierName(archivePath, QStringLiteral(".defekt"));
        if (!QFile::rename(archivePath, mReparaturOriginal)) {
            QFile::remove(neu);
            mReparaturOriginal.clear();
            return fehler(349, archivePath);
        }
    }
    // Without keepOriginal the old archive still has this name. POSIX rename replaces it in one
    // step, whereas QFile::rename refuses an existing target.
    if (::rename(QFile::encodeName(neu).constData(), QFile::encodeName(archivePath).constData()) != 0)
        return fehler(349, archivePath);
    return fehler(gerettet.size() < size_t(gefunden) ? 3 : 0, archivePath);
}

}  // namespace datora::zip
