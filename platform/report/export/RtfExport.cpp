// The RTF export: one section of the report's paper size, a paragraph for each free text and an
// RTF table for each part of a table (heading row repeated on each page part, footer rows bold),
// a page break between pages. Texts are plain ASCII in the file: every other character is a
// \uN escape followed by its windows-1252 byte (or "?") for readers that do not know it.
#include "ReportExport.h"

#include "Cp1252.h"

#include <QStringList>

namespace {

struct Schrift {
    QString familie = QStringLiteral("Liberation Sans");
    int punkte = 10;
    bool fett = false;
    bool kursiv = false;
};

// "Liberation Sans,12,bold,italic"
Schrift schriftAus(const QString& beschreibung) {
    Schrift s;
    const QStringList teile = beschreibung.split(QLatin1Char(','));
    if (!teile.value(0).trimmed().isEmpty()) s.familie = teile[0].trimmed();
    bool ok = false;
    const int punkte = teile.value(1).trimmed().toInt(&ok);
    if (ok && punkte > 0 && punkte < 1000) s.punkte = punkte;
    for (int i = 2; i < teile.size(); ++i) {
        const QString t = teile[i].trimmed().toLower();
        s.fett |= t == QLatin1String("bold") || t == QLatin1String("fett");
        s.kursiv |= t == QLatin1String("italic") || t == QLatin1String("kursiv");
    }
    return s;
}

// A text as RTF: the special characters \ { } escaped, tab and line ends as control words, other
// control characters dropped, everything beyond ASCII as \uN (N the signed UTF-16 unit).
QByteArray rtfText(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += "\\line ";
        } else if (c < 0x20 || c == 0x7f) {
            continue;
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // the character, then for readers without \u its windows-1252 byte, else "?"; as a
            // hex escape, so that no reader takes the fallback for the start of the next word
            const int byte = cp1252Byte(c);
            out += "\\u" + QByteArray::number(qint16(c)) + "\\'" + QByteArray::number(byte >= 0 ? byte : '?', 16).rightJustified(2, '0');
        }
    }
    return out;
}

const char* ausrichtungsWort(int ausrichtung) {
    switch (ausrichtung) {
    case 1: return "\\qr";
    case 2: return "\\qc";
    default: return "\\ql";
    }
}

int ausrichtungsZahl(ExportAusrichtung a) { return int(a); }

class RtfSchreiber {
public:
    explicit RtfSchreiber(const ReportExportDaten& d) : m_daten(d) { m_familien << QStringLiteral("Liberation Sans"); }

    QByteArray dokument() {
        QByteArray rumpf;
        for (qsizetype s = 0; s < m_daten.seiten.size(); ++s) {
            if (s > 0) rumpf += "\\pard\\plain\\page\n";
            for (const ExportObjekt& o : m_daten.seiten[s].objekte) {
                if (const auto* t = std::get_if<ExportText>(&o)) rumpf += absatz(*t);
                else rumpf += tabelle(std::get<ExportTabellenTeil>(o));
            }
        }
        return kopf() + rumpf + "}\n";
    }

private:
    int schriftNummer(const QString& familie) {
        const qsizetype i = m_familien.indexOf(familie);
        if (i >= 0) return int(i);
        m_familien << familie;
        return int(m_familien.size()) - 1;
    }

    QByteArray kopf() const {
        QByteArray k = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (qsizetype i = 0; i < m_familien.size(); ++i)
            k += "{\\f" + QByteArray::number(i) + "\\fnil " + rtfText(m_familien[i]) + ";}";
        k += "}\n";
        k += "{\\info{\\title " + rtfText(m_daten.titel) + "}}\n";
        k += "\\paperw" + QByteArray::number(m_daten.papier.width()) + "\\paperh" + QByteArray::number(m_daten.papier.height());
        k += "\\margl" + QByteArray::number(m_daten.randLinks) + "\\margr" + QByteArray::number(m_daten.randRechts);
        k += "\\margt" + QByteArray::number(m_daten.randOben) + "\\margb" + QByteArray::number(m_daten.randUnten) + "\n";
        return k;
    }

    QByteArray zeichen(const Schrift& s) {
        QByteArray z = "\\f" + QByteArray::number(schriftNummer(s.familie)) + "\\fs" + QByteArray::number(s.punkte * 2);
        if (s.fett) z += "\\b";
        if (s.kursiv) z += "\\i";
        return z + ' ';
    }

    QByteArray absatz(const ExportText& t) {
        return "\\pard\\plain" + QByteArray(ausrichtungsWort(t.ausrichtung)) + '{' + zeichen(schriftAus(t.schrift))
               + rtfText(t.text) + "}\\par\n";
    }

    // One table row: the cell borders and right edges, then the cells.
    QByteArray zeile(const QList<ExportSpalte>& spalten, const QStringList& zellen, bool kopfzeile, bool fett) {
        QByteArray r = "\\trowd\\trgaph70\\trleft0";
        if (kopfzeile) r += "\\trhdr";
        int rechts = 0;
        for (const ExportSpalte& sp : spalten) {
            rechts += std::max(sp.breite, 1);
            r += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
            r += "\\cellx" + QByteArray::number(rechts);
        }
        r += '\n';
        Schrift s;
        s.fett = fett;
        for (qsizetype c = 0; c < spalten.size(); ++c) {
            r += "\\pard\\plain\\intbl" + QByteArray(ausrichtungsWort(ausrichtungsZahl(spalten[c].ausrichtung)));
            r += '{' + zeichen(s) + rtfText(zellen.value(c)) + "}\\cell\n";
        }
        return r + "\\row\n";
    }

    QByteArray tabelle(const ExportTabellenTeil& teil) {
        if (teil.tabelle < 0 || teil.tabelle >= m_daten.tabellen.size()) return {};
        const QList<ExportSpalte>& spalten = m_daten.tabellen[teil.tabelle].spalten;
        if (spalten.isEmpty()) return {};
        QByteArray t;
        if (teil.mitKopf) {
            QStringList ueberschriften;
            for (const ExportSpalte& sp : spalten) ueberschriften << sp.ueberschrift;
            t += zeile(spalten, ueberschriften, true, true);
        }
        for (const ExportZeile& z : teil.zeilen) t += zeile(spalten, z.zellen, false, z.art == ExportZeile::Fuss);
        return t + "\\pard\\plain\\par\n";
    }

    const ReportExportDaten& m_daten;
    QStringList m_familien;
};

} // namespace

QByteArray rtfAusgabe(const ReportExportDaten& daten) { return RtfSchreiber(daten).dokument(); }
