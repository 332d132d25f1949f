#include "SqlTexte.h"

#include "Texte.h"

#include <QStringList>

namespace {
bool wortzeichen(QChar z) { return z.isLetterOrNumber() || z == QLatin1Char('_'); }

// Length of the keyword match at position i (its words separated by any white space), or 0.
qsizetype passtBei(const QString& sql, qsizetype i, const QStringList& woerter)
{
    qsizetype p = i;
    for (int w = 0; w < woerter.size(); ++w) {
        if (w > 0) {
            const qsizetype vorher = p;
            while (p < sql.size() && sql.at(p).isSpace())
                ++p;
            if (p == vorher)
                return 0;
        }
        const QString& wort = woerter[w];
        if (sql.mid(p, wort.size()).compare(wort, Qt::CaseInsensitive) != 0)
            return 0;
        p += wort.size();
    }
    if (p < sql.size() && wortzeichen(sql.at(p)))
        return 0;
    return p - i;
}
} // namespace

qsizetype SqlSchluesselwortFinden(const QString& sql, const QString& schluesselwort, qsizetype* ende)
{
    const QStringList woerter = schluesselwort.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (woerter.isEmpty())
        return -1;
    int tiefe = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar z = sql.at(i);
        if (z == QLatin1Char('[') || z == QLatin1Char('\'') || z == QLatin1Char('"') || z == QLatin1Char('#')) {
            const QChar schluss = z == QLatin1Char('[') ? QLatin1Char(']') : z;
            qsizetype j = i + 1;
            while (j < sql.size()) {
                if (sql.at(j) == schluss) {
                    // A doubled quote inside a text stands for the quote itself.
                    if (schluss != QLatin1Char(']') && schluss != QLatin1Char('#') && j + 1 < sql.size() && sql.at(j + 1) == schluss) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j;
            continue;
        }
        if (z == QLatin1Char('(')) {
            ++tiefe;
            continue;
        }
        if (z == QLatin1Char(')')) {
            if (tiefe > 0)
                --tiefe;
            continue;
        }
        if (tiefe > 0 || (i > 0 && wortzeichen(sql.at(i - 1))))
            continue;
        const qsizetype laenge = passtBei(sql, i, woerter);
        if (laenge > 0) {
            if (ende)
                *ende = i + laenge;
            return i;
        }
    }
    return -1;
}

QString FeldtypName(int typ)
{
    switch (typ) {
    case 1: return QStringLiteral("Boolean");
    case 2: return QStringLiteral("Byte");
    case 3: return QStringLiteral("Integer");
    case 4: return QStringLiteral("Long");
    case 5: return QStringLiteral("W\u00e4hrung");
    case 6: return QStringLiteral("Single");
    case 7: return QStringLiteral("Double");
    case 8: return QStringLiteral("Datum/Zeit");
    case 9: return QStringLiteral("Binary");
    case 10: return QStringLiteral("Text");
    case 11: return QStringLiteral("Long Binary (OLE/Grafik)");
    case 12: return QStringLiteral("Memo");
    case 15: return QStringLiteral("GUID");
    case 16: return QStringLiteral("BigInteger");
    case 17: return QStringLiteral("VarBinary");
    case 18: return QStringLiteral("Char");
    case 19: return QStringLiteral("Numerisch");
    case 20: return QStringLiteral("Dezimal");
    case 21: return QStringLiteral("Float");
    case 22: return QStringLiteral("Zeit");
    case 23: return QStringLiteral("TimeStamp");
    default: return QStringLiteral("Unbekannt");
    }
}

QString DateiFilter(int art)
{
    static const QStringList arten = {
        QStringLiteral("Access (*.MDB)|*.MDB"),          QStringLiteral("dBase III (*.DBF)|*.DBF"),
        QStringLiteral("dBase IV (*.DBF)|*.DBF"),        QStringLiteral("dBase 5 (*.DBF)|*.DBF"),
        QStringLiteral("FoxPro 2.0 (*.DBF)|*.DBF"),      QStringLiteral("FoxPro 2.5 (*.DBF)|*.DBF"),
        QStringLiteral("FoxPro 2.6 (*.DBF)|*.DBF"),      QStringLiteral("FoxPro 3.0 (*.DBF)|*.DBF"),
        QStringLiteral("Paradox 3.X (*.DB)|*.DB"),       QStringLiteral("Paradox 4.X (*.DB)|*.DB"),
        QStringLiteral("Paradox 5.X (*.DB)|*.DB"),       QStringLiteral("Excel 3.0 (*.XLS)|*.XLS"),
        QStringLiteral("Excel 4.0 (*.XLS)|*.XLS"),       QStringLiteral("Excel 5.0/95 (*.XLS)|*.XLS"),
    };
    QString liste;
    if (art == -2)
        liste = QStringLiteral("Access 7.0/8.0(*.MDB)|*.MDB|Access 2.0(*.MDB)|*.MDB|Access 1.1(*.MDB)|*.MDB");
    else if (art == -1)
        liste = arten.join(QLatin1Char('|'));
    else if (art >= 1 && art <= 14)
        liste = arten.at(art - 1);
    TextErsetzen(liste, QStringLiteral("|"), QString(QChar(0)));
    return liste;
}

bool SqlSortierungSetzen(const QString& sql, QString& ziel, const QString& feld, const QString& richtung)
{
    qsizetype ende = 0;
    const qsizetype p = SqlSchluesselwortFinden(sql, QStringLiteral("ORDER BY"), &ende);
    if (p >= 0)
        ziel = sql.left(ende) + QLatin1Char(' ');
    else
        ziel = sql + QStringLiteral(" Order By ");
    ziel += NameInKlammern(feld) + QLatin1Char(' ') + richtung;
    return true;
}

QString SortfeldKlammern(const QString& eintrag)
{
    if (!eintrag.contains(QLatin1Char(' ')))
        return eintrag;
    const qsizetype p = eintrag.indexOf(QLatin1Char('.'));
    if (p < 0)
        return QLatin1Char('[') + eintrag + QLatin1Char(']');
    if (eintrag.startsWith(QStringLiteral("+ ")) || eintrag.startsWith(QStringLiteral("- ")))
        return eintrag.left(2) + QLatin1Char('[') + eintrag.mid(2, p - 2) + QStringLiteral("].[") + eintrag.mid(p + 1) + QLatin1Char(']');
    return QLatin1Char('[') + eintrag.left(p) + QStringLiteral("].[") + eintrag.mid(p + 1) + QLatin1Char(']');
}

void SqlZerlegen(const QString& sql, const QString& bedingung, QString& ziel)
{
    if (sql.isEmpty())
        return;
    QString sortierung;
    const qsizetype o = SqlSchluesselwortFinden(sql, QStringLiteral("ORDER BY"));
    if (o >= 0) {
        sortierung = sql.mid(o).trimmed();
        ziel = sql.left(o).trimmed();
    } else {
        ziel = sql.trimmed();
    }
    const qsizetype w = SqlSchluesselwortFinden(ziel, QStringLiteral("WHERE"));
    ziel = (w >= 0 ? ziel.left(w) : ziel).trimmed();
    if (ziel.endsWith(QLatin1Char(';')))
        ziel.chop(1);
    ziel = ziel + QStringLiteral(" WHERE ") + bedingung + QLatin1Char(' ') + sortierung;
}
