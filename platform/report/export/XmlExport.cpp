// The XML export, UTF-8:
//   <Report kind="List" pages="2" title="...">
//     <Page n="1">
//       <Text x=".." y=".." w=".." h=".." font=".." align="0">a page object's text</Text>
//       <Table name=".." x=".." y=".." w=".." h="..">
//         <Header><Cell align="left" width="3000">Name</Cell>...</Header>   (when printed there)
//         <Row><Cell>Müller</Cell>...</Row>                                  (one a data row)
//         <Footer><Cell>...</Cell>...</Footer>
//       </Table>
//     </Page>
//     <Data><Row><Field name="Name">...</Field>...</Row></Data>             (labels and cards)
//   </Report>
// Lengths in twips; a position or font the report's content does not hold is left out. Every
// text is escaped; characters XML cannot hold at all (control
// characters other than tab and line ends, unpaired surrogates, U+FFFE/U+FFFF) are left out.
#include "ReportExport.h"

namespace {

bool xmlZeichen(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Escaped for element content (attribute = false) or an attribute value in double quotes.
QString maskiert(const QString& text, bool attribut) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (!xmlZeichen(c)) continue;
        switch (c) {
        case U'&': out += QLatin1String("&amp;"); break;
        case U'<': out += QLatin1String("&lt;"); break;
        case U'>': out += QLatin1String("&gt;"); break;
        case U'"': out += attribut ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case U'\r': out += QLatin1String("&#13;"); break;  // kept through the parser's line-end rule
        case U'\n': out += attribut ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case U'\t': out += attribut ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        default: out += QChar(char16_t(c));
        }
    }
    return out;
}

QString attr(const char* name, const QString& wert) {
    return QLatin1Char(' ') + QLatin1String(name) + QLatin1String("=\"") + maskiert(wert, true) + QLatin1Char('"');
}
QString attr(const char* name, qint64 wert) { return attr(name, QString::number(wert)); }

// A position the content does not hold is left out rather than written as zeros.
QString rechteck(const QRect& r) {
    if (r.isNull()) return {};
    return attr("x", r.x()) + attr("y", r.y()) + attr("w", r.width()) + attr("h", r.height());
}

QString schrift(const QString& name) { return name.isEmpty() ? QString() : attr("font", name); }

QString artName(ReportExportDaten::Art art) {
    switch (art) {
    case ReportExportDaten::Etikett: return QStringLiteral("Label");
    case ReportExportDaten::Karteikarte: return QStringLiteral("Card");
    default: return QStringLiteral("List");
    }
}

QString ausrichtungName(ExportAusrichtung a) {
    switch (a) {
    case ExportAusrichtung::Rechts: return QStringLiteral("right");
    case ExportAusrichtung::Zentriert: return QStringLiteral("center");
    default: return QStringLiteral("left");
    }
}

QString zellen(const QStringList& texte, qsizetype anzahl) {
    QString out;
    for (qsizetype c = 0; c < std::max(anzahl, texte.size()); ++c)
        out += QLatin1String("<Cell>") + maskiert(texte.value(c), false) + QLatin1String("</Cell>");
    return out;
}

QString tabelle(const ReportExportDaten& d, const ExportTabellenTeil& teil) {
    const ExportTabelle leer;
    const ExportTabelle& t = teil.tabelle >= 0 && teil.tabelle < d.tabellen.size() ? d.tabellen[teil.tabelle] : leer;
    QString out = QLatin1String("    <Table") + attr("name", t.name) + rechteck(teil.rechteck) + QLatin1String(">\n");
    if (teil.mitKopf) {
        out += QLatin1String("      <Header>");
        for (const ExportSpalte& sp : t.spalten)
            out += QLatin1String("<Cell") + attr("align", ausrichtungName(sp.ausrichtung)) + attr("width", sp.breite)
                   + QLatin1Char('>') + maskiert(sp.ueberschrift, false) + QLatin1String("</Cell>");
        out += QLatin1String("</Header>\n");
    }
    for (const ExportZeile& z : teil.zeilen) {
        const char* name = z.art == ExportZeile::Fuss ? "Footer" : "Row";
        out += QLatin1String("      <") + QLatin1String(name) + QLatin1Char('>') + zellen(z.zellen, t.spalten.size())
               + QLatin1String("</") + QLatin1String(name) + QLatin1String(">\n");
    }
    return out + QLatin1String("    </Table>\n");
}

QString daten(const ReportExportDaten& d) {
    QString out = QLatin1String("  <Data>\n");
    for (const QStringList& satz : d.datensaetze) {
        out += QLatin1String("    <Row>");
        for (qsizetype i = 0; i < d.variablenNamen.size(); ++i)
            out += QLatin1String("<Field") + attr("name", d.variablenNamen[i]) + QLatin1Char('>')
                   + maskiert(satz.value(i), false) + QLatin1String("</Field>");
        out += QLatin1String("</Row>\n");
    }
    return out + QLatin1String("  </Data>\n");
}

} // namespace

QByteArray xmlAusgabe(const ReportExportDaten& d) {
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out += QLatin1String("<Report") + attr("kind", artName(d.art)) + attr("pages", d.seiten.size()) + attr("title", d.titel)
           + attr("width", d.papier.width()) + attr("height", d.papier.height()) + QLatin1String(">\n");
    for (qsizetype s = 0; s < d.seiten.size(); ++s) {
        out += QLatin1String("  <Page") + attr("n", s + 1) + QLatin1String(">\n");
        for (const ExportObjekt& o : d.seiten[s].objekte) {
            if (const auto* t = std::get_if<ExportText>(&o))
                out += QLatin1String("    <Text") + rechteck(t->rechteck) + schrift(t->schrift) + attr("align", t->ausrichtung)
                       + QLatin1Char('>') + maskiert(t->text, false) + QLatin1String("</Text>\n");
            else
                out += tabelle(d, std::get<ExportTabellenTeil>(o));
        }
        out += QLatin1String("  </Page>\n");
    }
    if (d.art != ReportExportDaten::Liste && !d.datensaetze.isEmpty()) out += daten(d);
    out += QLatin1String("</Report>\n");
    return out.toUtf8();
}
