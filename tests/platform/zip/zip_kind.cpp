// Extracts one archive into a folder and stops for good in the middle of the first file
// (after its first megabyte), saying so on stdout, so that the test can kill it there.
#include "ZipLayer.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

namespace {
class Anhalten : public datora::zip::ZipListener {
public:
    void statistics(double, qint64 bytesDone) override
    {
        if (bytesDone >= (1 << 20)) {
            std::puts("MITTE");
            std::fflush(stdout);
            for (;;)
                ::pause();
        }
    }
};
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    datora::zip::ZipLayer zip;
    Anhalten anhalten;
    zip.setListener(&anhalten);
    zip.ArchivePath = QString::fromLocal8Bit(argv[1]);
    zip.TargetFolder = QString::fromLocal8Bit(argv[2]);
    zip.Mode = datora::zip::ZipLayer::Entpacken;
    return zip.Extract();
}
