#pragma once
// Small projects and a caller's record loop for the report engine's tests.
#include "ReportJob.h"
#include "Reportprojekt.h"

#include <QProcess>
#include <QString>

namespace Testhilfe {

inline QFont schrift(double punkte = 10, bool fett = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(punkte);
    f.setBold(fett);
    return f;
}

inline Report::Projektobjekt text(const QString& inhalt, const QRectF& r, Report::Bereich b = Report::Bereich::Seite)
{
    Report::Projektobjekt o;
    o.art = Report::Objektart::Text;
    o.bereich = b;
    o.rechteck = r;
    o.schrift = schrift();
    o.text = inhalt;
    return o;
}

inline Report::Tabellenspalte spalte(const QString& kopf, const QString& ausdruck, double breite, int ausrichtung = 0,
                                     const QString& format = {}, const QString& fuss = {})
{
    return Report::Tabellenspalte{kopf, ausdruck, breite, ausrichtung, format, fuss};
}

// A list: the title "Kundenliste {Ort}" on every page, a table of Nr, Name and Betrag (with
// Count and Sum footers) that starts 400 twips below the margin and is `hoehe` high.
inline Report::Reportprojekt liste(double hoehe)
{
    Report::Reportprojekt p;
    p.art = Report::kArtListe;
    p.beschreibung = QStringLiteral("Testliste");
    p.objekte << text(QStringLiteral("Kundenliste {Ort}"), QRectF(0, 0, 6000, 300));
    Report::Projektobjekt t;
    t.art = Report::Objektart::Tabelle;
    t.rechteck = QRectF(0, 400, 9000, hoehe);
    t.kopfSchrift = schrift(10, true);
    t.zeilenSchrift = schrift();
    t.fussSchrift = schrift(10, true);
    t.spalten << spalte(QStringLiteral("Nummer"), QStringLiteral("{Nr}"), 1500, 1, {}, QStringLiteral("Count({Nr})"))
              << spalte(QStringLiteral("Kundenname"), QStringLiteral("{Name}"), 4500)
              << spalte(QStringLiteral("Betrag"), QStringLiteral("{Betrag}"), 3000, 1, QStringLiteral("#,##0.00"),
                        QStringLiteral("Sum({Betrag})"));
    p.objekte << t;
    return p;
}

// What a report run does for one record of a list: the fields, then printFields, and on -998
// a page break and the same record again. Returns the first result and the last.
struct Zeilenergebnis {
    int erstes = 0;
    int letztes = 0;
};

inline void felderDefinieren(IReportJob& job, int nr, const QString& name, const QString& betrag)
{
    job.defineField(QStringLiteral("Nr"), QString::number(nr), Report::kTypZahl);
    job.defineField(QStringLiteral("Name"), name, Report::kTypText);
    job.defineField(QStringLiteral("Betrag"), betrag, Report::kTypZahl);
}

inline Zeilenergebnis zeileDrucken(IReportJob& job)
{
    Zeilenergebnis e;
    e.erstes = e.letztes = job.printFields();
    while (e.letztes == Report::kWiederholen) {
        job.print();
        e.letztes = job.printFields();
    }
    return e;
}

inline int fussDrucken(IReportJob& job)
{
    int r = job.printFieldsEnd();
    while (r == Report::kWiederholen) {
        job.print();
        r = job.printFieldsEnd();
    }
    return r;
}

inline void definitionen(IReportJob& job)
{
    job.defineFieldStart();
    job.defineVariableStart();
    felderDefinieren(job, 12345, QStringLiteral("Name"), QStringLiteral("12345"));
    job.defineVariable(QStringLiteral("Ort"), QStringLiteral("Ort"), Report::kTypText);
}

inline QString pdfText(const QString& pfad, int erste = 0, int letzte = 0)
{
    QStringList argumente{QStringLiteral("-layout")};
    if (erste > 0)
        argumente << QStringLiteral("-f") << QString::number(erste) << QStringLiteral("-l") << QString::number(letzte);
    argumente << pfad << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), argumente);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfSeiten(const QString& pfad)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pfad});
    p.waitForFinished(60000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& zeile : text.split(u'\n'))
        if (zeile.startsWith(QStringLiteral("Pages:")))
            return zeile.mid(6).trimmed().toInt();
    return -1;
}

} // namespace Testhilfe
