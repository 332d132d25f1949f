/*
 * Hashes the files of a folder into a manifest, signs the manifest's text and packs manifest,
 * signature and files into one archive. PaketErstellen takes the list from ManifestFuerOrdner and
 * uses that same list for the name check and for packing, so the archive gets the files the
 * manifest names. Names, key and control files are settled before an existing package is deleted.
 */
#include "PaketSignieren.h"

#include "Signatur.h"
#include "ZipLayer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

UpdateManifest ManifestFuerOrdner(const QString& ordner, const PaketAngaben& angaben)
{
    UpdateManifest m;
    m.produkt = angaben.produkt;
    m.plattform = angaben.plattform.isEmpty() ? EigenePlattform() : angaben.plattform;
    m.version = angaben.version;
    m.release = angaben.release;
    m.setup = angaben.setup;
    QStringList namen;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        namen << QDir(ordner).relativeFilePath(it.next());
    // The directory iterator promises no order; sorting gives the same manifest order for the same
    // set of names.
    namen.sort();
    for (const QString& name : namen) {
        const QString pfad = QDir(ordner).filePath(name);
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(&f);
        ManifestDatei d;
        d.name = name;
        d.sha256 = h.result();
        d.modus = QFileInfo(pfad).isExecutable() ? 0755 : 0644;
        d.groesse = QFileInfo(pfad).size();
        m.dateien << d;
    }
    return m;
}

bool PaketErstellen(const QString& ordner, const PaketAngaben& angaben, const QByteArray& geheim, const QString& paket,
                    QString* fehler)
{
    auto nein = [fehler](const QString& grund) {
        if (fehler)
            *fehler = grund;
        return false;
    };
    const UpdateManifest manifest = ManifestFuerOrdner(ordner, angaben);
    if (manifest.dateien.isEmpty())
        return nein(QStringLiteral("Der Ordner enth\u00e4lt keine Dateien."));
    for (const ManifestDatei& d : manifest.dateien)
        if (!SichererPaketname(d.name))
            return nein(QStringLiteral("Unzul\u00e4ssiger Dateiname: ") + d.name);
    // The signature covers exactly these bytes, so one buffer is both signed and written to the
    // archive; a text built a second time would have to match it byte for byte.
    const QByteArray text = manifest.alsText();
    const QByteArray sig = signatur::Signieren(text, geheim);
    if (sig.isEmpty())
        return nein(QStringLiteral("Der geheime Schl\u00fcssel ist nicht g\u00fcltig."));
    // ZipLayer is given paths, so both texts go through files here; the folder is deleted when
    // this object goes out of scope, on every return path.
    QTemporaryDir kontrolle;
    auto schreiben = [&](const QString& name, const QByteArray& inhalt) {
        QFile f(kontrolle.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
    };
    if (!kontrolle.isValid() || !schreiben(QStringLiteral("m"), text) || !schreiben(QStringLiteral("s"), sig))
        return nein(QStringLiteral("Die Kontrolldateien k\u00f6nnen nicht geschrieben werden."));
    QFile::remove(paket);
    datora::zip::ZipLayer zip;
    zip.Reset(QFileInfo(paket).absolutePath());
    zip.ArchivePath = paket;
    int code = zip.Open();
    // The first nonzero code skips the remaining additions, is kept for the message and leads to
    // Discard instead of Close.
    if (code == 0)
        code = zip.AddFileAs(kontrolle.filePath(QStringLiteral("m")), kManifestEintrag);
    if (code == 0)
        code = zip.AddFileAs(kontrolle.filePath(QStringLiteral("s")), kSignaturEintrag);
    for (const ManifestDatei& d : manifest.dateien)
        if (code == 0)
            code = zip.AddFileAs(QDir(ordner).filePath(d.name), d.name);
    if (code == 0)
        code = zip.Close();
    else
        zip.Discard();
    if (code != 0)
        return nein(QStringLiteral("Das Paket kann nicht geschrieben werden: ") + datora::zip::ZipLayer::CompressErrorText(code));
    return true;
}
