// The XLS export: an Excel 5.0 workbook (BIFF5) written by the engine's Excel writer. A list gives
// one sheet a table object: the headings in the first row, then its data and footer rows in print
// order. Labels and cards give one sheet of their records (a column a variable). A report with
// neither lists its free texts. A sheet holds 16,383 rows below its headings; more rows go on in
// further sheets "Name (2)", "Name (3)" ... with the headings again.
#include "ReportExport.h"

#include "Biff.h"
#include "Cp1252.h"
#include "DaoError.h"

#include <QDate>
#include <QDateTime>

namespace {

using isam::biff::CellValue;

// A text the workbook holds: at most 255 characters, characters outside windows-1252 as "?".
QString zellText(const QString& text) {
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), isam::biff::kMaxText));
    for (qsizetype i = 0; i < text.size() && out.size() < isam::biff::kMaxText; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;  // CR LF as one line end
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        out += cp1252Byte(c) >= 0 ? QChar(c) : QChar(u'?');
    }
    return out;
}

double oleTag(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }

CellValue zelle(const QString& text, const QVariant& wert) {
    CellValue v;
    switch (wert.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong:
        v.kind = CellValue::Number;
        v.number = wert.toDouble();
        return v;
    case QMetaType::QDate:
        if (!wert.toDate().isValid()) break;
        v.kind = CellValue::Date;
        v.number = oleTag(wert.toDate());
        return v;
    case QMetaType::QDateTime: {
        const QDateTime dt = wert.toDateTime();
        if (!dt.isValid()) break;
        v.kind = CellValue::DateTime;
        v.number = oleTag(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        return v;
    }
    case QMetaType::Bool:
        v.kind = CellValue::Boolean;
        v.boolean = wert.toBool();
        return v;
    default: break;
    }
    if (text.isEmpty()) return v;  // blank
    v.kind = CellValue::Text;
    v.text = zellText(text);
    return v;
}

QList<CellValue> zellen(const QStringList& texte, const QVariantList& werte) {
    QList<CellValue> z;
    for (qsizetype c = 0; c < std::min<qsizetype>(std::max(texte.size(), werte.size()), isam::biff::kMaxColumns); ++c)
        z << zelle(texte.value(c), werte.value(c));
    return z;
}

// A sheet name Excel takes: no : \ / ? * [ ], at most 31 characters, not used yet.
QString blattName(const QString& wunsch, int teil, const QStringList& vergeben) {
    QString basis = zellText(wunsch).trimmed();
    static const QString verboten = QStringLiteral(":\\/?*[]");
    for (QChar& c : basis)
        if (verboten.contains(c)) c = u'_';
    if (basis.isEmpty()) basis = QStringLiteral("Report");
    for (int n = teil;; ++n) {
        const QString zusatz = n > 1 ? QStringLiteral(" (%1)").arg(n) : QString();
        const QString name = basis.left(31 - zusatz.size()) + zusatz;
        if (!vergeben.contains(name, Qt::CaseInsensitive)) return name;
    }
}

struct Blatt {
    QString name;
    QStringList kopf;
    QList<QList<CellValue>> zeilen;
};

// The sheets of one table or record list, split by the rows a sheet holds.
void blaetterAnfuegen(QList<Blatt>& blaetter, const QString& name, const QStringList& kopf,
                      const QList<QList<CellValue>>& zeilen) {
    const qsizetype jeBlatt = isam::biff::kMaxRows - 1;
    QStringList vergeben;
    for (const Blatt& b : blaetter) vergeben << b.name;
    qsizetype von = 0;
    int teil = 1;
    do {
        Blatt b;
        b.name = blattName(name, teil++, vergeben);
        vergeben << b.name;
        for (const QString& k : kopf.mid(0, isam::biff::kMaxColumns)) b.kopf << zellText(k);
        b.zeilen = zeilen.mid(von, jeBlatt);
        von += jeBlatt;
        blaetter << b;
    } while (von < zeilen.size());
}

QList<Blatt> blaetter(const ReportExportDaten& d) {
    QList<Blatt> out;
    if (d.art == ReportExportDaten::Liste) {
        for (qsizetype t = 0; t < d.tabellen.size(); ++t) {
            QStringList kopf;
            for (const ExportSpalte& sp : d.tabellen[t].spalten) kopf << sp.ueberschrift;
            QList<QList<CellValue>> zeilen;
            for (const ExportZeile& z : d.alleZeilen(int(t))) zeilen << zellen(z.zellen, z.werte);
            const QString name = d.tabellen[t].name.isEmpty() ? QStringLiteral("Tabelle%1").arg(t + 1) : d.tabellen[t].name;
            blaetterAnfuegen(out, name, kopf, zeilen);
        }
    } else if (!d.variablenNamen.isEmpty()) {
        QList<QList<CellValue>> zeilen;
        for (const QStringList& satz : d.datensaetze) zeilen << zellen(satz, {});
        blaetterAnfuegen(out, d.titel, d.variablenNamen, zeilen);
    }
    if (out.isEmpty()) {
        QList<QList<CellValue>> zeilen;
        for (const ExportSeite& s : d.seiten)
            for (const ExportObjekt& o : s.objekte)
                if (const auto* t = std::get_if<ExportText>(&o)) zeilen << zellen({t->text}, {});
        blaetterAnfuegen(out, d.titel, {QStringLiteral("Text")}, zeilen);
    }
    return out;
}

} // namespace

bool xlsAusgabe(const ReportExportDaten& daten, QByteArray& ausgabe, QString* fehler) {
    const QList<Blatt> liste = blaetter(daten);
    QList<isam::biff::Sheet> sheets;
    for (const Blatt& b : liste) {
        isam::biff::Sheet s;
        s.name = b.name;
        s.header = b.kopf;
        const QList<QList<CellValue>>* zeilen = &b.zeilen;
        s.nextRow = [zeilen](int row, QList<CellValue>& cells) {
            if (row >= zeilen->size()) return false;
            cells = zeilen->at(row);
            return true;
        };
        sheets << s;
    }
    try {
        ausgabe = isam::biff::workbook5(sheets);
        return true;
    } catch (const DaoError& e) {
        if (fehler) *fehler = QStringLiteral("Die Excel-Datei konnte nicht erstellt werden: %1").arg(e.Description);
        return false;
    }
}
