// Fuzz target over the DBF reader (and one write with its rollback): any input must give values
// or a DaoError, never a crash, a hang or a sanitizer report; a damaged file's error names the
// file, and after the rollback (or any refused write) the table and memo file are byte for byte
// what they were.
// Built and run by fuzz_dbf.sh with clang's libFuzzer; not part of the ctest run.
//
// Input: byte 0 chooses the memo file's extension (even: .dbt, odd: .fpt); the rest is the DBF
// file, optionally followed by "@@MEMO@@" and the memo file.
#include "Dbf.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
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

QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

[[noreturn]] void broken(const char* what, const QString& detail = {}) {
    fprintf(stderr, "fuzz_dbf: %s %s\n", what, detail.toLocal8Bit().constData());
    abort();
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
    const QString memoPath = dir + ((data[0] & 1) ? QStringLiteral("/T.fpt") : QStringLiteral("/T.dbt"));
    if (sep >= 0) put(memoPath, all.mid(sep + 8));
    const QByteArray memoBefore = get(memoPath);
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
        if (get(path) != dbf) broken("table changed by a rolled-back write");
        if (get(memoPath) != memoBefore) broken("memo file changed by a rolled-back write");
    } catch (const DaoError& e) {
        if (e.Number == 3078) broken("damaged file reported as missing", e.Description);
        bool named = e.Description.contains(QStringLiteral("'T'"));
        for (const char* file : {"T.dbf", "T.dbt", "T.fpt"}) named |= e.Description.contains(QLatin1String(file), Qt::CaseInsensitive);
        if (e.Number == 3049 && !named)
            broken("damaged file not named", e.Description);
        if (get(path) != dbf) broken("table changed by a failed open or write", e.Description);
    }
    return 0;
}
