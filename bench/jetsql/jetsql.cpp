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
#include <cstdio>
#include <vector>

namespace {
void appendNumber(QByteArray& line, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    line.append(buf, int(r.ptr - buf));
}

// A date as it is stored ("2026-12-26" or "2026-12-26 10:30:00").
void appendDate(QByteArray& line, const QDateTime& dt)
{
    int year = 0, month = 0, day = 0;
    dt.date().getDate(&year, &month, &day);
    if (year < 1 || year > 9999) {
        line += jetsql::dateToText(dt).toUtf8();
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
    int n = 10;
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
void appendText(QByteArray& line, const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    const qsizetype at = line.size();
    line.resize(at + n);
    char* out = line.data() + at;
    for (; i < n && p[i] < 0x80; ++i)
        out[i] = (p[i] == u'\t' || p[i] == u'\n' || p[i] == u'\r') ? ' ' : char(p[i]);
    if (i == n)
        return;
    line.resize(at + i);  // the rest holds letters beyond ASCII: Qt's own conversion
    QByteArray rest = QStringView(text).mid(i).toUtf8();
    rest.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
    line += rest;
}

// One cell as the runner prints it (UTF-8): no tabs or line breaks inside a cell.
void appendCell(QByteArray& line, const QVariant& v)
{
    if (IstNull(v) || !v.isValid()) return;
    switch (v.typeId()) {
    case QMetaType::QString: appendText(line, *static_cast<const QString*>(v.constData())); return;
    case QMetaType::QDateTime: appendDate(line, *static_cast<const QDateTime*>(v.constData())); return;
    case QMetaType::Bool: line += v.toBool() ? "-1" : "0"; return;
    case QMetaType::Double: {
        char buf[40];
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble(), std::chars_format::general, 15);
        line.append(buf, int(r.ptr - buf));
        return;
    }
    case QMetaType::LongLong: appendNumber(line, v.toLongLong()); return;
    case QMetaType::Int: appendNumber(line, v.toInt()); return;
    case QMetaType::QByteArray: line += QStringLiteral("<%1 Bytes>").arg(v.toByteArray().size()).toUtf8(); return;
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
            // Lines are collected and written some 64 KB at a time.
            QByteArray zeilen;
            zeilen.reserve(70000);
            for (; !rs->Eof(); rs->MoveNext()) {
                for (size_t i = 0; i < spalten.size(); ++i) {
                    if (i) zeilen += '\t';
                    appendCell(zeilen, spalten[i]->Value());
                }
                zeilen += '\n';
                if (zeilen.size() >= 65536) {
                    std::fwrite(zeilen.constData(), 1, size_t(zeilen.size()), stdout);
                    zeilen.resize(0);
                }
            }
            std::fwrite(zeilen.constData(), 1, size_t(zeilen.size()), stdout);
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
