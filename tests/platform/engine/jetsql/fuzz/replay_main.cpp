// Replays the fuzz corpus (and kept findings) through the fuzz target, without libFuzzer.
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>

// C linkage leaves parameter types out of the symbol name, so a signature that differs from the
// fuzz target's would still link.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int files = 0;
    for (int a = 1; a < argc; ++a) {
        QDir dir(QString::fromLocal8Bit(argv[a]));
        // Name order makes runs repeatable; subdirectories are not entered, and a missing
        // directory just yields no names.
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) { std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName())); return 1; }
            const QByteArray data = f.readAll();
            // A failing input aborts the whole process here, so later files are not replayed.
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
            ++files;
        }
    }
    std::printf("%d inputs replayed\n", files);
    // Zero inputs counts as failure, so a mistyped or empty corpus path cannot pass as a
    // successful run.
    return files > 0 ? 0 : 1;
}
