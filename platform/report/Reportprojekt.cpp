/*
 * Reads a report project from sectioned key=value text into fields and writes the fields back as
 * such text. Loading runs from laden, which checks the bytes, to ausText, which first splits the
 * lines into the raw sections of m_roh and then fills the fields from them. Saving goes the other
 * way: alsText builds fresh sections from the fields, adds the unknown keys kept in m_roh and in
 * the objects, and speichern writes the result through a QSaveFile. The key lists decide what
 * counts as unknown, so a key that is newly read or written must be entered there too. The
 * remaining methods derive page measures in twips and collect the texts of the objects.
 */
#include "Reportprojekt.h"

#include "ReportCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace Report {

namespace {

// Compared without regard to case when reading and written out in exactly this form.
const QString kFormat = QStringLiteral("DatoraReport/1");

// Undoes verschluesseln. An unknown pair such as "\x" stays as both characters, and a single
// backslash at the end of the value is kept, so no input makes this fail.
QString entschluesseln(const QString& wert)
{
    QString aus;
    aus.reserve(wert.size());
    for (qsizetype i = 0; i < wert.size(); ++i) {
        const QChar c = wert[i];
        if (c == u'\\' && i + 1 < wert.size()) {
            // The index moves past the second character here, so the second backslash of "\\n" is
            // not taken for the start of a new escape: backslash, backslash, n becomes a backslash
            // and the letter n.
            const QChar n = wert[++i];
            if (n == u'n')
                aus += u'\n';
            else if (n == u't')
                aus += u'\t';
            else if (n == u'\\')
                aus += u'\\';
            else
                aus += c, aus += n;
        } else {
            aus += c;
        }
    }
    return aus;
}

// Keeps a value on one line, which ausText needs because it splits the text at line ends before it
// looks at the values. Carriage returns are dropped, so a line end of "\r\n" in a field comes back
// as "\n" after saving and reading.
QString verschluesseln(const QString& wert)
{
    QString aus;
    aus.reserve(wert.size());
    for (const QChar c : wert) {
        if (c == u'\\')
            aus += QStringLiteral("\\\\");
        else if (c == u'\n')
            aus += QStringLiteral("\\n");
        else if (c == u'\t')
            aus += QStringLiteral("\\t");
        else if (c == u'\r')
            continue;
        else
            aus += c;
    }
    return aus;
}

// Expects exactly `anzahl` numbers separated by commas, and `ziel` must have room for them. The
// numbers are stored as they are read, so after a failure at the third of four the first two are
// already replaced. An empty text splits into one empty part and fails.
bool zahlenLesen(const QString& text, int anzahl, double* ziel)
{
    const QStringList teile = text.split(u',');
    if (teile.size() != anzahl)
        return false;
    for (int i = 0; i < anzahl; ++i) {
        bool ok = false;
        ziel[i] = teile[i].trimmed().toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// 15 significant digits hide binary rounding, so 0.1 + 0.2 is written as 0.3. The decimal
// separator is a point whatever the locale, which keeps the comma free as the separator of lists.
QString zahlText(double z) { return QString::number(z, 'g', 15); }

// Accepts three forms: empty gives an invalid colour, which stands for no filling; "#rrggbb" has
// red first; a decimal number has red in the lowest byte. 255 is therefore pure red and 16711680
// (0xFF0000) pure blue.
bool farbeLesen(const QString& text, QColor& farbe)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        farbe = QColor();
        return true;
    }
    if (t.startsWith(u'#')) {
        farbe = QColor(t);
        return farbe.isValid();
    }
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 0 || n > 0xFFFFFF)
        return false;
    farbe = QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
    return true;
}

// The inverse of the number form in farbeLesen: red 255, green 128, blue 0 gives 255 + 128 * 256 =
// 33023. An invalid colour becomes an empty text, which reads back as invalid.
QString farbText(const QColor& farbe)
{
    if (!farbe.isValid())
        return {};
    return QString::number(farbe.red() | (farbe.green() << 8) | (farbe.blue() << 16));
}

struct Objektartname {
    Objektart art;
    const char* name;
};
// Used in both directions, by ausText to find the kind for a name and by alsText to find the name
// for a kind. A kind without an entry here would be written without a Type, and reading that back
// fails.
constexpr Objektartname kObjektarten[] = {
    {Objektart::Text, "Text"}, {Objektart::Linie, "Line"}, {Objektart::Rechteck, "Rect"},
    {Objektart::Bild, "Picture"}, {Objektart::Tabelle, "Table"}};

// Keys outside these lists are carried along as unknown. A key that alsText writes but that is
// absent here would be appended a second time from the kept entries on saving.
const QStringList kSchluesselObjekt = {"Type", "Region", "Rect", "Font", "Align", "Frame", "Color",
                                       "Fill", "Text", "File", "HeaderFont", "RowFont",
                                       "FooterFont", "Columns"};
const QStringList kSchluesselSpalte = {"Header", "Expr", "Width", "Align", "Format", "Footer"};
const QStringList kSchluesselProjekt = {"Format", "Kind", "Unit", "Paper", "Orientation", "Margins"};
const QStringList kSchluesselRaster = {"Width", "Height", "Columns", "Rows", "HGap",
                                       "VGap", "OffsetX", "OffsetY"};

// Recognises "Object3" and "Object3.Column2" in any case. alsText uses it to leave these raw
// sections out, since the objects already bring their own unknown keys and may have been
// renumbered since reading.
bool istObjektabschnitt(const QString& name)
{
    static const QRegularExpression muster(QStringLiteral("^Object\\d+(\\.Column\\d+)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return muster.match(name).hasMatch();
}

// The sections of a file as lists of keys and values, keys looked up without regard to case.
struct Abschnittsleser {
    // Points into m_roh and is valid only while that list is unchanged. Null means that the
    // section does not exist, while an existing section without keys gives an empty list.
    const QList<QPair<QString, QString>>* werte = nullptr;
    bool hat(const QString& schluessel) const
    {
        // Tells a missing key from one with an empty value, which wert alone cannot do without a
        // default.
        if (werte)
            for (const auto& p : *werte)
                if (p.first.compare(schluessel, Qt::CaseInsensitive) == 0)
                    return true;
        return false;
    }
    QString wert(const QString& schluessel, const QString& vorgabe = QString()) const
    {
        // The first of several equal keys wins. The default stands in for a missing key only;
        // "Align=" with nothing behind it returns an empty text.
        if (werte)
            for (const auto& p : *werte)
                if (p.first.compare(schluessel, Qt::CaseInsensitive) == 0)
                    return p.second;
        return vorgabe;
    }
};

} // namespace

// Builds the form that SchriftAusText reads. A font set in pixels reports a point size of -1, and
// 10 is written in its place.
QString SchriftText(const QFont& schrift)
{
    QString text = schrift.family() + u',' + zahlText(schrift.pointSizeF() > 0 ? schrift.pointSizeF() : 10);
    if (schrift.bold())
        text += QStringLiteral(",bold");
    if (schrift.italic())
        text += QStringLiteral(",italic");
    if (schrift.underline())
        text += QStringLiteral(",underline");
    return text;
}

// Family and size are required, the styles may follow in any order and case, and empty parts
// between commas are ignored. An unknown style fails. The font is built in a local copy, so
// `schrift` keeps its old value on failure; ausText relies on this for its defaults.
bool SchriftAusText(const QString& text, QFont& schrift)
{
    const QStringList teile = text.split(u',');
    if (teile.size() < 2 || teile[0].trimmed().isEmpty())
        return false;
    bool ok = false;
    const double punkte = teile[1].trimmed().toDouble(&ok);
    if (!ok || punkte <= 0 || punkte > 500)
        return false;
    QFont f(teile[0].trimmed());
    f.setPointSizeF(punkte);
    for (int i = 2; i < teile.size(); ++i) {
        const QString s = teile[i].trimmed().toLower();
        if (s == u"bold")
            f.setBold(true);
        else if (s == u"italic")
            f.setItalic(true);
        else if (s == u"underline")
            f.setUnderline(true);
        else if (!s.isEmpty())
            return false;
    }
    schrift = f;
    return true;
}

// Any value other than label or card is named as a list, so alsText always has a Kind that
// artAusName can read.
QString Reportprojekt::artName(int art)
{
    switch (art) {
    case kArtEtikett: return QStringLiteral("Label");
    case kArtKarte: return QStringLiteral("Card");
    default: return QStringLiteral("List");
    }
}

int Reportprojekt::artAusName(const QString& name)
{
    if (name.compare(u"List", Qt::CaseInsensitive) == 0)
        return kArtListe;
    if (name.compare(u"Label", Qt::CaseInsensitive) == 0)
        return kArtEtikett;
    if (name.compare(u"Card", Qt::CaseInsensitive) == 0)
        return kArtKarte;
    return 0;
}

// Separates a file that is not there from one that cannot be used. A path naming a directory also
// counts as missing, and in that case `fehler` is left untouched.
Reportprojekt::Laden Reportprojekt::laden(const QString& pfad, QString* fehler)
{
    QFile datei(pfad);
    if (!QFileInfo(pfad).isFile())
        return Laden::Fehlt;
    if (!datei.open(QIODevice::ReadOnly)) {
        if (fehler)
            *fehler = datei.errorString();
        return Laden::Defekt;
    }
    const QByteArray bytes = datei.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder converts when its result is assigned to the QString, so its error state may be
    // asked for only after this line.
    const QString text = utf8(bytes);
    // A zero byte is valid UTF-8 but does not belong in a text file; ASCII text stored as UTF-16
    // is caught this way.
    if (utf8.hasError() || bytes.contains('\0')) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei ist kein UTF-8-Text.");
        return Laden::Defekt;
    }
    return ausText(text, fehler) ? Laden::Geladen : Laden::Defekt;
}

// Reads in two passes, since sections may stand in any order in the file: the first collects them,
// the second looks them up by name. The fields are replaced while reading goes on, so a return of
// false can leave some of them new and others old.
bool Reportprojekt::ausText(const QString& text, QString* fehler)
{
    auto scheitern = [&](const QString& grund) {
        if (fehler)
            *fehler = grund;
        return false;
    };
    m_roh.clear();
    QString quelle = text;
    // A byte order mark would otherwise stick to the first line and keep it from being recognised
    // as a section.
    if (quelle.startsWith(QChar(0xFEFF)))
        quelle.remove(0, 1);
    // "\r\n" stands first in the pattern so that it counts as one line end; otherwise the line
    // numbers in the messages would run ahead.
    const QStringList zeilen = quelle.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int nr = 0; nr < zeilen.size(); ++nr) {
        const QString zeile = zeilen[nr].trimmed();
        // Blank lines and comment lines are not stored in m_roh, so they do not appear in the text
        // that alsText produces.
        if (zeile.isEmpty() || zeile.startsWith(u';') || zeile.startsWith(u'#'))
            continue;
        if (zeile.startsWith(u'[')) {
            if (!zeile.endsWith(u']') || zeile.size() < 3)
                return scheitern(QStringLiteral("Zeile %1: kein Abschnittsname").arg(nr + 1));
            m_roh.append({zeile.mid(1, zeile.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype gleich = zeile.indexOf(u'=');
        // Position -1 means no equals sign and 0 an empty key; both are errors, as is a key before
        // the first section.
        if (gleich <= 0 || m_roh.isEmpty())
            return scheitern(QStringLiteral("Zeile %1: kein Schlüssel").arg(nr + 1));
        // Splits at the first equals sign, so "Text=a=b" has the value "a=b". Trimming comes
        // before unescaping so that an escaped tab or line end at the edge of a value survives.
        m_roh.last().werte.append({zeile.left(gleich).trimmed(), entschluesseln(zeile.mid(gleich + 1).trimmed())});
    }
    // The first section of a name wins. The readers it returns stay valid to the end of this
    // method because m_roh is not changed after the loop above.
    auto abschnitt = [this](const QString& name) {
        for (const Abschnitt& a : std::as_const(m_roh))
            if (a.name.compare(name, Qt::CaseInsensitive) == 0)
                return Abschnittsleser{&a.werte};
        return Abschnittsleser{};
    };

    const Abschnittsleser projekt = abschnitt(QStringLiteral("Project"));
    // Missing Project section and missing Format key both give an empty text here and fail with
    // the same message.
    if (projekt.wert(QStringLiteral("Format")).compare(kFormat, Qt::CaseInsensitive) != 0)
        return scheitern(QStringLiteral("kein Reportprojekt im Format %1").arg(kFormat));
    art = artAusName(projekt.wert(QStringLiteral("Kind")));
    if (art == 0)
        return scheitern(QStringLiteral("unbekannte Reportart"));
    // One pair of enclosing quotes is removed, so "Rechnung" with or without them reads the same.
    // alsText writes the description without quotes.
    QString b = abschnitt(QStringLiteral("Description")).wert(QStringLiteral("Text")).trimmed();
    if (b.size() >= 2 && b.startsWith(u'"') && b.endsWith(u'"'))
        b = b.mid(1, b.size() - 2);
    beschreibung = b;
    const QString papiername = projekt.wert(QStringLiteral("Paper"), QStringLiteral("A4"));
    // Set to A4 first, so an unknown paper name falls back to it without an error.
    papier = QPageSize(QPageSize::A4);
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
        if (QPageSize::key(QPageSize::PageSizeId(id)).compare(papiername, Qt::CaseInsensitive) == 0)
            papier = QPageSize(QPageSize::PageSizeId(id));
    querformat = projekt.wert(QStringLiteral("Orientation")).compare(u"Landscape", Qt::CaseInsensitive) == 0;
    // Margins may be missing, but when the key is there it must hold four numbers.
    if (projekt.hat(QStringLiteral("Margins")) && !zahlenLesen(projekt.wert(QStringLiteral("Margins")), 4, raender))
        return scheitern(QStringLiteral("Margins ist keine Liste von vier Zahlen"));

    const Abschnittsleser etikett = abschnitt(QStringLiteral("Label"));
    // A missing key counts as success and leaves the target as it was; a value that is not a
    // number fails and leaves it as well.
    auto zahl = [&](const Abschnittsleser& a, const char* schluessel, double& ziel) {
        if (!a.hat(QString::fromLatin1(schluessel)))
            return true;
        bool ok = false;
        const double z = a.wert(QString::fromLatin1(schluessel)).toDouble(&ok);
        if (ok)
            ziel = z;
        return ok;
    };
    // `zahl` fills doubles, so the two counts take a detour through locals. Once checked to be at
    // least 1 they are cut to whole numbers: 2.9 becomes 2. The check also applies to lists, where
    // a missing Label section passes with the values the raster already has.
    double spalten = raster.spalten, reihen = raster.zeilen;
    if (!zahl(etikett, "Width", raster.breite) || !zahl(etikett, "Height", raster.hoehe)
        || !zahl(etikett, "Columns", spalten) || !zahl(etikett, "Rows", reihen)
        || !zahl(etikett, "HGap", raster.abstandH) || !zahl(etikett, "VGap", raster.abstandV)
        || !zahl(etikett, "OffsetX", raster.versatzX) || !zahl(etikett, "OffsetY", raster.versatzY)
        || spalten < 1 || reihen < 1 || raster.breite <= 0 || raster.hoehe <= 0)
        return scheitern(QStringLiteral("das Etikettenraster ist ungültig"));
    raster.spalten = int(spalten);
    raster.zeilen = int(reihen);

    objekte.clear();
    // Objects must be numbered from 1 without gaps, as the first missing number ends the loop.
    // With Object1 and Object3 in the file only Object1 is read.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Object%1").arg(n);
        const Abschnittsleser a = abschnitt(name);
        if (!a.werte)
            break;
        Projektobjekt o;
        const QString typ = a.wert(QStringLiteral("Type"));
        bool bekannt = false;
        for (const auto& oa : kObjektarten)
            if (typ.compare(QLatin1String(oa.name), Qt::CaseInsensitive) == 0)
                o.art = oa.art, bekannt = true;
        if (!bekannt)
            return scheitern(QStringLiteral("%1: unbekannter Typ \"%2\"").arg(name, typ));
        const QString bereich = a.wert(QStringLiteral("Region"), QStringLiteral("Page"));
        if (bereich.compare(u"FirstPage", Qt::CaseInsensitive) == 0)
            o.bereich = Bereich::ErsteSeite;
        else if (bereich.compare(u"LastPage", Qt::CaseInsensitive) == 0)
            o.bereich = Bereich::LetzteSeite;
        else if (bereich.compare(u"Page", Qt::CaseInsensitive) != 0)
            return scheitern(QStringLiteral("%1: unbekannter Bereich").arg(name));
        double r[4] = {0, 0, 0, 0};
        // Rect is required, since the empty text of a missing key does not yield four numbers.
        // Left and top may be negative, width and height may not.
        if (!zahlenLesen(a.wert(QStringLiteral("Rect")), 4, r) || r[2] < 0 || r[3] < 0)
            return scheitern(QStringLiteral("%1: Rect ist keine Liste von vier Zahlen").arg(name));
        o.rechteck = QRectF(r[0], r[1], r[2], r[3]);
        // The defaults are set before any font key is read. The table fonts are copies of this
        // default and not of the Font key, so Font has no effect on them.
        o.schrift = QFont(QStringLiteral("Liberation Sans"));
        o.schrift.setPointSizeF(10);
        o.kopfSchrift = o.zeilenSchrift = o.fussSchrift = o.schrift;
        o.kopfSchrift.setBold(true);
        o.fussSchrift.setBold(true);
        const std::pair<const char*, QFont*> schriften[] = {
            {"Font", &o.schrift}, {"HeaderFont", &o.kopfSchrift}, {"RowFont", &o.zeilenSchrift},
            {"FooterFont", &o.fussSchrift}};
        for (const auto& [schluessel, ziel] : schriften)
            if (a.hat(QString::fromLatin1(schluessel))
                && !SchriftAusText(a.wert(QString::fromLatin1(schluessel)), *ziel))
                return scheitern(QStringLiteral("%1: %2 ist keine Schrift").arg(name, QString::fromLatin1(schluessel)));
        // A text that is not a whole number gives 0, which is left. Other numbers are kept as they
        // are.
        o.ausrichtung = a.wert(QStringLiteral("Align"), QStringLiteral("0")).toInt();
        o.rahmen = a.wert(QStringLiteral("Frame"), QStringLiteral("0")).trimmed() == u"1";
        // A missing Color reads as "0", which is black. An empty one gives an invalid colour and
        // is turned into black below, whereas an invalid Fill stays and means no filling.
        if (!farbeLesen(a.wert(QStringLiteral("Color"), QStringLiteral("0")), o.farbe)
            || !farbeLesen(a.wert(QStringLiteral("Fill")), o.fuellung))
            return scheitern(QStringLiteral("%1: ungültige Farbe").arg(name));
        if (!o.farbe.isValid())
            o.farbe = Qt::black;
        o.text = a.wert(QStringLiteral("Text"));
        o.datei = a.wert(QStringLiteral("File"));
        if (o.art == Objektart::Tabelle) {
            bool ok = false;
            // The count is required and bounds the loop below.
            const int anzahl = a.wert(QStringLiteral("Columns")).toInt(&ok);
            if (!ok || anzahl < 1 || anzahl > 255)
                return scheitern(QStringLiteral("%1: Columns fehlt").arg(name));
            for (int k = 1; k <= anzahl; ++k) {
                // A column without a section of its own is no error: its reader is empty, so it
                // gets empty texts and the default width of 1440.
                const Abschnittsleser s = abschnitt(name + QStringLiteral(".Column%1").arg(k));
                Tabellenspalte sp;
                sp.kopf = s.wert(QStringLiteral("Header"));
                sp.ausdruck = s.wert(QStringLiteral("Expr"));
                bool breiteOk = true;
                if (s.hat(QStringLiteral("Width")))
                    sp.breite = s.wert(QStringLiteral("Width")).toDouble(&breiteOk);
                if (!breiteOk || sp.breite <= 0)
                    return scheitern(QStringLiteral("%1.Column%2: ungültige Breite").arg(name).arg(k));
                sp.ausrichtung = s.wert(QStringLiteral("Align"), QStringLiteral("0")).toInt();
                sp.format = s.wert(QStringLiteral("Format"));
                sp.fuss = s.wert(QStringLiteral("Footer"));
                o.spalten.append(sp);
                // Appended for each column even when empty, so that spaltenFremd[k] always belongs
                // to spalten[k]. Code that removes or moves a column has to do the same in both
                // lists.
                QList<QPair<QString, QString>> fremd;
                if (s.werte)
                    for (const auto& p : *s.werte)
                        if (!kSchluesselSpalte.contains(p.first, Qt::CaseInsensitive))
                            fremd.append(p);
                o.spaltenFremd.append(fremd);
            }
        }
        // `a.werte` cannot be null here, because the loop has already ended for a missing section.
        for (const auto& p : *a.werte)
            if (!kSchluesselObjekt.contains(p.first, Qt::CaseInsensitive))
                o.fremd.append(p);
        objekte.append(o);
    }
    return true;
}

// The known keys come from the fields and never from m_roh, so a change to a field is what gets
// written. Sections read from the file but not built here follow at the end.
QString Reportprojekt::alsText() const
{
    QList<Abschnitt> neu;
    neu.append({QStringLiteral("Description"), {{QStringLiteral("Text"), beschreibung}}});
    neu.append({QStringLiteral("Project"),
                {{QStringLiteral("Format"), kFormat},
                 {QStringLiteral("Kind"), artName(art)},
                 {QStringLiteral("Unit"), QStringLiteral("twips")},
                 {QStringLiteral("Paper"), QPageSize::key(papier.id())},
                 {QStringLiteral("Orientation"), querformat ? QStringLiteral("Landscape") : QStringLiteral("Portrait")},
                 {QStringLiteral("Margins"), QStringLiteral("%1,%2,%3,%4").arg(zahlText(raender[0]), zahlText(raender[1]),
                                                                              zahlText(raender[2]), zahlText(raender[3]))}}});
    // A list has no label grid; a Label section that was read with it is left out on saving.
    if (art != kArtListe)
        neu.append({QStringLiteral("Label"),
                    {{QStringLiteral("Width"), zahlText(raster.breite)},
                     {QStringLiteral("Height"), zahlText(raster.hoehe)},
                     {QStringLiteral("Columns"), QString::number(raster.spalten)},
                     {QStringLiteral("Rows"), QString::number(raster.zeilen)},
                     {QStringLiteral("HGap"), zahlText(raster.abstandH)},
                     {QStringLiteral("VGap"), zahlText(raster.abstandV)},
                     {QStringLiteral("OffsetX"), zahlText(raster.versatzX)},
                     {QStringLiteral("OffsetY"), zahlText(raster.versatzY)}}});
    for (int i = 0; i < objekte.size(); ++i) {
        const Projektobjekt& o = objekte[i];
        // The number comes from the position in the list, so removing or moving objects renumbers
        // them without gaps, as ausText needs.
        const QString name = QStringLiteral("Object%1").arg(i + 1);
        Abschnitt a{name, {}};
        for (const auto& oa : kObjektarten)
            if (oa.art == o.art)
                a.werte.append({QStringLiteral("Type"), QString::fromLatin1(oa.name)});
        a.werte.append({QStringLiteral("Region"), o.bereich == Bereich::ErsteSeite ? QStringLiteral("FirstPage")
                                                  : o.bereich == Bereich::LetzteSeite ? QStringLiteral("LastPage")
                                                                                      : QStringLiteral("Page")});
        const QRectF& r = o.rechteck;
        a.werte.append({QStringLiteral("Rect"), QStringLiteral("%1,%2,%3,%4").arg(zahlText(r.left()), zahlText(r.top()),
                                                                                  zahlText(r.width()), zahlText(r.height()))});
        // Tables and the other kinds write different keys. Columns must equal the number of column
        // sections added below, since reading goes by this count.
        if (o.art == Objektart::Tabelle) {
            a.werte.append({QStringLiteral("HeaderFont"), SchriftText(o.kopfSchrift)});
            a.werte.append({QStringLiteral("RowFont"), SchriftText(o.zeilenSchrift)});
            a.werte.append({QStringLiteral("FooterFont"), SchriftText(o.fussSchrift)});
            a.werte.append({QStringLiteral("Columns"), QString::number(o.spalten.size())});
        } else {
            a.werte.append({QStringLiteral("Font"), SchriftText(o.schrift)});
            a.werte.append({QStringLiteral("Align"), QString::number(o.ausrichtung)});
            a.werte.append({QStringLiteral("Frame"), o.rahmen ? QStringLiteral("1") : QStringLiteral("0")});
            a.werte.append({QStringLiteral("Color"), farbText(o.farbe)});
            a.werte.append({QStringLiteral("Fill"), farbText(o.fuellung)});
            a.werte.append({QStringLiteral("Text"), o.text});
            if (o.art == Objektart::Bild)
                a.werte.append({QStringLiteral("File"), o.datei});
        }
        a.werte.append(o.fremd);
        neu.append(a);
        for (int k = 0; k < o.spalten.size(); ++k) {
            const Tabellenspalte& s = o.spalten[k];
            neu.append({name + QStringLiteral(".Column%1").arg(k + 1),
                        {{QStringLiteral("Header"), s.kopf},
                         {QStringLiteral("Expr"), s.ausdruck},
                         {QStringLiteral("Width"), zahlText(s.breite)},
                         {QStringLiteral("Align"), QString::number(s.ausrichtung)},
                         {QStringLiteral("Format"), s.format},
                         {QStringLiteral("Footer"), s.fuss}}});
            // value(k) gives an empty list for an index beyond the end, so columns added without
            // an entry in spaltenFremd can be written too.
            neu.last().werte.append(o.spaltenFremd.value(k));
        }
    }

    // What this version does not know stays as it was read.
    auto bekannt = [](const QString& abschnitt, const QString& schluessel) {
        const QStringList* liste = nullptr;
        if (abschnitt.compare(u"Description", Qt::CaseInsensitive) == 0)
            return schluessel.compare(u"Text", Qt::CaseInsensitive) == 0;
        if (abschnitt.compare(u"Project", Qt::CaseInsensitive) == 0)
            liste = &kSchluesselProjekt;
        else if (abschnitt.compare(u"Label", Qt::CaseInsensitive) == 0)
            liste = &kSchluesselRaster;
        else if (abschnitt.contains(u'.'))
            liste = &kSchluesselSpalte;
        else
            liste = &kSchluesselObjekt;
        return liste->contains(schluessel, Qt::CaseInsensitive);
    };
    for (const Abschnitt& roh : m_roh) {
        // The objects and columns carry their own.
        if (istObjektabschnitt(roh.name))
            continue;
        // Searched anew for each raw section, because appending to `neu` may move its elements and
        // make an older pointer invalid.
        Abschnitt* ziel = nullptr;
        for (Abschnitt& a : neu)
            if (a.name.compare(roh.name, Qt::CaseInsensitive) == 0)
                ziel = &a;
        // A section that the fields do not produce is taken over whole, with Label as the one
        // exception: it is missing from `neu` only when the project is a list.
        if (!ziel) {
            if (roh.name.compare(u"Label", Qt::CaseInsensitive) != 0)
                neu.append(roh);
            continue;
        }
        // Adding known keys here as well would write them twice, once with the current and once
        // with the old value.
        for (const auto& p : roh.werte)
            if (!bekannt(roh.name, p.first))
                ziel->werte.append(p);
    }

    QString text;
    for (const Abschnitt& a : neu) {
        // Only values are escaped. Section names and keys go out as they are and so must not
        // contain line ends.
        text += u'[' + a.name + QStringLiteral("]\n");
        for (const auto& p : a.werte)
            text += p.first + u'=' + verschluesseln(p.second) + u'\n';
    }
    return text;
}

qint64& Reportprojekt::schreibgrenze()
{
    // One value for the whole process, shared by all projects. A negative value switches the limit
    // off.
    static qint64 grenze = -1;
    return grenze;
}

// Stays in force for later saves until it is set back to -1.
void Reportprojekt::setSchreibgrenze(qint64 bytes) { schreibgrenze() = bytes; }

// The target file is replaced only by a successful commit. On the error paths after opening,
// `fehler` gets a message if given and the old file remains.
bool Reportprojekt::speichern(const QString& pfad, QString* fehler) const
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly)) {
        if (fehler)
            *fehler = datei.errorString();
        return false;
    }
    const QByteArray bytes = alsText().toUtf8();
    const qint64 grenze = schreibgrenze();
    // Text exactly as long as the limit still passes: with a limit of 100, 100 bytes are saved and
    // 101 fail.
    if (grenze >= 0 && bytes.size() > grenze) {
        // As on a full disk: part of the text reaches the temporary file, then writing fails.
        datei.write(bytes.left(grenze));
        // After cancelWriting the commit does not rename anything; it discards the temporary file.
        datei.cancelWriting();
        datei.commit();
        if (fehler)
            *fehler = QStringLiteral("Auf dem Datenträger ist nicht genug Platz.");
        return false;
    }
    if (datei.write(bytes) != bytes.size()) {
        // The message is fetched before cancelWriting, which sets an error of its own.
        if (fehler)
            *fehler = datei.errorString();
        datei.cancelWriting();
        datei.commit();
        return false;
    }
    // Written bytes may still sit in a buffer, so errors of the final flush or of the renaming
    // show up only here.
    if (!datei.commit()) {
        if (fehler)
            *fehler = datei.errorString();
        return false;
    }
    return true;
}

// Gives the first table in object order. The pointer leads into `objekte` and must not be kept
// across a change to that list.
const Projektobjekt* Reportprojekt::tabelle() const
{
    for (const Projektobjekt& o : objekte)
        if (o.art == Objektart::Tabelle)
            return &o;
    return nullptr;
}

// Follows the order of objects and columns and keeps duplicates. Headers are added even when
// empty, the other texts only when they hold something.
QStringList Reportprojekt::ausdruecke() const
{
    QStringList liste;
    for (const Projektobjekt& o : objekte) {
        if (!o.text.isEmpty())
            liste << o.text;
        for (const Tabellenspalte& s : o.spalten) {
            liste << s.kopf;
            if (!s.ausdruck.isEmpty())
                liste << s.ausdruck;
            if (!s.fuss.isEmpty())
                liste << s.fuss;
        }
    }
    return liste;
}

// A point has 20 twips, and landscape swaps the sides: Letter with 612 x 792 points is 12240 twips
// wide upright and 15840 in landscape.
double Reportprojekt::seitenbreite() const
{
    const QSizeF g = papier.size(QPageSize::Point) * 20.0;
    return querformat ? g.height() : g.width();
}

double Reportprojekt::seitenhoehe() const
{
    const QSizeF g = papier.size(QPageSize::Point) * 20.0;
    return querformat ? g.width() : g.height();
}

// Upright Letter with margins of 1134 on each side gives a body at (1134, 1134) with a width of
// 12240 - 2268 = 9972 and a height of 15840 - 2268 = 13572. Margins larger than the page would
// make the size negative.
QRectF Reportprojekt::koerper() const
{
    return QRectF(raender[0], raender[1], seitenbreite() - raender[0] - raender[2],
                  seitenhoehe() - raender[1] - raender[3]);
}

} // namespace Report
