// The rules of the backup window with append option that need no window.
#include "SicherungssatzRegeln.h"

#include "BrantorAllgemein.h"
#include "XArrayDB.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <numeric>

namespace sicherung {

namespace {

// Opening part of the copy marker; a number and ")" follow it, as in DATEN_(Kopie_2).MDB. Writing
// (AnfuegeName) and recognising (KopieMarke, KopieNummer) share it, so after a change here
// archives with the old form would no longer show their copies as such.
const QString kMarke = QStringLiteral("_(Kopie_");

// A cell that was not set or holds null counts as not ticked.
bool wahr(const QVariant& v)
{
    return v.isValid() && !v.isNull() && v.toBool();
}

bool passt(QStringView name, QStringView muster)
{
    return brantor::PlatzhalterPasst(name, muster);
}

// The last four characters, whether or not they begin with a dot: KUNDE.DB gives "E.DB".
// OriginalName and AnfuegeName both cut here, so a name split by one is put together again by the
// other.
QString endung(const QString& name)
{
    return name.right(4);
}

}  // namespace

bool PasstZuMuster(const QString& name, const QString& muster)
{
    return passt(name, muster);
}

QString KategorieText(const QString& art)
{
    const qsizetype p = art.indexOf(u'|');
    return p < 0 ? art : art.left(p);
}

QString ArtText(const QString& art, int nummer, const QString& datei)
{
    const QString text = KategorieText(art);
    if (!text.isEmpty())
        return text;
    struct Zeile {
        const char* endung;
        const char* art;
    };
    static const Zeile endungen[] = {
        {".MDB", "Datenbank"},       {".XLS", "Excel-Tabelle"}, {".DBF", "dBASE-Tabelle"}, {".DB", "Paradox-Tabelle"},
        {".TSK", "Tabellenansicht"}, {".MSK", "Maske"},         {".LST", "Report"},        {".CRD", "Report"},
        {".LBL", "Report"},          {".INI", "Einstellung"},
    };
    // Each ending includes its dot, so KUNDE.MDB is not taken for ".DB" and the order of the table
    // does not matter.
    for (const Zeile& z : endungen)
        if (datei.endsWith(QLatin1String(z.endung), Qt::CaseInsensitive))
            return QString::fromUtf8(z.art);
    return nummer == 1 ? QStringLiteral("Daten") : QStringLiteral("Zusatzdaten");
}

namespace {

// The second filter of a category: the end of the name must match the part after "|".
bool passtZumFilter(const QString& name, const QString& art)
{
    const qsizetype p = art.indexOf(u'|');
    if (p < 0)
        return true;
    // "ORVL###*.MDB" has 12 characters, so the last 12 of the name are compared. ORVL001A.MDB
    // passes; ORVLTEST.MDB, which the pattern ORVL*.MDB lets through, fails at the first "#"
    // because T is no digit. A shorter name is compared whole.
    const QString filter = art.mid(p + 1);
    return passt(name.right(filter.size()), filter);
}

}  // namespace

void DateienAufnehmen(XArrayDB& liste, const Dateimuster& m)
{
    // EintraegeAusMaske leaves the pattern or the folder empty when the mask or the report folder
    // gives none; such an entry adds no rows.
    if (m.muster.isEmpty() || m.ordner.isEmpty())
        return;
    const QDir dir(m.ordner);
    if (!dir.exists())
        return;
    // Reads the folder's record once, before the loop, so that each file is compared in memory.
    const Sicherungsstand stand(m.ordner);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString name = fi.fileName();
        if (!passt(name, m.muster) || !passtZumFilter(name, m.art))
            continue;
        const int z = liste.AppendRow();
        liste.setValue(z, spAktion, false);
        liste.setValue(z, spDatei, name);
        // This column holds a yes/no value here, which VorbelegungAnwenden reads with
        // nurGeaenderte. Its copy rule reads the same column as a date and time, so a list for
        // that rule needs its times filled in differently.
        liste.setValue(z, spVom, stand.geaendert(name, fi.size(), fi.lastModified()));
        liste.setValue(z, spGroesse, fi.size());
        liste.setValue(z, spArt, ArtText(m.art, m.nummer, name));
        liste.setValue(z, spSpeicherort, m.ordner);
        liste.setValue(z, spEintrag, m.nummer);
    }
}

// Returns the index in e.muster, not the entry number: the patterns of one group have different
// indexes but the same nummer. The first match in mask order wins.
int MusterFuerEintrag(const Dateieintraege& e, const QString& eintragName)
{
    const QString name = OriginalName(eintragName);
    for (int i = 0; i < e.muster.size(); ++i) {
        const Dateimuster& m = e.muster[i];
        // A category with a second filter is matched by that filter alone; the pattern itself is
        // then not compared, unlike in DateienAufnehmen, where both must match.
        const bool treffer = m.art.contains(u'|') ? passtZumFilter(name, m.art) : passt(name, m.muster);
        if (treffer && !m.muster.isEmpty())
            return i;
    }
    return -1;
}

QString Kategorie(const QString& muster)
{
    struct Zeile {
        const char* muster;
        const char* art;
    };
    static const Zeile tabelle[] = {
        {"ORVL*.MDB", "Mandant|ORVL###*.MDB"}, {"*.LST", "Report"}, {"*.CRD", "Report"}, {"*.LBL", "Report"},
        {"*.LSP", "Druckereinstellung"}, {"*.CRP", "Druckereinstellung"}, {"*.LBP", "Druckereinstellung"},
        {"*.INI", "Einstellung"}, {"*.IZW", "Importzuweisung"}, {"GLIEDERUNGORVELO*.MDB", "Gliederung"},
        {"*.CB2", "Menülayout"}, {"*.CHG", "Menülayout"}, {"*.GRD", "Tabellenlayout"},
    };
    // The text of the pattern is looked up, not matched as a wildcard: "*.LST" finds "Report",
    // while "A*.LST" finds nothing and ArtText then goes by the file's ending.
    for (const Zeile& z : tabelle)
        if (muster.compare(QString::fromUtf8(z.muster), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(z.art);
    return QString();
}

Dateieintraege EintraegeAusMaske(const QString& hauptDatei, const QString& maske, const QString& reportVerzeichnis)
{
    Dateieintraege e;
    e.hauptName = brantor::DateinameVonPfad(hauptDatei);
    QStringList teile;
    brantor::TextZerlegen(maske, QStringLiteral(";"), teile);
    // The loop below starts at index 1, so a mask of fewer than two parts is replaced by two empty
    // ones. That gives one entry, number 1, with an empty pattern.
    if (teile.size() < 2)
        teile = {QString(), QString()};
    // The first part gets no entry: three parts give anzahl 2 and the numbers 1 and 2.
    e.anzahl = int(teile.size() - 1);
    for (int i = 1; i < teile.size(); ++i) {
        // A group of several patterns keeps its entry number: each pattern is listed on its own.
        const QStringList gruppe = teile[i].contains(u'|') ? teile[i].split(u'|', Qt::SkipEmptyParts) : QStringList{teile[i]};
        for (const QString& roh : gruppe) {
            const QString teil = roh.trimmed();
            Dateimuster d;
            d.nummer = i;
            // A pattern without a folder and no folder to put in front lists nothing (not the root).
            if (teil.contains(u'/') || !reportVerzeichnis.isEmpty())
                d.ordner = brantor::PfadMitBackslash(brantor::VerzeichnisVonDatei(teil, reportVerzeichnis));
            const qsizetype p = teil.lastIndexOf(u'/');
            d.muster = p < 0 ? teil : teil.mid(p + 1);
            d.art = Kategorie(d.muster);
            e.muster.append(d);
        }
    }
    return e;
}

bool SatzUmfasst(int satz, int nummer)
{
    switch (satz) {
    case satzAlles: return nummer >= 1;
    case satzHaupt: return nummer == 1;
    case satzZusatz: return nummer >= 2;
    default: return false;
    }
}

QString ZipDateinameErmitteln(const QString& basis, int satz, const QString& hauptsatzWort)
{
    switch (satz) {
    case satzAlles: return basis + QStringLiteral("Alles.ZIP");
    case satzHaupt: return basis + hauptsatzWort + QStringLiteral(".ZIP");
    case satzZusatz: return basis + QStringLiteral("Zusatz.ZIP");
    default: return QString();
    }
}

qsizetype KopieMarke(const QString& name)
{
    return name.indexOf(kMarke, 0, Qt::CaseInsensitive);
}

QString OriginalName(const QString& name)
{
    const qsizetype p = KopieMarke(name);
    // Cuts at the first marker and puts the last four characters back: in DATEN_(Kopie_2).MDB the
    // marker is at position 5, which gives "DATEN" + ".MDB". Everything between the marker and the
    // ending is dropped.
    if (p < 0 || name.size() < 4)
        return name;
    return name.left(p) + endung(name);
}

int KopieNummer(const QString& name)
{
    const qsizetype p = KopieMarke(name);
    if (p < 0)
        return 0;
    int k = 0;
    // Reading stops at the first character that is no digit. The limit keeps k within int: the
    // largest value that still takes a digit is 99999999, which becomes at most 999999999. A
    // marker without digits gives 0, like an original.
    for (qsizetype i = p + kMarke.size(); i < name.size() && name[i].isDigit() && k < 100000000; ++i)
        k = k * 10 + name[i].digitValue();
    return k;
}

QString AnfuegeName(const QString& name, const QStringList& vorhandeneEintraege)
{
    const auto vorhanden = [&](const QString& n) { return vorhandeneEintraege.contains(n, Qt::CaseInsensitive); };
    if (!vorhanden(name))
        return name;
    // If KUNDE.DB exists, ext is "E.DB" and basis "KUND", so the first candidate is
    // KUND_(Kopie_1)E.DB, which OriginalName turns back into KUNDE.DB. A name of fewer than four
    // characters gets the marker at its end.
    const QString ext = name.size() >= 4 ? endung(name) : QString();
    const QString basis = name.left(name.size() - ext.size());
    // Gaps are filled: with copies 1 and 3 present, k becomes 2. The loop ends because each k
    // gives a new name and the list is finite.
    for (int k = 1;; ++k) {
        const QString kandidat = basis + kMarke + QString::number(k) + QLatin1Char(')') + ext;
        if (!vorhanden(kandidat))
            return kandidat;
    }
}

void ListeSortieren(XArrayDB& liste)
{
    const int unten = liste.LowerBound(1), oben = liste.UpperBound(1);
    const int spalten = liste.UpperBound(2);
    if (oben <= unten)
        return;
    // Row numbers are sorted, not rows. The comparisons and the copying below both read `liste`,
    // so it must stay unchanged until the new array, which has the same bounds, is complete.
    QList<int> ordnung(oben - unten + 1);
    std::iota(ordnung.begin(), ordnung.end(), unten);
    std::stable_sort(ordnung.begin(), ordnung.end(), [&](int a, int b) {
        const int na = liste.Value(a, spEintrag).toInt(), nb = liste.Value(b, spEintrag).toInt();
        if (na != nb)
            return na < nb;
        const QString da = liste.Value(a, spDatei).toString(), db = liste.Value(b, spDatei).toString();
        if (const int c = OriginalName(da).compare(OriginalName(db), Qt::CaseInsensitive); c != 0)
            return c < 0;
        // Compared as numbers, so that copy 2 comes before copy 10; as text they would change
        // places. The original has number 0 and leads its copies, as the copy rule of
        // VorbelegungAnwenden expects.
        if (const int ka = KopieNummer(da), kb = KopieNummer(db); ka != kb)
            return ka < kb;
        return da.compare(db, Qt::CaseInsensitive) < 0;
    });
    XArrayDB neu(unten, oben, liste.LowerBound(2), spalten);
    for (int i = 0; i < ordnung.size(); ++i)
        for (int s = liste.LowerBound(2); s <= spalten; ++s)
            neu.setValue(unten + i, s, liste.Value(ordnung[i], s));
    liste = neu;
}

Auswahl Zaehlen(const XArrayDB& liste)
{
    Auswahl a;
    for (int r = liste.LowerBound(1); r <= liste.UpperBound(1); ++r)
        if (wahr(liste.Value(r, spAktion))) {
            ++a.dateien;
            a.bytes += liste.Value(r, spGroesse).toLongLong();
        }
    return a;
}

namespace {

bool nachTabelle(const XArrayDB& liste, int r, int vorbelegung, const QString& hauptName)
{
    switch (vorbelegung) {
    case vbAlle: return true;
    case vbAktuellerMandant:
        // Without a main file name no row is chosen, not even one whose own name is empty.
        return !hauptName.isEmpty() && liste.Value(r, spDatei).toString().compare(hauptName, Qt::CaseInsensitive) == 0;
    case vbAlleMandanten: return liste.Value(r, spEintrag).toInt() == 1;
    case vbZusatzdaten: return liste.Value(r, spEintrag).toInt() >= 2;
    default: return false;
    }
}

// Whether row j is another version of the file of row r: same entry, same extension and the
// same name before the copy marker (not merely one that begins with it).
bool gleicheDatei(const XArrayDB& liste, int r, int j)
{
    const QString a = liste.Value(r, spDatei).toString(), b = liste.Value(j, spDatei).toString();
    return liste.Value(r, spEintrag).toInt() == liste.Value(j, spEintrag).toInt()
           && OriginalName(a).compare(OriginalName(b), Qt::CaseInsensitive) == 0
           && endung(a).compare(endung(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Overwrites the tick of every row, including those set by hand. With kopierRegel the list must
// have gone through ListeSortieren, since only rows that directly follow each other are seen as
// versions of one file; nurGeaenderte has no effect then.
Auswahl VorbelegungAnwenden(XArrayDB& liste, int vorbelegung, const QString& hauptName, bool nurGeaenderte,
                            bool kopierRegel)
{
    const int oben = liste.UpperBound(1);
    if (!kopierRegel) {
        for (int r = liste.LowerBound(1); r <= oben; ++r) {
            bool an = nachTabelle(liste, r, vorbelegung, hauptName);
            // The change flag replaces the preselection instead of narrowing it: even with vbKeine
            // every changed file is ticked.
            if (nurGeaenderte)
                an = wahr(liste.Value(r, spVom));
            liste.setValue(r, spAktion, an);
        }
        return Zaehlen(liste);
    }
    // Copy rule: of a file and its numbered copies the newest is chosen; with equal times the
    // earlier row stays chosen.
    for (int r = liste.LowerBound(1); r <= oben; ++r) {
        liste.setValue(r, spAktion, nachTabelle(liste, r, vorbelegung, hauptName));
        if (!wahr(liste.Value(r, spAktion)))
            continue;
        // Example: the original is from 10:00, copy 1 from 12:00, copy 2 from 11:00. Copy 1 takes
        // the tick from the original; copy 2 is not newer than 12:00 and stays unticked.
        int neueste = r;
        QDateTime zeit = liste.Value(r, spVom).toDateTime();
        int j = r + 1;
        for (; j <= oben && gleicheDatei(liste, r, j) && KopieMarke(liste.Value(j, spDatei).toString()) >= 0; ++j) {
            liste.setValue(j, spAktion, false);
            const QDateTime t = liste.Value(j, spVom).toDateTime();
            if (zeit < t) {
                liste.setValue(neueste, spAktion, false);
                liste.setValue(j, spAktion, true);
                neueste = j;
                zeit = t;
            }
        }
        // Goes on after the last version of this file. Otherwise the next turn would start at a
        // copy already decided on and set its tick again.
        r = j - 1;
    }
    return Zaehlen(liste);
}

void AndereVersionenAbwaehlen(XArrayDB& liste, int zeile)
{
    // Only a ticked row displaces the others. Unticking one changes nothing else, so a file may
    // end up with no version chosen.
    if (!liste.InBounds(zeile, spAktion) || !wahr(liste.Value(zeile, spAktion)))
        return;
    // Searches the whole list and so, unlike the copy rule above, does not depend on its order.
    for (int j = liste.LowerBound(1); j <= liste.UpperBound(1); ++j)
        if (j != zeile && gleicheDatei(liste, zeile, j))
            liste.setValue(j, spAktion, false);
}

QStringList GewaehlteOrdner(const XArrayDB& liste)
{
    QStringList ordner;
    for (int r = liste.LowerBound(1); r <= liste.UpperBound(1); ++r)
        if (wahr(liste.Value(r, spAktion))) {
            const QString o = liste.Value(r, spSpeicherort).toString();
            if (!ordner.contains(o, Qt::CaseInsensitive))
                ordner << o;
        }
    return ordner;
}

QStringList DoppelteNamen(const XArrayDB& liste)
{
    QStringList doppelt;
    for (int a = liste.LowerBound(1); a <= liste.UpperBound(1); ++a) {
        if (!wahr(liste.Value(a, spAktion)))
            continue;
        // Starting after a looks at each pair once. Equal names in the same folder are not
        // reported, and a name found a third time is not added again.
        for (int b = a + 1; b <= liste.UpperBound(1); ++b) {
            if (!wahr(liste.Value(b, spAktion)))
                continue;
            const QString na = liste.Value(a, spDatei).toString();
            if (na.compare(liste.Value(b, spDatei).toString(), Qt::CaseInsensitive) == 0
                && liste.Value(a, spSpeicherort).toString() != liste.Value(b, spSpeicherort).toString()
                && !doppelt.contains(na, Qt::CaseInsensitive))
                doppelt << na;
        }
    }
    return doppelt;
}

// --- Sicherungsstand ---------------------------------------------------------------------------

Sicherungsstand::Sicherungsstand(const QString& ordner) : mOrdner(QDir::cleanPath(QFileInfo(ordner).absoluteFilePath()))
{
    // Needs mOrdner, from which datei() derives the record's name. The path is already absolute
    // and cleaned, so "daten" and "daten/" lead to the same record.
    laden();
}

QString Sicherungsstand::speicherort()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Datora/Sicherungsstand/");
}

QString Sicherungsstand::datei() const
{
    // 16 hex digits of the hash of the path name the record. A folder that is moved or renamed
    // therefore gets a new one, and its files count as changed.
    const QByteArray h = QCryptographicHash::hash(mOrdner.toUtf8(), QCryptographicHash::Sha1).toHex();
    return speicherort() + QString::fromLatin1(h.left(16)) + QStringLiteral(".txt");
}

void Sicherungsstand::laden()
{
    QFile f(datei());
    // A missing record is no error: the list stays empty and geaendert reports every file as
    // changed.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    in.readLine();   // the folder, for a reader
    while (!in.atEnd()) {
        const QStringList teile = in.readLine().split(u'\t');
        // A line is size, time and name, separated by tabs. One with another number of parts is
        // passed over, so its file counts as changed.
        if (teile.size() != 3)
            continue;
        mZeilen.append({teile[2], Zeile{teile[0].toLongLong(), teile[1].toLongLong()}});
    }
}

const Sicherungsstand::Zeile* Sicherungsstand::finden(const QString& name) const
{
    for (const auto& z : mZeilen)
        if (z.first == name)
            return &z.second;
    return nullptr;
}

bool Sicherungsstand::geaendert(const QString& name, qint64 groesse, const QDateTime& zeit) const
{
    const Zeile* z = finden(name);
    // Any difference counts, not just a later time: a file put back with an older date is also
    // changed.
    return !z || z->groesse != groesse || z->zeit != zeit.toMSecsSinceEpoch();
}

bool Sicherungsstand::geaendert(const QString& name) const
{
    const QFileInfo fi(mOrdner + u'/' + name);
    return geaendert(name, fi.size(), fi.lastModified());
}

// Call it only after a successful backup, because from then on geaendert takes the present state
// of these files as saved.
bool Sicherungsstand::merken(const QStringList& namen)
{
    for (const QString& name : namen) {
        const QFileInfo fi(mOrdner + u'/' + name);
        // A file that is gone is passed over; a line it already had stays in the record.
        if (!fi.isFile())
            continue;
        const Zeile neu{fi.size(), fi.lastModified().toMSecsSinceEpoch()};
        bool ersetzt = false;
        for (auto& z : mZeilen)
            if (z.first == name) {
                z.second = neu;
                ersetzt = true;
            }
        if (!ersetzt)
            mZeilen.append({name, neu});
    }
    if (!QDir().mkpath(speicherort()))
        return false;
    // QSaveFile replaces the old record only at commit, so a failure while writing leaves the
    // previous one in place.
    QSaveFile f(datei());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream aus(&f);
    aus << mOrdner << '\n';
    for (const auto& z : mZeilen)
        aus << z.second.groesse << '\t' << z.second.zeit << '\t' << z.first << '\n';
    // The stream keeps text in its own buffer; without the flush, commit could finish the file
    // before the last lines reach it.
    aus.flush();
    return f.commit();
}

}  // namespace sicherung
