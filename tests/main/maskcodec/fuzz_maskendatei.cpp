// Fuzz target over the mask file reader: any bytes read as windows-1252 give a definition
// (never a crash or a hang); what is written back from it reads again to the same text.
#include "Maskendatei.h"

#include "Dateien.h"

#include <QLocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool deutsch = [] {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        return true;
    }();
    (void)deutsch;
    if (size > 200000)
        return 0;
    const QString text = AnsiZuText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)MaskentextFehler(text, QStringLiteral("x.MSK"));
    (void)MaskentextLesen(text, MaskenLeseoptionen::Maskenfenster());
    // The designer writes what it read; after one more round (an empty "Bedienelemente" reads
    // as "UNTEN"), what it writes reads back to itself.
    const auto runde = [](const QString& t) {
        const MaskenDefinition d = MaskentextLesen(t, MaskenLeseoptionen::Designer());
        return MaskentextSchreiben(d.Kopf, d.Elemente);
    };
    const QString zweite = runde(runde(text));
    const QString dritte = runde(zweite);
    if (dritte != zweite) {
        std::fprintf(stderr, "%s\n----\n%s\n", qPrintable(zweite), qPrintable(dritte));
        std::abort();
    }
    return 0;
}
