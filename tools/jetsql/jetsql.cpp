// jetsql [--connect PREFIX] PATH SQL
// Runs one Jet SQL statement on a database file: a SELECT prints a header line of field names
// and the rows as tab-separated text; an action prints the number of records affected; an
// error prints its number and German text and exits with 1.
#include "Dao.h"
#include "JetSql.h"
#include "JetWerte.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Cells are written into one buffer that goes to stdout some 64 KB at a time.
using Buffer = std::string;

void appendNumber(Buffer& line, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    line.append(buf, size_t(r.ptr - buf));
}

// A number as printf's "%.15g" writes it. Values with at most four decimals and at most 15
// digits in all (amounts, halves, whole numbers) are written digit by digit; such a value is
// nearer to its short decimal form than half a unit of the 15th digit, so "%.15g" gives
// exactly that form. Every other value goes through the library.
void appendDouble(Buffer& line, double v)
{
    if (v != 0 && std::fabs(v) < 1e11) {
        double scaled = v;
        for (int decimals = 0; decimals <= 4; ++decimals, scaled *= 10) {
            if (std::nearbyint(scaled) != scaled)
                continue;
            long long whole = (long long)std::fabs(scaled);
            char buf[24];
            char* end = buf + sizeof buf;
            char* p = end;
            int written = 0;
            bool significant = false;  // trailing zeros of the decimals are left out
            for (; written < decimals; ++written, whole /= 10) {
                const int digit = int(whole % 10);
                if (digit || significant) {
                    *--p = char('0' + digit);
                    significant = true;
                }
            }
            if (significant)
                *--p = '.';
            do {
                *--p = char('0' + whole % 10);
                whole /= 10;
            } while (whole);
            if (v < 0)
                *--p = '-';
            line.append(p, size_t(end - p));
            return;
        }
    }
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    line.append(buf, size_t(r.ptr - buf));
}

// A date as it is stored ("2026-12-26" or "2026-12-26 10:30:00").
void appendDate(Buffer& line, const QDateTime& dt)
{
    int year = 0, month = 0, day = 0;
    dt.date().getDate(&year, &month, &day);
    if (year < 1 || year > 9999) {
        line += jetsql::dateToText(dt).toStdString();
        return;
    }
    const QTime t = dt.time();
    char buf[20];
    auto put = [&buf](int at, int v, int width) {
        for (int i = width; i-- > 0; v /= 10) buf[at + i] = char('0' + v % 10);
    };
    put(0, year, 4);
    buf[4] = buf[7] = '-';
    put(5, month, 2);
    put(8, day, 2);
    size_t n = 10;
    if (t.isValid() && (t.hour() || t.minute() || t.second())) {
        buf[10] = ' ';
        put(11, t.hour(), 2);
        buf[13] = buf[16] = ':';
        put(14, t.minute(), 2);
        put(17, t.second(), 2);
        n = 19;
    }
    line.append(buf, n);
}

// Text in UTF-8 with tabs and line breaks as blanks (a cell stays on its line).
void appendText(Buffer& line, const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const size_t n = size_t(text.size());
    size_t i = 0;
    const size_t at = line.size();
    line.resize(at + n);
    char* out = line.data() + at;
    for (; i < n && p[i] < 0x80; ++i)
        out[i] = (p[i] == u'\t' || p[i] == u'\n' || p[i] == u'\r') ? ' ' : char(p[i]);
    if (i == n)
        return;
    line.resize(at + i);  // the rest holds letters beyond ASCII: Qt's own conversion
    QByteArray rest = QStringView(text).mid(qsizetype(i)).toUtf8();
    rest.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
    line.append(rest.constData(), size_t(rest.size()));
}

// One cell as the runner prints it (UTF-8): no tabs or line breaks inside a cell.
void appendCell(Buffer& line, const QVariant& v)
{
    if (IstNull(v) || !v.isValid()) return;
    switch (v.typeId()) {
    case QMetaType::QString: appendText(line, *static_cast<const QString*>(v.constData())); return;
    case QMetaType::QDateTime: appendDate(line, *static_cast<const QDateTime*>(v.constData())); return;
    case QMetaType::Bool: line += v.toBool() ? "-1" : "0"; return;
    case QMetaType::Double: appendDouble(line, v.toDouble()); return;
    case QMetaType::LongLong: appendNumber(line, v.toLongLong()); return;
    case QMetaType::Int: appendNumber(line, v.toInt()); return;
    case QMetaType::QByteArray: line += QStringLiteral("<%1 Bytes>").arg(v.toByteArray().size()).toStdString(); return;
    default: break;
    }
    appendText(line, v.toString());
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString connect;
    if (args.size() >= 2 && args[0] == QLatin1String("--connect")) { connect = args[1]; args = args.mid(2); }
    QTextStream out(stdout), err(stderr);
    if (args.size() != 2) {
        err << "Aufruf: jetsql [--connect PRÄFIX] DATEI SQL\n";
        return 2;
    }
    const QString path = args[0], sql = args[1];
    int rc = 0;
    try {
        // The database as the program opens it: our own files, a folder or workbook of an
        // external format by its connect prefix, a legacy Jet file read-only.
        dao::DBEngine engine;
        dao::DatabasePtr db = engine.Workspaces(0).OpenDatabase(path, false, false, connect);
        dao::QueryDefPtr abfrage = db->CreateQueryDef(QString(), sql);
        if (abfrage->GetParameters().Count() > 0)
            throw jetsql::makeError(3061, {QString::number(abfrage->GetParameters().Count())});
        if (abfrage->Type() == 0) {
            dao::RecordsetPtr rs = abfrage->OpenRecordset(dao::dbOpenForwardOnly);
            const dao::Fields& felder = rs->GetFields();
            QStringList namen;
            std::vector<const dao::Field*> spalten;
            for (int i = 0; i < felder.Count(); ++i) {
                namen << felder[i].Name();
                spalten.push_back(&felder[i]);
            }
            out << namen.join(QLatin1Char('\t')) << '\n';
            out.flush();
            Buffer zeilen;
            zeilen.reserve(70000);
            for (; !rs->Eof(); rs->MoveNext()) {
                for (size_t i = 0; i < spalten.size(); ++i) {
                    if (i) zeilen += '\t';
                    appendCell(zeilen, spalten[i]->Value());
                }
                zeilen += '\n';
                if (zeilen.size() >= 65536) {
                    std::fwrite(zeilen.data(), 1, zeilen.size(), stdout);
                    zeilen.clear();
                }
            }
            std::fwrite(zeilen.data(), 1, zeilen.size(), stdout);
            std::fflush(stdout);
        } else {
            abfrage->Execute(dao::dbFailOnError);
            out << abfrage->RecordsAffected() << '\n';
        }
    } catch (const DaoError& e) {
        out.flush();
        err << "Fehler " << e.Number << ": " << e.Description << '\n';
        rc = 1;
    }
    out.flush();
    return rc;
}
