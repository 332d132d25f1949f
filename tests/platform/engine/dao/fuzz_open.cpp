// libFuzzer target: any bytes as a database file, opened and read through the engine.
// Built with -DDATORA_FUZZ=ON and clang (fuzz_engine_open); seed it with database files, e.g.
//   fuzz_engine_open -max_total_time=240 <folder with .mdb files>
// Engine errors are the expected outcome for damaged input; a crash or a sanitizer report is a fault.
#include "Durchlesen.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.mdb"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QFile::remove(path + QStringLiteral("-journal"));
    readEverything(path);
    return 0;
}
