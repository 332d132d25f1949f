// Fuzz target over the Paradox reader (and one write with its rollback): any bytes as a .DB
// file (with an .MB file after "@@MEMO@@") give values or a DaoError that names the table,
// never 3078, never a crash or a hang of the process, and the files stay byte for byte as they
// were. pxlib itself runs in a child process (a crash there is the error 3049).
// Built and run by fuzz_paradox.sh with clang's libFuzzer; not part of the ctest run.
#include "Formate.h"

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
        const QString d = QStringLiteral("/dev/shm/fuzz_paradox_%1").arg(getpid());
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
    fprintf(stderr, "fuzz_paradox: %s %s\n", what, detail.toLocal8Bit().constData());
    abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("DATORA_ISAM_LIMIT_SECONDS", "1", 1);  // pxlib loops on some damaged files
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    const int sep = all.indexOf("@@MEMO@@");
    const QByteArray db = sep >= 0 ? all.left(sep) : all;
    const QString dir = workDir();
    const QString path = dir + QStringLiteral("/T.DB"), mbPath = dir + QStringLiteral("/T.MB");
    QFile::remove(mbPath);
    put(path, db);
    if (sep >= 0) put(mbPath, all.mid(sep + 8));
    const QByteArray mbBefore = get(mbPath);
    try {
        auto t = openParadoxFolder(11, dir, false)->openTable(QStringLiteral("T"));
        Cell c;
        QList<Cell> first;
        for (qint64 r = t->nextRow(0); r; r = t->nextRow(r))
            for (int i = 0; i < t->fields().size(); ++i) {
                t->read(r, i, c);
                if (r == 1) first << c;
            }
        if (!first.isEmpty() && t->writable()) {
            t->begin();
            try {
                t->update(1, first);
                t->append(first);
                t->remove(1);
            } catch (const DaoError&) {
            }
            t->rollback();
        }
    } catch (const DaoError& e) {
        if (e.Number == 3078) broken("damaged table reported as missing", e.Description);
        if (!e.Description.contains(QStringLiteral("T.DB")) && !e.Description.contains(QStringLiteral("'T'")))
            broken("damaged table not named", e.Description);
    }
    if (get(path) != db) broken("table file changed");
    if (get(mbPath) != mbBefore) broken("memo file changed");
    return 0;
}
