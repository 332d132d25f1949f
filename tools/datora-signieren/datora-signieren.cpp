// datora-signieren: the maker's tool for update packages.
//
//   datora-signieren schluessel GEHEIM-DATEI
//       makes a key pair; the secret key goes into the file (mode 0600), the public key is
//       printed (it is built into the program through DATORA_UPDATE_SCHLUESSEL)
//   datora-signieren paket GEHEIM-DATEI ORDNER PAKET.zip VERSION RELEASE [--setup NAME] [--plattform P]
//       makes the signed package of every file below ORDNER
#include "PaketSignieren.h"
#include "Signatur.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <sys/stat.h>

namespace {
int fehler(const QString& text)
{
    QTextStream(stderr) << "datora-signieren: " << text << '\n';
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args.at(0) == QLatin1String("schluessel")) {
        const signatur::Schluesselpaar paar = signatur::SchluesselpaarErzeugen();
        QFile f(args.at(1));
        if (f.exists())
            return fehler(QStringLiteral("Die Datei gibt es schon: ") + args.at(1));
        if (!f.open(QIODevice::WriteOnly))
            return fehler(f.errorString());
        ::chmod(QFile::encodeName(args.at(1)).constData(), 0600);
        f.write(paar.geheim.toHex() + '\n');
        f.close();
        QTextStream(stdout) << paar.oeffentlich.toHex() << '\n';
        return 0;
    }
    if (args.size() >= 6 && args.at(0) == QLatin1String("paket")) {
        QFile f(args.at(1));
        if (!f.open(QIODevice::ReadOnly))
            return fehler(QStringLiteral("Der geheime Schl\u00fcssel ist nicht lesbar: ") + args.at(1));
        const QByteArray geheim = QByteArray::fromHex(f.readAll().trimmed());
        PaketAngaben angaben;
        angaben.version = args.at(4).toInt();
        angaben.release = args.at(5).toInt();
        for (int i = 6; i + 1 < args.size(); i += 2) {
            if (args.at(i) == QLatin1String("--setup"))
                angaben.setup = args.at(i + 1);
            else if (args.at(i) == QLatin1String("--plattform"))
                angaben.plattform = args.at(i + 1);
            else
                return fehler(QStringLiteral("Unbekannte Angabe: ") + args.at(i));
        }
        QString grund;
        if (!PaketErstellen(args.at(2), angaben, geheim, args.at(3), &grund))
            return fehler(grund);
        return 0;
    }
    return fehler(QStringLiteral("Aufruf: datora-signieren schluessel GEHEIM-DATEI | paket GEHEIM-DATEI ORDNER PAKET.zip "
                                 "VERSION RELEASE [--setup NAME] [--plattform P]"));
}
