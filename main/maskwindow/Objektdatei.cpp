/*
 * Packs a file with its name and MIME type into the bytes of one database field, unpacks it again,
 * and decides which files count as programs. Writing and reading follow the same sequence of
 * length-prefixed pieces, so a change to one side needs the same change on the other. File names
 * pass through the same cleaning in both directions. The functions share constants only and report
 * unreadable bytes by an empty result.
 */
#include "Objektdatei.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace {

// The version byte is part of the compared prefix: a field with another version reads as foreign.
const QByteArray kKennung("DTRAOBJ\x01", 8);

// Types the desktop starts rather than opens: programs, libraries, scripts, launchers and
// installers of Linux and Windows.
const char* const kProgrammtypen[] = {
    "application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
    "application/x-shellscript", "application/x-csh", "application/x-perl", "text/x-python",
    "text/x-python3", "application/x-ruby", "application/x-php", "application/x-desktop",
    "application/vnd.appimage", "application/x-java-archive", "application/x-ms-dos-executable",
    "application/x-msdownload", "application/vnd.microsoft.portable-executable", "application/x-msi",
    "application/x-bat", "application/x-ms-shortcut", "application/x-deb", "application/x-rpm",
};

// Endings of programs and scripts the MIME database has no type for (those of Windows above
// all), compared without regard to case.
const char* const kProgrammendungen[] = {
    "exe", "com", "bat", "cmd", "msi", "scr", "pif", "lnk", "ps1", "vbs", "vbe", "wsf", "hta",
    "sh", "bash", "run", "appimage", "desktop", "jar",
};

// Only the part after the last dot counts, so "brief.pdf.EXE" gives "exe" and is found.
bool hatProgrammendung(const QString& dateiname)
{
    const QString endung = QFileInfo(dateiname).suffix().toLower();
    for (const char* e : kProgrammendungen)
        if (endung == QLatin1String(e))
            return true;
    return false;
}

// inherits() is also true for types derived from a listed one, so subtypes need no entry of their
// own.
bool istProgrammtyp(const QMimeType& typ)
{
    for (const char* name : kProgrammtypen)
        if (typ.inherits(QLatin1String(name)))
            return true;
    return false;
}

// Lowest byte first: 300 in two bytes becomes 2C 01. Bits above the given width are dropped, so
// the caller keeps the value in range.
void zahlAnhaengen(QByteArray& ziel, quint32 wert, int breite)
{
    for (int i = 0; i < breite; ++i)
        ziel.append(char((wert >> (8 * i)) & 0xFF));
}

std::optional<quint32> zahlLesen(const QByteArray& quelle, qsizetype& stelle, int breite)
{
    if (stelle + breite > quelle.size())
        return std::nullopt;
    quint32 wert = 0;
    // The step through quint8 keeps bytes from 0x80 up from being sign-extended into the higher
    // bytes.
    for (int i = 0; i < breite; ++i)
        wert |= quint32(quint8(quelle[stelle + i])) << (8 * i);
    stelle += breite;
    return wert;
}

// Reads a length and then that many bytes. If the bytes run short, the position already stands
// behind the length, so a caller has to give up after a failure.
std::optional<QByteArray> stueckLesen(const QByteArray& quelle, qsizetype& stelle, int laengenbreite)
{
    const auto laenge = zahlLesen(quelle, stelle, laengenbreite);
    if (!laenge || stelle + qsizetype(*laenge) > quelle.size())
        return std::nullopt;
    const QByteArray stueck = quelle.mid(stelle, qsizetype(*laenge));
    stelle += qsizetype(*laenge);
    return stueck;
}

} // namespace

Objektart ObjektartVon(const QByteArray& feld)
{
    if (feld.isEmpty())
        return Objektart::Leer;
    return ObjektLesen(feld) ? Objektart::Eingebettet : Objektart::Fremd;
}

std::optional<EingebettetesObjekt> ObjektLesen(const QByteArray& feld)
{
    if (!feld.startsWith(kKennung))
        return std::nullopt;
    qsizetype stelle = kKennung.size();
    const auto name = stueckLesen(feld, stelle, 2);
    // Each piece is read only if the one before it succeeded, as its position depends on it. For
    // the name "a.txt", the type "text/plain" and 3 bytes of content the field must have
    // 8+2+5+2+10+4+3 = 34 bytes.
    const auto typ = name ? stueckLesen(feld, stelle, 2) : std::nullopt;
    const auto laenge = typ ? zahlLesen(feld, stelle, 4) : std::nullopt;
    // A header whose lengths do not add up to the field's size is not ours.
    if (!laenge || stelle + qsizetype(*laenge) != feld.size())
        return std::nullopt;
    EingebettetesObjekt objekt;
    objekt.Dateiname = SichererDateiname(QString::fromUtf8(*name));
    objekt.MimeTyp = QString::fromLatin1(*typ);
    objekt.Inhalt = feld.mid(stelle);
    return objekt;
}

QByteArray ObjektSchreiben(const EingebettetesObjekt& objekt)
{
    const QByteArray name = SichererDateiname(objekt.Dateiname).toUtf8();
    // The cut here and the 200 bytes allowed for a name keep both lengths within their two bytes.
    const QByteArray typ = objekt.MimeTyp.toLatin1().left(255);
    QByteArray feld;
    feld.reserve(kKennung.size() + 8 + name.size() + typ.size() + objekt.Inhalt.size());
    feld.append(kKennung);
    zahlAnhaengen(feld, quint32(name.size()), 2);
    feld.append(name);
    zahlAnhaengen(feld, quint32(typ.size()), 2);
    feld.append(typ);
    zahlAnhaengen(feld, quint32(objekt.Inhalt.size()), 4);
    feld.append(objekt.Inhalt);
    return feld;
}

QString SichererDateiname(const QString& name)
{
    QString teil = name;
    teil.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1 and the whole name stays; a name ending in a slash
    // becomes empty and ends as "Objekt".
    teil = teil.mid(teil.lastIndexOf(QLatin1Char('/')) + 1);
    QString sauber;
    for (const QChar c : std::as_const(teil))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            sauber.append(c);
    sauber = sauber.trimmed();
    if (sauber.isEmpty() || sauber == QLatin1String(".") || sauber == QLatin1String(".."))
        return QStringLiteral("Objekt");
    constexpr qsizetype kHoechstens = 200;
    if (sauber.toUtf8().size() > kHoechstens) {
        const qsizetype punkt = sauber.lastIndexOf(QLatin1Char('.'));
        // An ending of up to 16 characters with its dot survives the cut. A longer one, or a dot
        // at the very start, counts as part of the stem. The limit is in bytes while the stem
        // loses characters, hence the new measurement in each round.
        const QString endung = punkt > 0 && sauber.size() - punkt <= 16 ? sauber.mid(punkt) : QString();
        QString stamm = sauber.left(sauber.size() - endung.size());
        while (!stamm.isEmpty() && (stamm + endung).toUtf8().size() > kHoechstens)
            stamm.chop(1);
        sauber = stamm + endung;
    }
    return sauber;
}

QString MimeTypVon(const QString& dateiname, const QByteArray& inhalt)
{
    return QMimeDatabase().mimeTypeForFileNameAndData(dateiname, inhalt).name();
}

bool IstAusfuehrbar(const QString& dateiname, const QByteArray& inhalt, bool alsAusfuehrbarMarkiert)
{
    const QMimeDatabase mime;
    const QMimeType nachInhalt = mime.mimeTypeForData(inhalt);
    // Content alone, name with content, and ending alone are asked separately, because one can
    // hide the other: a program renamed to "bild.txt" shows by its content, an empty "start.sh" by
    // its ending.
    if (istProgrammtyp(nachInhalt) || istProgrammtyp(mime.mimeTypeForFileNameAndData(dateiname, inhalt)) ||
        istProgrammtyp(mime.mimeTypeForFile(dateiname, QMimeDatabase::MatchExtension)))
        return true;
    if (inhalt.startsWith("#!") || hatProgrammendung(dateiname))
        return true;
    // A file marked executable whose content is no known document may be anything.
    return alsAusfuehrbarMarkiert &&
           (nachInhalt.isDefault() || nachInhalt.name() == QLatin1String("text/plain"));
}
