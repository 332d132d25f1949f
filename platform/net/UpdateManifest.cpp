/*
 * Converts an update manifest to JSON and back. alsText() writes the fields and Lesen() reads them
 * under the same key names, so a renamed key must change in both. Lesen() stops at the first
 * invalid entry and returns no partial manifest. Each file name goes through SichererPaketname()
 * before it enters the list, while product and platform are taken over as they stand, for the
 * caller to compare.
 */
#include "UpdateManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSysInfo>

// Names the architecture the program was compiled for, not that of the machine: a 32-bit build on
// a 64-bit system still reports its own.
QString EigenePlattform() { return QStringLiteral("linux-") + QSysInfo::buildCpuArchitecture(); }

bool SichererPaketname(const QString& name)
{
    // The limit of 255 applies to the whole relative path, not to each part.
    if (name.isEmpty() || name.size() > 255 || name.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("\\\"*?:").contains(c))
            return false;
    // Empty parts are kept by split(), so "a//b" and "a/" are both refused, as is "a/../b". Hidden
    // names such as ".x/y" pass.
    const QStringList teile = name.split(QLatin1Char('/'));
    for (const QString& teil : teile)
        if (teil.isEmpty() || teil == QLatin1String(".") || teil == QLatin1String(".."))
            return false;
    // Only the first part is compared, and as a prefix: ".datora-update-1/a" is refused,
    // "lib/.datora-update" is not.
    if (teile.first().startsWith(QStringLiteral(".datora-update")))
        return false;
    return true;
}

QByteArray UpdateManifest::alsText() const
{
    QJsonArray liste;
    for (const ManifestDatei& d : dateien) {
        QJsonObject o;
        o[QStringLiteral("name")] = d.name;
        o[QStringLiteral("sha256")] = QString::fromLatin1(d.sha256.toHex());
        // Written as octal text because JSON has no octal numbers: 0644 is 420 in decimal and
        // becomes "644", then "0644".
        o[QStringLiteral("modus")] = QString::number(d.modus, 8).rightJustified(4, QLatin1Char('0'));
        // JSON numbers are doubles, which hold whole byte counts exactly up to 2^53.
        o[QStringLiteral("groesse")] = double(d.groesse);
        liste.append(o);
    }
    QJsonObject wurzel;
    wurzel[QStringLiteral("produkt")] = produkt;
    wurzel[QStringLiteral("plattform")] = plattform;
    wurzel[QStringLiteral("version")] = version;
    wurzel[QStringLiteral("release")] = release;
    if (!setup.isEmpty())
        wurzel[QStringLiteral("setup")] = setup;
    wurzel[QStringLiteral("dateien")] = liste;
    // A signature covers exact bytes, so this text must be signed and stored unchanged. Reading a
    // manifest and writing it again need not give the same bytes.
    return QJsonDocument(wurzel).toJson(QJsonDocument::Indented);
}

// The pointer leads into dateien and is valid only while the manifest lives and its list is
// unchanged. Names are compared case-sensitively; nullptr means not listed.
const ManifestDatei* UpdateManifest::datei(const QString& name) const
{
    for (const ManifestDatei& d : dateien)
        if (d.name == name)
            return &d;
    return nullptr;
}

std::optional<UpdateManifest> UpdateManifest::Lesen(const QByteArray& text, QString* fehler)
{
    // Every refusal goes through here; fehler may be null when the caller needs no reason.
    auto nein = [fehler](const QString& grund) -> std::optional<UpdateManifest> {
        if (fehler)
            *fehler = grund;
        return std::nullopt;
    };
    QJsonParseError jsonFehler;
    const QJsonDocument dok = QJsonDocument::fromJson(text, &jsonFehler);
    if (dok.isNull() || !dok.isObject())
        return nein(QStringLiteral("Die Paketbeschreibung ist nicht lesbar."));
    const QJsonObject w = dok.object();
    UpdateManifest m;
    m.produkt = w.value(QStringLiteral("produkt")).toString();
    m.plattform = w.value(QStringLiteral("plattform")).toString();
    const QJsonValue version = w.value(QStringLiteral("version"));
    const QJsonValue release = w.value(QStringLiteral("release"));
    // A missing or textual value is no double and is refused like -1 or 32768; 0 and 32767 are
    // still accepted.
    if (!version.isDouble() || !release.isDouble() || version.toDouble() < 0 || release.toDouble() < 0 ||
        version.toDouble() > 32767 || release.toDouble() > 32767)
        return nein(QStringLiteral("Die Paketbeschreibung nennt keine g\u00fcltige Version und kein g\u00fcltiges Release."));
    m.version = version.toInt();
    m.release = release.toInt();
    m.setup = w.value(QStringLiteral("setup")).toString();
    QSet<QString> gesehen;
    for (const QJsonValue& v : w.value(QStringLiteral("dateien")).toArray()) {
        // An array element that is no object yields an empty one, whose empty name is refused just
        // below.
        const QJsonObject o = v.toObject();
        ManifestDatei d;
        d.name = o.value(QStringLiteral("name")).toString();
        if (!SichererPaketname(d.name))
            return nein(QStringLiteral("Die Paketbeschreibung nennt einen unzul\u00e4ssigen Dateinamen: \u201e") + d.name +
                        QStringLiteral("\u201c."));
        if (gesehen.contains(d.name))
            return nein(QStringLiteral("Die Paketbeschreibung nennt die Datei \u201e") + d.name + QStringLiteral("\u201c zweimal."));
        gesehen.insert(d.name);
        d.sha256 = QByteArray::fromHex(o.value(QStringLiteral("sha256")).toString().toLatin1());
        if (d.sha256.size() != 32)
            return nein(QStringLiteral("Die Paketbeschreibung nennt keine g\u00fcltige Pr\u00fcfsumme f\u00fcr \u201e") + d.name +
                        QStringLiteral("\u201c."));
        bool ok = false;
        // Read in base 8, so "0755" gives 493. Other octal values such as "0777" or "4755" parse
        // but are refused, which keeps special bits out.
        d.modus = o.value(QStringLiteral("modus")).toString().toInt(&ok, 8);
        if (!ok || (d.modus != 0644 && d.modus != 0755))
            return nein(QStringLiteral("Die Paketbeschreibung nennt f\u00fcr \u201e") + d.name +
                        QStringLiteral("\u201c unzul\u00e4ssige Zugriffsrechte."));
        // The default of -1 turns a missing or non-numeric size into a refusal, while an empty
        // file with size 0 stays valid.
        d.groesse = qint64(o.value(QStringLiteral("groesse")).toDouble(-1));
        if (d.groesse < 0)
            return nein(QStringLiteral("Die Paketbeschreibung nennt keine Gr\u00f6\u00dfe f\u00fcr \u201e") + d.name + QStringLiteral("\u201c."));
        m.dateien << d;
    }
    // Possible only after the loop, when gesehen holds all listed names.
    if (!m.setup.isEmpty() && !gesehen.contains(m.setup))
        return nein(QStringLiteral("Das Installationsprogramm \u201e") + m.setup + QStringLiteral("\u201c ist nicht im Paket aufgef\u00fchrt."));
    return m;
}
