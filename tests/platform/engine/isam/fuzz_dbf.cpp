// Fuzz target over the DBF reader (and one write with its rollback): any input must give values
// or a DaoError, never a crash, a hang or a sanitizer report.
// Built and run by fuzz_dbf.sh with clang's libFuzzer; not part of the ctest run.
//
// Input: byte 0 chooses the memo file's extension (even: .dbt, odd: .fpt); the rest is the DBF
// file, optionally followed by "@@MEMO@@" and the memo file.
#include "Dbf.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <unistd.h>

using namespace isam;

namespace {
QString workDir() {
    static const QString dir = [] {
        const QString d = QStringLiteral("/dev/shm/fuzz_dbf_%1").arg(getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

void put(const QString& path, const QByteArray& data) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const QByteArray all(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const int sep = all.indexOf("@@MEMO@@");
    const QByteArray dbf = sep >= 0 ? all.left(sep) : all;
    const QString dir = workDir();
    const QString path = dir + QStringLiteral("/T.dbf");
    QFile::remove(dir + QStringLiteral("/T.dbt"));
    QFile::remove(dir + QStringLiteral("/T.fpt"));
    put(path, dbf);
    if (sep >= 0) put(dir + ((data[0] & 1) ? QStringLiteral("/T.fpt") : QStringLiteral("/T.dbt")), all.mid(sep + 8));
    try {
        auto t = openDbfFile(path, 3, false);
        Cell c;
        int rows = 0;
        qint64 first = 0;
        for (qint64 r = t->nextRow(0); r && rows < 2000; r = t->nextRow(r), ++rows) {
            if (!first) first = r;
            for (int i = 0; i < t->fields().size(); ++i) t->read(r, i, c);
        }
        if (first && t->writable()) {
            QList<Cell> values;
            for (int i = 0; i < t->fields().size(); ++i) {
                t->read(first, i, c);
                values << c;
            }
            t->begin();
            try {
                t->update(first, values);
                t->append(values);
                t->remove(first);
            } catch (const DaoError&) {
            }
            t->rollback();
        }
    } catch (const DaoError&) {
    }
    return 0;
}
