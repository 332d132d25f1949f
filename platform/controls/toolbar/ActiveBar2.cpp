/*
 * Keeps a set of named bands with their tools, shows them as menu bars, docked toolbars, status
 * bars and popup menus, and stores the arrangement as JSON. Setters of tools and bands report to
 * the bar, which either syncs one widget or asks for a layout; requests are gathered in
 * m_layoutPending until rebuild() makes the band widgets anew. Popups are filled from their band
 * when they open, after BandOpen. Menu entries and shortcut actions meet in clickTool(), which
 * emits ToolClick. markDesignedLayout() has to run before resetBand(), changesToJson() or loading
 * a layout can compare with a design.
 */
#include "ActiveBar2.h"

#include "ABCustomizeDialog.h"
#include "ABWidgets.h"
#include "Dateien.h"
#include "Meldungen.h"
#include "Ordner.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMap>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QTimer>

namespace {

// One hook for the whole process, shared by the bars in it. The function-local static is built on
// the first call, so no order of static initialisation matters; the reference lets setPopupHook()
// assign through it and execPopup() test and call it.
ActiveBar2::PopupHook& popupHook()
{
    static ActiveBar2::PopupHook hook;
    return hook;
}

// German names of the keys whose names differ from the English ones.
QString germanKeyName(int key)
{
    // Keys without an entry fall through to Qt's portable name, so Key_F9 gives "F9" and Key_S
    // gives "S". Return and the keypad's Enter share one text and cannot be told apart on screen.
    switch (key) {
    case Qt::Key_Delete: return QStringLiteral("Entf");
    case Qt::Key_Insert: return QStringLiteral("Einfg");
    case Qt::Key_Home: return QStringLiteral("Pos1");
    case Qt::Key_End: return QStringLiteral("Ende");
    case Qt::Key_PageUp: return QStringLiteral("Bild auf");
    case Qt::Key_PageDown: return QStringLiteral("Bild ab");
    case Qt::Key_Escape: return QStringLiteral("Esc");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("Eingabe");
    case Qt::Key_Space: return QStringLiteral("Leertaste");
    case Qt::Key_Backspace: return QStringLiteral("R\u00fccktaste");
    case Qt::Key_Left: return QStringLiteral("Nach-links");
    case Qt::Key_Right: return QStringLiteral("Nach-rechts");
    case Qt::Key_Up: return QStringLiteral("Nach-oben");
    case Qt::Key_Down: return QStringLiteral("Nach-unten");
    default: return QKeySequence(key).toString(QKeySequence::PortableText);
    }
}

// English key names of the definitions and layouts, mapped to Qt's portable names.
QString portableKeyName(const QString& name)
{
    // Keys of the table are lower case because the name is lowered before the lookup; the values
    // have to be names that QKeySequence::fromString() understands. "Enter" and "Return" both lead
    // to the main Return key.
    static const QHash<QString, QString> names = {
        {QStringLiteral("delete"), QStringLiteral("Del")},   {QStringLiteral("del"), QStringLiteral("Del")},
        {QStringLiteral("insert"), QStringLiteral("Ins")},   {QStringLiteral("ins"), QStringLiteral("Ins")},
        {QStringLiteral("pageup"), QStringLiteral("PgUp")},  {QStringLiteral("pgup"), QStringLiteral("PgUp")},
        {QStringLiteral("pagedown"), QStringLiteral("PgDown")}, {QStringLiteral("pgdn"), QStringLiteral("PgDown")},
        {QStringLiteral("escape"), QStringLiteral("Esc")},   {QStringLiteral("esc"), QStringLiteral("Esc")},
        {QStringLiteral("enter"), QStringLiteral("Return")}, {QStringLiteral("return"), QStringLiteral("Return")},
        {QStringLiteral("home"), QStringLiteral("Home")},    {QStringLiteral("end"), QStringLiteral("End")},
        {QStringLiteral("tab"), QStringLiteral("Tab")},      {QStringLiteral("space"), QStringLiteral("Space")},
        {QStringLiteral("backspace"), QStringLiteral("Backspace")},
        {QStringLiteral("up"), QStringLiteral("Up")},        {QStringLiteral("down"), QStringLiteral("Down")},
        {QStringLiteral("left"), QStringLiteral("Left")},    {QStringLiteral("right"), QStringLiteral("Right")},
    };
    const QString lower = name.toLower();
    if (names.contains(lower))
        return names.value(lower);
    // A single character stands for itself: "s" becomes "S". This also takes a lone "f" before the
    // function key test below could see it.
    if (name.size() == 1)
        return name.toUpper();
    // At most two digits after the "f": "f12" gives 12 and so "F12", while "f25" and "f0" fall
    // outside 1 to 24 and end in the empty result.
    if (lower.size() <= 3 && lower.startsWith(u'f')) {
        bool ok = false;
        const int n = lower.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24)
            return QStringLiteral("F%1").arg(n);
    }
    // The empty string means an unknown name; ABShortCut::setValue() turns it into a refusal.
    return QString();
}

// Written into the files and compared when they are read, so a changed text makes existing files
// unreadable. The two differ so that a file of changes is not taken for a complete layout, or the
// other way round.
const QString kLayoutFormat = QStringLiteral("Datora-Men\u00fclayout");
const QString kChangesFormat = QStringLiteral("Datora-Men\u00fc\u00e4nderungen");
// Written into both kinds of file. readJsonFile() asks for a number there but does not compare it,
// so raising the value alone does not make older files be refused.
constexpr int kLayoutVersion = 1;
// The caption a menu bar entry was built with, access key included.
constexpr const char* kMenuBarCaption = "abCaption";

// The identity of a tool within its band: name, identifier and the how-many-th tool of that
// name and identifier it is (separators share names).
QString toolKey(const QString& name, int id, int occurrence)
{
    // The control character keeps the parts apart: without it, name "tool1" with id 2 and name
    // "tool" with id 12 would both read "tool12". The key is also written into files of changes,
    // so its form has to stay as it is.
    return name.toLower() + QChar(0x1f) + QString::number(id) + QChar(0x1f) + QString::number(occurrence);
}

QStringList toolKeys(const QJsonArray& tools)
{
    // The result runs parallel to the array: keys.at(i) belongs to tools.at(i). Callers rely on
    // that to get from a key back to an index.
    QStringList keys;
    QHash<QString, int> seen;
    for (const auto& v : tools) {
        const QJsonObject t = v.toObject();
        const QString base = t.value(QStringLiteral("name")).toString().toLower() + QChar(0x1f)
                             + QString::number(t.value(QStringLiteral("id")).toInt());
        // seen[base] starts at 0 and is raised after use, so three separators with an empty name
        // and id 0 get the occurrences 0, 1 and 2 in the order they stand in.
        keys << toolKey(t.value(QStringLiteral("name")).toString(), t.value(QStringLiteral("id")).toInt(), seen[base]++);
    }
    return keys;
}

int findBandJson(const QJsonArray& bands, const QString& name)
{
    // The first match counts and letter case is ignored, the same rule as in
    // ActiveBar2::band(name), so a band and its JSON entry find each other.
    for (int i = 0; i < bands.size(); ++i)
        if (bands.at(i).toObject().value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isSeparatorJson(const QJsonObject& t)
{
    return t.value(QStringLiteral("type")).toInt() == AB::ToolSeparator;
}

// Adds to a layout read from a file what the designed layout has gained since: bands it does
// not know and, in the bands it knows, tools of names it does not hold. Each goes behind its
// predecessor in the design, or to the end.
QJsonArray mergeWithDesign(QJsonArray bands, const QJsonArray& designed)
{
    // Index in bands of the designed band handled last, -1 before the first. With the design A, B,
    // C and the file A, C, band A is found at 0, B is inserted at 1, and C is then found at 2. A
    // missing first band goes to index 0.
    int lastFound = -1;
    for (const auto& dv : designed) {
        const QJsonObject db = dv.toObject();
        const QString name = db.value(QStringLiteral("name")).toString();
        const int at = findBandJson(bands, name);
        if (at < 0) {
            bands.insert(lastFound + 1, db);
            lastFound = lastFound + 1;
            continue;
        }
        lastFound = at;
        // JSON values are copies: the band and its tools are changed here and reach the result
        // only through the replace() below.
        QJsonObject band = bands.at(at).toObject();
        QJsonArray tools = band.value(QStringLiteral("tools")).toArray();
        const QJsonArray dtools = db.value(QStringLiteral("tools")).toArray();
        bool changed = false;
        int insertAfter = -1;
        for (const auto& tv : dtools) {
            const QJsonObject dt = tv.toObject();
            // Separators share names, so whether the file lacks a particular one cannot be told;
            // they are not added to a band the file already knows.
            if (isSeparatorJson(dt))
                continue;
            const QString tname = dt.value(QStringLiteral("name")).toString();
            int found = -1;
            // Compared by name alone, without the id, so a tool whose id changed in the design is
            // not added a second time.
            for (int i = 0; i < tools.size(); ++i)
                if (tools.at(i).toObject().value(QStringLiteral("name")).toString().compare(tname, Qt::CaseInsensitive) == 0) {
                    found = i;
                    break;
                }
            if (found >= 0) {
                insertAfter = found;
                continue;
            }
            // No predecessor found yet means the end of the band. With the design X, A and the
            // file A, B, X goes to index 2 and gives A, B, X; A is then found at 0 and later
            // additions follow it. In an empty band the index becomes 0.
            insertAfter = insertAfter < 0 ? int(tools.size()) - 1 : insertAfter;
            tools.insert(insertAfter + 1, dt);
            ++insertAfter;
            changed = true;
        }
        if (changed) {
            band.insert(QStringLiteral("tools"), tools);
            bands.replace(at, band);
        }
    }
    return bands;
}

bool readJsonFile(const QString& path, const QString& format, QJsonObject* out)
{
    // *out is written after the last check, so a file that does not open, does not parse, holds no
    // object or names another format leaves the caller's object untouched.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("format")).toString() != format || !o.value(QStringLiteral("version")).isDouble())
        return false;
    *out = o;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ABShortCut

bool ABShortCut::setValue(const QString& text)
{
    // m_seq and m_text are set together at the very end, so a refused text leaves the previous
    // shortcut in place.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    QStringList parts = trimmed.split(u'+');
    // "Control++" names the plus key.
    if (trimmed.endsWith(QStringLiteral("++"))) {
        // "Control++" splits into "Control", "" and "". Dropping the last part and naming the one
        // before it leaves "Control" and "+", which the loop below reads as one modifier and a
        // key.
        parts.removeLast();
        parts.last() = QStringLiteral("+");
    }
    int mods = 0;
    for (int i = 0; i < parts.size() - 1; ++i) {
        const QString m = parts.at(i).trimmed().toLower();
        int bit = 0;
        if (m == u"control" || m == u"ctrl" || m == u"strg")
            bit = Qt::ControlModifier;
        else if (m == u"shift" || m == u"umschalt")
            bit = Qt::ShiftModifier;
        else if (m == u"alt")
            bit = Qt::AltModifier;
        // An unknown modifier is refused, and so is one given twice: "Ctrl+Strg+A" yields the
        // control bit a second time.
        if (bit == 0 || (mods & bit))
            return false;
        mods |= bit;
    }
    const QString keyName = parts.last().trimmed() == u"+" ? QStringLiteral("+") : portableKeyName(parts.last().trimmed());
    if (keyName.isEmpty())
        return false;
    const QKeySequence key = QKeySequence::fromString(keyName, QKeySequence::PortableText);
    // The key name has to give exactly one key; a text that Qt reads as several keys or cannot
    // place is refused.
    if (key.count() != 1 || key[0].key() == Qt::Key_unknown)
        return false;
    // The modifiers come from the loop, the key from the parsed name: "strg+del" gives the control
    // bit and Key_Delete, while m_text keeps the trimmed wording of the caller.
    m_seq = QKeySequence(QKeyCombination(Qt::KeyboardModifiers(mods), key[0].key()));
    m_text = trimmed;
    return true;
}

// Puts the text together in the fixed order control, shift, alt, whatever order the definition
// used: control, shift and Delete give "Strg+Umschalt+Entf". With a bar the prefixes are its texts
// 43, 44 and 42, so replaced texts show here; without one the literals are used.
QString ABShortCut::displayText(const ActiveBar2* bar) const
{
    if (m_seq.isEmpty())
        return QString();
    const QKeyCombination c = m_seq[0];
    auto text = [bar](int nr, const char* fallback) {
        return bar ? bar->localizedText(nr) : QString::fromLatin1(fallback);
    };
    QString s;
    if (c.keyboardModifiers() & Qt::ControlModifier)
        s += text(43, "Strg+");
    if (c.keyboardModifiers() & Qt::ShiftModifier)
        s += text(44, "Umschalt+");
    if (c.keyboardModifiers() & Qt::AltModifier)
        s += text(42, "Alt+");
    return s + germanKeyName(c.key());
}

// ---------------------------------------------------------------------------------------------
// ABTool

ABTool::ABTool(ABBand* band, int id, const QString& name) : QObject(band), m_band(band), m_id(id), m_name(name) {}

namespace {
// An icon file read when the picture is first drawn or measured: the menus hold many tools
// whose pictures show only when a menu opens.
class IconDateiEngine final : public QIconEngine {
public:
    // Stores just the path. The file is read by icon(), on the first call that paints or measures.
    explicit IconDateiEngine(QString datei) : m_datei(std::move(datei)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return icon().pixmap(size, mode, state); }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return icon().actualSize(size, mode, state); }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override { return icon().availableSizes(mode, state); }
    // Answered without going through icon(): reading the file here would undo the delay the class
    // exists for.
    bool isNull() override { return false; }  // the file was found readable when the icon was made
    QString key() const override { return QStringLiteral("IconDatei"); }
    // A copy made after the first use takes the loaded icon along; one made earlier reads the file
    // itself when it is needed.
    QIconEngine* clone() const override { return new IconDateiEngine(*this); }

private:
    QIcon& icon()
    {
        // The flag, not the icon, tells that loading took place. If the file has gone since, the
        // empty icon stays and the disk is not asked again at each paint.
        if (!m_geladen) {
            m_icon = QIcon(m_datei);
            m_geladen = true;
        }
        return m_icon;
    }
    QString m_datei;
    QIcon m_icon;
    bool m_geladen = false;
};
} // namespace

// A tool taken out of its band has no band until it is deleted, so the result can be null and
// callers have to test it.
ActiveBar2* ABTool::control() const { return m_band ? m_band->control() : nullptr; }

// Listeners of the signal hear of the change before the bar does. structural says that the widget
// has to be made or placed anew; without it the bar can update the widget it has, except for menu
// bar titles.
void ABTool::notify(bool structural)
{
    emit changed(this, structural);
    if (ActiveBar2* bar = control())
        bar->toolChanged(this, structural);
}

// Identifier and name are not reported to the bar. Together they form the key by which stored
// layouts find the tool again, so changing them at run time affects how a file is matched.
void ABTool::setId(int id) { m_id = id; }
void ABTool::setName(const QString& name) { m_name = name; }
// The comparison spares a sync or a layout when a program sets the same value again and again;
// most setters here follow this pattern.
void ABTool::setCaption(const QString& caption) { if (m_caption != caption) { m_caption = caption; notify(false); } }
void ABTool::setToolTipText(const QString& text) { if (m_toolTip != text) { m_toolTip = text; notify(false); } }
// Read when a menu is filled, so a new description shows at the next opening without a
// notification.
void ABTool::setDescription(const QString& text) { m_description = text; }
void ABTool::setTag(const QString& tag) { m_tag = tag; }
// QIcon has no comparison operator, so each call is reported, even with the same picture.
void ABTool::setPicture(const QIcon& picture) { m_picture = picture; notify(false); }
// Returns false for an empty path, a file that is not found or one that is not readable as an
// image; the picture the tool had stays then.
bool ABTool::loadPicture(const QString& path)
{
    if (path.isEmpty())
        return false;
    QString file = path;
    if (!QFile::exists(file)) {
        // Icon names are not case-sensitive.
        const QFileInfo info(path);
        file = DateiOhneGrossKleinFinden(info.path(), info.fileName());
        if (file.isEmpty())
            return false;
    }
    // Asks whether the format can be read without decoding the picture. The icon engine relies on
    // this check when it says that it is not null.
    if (!QImageReader(file).canRead())
        return false;
    // The QIcon takes over the engine and deletes it with its last copy.
    setPicture(QIcon(new IconDateiEngine(file)));
    return true;
}
void ABTool::setEnabled(bool on) { if (m_enabled != on) { m_enabled = on; notify(false); } }
void ABTool::setChecked(bool on) { if (m_checked != on) { m_checked = on; notify(false); } }
// Structural, because a hidden tool has no widget at all: showing it means making one, not
// updating one.
void ABTool::setVisible(bool on) { if (m_visible != on) { m_visible = on; notify(true); } }
void ABTool::setStyle(int style) { if (m_style != style) { m_style = style; notify(false); } }
void ABTool::setCaptionPosition(int position)
{
    if (m_captionPosition != position) { m_captionPosition = position; notify(false); }
}
void ABTool::setControlType(int type) { if (m_type != type) { m_type = type; notify(true); } }
void ABTool::setSubBand(const QString& bandName) { m_subBand = bandName; notify(false); }
void ABTool::setShortcuts(const QList<ABShortCut>& list) { m_shortcuts = list; notify(false); }
// The new shortcut goes behind the others. Every one of them triggers the tool, but menus and
// tooltips show the first. An unreadable text leaves the list unchanged.
bool ABTool::addShortcut(const QString& text)
{
    ABShortCut s;
    if (!s.setValue(text))
        return false;
    m_shortcuts << s;
    notify(false);
    return true;
}
void ABTool::setCustom(QWidget* widget) { m_custom = widget; notify(true); }

QString ABTool::plainCaption() const { return plainCaptionOf(m_caption); }

// Drops the access key marker and keeps the character after it: "&Datei" gives "Datei", and "A &&
// B" gives "A & B". An ampersand at the very end has nothing to mark and stays.
QString ABTool::plainCaptionOf(const QString& caption)
{
    QString s;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        s += caption.at(i);
    }
    return s;
}

// Empty when the bar has tooltips switched off. The first shortcut is added only to a tip that has
// text, as in "Speichern (Strg+S)", so a tool without a tip does not show a bare key. A tool
// without a bar returns its own text.
QString ABTool::effectiveToolTip() const
{
    const ActiveBar2* bar = control();
    if (bar && !bar->showToolTips())
        return QString();
    QString tip = m_toolTip;
    if (bar && bar->showShortcutsInToolTips() && !m_shortcuts.isEmpty() && !tip.isEmpty())
        tip += QStringLiteral(" (%1)").arg(m_shortcuts.first().displayText(bar));
    return tip;
}

// Picture and hosted widget are not part of the JSON; they survive the loading of a layout because
// ABBand::applyJson() keeps the tool objects. The key names have to match those in applyJson().
QJsonObject ABTool::toJson() const
{
    QJsonArray keys;
    for (const ABShortCut& s : m_shortcuts)
        keys.append(s.value());
    return QJsonObject{
        {QStringLiteral("id"), m_id},
        {QStringLiteral("name"), m_name},
        {QStringLiteral("caption"), m_caption},
        {QStringLiteral("toolTip"), m_toolTip},
        {QStringLiteral("description"), m_description},
        {QStringLiteral("tag"), m_tag},
        {QStringLiteral("enabled"), m_enabled},
        {QStringLiteral("checked"), m_checked},
        {QStringLiteral("visible"), m_visible},
        {QStringLiteral("style"), m_style},
        {QStringLiteral("captionPosition"), m_captionPosition},
        {QStringLiteral("type"), m_type},
        {QStringLiteral("subBand"), m_subBand},
        {QStringLiteral("shortcuts"), keys},
    };
}

// A key that is absent or of another JSON type leaves its field alone, so the same method takes a
// complete tool and the mere differences written by changesToJson(). The members are set directly,
// which leaves one notification at the end instead of one per field.
void ABTool::applyJson(const QJsonObject& o)
{
    auto str = [&o](const char* k, QString& target) {
        const auto v = o.value(QLatin1String(k));
        if (v.isString())
            target = v.toString();
    };
    auto num = [&o](const char* k, int& target) {
        const auto v = o.value(QLatin1String(k));
        if (v.isDouble())
            target = v.toInt();
    };
    auto flag = [&o](const char* k, bool& target) {
        const auto v = o.value(QLatin1String(k));
        if (v.isBool())
            target = v.toBool();
    };
    num("id", m_id);
    str("name", m_name);
    str("caption", m_caption);
    str("toolTip", m_toolTip);
    str("description", m_description);
    str("tag", m_tag);
    flag("enabled", m_enabled);
    flag("checked", m_checked);
    flag("visible", m_visible);
    num("style", m_style);
    num("captionPosition", m_captionPosition);
    num("type", m_type);
    str("subBand", m_subBand);
    const auto keys = o.value(QStringLiteral("shortcuts"));
    if (keys.isArray()) {
        // The list is replaced as a whole: an empty array takes away the tool's shortcuts, a
        // missing one keeps them. Texts that cannot be read are passed over.
        m_shortcuts.clear();
        for (const auto& k : keys.toArray()) {
            ABShortCut s;
            if (s.setValue(k.toString()))
                m_shortcuts << s;
        }
    }
    notify(true);
}

// ---------------------------------------------------------------------------------------------
// ABBand

ABBand::ABBand(ActiveBar2* bar, const QString& name) : QObject(bar), m_bar(bar), m_name(name), m_caption(name) {}

// removeBand() clears m_bar, so changes to a band that waits for its deletion reach no bar.
void ABBand::notify(bool structural)
{
    if (m_bar)
        m_bar->bandChanged(this, structural);
}

// Tools added or removed. A popup band is filled into its menu each time it opens, and each
// tool's shortcut follows the tool (a new tool has none, a removed one takes its own along):
// only the bands on show are laid out anew.
void ABBand::toolsChanged()
{
    if (m_type != AB::BandPopup)
        notify(true);
}

void ABBand::setName(const QString& name) { m_name = name; }
void ABBand::setCaption(const QString& caption) { if (m_caption != caption) { m_caption = caption; notify(true); } }
void ABBand::setType(int type) { if (m_type != type) { m_type = type; notify(true); } }
void ABBand::setDockingArea(int side) { if (m_dock != side) { m_dock = side; notify(true); } }
void ABBand::setDockLine(int row) { if (m_line != row) { m_line = row; notify(true); } }
void ABBand::setVisible(bool on) { if (m_visible != on) { m_visible = on; notify(true); } }
void ABBand::setFlags(int flags) { if (m_flags != flags) { m_flags = flags; notify(true); } }

// An index outside the list gives null, which lets callers pass on numbers read from a property
// without testing them first.
ABTool* ABBand::tool(int index) const
{
    return index >= 0 && index < m_tools.size() ? m_tools.at(index) : nullptr;
}

ABTool* ABBand::tool(const QString& name) const
{
    for (ABTool* t : m_tools)
        if (t->name().compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

ABTool* ABBand::addTool(int id, const QString& name) { return insertTool(int(m_tools.size()), id, name); }

// The index is limited to the list: 9 in a band of three tools means the end, a negative one the
// start. That matters for stored positions in a band that has become shorter.
ABTool* ABBand::insertTool(int index, int id, const QString& name)
{
    auto* t = new ABTool(this, id, name);
    // The caption starts as the name, set directly so that it causes no notification. fillMenu()
    // compares the two to tell a plain separator from one with a heading.
    t->m_caption = name;
    m_tools.insert(qBound(0, index, int(m_tools.size())), t);
    toolsChanged();
    return t;
}

void ABBand::removeTool(ABTool* tool)
{
    // A tool of another band, or one already removed, is ignored.
    if (!tool || !m_tools.removeOne(tool))
        return;
    if (m_bar)
        m_bar->forgetTool(tool);
    tool->m_band = nullptr;
    // Deleted from the event loop, so that a handler of this tool's own click can remove it and
    // still return through code that uses it. With m_band cleared the tool no longer reaches the
    // bar meanwhile.
    tool->deleteLater();
    toolsChanged();
}

void ABBand::removeAllTools()
{
    // The loop takes tools out of m_tools, so it runs over a copy. The band reports once at the
    // end rather than for each tool.
    const auto tools = m_tools;
    for (ABTool* t : tools) {
        m_tools.removeOne(t);
        if (m_bar)
            m_bar->forgetTool(t);
        t->m_band = nullptr;
        t->deleteLater();
    }
    toolsChanged();
}

// Runs the popup until the user has chosen and returns the chosen tool, or null when nothing was
// chosen or the band has no bar.
ABTool* ABBand::popupMenu(const QPoint& screenPos) { return m_bar ? m_bar->execPopup(this, screenPos) : nullptr; }
ABTool* ABBand::popupMenu() { return popupMenu(QCursor::pos()); }

void ABBand::refresh()
{
    if (!m_bar)
        return;
    // With a layout pending, the widgets at hand may belong to an older state or be missing, so
    // they are made anew before they are synced and painted.
    if (m_bar->m_layoutPending) {
        if (!m_bar->isVisible())
            return;  // laid out with the current state when the bar shows
        m_bar->rebuild();
    }
    for (ABTool* t : m_tools)
        if (QWidget* w = m_bar->widgetForTool(t)) {
            if (auto* s = qobject_cast<ABToolWidget*>(w))
                s->sync();
            else if (auto* l = qobject_cast<ABLabelWidget*>(w))
                l->sync();
            // repaint() paints at once, where update() would wait for the event loop. A status
            // text therefore appears even while the program is busy in a long task.
            w->repaint();
        }
}

QJsonObject ABBand::toJson() const
{
    QJsonArray tools;
    for (const ABTool* t : m_tools)
        tools.append(t->toJson());
    return QJsonObject{
        {QStringLiteral("name"), m_name},
        {QStringLiteral("caption"), m_caption},
        {QStringLiteral("type"), m_type},
        {QStringLiteral("dock"), m_dock},
        {QStringLiteral("line"), m_line},
        {QStringLiteral("visible"), m_visible},
        {QStringLiteral("flags"), m_flags},
        {QStringLiteral("user"), m_user},
        {QStringLiteral("tools"), tools},
    };
}

// withTools is false for a file of changes, whose "tools" entry lists differences and would
// otherwise be taken for the complete list. The name is not read: callers have already found or
// created the band by it.
void ABBand::applyJson(const QJsonObject& o, bool withTools)
{
    auto num = [&o](const char* k, int& target) {
        const auto v = o.value(QLatin1String(k));
        if (v.isDouble())
            target = v.toInt();
    };
    if (o.value(QStringLiteral("caption")).isString())
        m_caption = o.value(QStringLiteral("caption")).toString();
    num("type", m_type);
    num("dock", m_dock);
    num("line", m_line);
    num("flags", m_flags);
    if (o.value(QStringLiteral("visible")).isBool())
        m_visible = o.value(QStringLiteral("visible")).toBool();
    if (o.value(QStringLiteral("user")).isBool())
        m_user = o.value(QStringLiteral("user")).toBool();
    if (withTools && o.value(QStringLiteral("tools")).isArray()) {
        const QJsonArray tools = o.value(QStringLiteral("tools")).toArray();
        const QStringList wanted = toolKeys(tools);
        // Existing tools are kept (with their pictures and hosted widgets) where the layout
        // names them; the others go.
        QHash<QString, ABTool*> existing;
        {
            // A reduced JSON form of the present tools, because toolKeys() looks at name and id
            // alone. Both sides thus get their keys from the same rule.
            QJsonArray mine;
            for (const ABTool* t : m_tools)
                mine.append(QJsonObject{{QStringLiteral("name"), t->name()}, {QStringLiteral("id"), t->id()}});
            const QStringList keys = toolKeys(mine);
            for (int i = 0; i < m_tools.size(); ++i)
                existing.insert(keys.at(i), m_tools.at(i));
        }
        QList<ABTool*> order;
        for (int i = 0; i < tools.size(); ++i) {
            const QJsonObject tj = tools.at(i).toObject();
            // take() removes the match, so what stays in the table is what the layout does not
            // name. With Save and two equal separators present and a layout of separator and Save,
            // the second separator is left over and goes.
            ABTool* t = existing.take(wanted.at(i));
            // Created directly rather than by insertTool(), which would put it into the old list
            // and report it. Its remaining values come from applyJson() below.
            if (!t)
                t = new ABTool(this, tj.value(QStringLiteral("id")).toInt(), tj.value(QStringLiteral("name")).toString());
            order << t;
        }
        for (ABTool* gone : std::as_const(existing)) {
            if (m_bar)
                m_bar->forgetTool(gone);
            gone->m_band = nullptr;
            gone->deleteLater();
        }
        // The new list has to be in place before the values are applied: applyJson() reports to
        // the bar, which for a popup band may run updateShortcutActions(). That walks m_tools and
        // drops the action of a tool it does not find there.
        m_tools = order;
        for (int i = 0; i < tools.size(); ++i)
            m_tools.at(i)->applyJson(tools.at(i).toObject());
    }
    notify(true);
}

// ---------------------------------------------------------------------------------------------
// ActiveBar2

ActiveBar2::ActiveBar2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ActiveBar2"));
    // The outer layout holds, in this order, top, middle, bottom and status. setClientWidget()
    // reaches the middle as item 1 and the client, or its placeholder, as item 1 within that, so
    // the order must be kept.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_top = new QVBoxLayout;
    m_top->setSpacing(0);
    outer->addLayout(m_top);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    m_left = new QHBoxLayout;
    m_right = new QHBoxLayout;
    middle->addLayout(m_left);
    middle->addStretch(1);  // replaced by the client widget
    middle->addLayout(m_right);
    outer->addLayout(middle, 1);
    m_bottom = new QVBoxLayout;
    m_bottom->setSpacing(0);
    outer->addLayout(m_bottom);
    m_status = new QVBoxLayout;
    m_status->setSpacing(0);
    outer->addLayout(m_status);
    // Passing this as the context ends the connection with the bar, although the application
    // object lives on.
    connect(qApp, &QApplication::focusChanged, this, [this] { updateMenuBarAccessKeys(); });
}

ActiveBar2::~ActiveBar2()
{
    popupHook();  // keeps the static alive past the last component
}

void ActiveBar2::setClientWidget(QWidget* client)
{
    auto* outer = static_cast<QVBoxLayout*>(layout());
    auto* middle = static_cast<QHBoxLayout*>(outer->itemAt(1)->layout());
    // Takes out the placeholder or the old client's item, which is then ours to delete. The old
    // client itself is only hidden and left without a parent; it goes back to its owner undeleted.
    QLayoutItem* item = middle->takeAt(1);
    if (m_client) {
        m_client->hide();
        m_client->setParent(nullptr);
    }
    delete item;
    m_client = client;
    if (client) {
        client->setParent(this);
        middle->insertWidget(1, client, 1);
        client->show();
    } else {
        // A stretch takes the place again, so that index 1 stays occupied and the left and right
        // areas remain at 0 and 2 for the next call.
        middle->insertStretch(1, 1);
    }
}

ABBand* ActiveBar2::band(int index) const
{
    return index >= 0 && index < m_bands.size() ? m_bands.at(index) : nullptr;
}

ABBand* ActiveBar2::band(const QString& name) const
{
    for (ABBand* b : m_bands)
        if (b->name().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

// Does not look for a band of the same name; since band(name) returns the first match, callers
// that cannot be sure test for it beforehand, as changesFromJson() does.
ABBand* ActiveBar2::addBand(const QString& name)
{
    auto* b = new ABBand(this, name);
    m_bands << b;
    scheduleLayout();
    return b;
}

// Undoes what ties the band to the bar before it is deleted: the shortcut actions of its tools,
// its link to the bar, and the hosted widgets, which have to be moved out while their container
// still exists. The hidden container stays in m_bandWidgets until the next rebuild() deletes it.
void ActiveBar2::removeBand(ABBand* band)
{
    if (!band || !m_bands.removeOne(band))
        return;
    for (ABTool* t : band->m_tools)
        forgetTool(t);
    band->m_bar = nullptr;
    if (QWidget* w = m_widgetOfBand.value(band)) {
        releaseHosted(w);
        w->hide();
    }
    m_widgetOfBand.remove(band);
    band->deleteLater();
    scheduleLayout();
}

ABTool* ActiveBar2::tool(const QString& bandName, const QString& toolName) const
{
    ABBand* b = band(bandName);
    return b ? b->tool(toolName) : nullptr;
}

QString ActiveBar2::defaultLocalizedText(int number)
{
    // The numbers are fixed: code here asks for texts by them, for example 33 for the customize
    // entry and 42 to 44 for shortcut prefixes, which carry their own plus sign. A number without
    // an entry gives an empty text. The range test in setLocalizedText() has to follow when the
    // table grows.
    static const QHash<int, QString> texts = {
        {0, QStringLiteral("Anpassen")},
        {1, QStringLiteral("Symbolleiste")},
        {2, QStringLiteral("Neu")},
        {3, QStringLiteral("Neue Symbolleiste anlegen")},
        {4, QStringLiteral("Name der Symbolleiste")},
        {5, QStringLiteral("Umbenennen")},
        {6, QStringLiteral("Symbolleiste umbenennen")},
        {7, QStringLiteral("L\u00f6schen")},
        {8, QStringLiteral("Symbolleiste l\u00f6schen")},
        {9, QStringLiteral("Sind Sie sicher, dass Sie die Symbolleiste l\u00f6schen wollen?")},
        {10, QStringLiteral("Zur\u00fccksetzen")},
        {11, QStringLiteral("Befehle")},
        {12, QStringLiteral("Optionen")},
        {13, QStringLiteral("Symbole vergr\u00f6\u00dfern")},
        {14, QStringLiteral("Quickinfo anzeigen")},
        {15, QStringLiteral("Tastenkombinationen in Quickinfo anzeigen")},
        {16, QStringLiteral("Men\u00fcanimation")},
        {17, QStringLiteral("(Keine)")},
        {18, QStringLiteral("Abwechselnd")},
        {19, QStringLiteral("Entfalten")},
        {20, QStringLiteral("Abrollen")},
        {21, QStringLiteral("Tastatur...")},
        {22, QStringLiteral("Schlie\u00dfen")},
        {23, QStringLiteral("OK")},
        {24, QStringLiteral("Abbruch")},
        {25, QStringLiteral("Kategorien")},
        {26, QStringLiteral("Befehle")},
        {27, QStringLiteral("Neue Tastenkombination dr\u00fccken")},
        {28, QStringLiteral("Momentane Tastenkombination")},
        {29, QStringLiteral("Zuweisen")},
        {30, QStringLiteral("Entfernen")},
        {31, QStringLiteral("Alle zur\u00fccksetzen")},
        {32, QStringLiteral("Beschreibung")},
        {33, QStringLiteral("Anpassen..")},
        {34, QStringLiteral("Tastenkombinationen anpassen")},
        {35, QStringLiteral("Men\u00fcs zeigen zuletzt verwendete Befehle zuerst an")},
        {36, QStringLiteral("Nach kurzer Verz\u00f6gerung vollst\u00e4ndige Men\u00fcs anzeigen")},
        {37, QStringLiteral("Zur\u00fccksetzen")},
        {38, QStringLiteral("Weitere Optionen")},
        {39, QStringLiteral("Personalisierte Men\u00fcs")},
        {40, QStringLiteral("Befehlsbeschreibung")},
        {41, QStringLiteral("Weitere Schaltfl\u00e4chen")},
        {42, QStringLiteral("Alt+")},
        {43, QStringLiteral("Strg+")},
        {44, QStringLiteral("Umschalt+")},
        {45, QStringLiteral("Auswahl \u00e4ndern")},
        {46, QStringLiteral("Minimieren")},
        {47, QStringLiteral("Wiederherstellen")},
        {48, QStringLiteral("Schlie\u00dfen")},
    };
    return texts.value(number);
}

QString ActiveBar2::localizedText(int number) const
{
    // Tested with contains() rather than for an empty text, so a text deliberately set to nothing
    // replaces the default too.
    return m_texts.contains(number) ? m_texts.value(number) : defaultLocalizedText(number);
}

void ActiveBar2::setLocalizedText(int number, const QString& text)
{
    if (number < 0 || number > 48)
        return;
    m_texts.insert(number, text);
    // Shortcut texts appear in menus and tooltips.
    if (number >= 42 && number <= 44)
        for (ABBand* b : m_bands)
            for (ABTool* t : b->m_tools)
                if (!t->m_shortcuts.isEmpty())
                    toolChanged(t, false);
}

void ActiveBar2::setShowToolTips(bool on)
{
    m_showToolTips = on;
    scheduleLayout();
}

void ActiveBar2::setShowShortcutsInToolTips(bool on)
{
    m_shortcutsInTips = on;
    scheduleLayout();
}

// The two functions belong together: the number given to activate is the zero-based position in
// what list returned when the menu was filled.
void ActiveBar2::setWindowListProvider(std::function<QList<WindowEntry>()> list, std::function<void(int)> activate)
{
    m_windowList = std::move(list);
    m_activateWindow = std::move(activate);
}

void ActiveBar2::setPopupHook(PopupHook hook) { popupHook() = std::move(hook); }

void ActiveBar2::toolChanged(ABTool* tool, bool structural)
{
    // A popup band's tools show when its menu opens; what changes at once is their shortcuts.
    if (tool->band() && tool->band()->type() == AB::BandPopup) {
        // The first test catches a tool that has just lost its last shortcut: its list is empty,
        // but an action still exists and has to go.
        if (m_shortcutActions.contains(tool) || !tool->shortcuts().isEmpty())
            updateShortcutActions();
        return;
    }
    // The menu bar's titles are laid out with the bar.
    if (structural || (tool->band() && tool->band()->type() == AB::BandMenuBar)) {
        scheduleLayout();
        return;
    }
    if (QWidget* w = m_widgetOfTool.value(tool)) {
        if (auto* s = qobject_cast<ABToolWidget*>(w))
            s->sync();
        else if (auto* l = qobject_cast<ABLabelWidget*>(w))
            l->sync();
    }
    // A tool that already has an action gets its keys and state renewed in place. One that
    // receives its first shortcut has none yet, so a layout is requested, whose last step creates
    // it.
    if (QAction* a = m_shortcutActions.value(tool)) {
        QList<QKeySequence> keys;
        for (const ABShortCut& s : tool->shortcuts())
            keys << s.sequence();
        a->setShortcuts(keys);
        a->setEnabled(tool->enabled() && tool->visible());
    } else if (!tool->shortcuts().isEmpty()) {
        scheduleLayout();
    }
}

void ActiveBar2::bandChanged(ABBand*, bool structural)
{
    if (structural)
        scheduleLayout();
}

// Both tables are keyed by the tool's address, so the entries have to go before the tool is
// deleted and its address can be used again.
void ActiveBar2::forgetTool(ABTool* tool)
{
    m_widgetOfTool.remove(tool);
    if (QAction* a = m_shortcutActions.take(tool)) {
        a->setEnabled(false);  // the key of a removed tool does nothing from now on
        a->deleteLater();      // leaves the widget it was added to
    }
}

void ActiveBar2::scheduleLayout()
{
    // While rebuild() runs, changes reported by the widgets being made must not ask for yet
    // another layout.
    if (m_layoutPending || m_inRebuild)
        return;
    m_layoutPending = true;
    // Runs when control returns to the event loop, so a program that adds twenty tools in a row
    // causes one layout. The flag is tested again because RecalcLayout() or widgetForTool() may
    // have done the work in the meantime.
    QTimer::singleShot(0, this, [this] {
        // A hidden bar is laid out when it shows (or when its widgets are asked for).
        if (m_layoutPending && isVisible())
            rebuild();
    });
}

// Lays out at once on a visible bar, even with no request pending; a hidden one just notes that it
// has to.
void ActiveBar2::RecalcLayout()
{
    if (isVisible())
        rebuild();
    else
        scheduleLayout();
}

void ActiveBar2::showEvent(QShowEvent* event)
{
    // Done before the base class handles the event, so that the bar has its current widgets from
    // the start.
    if (m_layoutPending)
        rebuild();
    QWidget::showEvent(event);
}

// A hosted widget is a child of its container and would be deleted with it. release() hands it to
// the bar before the container goes, and the next layout can host it again.
void ActiveBar2::releaseHosted(QWidget* container)
{
    const auto hosts = container->findChildren<ABHostWidget*>();
    for (ABHostWidget* h : hosts)
        h->release(this);
}

namespace {
// Takes the layout apart down to the nested rows. Deleting an item does not delete the widget it
// places; the widgets are disposed of separately by rebuild().
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* sub = item->layout()) {
            clearLayout(sub);
        }
        delete item;
    }
}
} // namespace

void ActiveBar2::rebuild()
{
    // Cleared at the start, so that a call to widgetForTool() during the build does not see a
    // pending layout and start another.
    m_layoutPending = false;
    m_inRebuild = true;
    for (const QPointer<QWidget>& w : std::as_const(m_bandWidgets))
        if (w) {
            // Hosted widgets are moved out first. The old container is then hidden at once, since
            // its deletion waits for the event loop and it would otherwise show next to its
            // successor.
            releaseHosted(w);
            w->hide();
            w->deleteLater();
        }
    // The tables point to widgets that are about to be deleted, so they are emptied before new
    // entries come in.
    m_bandWidgets.clear();
    m_widgetOfBand.clear();
    m_widgetOfTool.clear();
    clearLayout(m_top);
    clearLayout(m_bottom);
    clearLayout(m_left);
    clearLayout(m_right);
    clearLayout(m_status);

    // Bands by side, then by row; within a row in the order of the bands.
    QMap<int, QList<ABBand*>> rows[4];
    QList<ABBand*> statusBands;
    for (ABBand* b : std::as_const(m_bands)) {
        if (!b->visible() || b->type() == AB::BandPopup)
            continue;
        // A toolbar or status bar whose tools are hidden to the last one gets no widget and leaves
        // no empty strip; a menu bar is kept even then.
        bool anyVisible = false;
        for (ABTool* t : b->m_tools)
            anyVisible = anyVisible || t->visible();
        if (!anyVisible && b->type() != AB::BandMenuBar)
            continue;
        if (b->type() == AB::BandStatusBar) {
            statusBands << b;
            continue;
        }
        // A menu bar takes a row of its own, before the toolbars of its side.
        const int line = b->type() == AB::BandMenuBar ? b->dockLine() - 100000 : b->dockLine();
        rows[qBound(0, b->dockingArea(), 3)][line] << b;
    }
    // The order gives the side numbers their meaning: 0 top, 1 bottom, 2 left, 3 right. The test
    // for vertical below depends on it.
    QBoxLayout* areas[4] = {m_top, m_bottom, m_left, m_right};
    for (int side = 0; side < 4; ++side) {
        const bool vertical = side >= 2;
        for (auto it = rows[side].cbegin(); it != rows[side].cend(); ++it) {
            auto* row = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
            row->setSpacing(0);
            for (ABBand* b : it.value()) {
                QWidget* w = buildBandWidget(b, vertical ? Qt::Vertical : Qt::Horizontal);
                row->addWidget(w, b->type() == AB::BandMenuBar ? 1 : 0);
            }
            // The stretch takes up the space left over, so toolbars sit at the start of their row.
            // A menu bar alone in its row does without and fills the whole width through its own
            // factor of 1.
            if (!(it.value().size() == 1 && it.value().first()->type() == AB::BandMenuBar))
                row->addStretch(1);
            areas[side]->addLayout(row);
        }
    }
    for (ABBand* b : std::as_const(statusBands))
        m_status->addWidget(buildBandWidget(b, Qt::Horizontal));
    // Shown now rather than on the next turn of the event loop, so a refresh shows at once.
    if (isVisible())
        for (const QPointer<QWidget>& w : std::as_const(m_bandWidgets))
            if (w)
                w->setVisible(true);
    // Comes last so that shortcuts follow the bands and the parent as they are now; m_inRebuild is
    // still set, so nothing done here schedules a further layout.
    updateShortcutActions();
    m_inRebuild = false;
}

// Each band widget takes the bar's font before its tools are added, so that they are made
// with it rather than changed afterwards.
QWidget* ActiveBar2::buildBandWidget(ABBand* band, Qt::Orientation orientation)
{
    QWidget* result = nullptr;
    if (band->type() == AB::BandMenuBar) {
        auto* bar = new QMenuBar(this);
        bar->setFont(font());
        // Keeps the menu bar inside the component on platforms that would move it to a bar of the
        // system, such as macOS.
        bar->setNativeMenuBar(false);
        // Remembered for updateMenuBarAccessKeys(), which works on the menu bar built last.
        m_menuBar = bar;
        for (ABTool* t : band->m_tools) {
            if (!t->visible() || t->controlType() == AB::ToolSeparator)
                continue;
            // The widget can outlive the tool until the next layout, so the handler holds a
            // guarded pointer and does nothing once the tool is gone.
            QPointer<ABTool> tp(t);
            if (!t->subBand().isEmpty()) {
                QMenu* m = bar->addMenu(t->caption());
                // The original caption is kept beside the text, because updateMenuBarAccessKeys()
                // takes the marker out of the text for a while and needs the original to put it
                // back.
                m->menuAction()->setProperty(kMenuBarCaption, t->caption());
                m->setEnabled(t->enabled());
                // The band is remembered by name and looked up at each opening, so the menu
                // follows a band that was replaced or added after the bar was built.
                const QString sub = t->subBand();
                connect(m, &QMenu::aboutToShow, this, [this, m, sub] {
                    // Reported first, so that what the program changes shows.
                    if (ABBand* sb = this->lookupBand(sub)) {
                        emit BandOpen(sb);
                        fillMenu(m, sb);
                    }
                });
                connect(m, &QMenu::aboutToHide, this, [this, sub] {
                    if (ABBand* sb = this->lookupBand(sub))
                        emit BandClose(sb);
                });
            } else {
                QAction* a = bar->addAction(t->caption());
                a->setProperty(kMenuBarCaption, t->caption());
                a->setEnabled(t->enabled());
                connect(a, &QAction::triggered, this, [this, tp] { if (tp) clickTool(tp); });
            }
        }
        result = bar;
    } else if (band->type() == AB::BandStatusBar) {
        auto* bar = new QStatusBar(this);
        bar->setFont(font());
        bar->setSizeGripEnabled(false);
        bool first = true;
        for (ABTool* t : band->m_tools) {
            if (!t->visible())
                continue;
            QWidget* w = nullptr;
            switch (t->controlType()) {
            case AB::ToolSeparator:
                // Continues the loop over the tools, not just the switch, and so skips the code
                // below that places a widget.
                continue;
            case AB::ToolControl:
                // A control tool that has not been given its widget yet takes no place;
                // setCustom() reports a structural change and so brings it in later.
                if (!t->custom())
                    continue;
                w = new ABHostWidget(t->custom(), bar);
                break;
            case AB::ToolLabel:
            case AB::ToolDate:
            case AB::ToolWindowList:
                w = new ABLabelWidget(t, bar, true);
                break;
            default:
                w = new ABToolWidget(t, bar);
            }
            m_widgetOfTool.insert(t, w);
            // The first label takes the free space on the left, the rest go to the permanent area
            // on the right. For date, label, label the first label stretches, while the date and
            // the second label stand on the right.
            if (first && t->controlType() == AB::ToolLabel) {
                bar->addWidget(w, 1);
                first = false;
            } else {
                bar->addPermanentWidget(w);
            }
        }
        result = bar;
    } else {
        auto* bar = new ABBandWidget(band, orientation, this);
        bar->setFont(font());
        for (ABTool* t : band->m_tools) {
            if (!t->visible())
                continue;
            QWidget* w = nullptr;
            switch (t->controlType()) {
            case AB::ToolSeparator:
                bar->addSeparator();
                continue;
            case AB::ToolControl:
                if (!t->custom())
                    continue;
                w = new ABHostWidget(t->custom(), bar);
                break;
            case AB::ToolLabel:
            case AB::ToolDate:
                w = new ABLabelWidget(t, bar, false);
                break;
            case AB::ToolWindowList:
                w = new ABWindowListWidget(t, bar);
                break;
            default:
                w = new ABToolWidget(t, bar);
            }
            // This entry is how toolChanged() and refresh() find the widget to update without a
            // new layout.
            m_widgetOfTool.insert(t, w);
            bar->addItem(w, t);
        }
        result = bar;
    }
    result->setObjectName(band->name());
    // Lets eventFilter() see a right click on the band, which opens the customize popup.
    result->installEventFilter(this);
    m_bandWidgets << result;
    m_widgetOfBand.insert(band, result);
    return result;
}

void ActiveBar2::updateShortcutActions()
{
    // Shortcuts act while the focus is in the window that holds the component, and only there:
    // two data windows in one frame each keep their own F9.
    QWidget* host = parentWidget() ? parentWidget() : this;
    // The bar has been given another parent: actions that exist already move over with their keys,
    // so they act in the new window and no longer in the old one.
    if (host != m_shortcutHost) {
        for (QAction* a : std::as_const(m_shortcutActions)) {
            if (m_shortcutHost)
                m_shortcutHost->removeAction(a);
            host->addAction(a);
        }
        m_shortcutHost = host;
    }
    // Gathers the tools that are to have an action; the last loop deletes the actions of the
    // others. Existing actions are reused, so repeated calls do not connect a tool twice.
    QSet<const ABTool*> wanted;
    for (ABBand* b : std::as_const(m_bands)) {
        for (ABTool* t : b->m_tools) {
            if (t->shortcuts().isEmpty() || t->controlType() == AB::ToolSeparator)
                continue;
            wanted.insert(t);
            QAction* a = m_shortcutActions.value(t);
            if (!a) {
                a = new QAction(this);
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                QPointer<ABTool> tp(t);
                connect(a, &QAction::triggered, this, [this, tp] { if (tp) clickTool(tp); });
                host->addAction(a);
                m_shortcutActions.insert(t, a);
            }
            QList<QKeySequence> keys;
            for (const ABShortCut& s : t->shortcuts())
                keys << s.sequence();
            a->setShortcuts(keys);
            // The shortcuts of a popup band act although its menu is closed, since that is its
            // usual state; those of a hidden toolbar or menu bar do not.
            const bool bandShown = b->type() == AB::BandPopup || b->visible();
            a->setEnabled(t->enabled() && t->visible() && bandShown);
        }
    }
    for (auto it = m_shortcutActions.begin(); it != m_shortcutActions.end();) {
        if (!wanted.contains(it.key())) {
            it.value()->deleteLater();
            // erase() returns the entry that follows, so this branch must not advance the iterator
            // itself.
            it = m_shortcutActions.erase(it);
        } else {
            ++it;
        }
    }
}

void ActiveBar2::updateMenuBarAccessKeys()
{
    // The keys of the window that has the focus come first: where one of its enabled shortcuts
    // is also a menu's access key (Alt+D printing in a data sheet), the menu shows its caption
    // without the access key for as long, rather than both waiting on one ambiguous key.
    if (!m_menuBar || QApplication::activePopupWidget())
        return;
    QWidget* fokus = QApplication::focusWidget();
    // While the focus is in the menu bar or a menu the captions stay as they are, so an entry is
    // not renamed as the user works with it.
    if (fokus && (fokus == m_menuBar || qobject_cast<QMenu*>(fokus)))
        return;
    // The key sequences in use around the focus. It stays empty when the focus is elsewhere or in
    // another window, and the loop at the end then gives the captions their access keys back.
    QSet<QKeySequence> belegt;
    if (fokus && fokus->window() == m_menuBar->window()) {
        // Goes up from the focus widget and stops before the window itself. On the way up, actions
        // that work for child widgets count; those limited to their own widget count on the focus
        // widget alone.
        for (QWidget* w = fokus; w && !w->isWindow(); w = w->parentWidget()) {
            for (QAction* a : w->actions()) {
                const Qt::ShortcutContext c = a->shortcutContext();
                if (a->isEnabled() && (c == Qt::WidgetWithChildrenShortcut || (c == Qt::WidgetShortcut && w == fokus)))
                    for (const QKeySequence& k : a->shortcuts())
                        belegt.insert(k);
            }
        }
    }
    for (QAction* a : m_menuBar->actions()) {
        const QString caption = a->property(kMenuBarCaption).toString();
        if (caption.isEmpty())
            continue;
        // "&Datei" yields Alt+D. If that is in use the entry reads "Datei", otherwise "&Datei"
        // again. The text is set only when it differs, which avoids needless relayouts of the menu
        // bar.
        const QKeySequence zugriff = QKeySequence::mnemonic(caption);
        const QString text = !zugriff.isEmpty() && belegt.contains(zugriff) ? ABTool::plainCaptionOf(caption) : caption;
        if (a->text() != text)
            a->setText(text);
    }
}

// Fills the menu at once and does not report BandOpen, unlike the menus that fill themselves on
// opening. The menu belongs to the given parent, or to the bar when there is none.
QMenu* ActiveBar2::buildMenu(ABBand* band, QWidget* parent)
{
    auto* menu = new QMenu(parent ? parent : this);
    fillMenu(menu, band);
    return menu;
}

void ActiveBar2::fillMenu(QMenu* menu, ABBand* band)
{
    // The method runs again on the same menu each time it opens, so the entries of the last
    // opening go first.
    menu->clear();
    menu->setFont(font());
    // A menu opened from a menu bar or a parent menu keeps the caption of the tool that opens
    // it: renaming its entry while it opens drops the access key and closes it again.
    if (menu->title().isEmpty())
        menu->setTitle(band->caption());
    menu->setObjectName(band->name());
    menu->setToolTipsVisible(m_showToolTips);
    for (ABTool* t : band->m_tools) {
        if (!t->visible())
            continue;
        QPointer<ABTool> tp(t);
        const int type = t->controlType();
        if (type == AB::ToolSeparator) {
            // insertTool() sets the caption to the name, so a separator with an unchanged caption
            // is a plain line. One that was given another caption becomes a section with that
            // heading.
            if (!t->caption().isEmpty() && t->caption() != t->name())
                menu->addSection(t->plainCaption());
            else
                menu->addSeparator();
            continue;
        }
        if (type == AB::ToolWindowList) {
            const QList<WindowEntry> entries = m_windowList ? m_windowList() : QList<WindowEntry>();
            for (int i = 0; i < entries.size(); ++i) {
                // The first window becomes "&1 Title", reached with the key 1. The title is filled
                // in last, so a percent sign followed by a digit in it is not taken for a
                // placeholder.
                QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(entries.at(i).title));
                a->setCheckable(true);
                a->setChecked(entries.at(i).active);
                connect(a, &QAction::triggered, this, [this, i] { if (m_activateWindow) m_activateWindow(i); });
            }
            continue;
        }
        // A tool that names its own band as submenu would open the same menu inside itself without
        // end; it is treated as an ordinary entry instead.
        if (!t->subBand().isEmpty() && band->name().compare(t->subBand(), Qt::CaseInsensitive) != 0) {
            QMenu* sub = menu->addMenu(t->picture(), t->caption());
            sub->setEnabled(t->enabled());
            // The way back from the menu entry to its tool; execPopup() and fillSystemMenu() read
            // it to learn which tool an entry stands for.
            sub->menuAction()->setProperty("abTool", QVariant::fromValue<QObject*>(t));
            const QString subName = t->subBand();
            // A submenu is filled when it opens, after the program has been told. Levels that are
            // not opened cost nothing, and changes made in the BandOpen handler show.
            connect(sub, &QMenu::aboutToShow, this, [this, sub, subName] {
                if (ABBand* sb = this->lookupBand(subName)) {
                    emit BandOpen(sb);
                    fillMenu(sub, sb);
                }
            });
            connect(sub, &QMenu::aboutToHide, this, [this, subName] {
                if (ABBand* sb = this->lookupBand(subName))
                    emit BandClose(sb);
            });
            continue;
        }
        QString text = t->caption();
        if (type == AB::ToolDate)
            text = QLocale().toString(QDate::currentDate(), QStringLiteral("dd.MM.yyyy"));
        // Qt shows what follows a tab as the shortcut column. The key is not set on the entry
        // itself, because the action of updateShortcutActions() already answers to it and two
        // actions with one key would be ambiguous.
        if (!t->shortcuts().isEmpty())
            text += u'\t' + t->shortcuts().first().displayText(this);
        QAction* a = menu->addAction(t->picture(), text);
        a->setProperty("abTool", QVariant::fromValue<QObject*>(t));
        // Labels and dates are information, so they stand in the menu but cannot be chosen.
        a->setEnabled(t->enabled() && type != AB::ToolLabel && type != AB::ToolDate);
        if (t->checked()) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        a->setStatusTip(t->description());
        a->setToolTip(t->effectiveToolTip());
        connect(a, &QAction::triggered, this, [this, tp] { if (tp) clickTool(tp); });
    }
}

ABTool* ActiveBar2::execPopup(ABBand* band, const QPoint& pos)
{
    if (!band)
        return nullptr;
    // A handler of BandOpen, or of the click itself, may remove the band, so it is tested again
    // before it is used. BandOpen comes before the filling, so that changes the handler makes are
    // shown.
    QPointer<ABBand> bp(band);
    emit BandOpen(band);
    if (!bp)
        return nullptr;
    QMenu menu(this);
    fillMenu(&menu, band);
    ABTool* chosen = nullptr;
    // Three ways to a choice: the hook, the answer script, or the user. The first two show no menu
    // and therefore call clickTool() themselves.
    if (popupHook()) {
        ABTool* wanted = popupHook()(band, &menu);
        // Only what the user could choose: an enabled entry of this menu.
        if (wanted) {
            std::function<bool(QMenu*)> offered = [&](QMenu* m) {
                for (QAction* a : m->actions()) {
                    if (a->property("abTool").value<QObject*>() == wanted && a->isEnabled() && !a->menu())
                        return true;
                }
                return false;
            };
            bool ok = offered(&menu);
            // Submenus are still empty because they fill on opening. The one that leads to the
            // wanted tool's band is opened in effect, with the same signals and filling, before
            // its entries are searched.
            if (!ok && wanted->band() && wanted->band() != band) {
                // An entry of a submenu: it is offered when its band opens from this menu.
                for (QAction* a : menu.actions())
                    if (a->menu() && a->isEnabled()) {
                        auto* owner = qobject_cast<ABTool*>(a->property("abTool").value<QObject*>());
                        if (owner && owner->subBand().compare(wanted->band()->name(), Qt::CaseInsensitive) == 0) {
                            emit BandOpen(wanted->band());
                            fillMenu(a->menu(), wanted->band());
                            ok = offered(a->menu());
                            emit BandClose(wanted->band());
                        }
                    }
            }
            if (ok) {
                chosen = wanted;
                clickTool(wanted);
            }
        }
    } else if (Antwortskript::aktiv()) {
        // A test's answer script stands for the user: it sees the entries, one a line, and
        // answers with the caption (access key "&" optional) or name of the entry to choose.
        QStringList lines;
        for (QAction* a : menu.actions())
            lines << (a->isSeparator() ? (a->text().isEmpty() ? QStringLiteral("-") : a->text()) : a->text().section(u'\t', 0, 0));
        const QString answer = Antwortskript::beantworte({QStringLiteral("Popup"), lines.join(u'\n'), band->name(), 0},
                                                         QVariant()).toString();
        for (QAction* a : menu.actions()) {
            auto* t = qobject_cast<ABTool*>(a->property("abTool").value<QObject*>());
            if (!t || answer.isEmpty() || !a->isEnabled() || a->menu())
                continue;
            if (t->name() == answer || t->caption() == answer || t->plainCaption() == answer) {
                chosen = t;
                clickTool(t);
                break;
            }
        }
    } else {
        // Blocks until the menu closes. The entry's own connection has called clickTool() by then,
        // so the tool is merely read here. Window list entries carry no tool and give null.
        QAction* a = menu.exec(pos);
        if (a)
            chosen = qobject_cast<ABTool*>(a->property("abTool").value<QObject*>());
    }
    if (bp)
        emit BandClose(band);
    return chosen;
}

ABBand* ActiveBar2::lookupBand(const QString& name) const
{
    // The bands of a popup that is open right now are not in m_bands. They are searched first, so
    // that their submenu finds its band by name.
    for (ABBand* b : m_transient)
        if (b->name().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return band(name);
}

ABTool* ActiveBar2::moreToolsPopup(ABBand* band, const QList<ABTool*>& notShown, const QPoint& screenPos)
{
    // A filled m_transient means that such a popup is already open; a second one is not started
    // from within it.
    if (!band || !m_systemPopups || !m_transient.isEmpty())
        return nullptr;
    // Created directly instead of by addBand(): the two helper bands cause no layout and do not
    // turn up in saved files.
    auto* more = new ABBand(this, QStringLiteral("popupMoreTools"));
    // Set before tools are added, because adding to a band that is not a popup would request a
    // layout each time.
    more->m_type = AB::BandPopup;
    auto* all = new ABBand(this, QStringLiteral("DDpopupAllToolsDD"));
    all->m_type = AB::BandPopup;
    m_transient << more << all;
    // Stand-ins for the tools that did not fit: chosen, they click the band's tool.
    QList<QPointer<ABTool>> originals;
    for (ABTool* t : notShown) {
        if (t->controlType() != AB::ToolButton)
            continue;
        ABTool* p = more->addTool(t->id(), t->name());
        p->m_caption = t->caption();
        p->m_picture = t->picture();
        p->m_enabled = t->enabled();
        p->m_checked = t->checked();
        p->m_shortcuts = t->shortcuts();
        p->m_description = t->description();
        p->setProperty("abIntern", QStringLiteral("proxy:%1").arg(originals.size()));
        originals << t;
    }
    if (!originals.isEmpty())
        more->addTool(0, QString())->m_type = AB::ToolSeparator;
    ABTool* addRemove = more->addTool(0, QStringLiteral("AddRemoveButtons"));
    addRemove->m_caption = QStringLiteral("Schaltfl\u00e4chen hinzuf\u00fcgen oder entfernen");
    addRemove->m_subBand = all->name();
    addRemove->setProperty("abIntern", QStringLiteral("submenu"));
    for (int i = 0; i < band->m_tools.size(); ++i) {
        ABTool* t = band->m_tools.at(i);
        if (t->controlType() == AB::ToolSeparator)
            continue;
        ABTool* e = all->addTool(t->id(), t->name());
        e->m_caption = t->caption().isEmpty() ? t->name() : t->caption();
        e->m_picture = t->picture();
        e->m_checked = t->visible();
        // The position counts separators too, as it indexes the band's full tool list: "toggle:3"
        // is read back below as target->tool(3).
        e->setProperty("abIntern", QStringLiteral("toggle:%1").arg(i));
    }
    all->addTool(0, QString())->m_type = AB::ToolSeparator;
    // Resetting is offered only for a band that the designed layout holds; one created by the user
    // has nothing to go back to.
    bool designed = false;
    for (const auto& v : m_designed.value(QStringLiteral("bands")).toArray())
        designed = designed || v.toObject().value(QStringLiteral("name")).toString().compare(band->name(), Qt::CaseInsensitive) == 0;
    ABTool* reset = all->addTool(0, QStringLiteral("ResetBand"));
    reset->m_caption = localizedText(10);
    reset->m_enabled = designed;
    reset->setProperty("abIntern", QStringLiteral("reset"));
    ABTool* customize = all->addTool(0, QStringLiteral("Customize"));
    customize->m_caption = localizedText(33);
    customize->setProperty("abIntern", QStringLiteral("customize"));

    QPointer<ABBand> target(band);
    ABTool* chosen = execPopup(more, screenPos);
    // clickTool() ignores entries marked with abIntern, so the choice is evaluated here. The mark
    // is copied first, since the tool that carries it is about to go.
    const QString intern = chosen ? chosen->property("abIntern").toString() : QString();
    // Cleared before the choice is acted on, so that a ToolClick handler can open this kind of
    // popup again.
    m_transient.clear();
    more->deleteLater();
    all->deleteLater();
    ABTool* result = nullptr;
    if (intern.startsWith(QStringLiteral("proxy:"))) {
        // The number starts behind the six characters of "proxy:". An original deleted while the
        // popup was open gives null, and nothing is clicked.
        if (ABTool* t = originals.value(intern.mid(6).toInt())) {
            result = t;
            clickTool(t);
        }
    } else if (intern.startsWith(QStringLiteral("toggle:")) && target) {
        if (ABTool* t = target->tool(intern.mid(7).toInt())) {
            result = t;
            t->setVisible(!t->visible());
            RecalcLayout();
        }
    } else if (intern == QStringLiteral("reset") && target) {
        resetBand(target->name());
        RecalcLayout();
    } else if (intern == QStringLiteral("customize")) {
        Customize(0);
    }
    return result;
}

ABTool* ActiveBar2::systemCustomizePopup(const QPoint& screenPos)
{
    // m_sysBand is set while this popup is open and keeps a further right click from opening it
    // twice.
    if (!m_systemPopups || m_sysBand)
        return nullptr;
    m_sysBand = new ABBand(this, QStringLiteral("SysCustomize"));
    m_sysBand->m_type = AB::BandPopup;
    for (ABBand* b : std::as_const(m_bands)) {
        if (b->type() == AB::BandPopup)
            continue;
        ABTool* t = m_sysBand->addTool(0, b->name());
        t->m_caption = b->caption().isEmpty() ? b->name() : b->caption();
        t->m_checked = b->visible();
        // Holds the band's name, not its address, so a band that vanished while the popup was open
        // is simply not found afterwards.
        t->setProperty("abIntern", QStringLiteral("band:") + b->name());
    }
    m_sysBand->addTool(0, QString())->m_type = AB::ToolSeparator;
    ABTool* custom = m_sysBand->addTool(0, QStringLiteral("Customize"));
    custom->m_caption = localizedText(33);
    custom->setProperty("abIntern", QStringLiteral("customize"));
    ABTool* chosen = execPopup(m_sysBand, screenPos);
    QString intern = chosen ? chosen->property("abIntern").toString() : QString();
    m_sysBand->removeAllTools();
    m_sysBand->deleteLater();
    m_sysBand = nullptr;
    if (intern.startsWith(QStringLiteral("band:"))) {
        if (ABBand* b = band(intern.mid(5)))
            b->setVisible(!b->visible());
        RecalcLayout();
    } else if (intern == QStringLiteral("customize")) {
        Customize(0);
    }
    return chosen;
}

void ActiveBar2::clickTool(ABTool* tool)
{
    if (!tool)
        return;
    // The order of the tests matters. Entries of the component's own popups leave first and do not
    // use up the help mode; that mode comes before the test for enabled, so help can be asked for
    // a disabled tool as well.
    if (!tool->property("abIntern").toString().isEmpty())
        return;  // entries of the component's own popups act themselves
    if (m_whatsThis) {
        // Ends with one click, and before the signal, so that the handler may switch the mode on
        // again.
        m_whatsThis = false;
        emit WhatsThisHelp(tool->band(), tool);
        return;
    }
    if (!tool->enabled())
        return;
    emit ToolClick(tool);
}

void ActiveBar2::installSystemMenu(QMdiSubWindow* child)
{
    if (!child)
        return;
    // The window's own move and size actions start its keyboard moving and sizing; they are
    // kept (given to the window) when its standard menu goes.
    if (QMenu* standard = child->systemMenu()) {
        for (QAction* a : standard->actions()) {
            // The actions are recognised by their text, translated in the same context as Qt's
            // own, so the comparison also holds with a translation installed.
            const QString text = a->text();
            const char* role = nullptr;
            if (text == QCoreApplication::translate("QMdiSubWindow", "&Move"))
                role = "abMove";
            else if (text == QCoreApplication::translate("QMdiSubWindow", "&Size"))
                role = "abSize";
            if (role) {
                a->setParent(child);
                child->setProperty(role, QVariant::fromValue<QObject*>(a));
            }
        }
    }
    auto* menu = new QMenu(child);
    child->setSystemMenu(menu);
    QPointer<QMdiSubWindow> cp(child);
    // Filled on each opening, since which entries are enabled depends on the state of the window
    // at that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, cp] {
        if (cp)
            fillSystemMenu(menu, cp);
    });
}

void ActiveBar2::fillSystemMenu(QMenu* menu, QMdiSubWindow* child)
{
    auto* band = new ABBand(this, QStringLiteral("SysMDI"));
    band->m_type = AB::BandPopup;
    const bool minimized = child->isMinimized();
    const bool maximized = child->isMaximized();
    const bool normal = !minimized && !maximized;
    // A null name stands for the separator. what is the word that systemMenuAction() acts on. For
    // a maximized window, restore, minimize and close are enabled, while move, size and maximize
    // are not.
    struct Entry {
        const char* name;
        QString caption;
        const char* what;
        bool enabled;
    };
    const Entry entries[] = {
        {"SysRestore", localizedText(47), "restore", !normal},
        {"SysMove", QStringLiteral("Verschieben"), "move", normal && child->property("abMove").isValid()},
        {"SysSize", QStringLiteral("Gr\u00f6\u00dfe \u00e4ndern"), "size", normal && child->property("abSize").isValid()},
        {"SysMinimize", localizedText(46), "minimize", !minimized},
        {"SysMaximize", QStringLiteral("Maximieren"), "maximize", !maximized},
        {nullptr, QString(), nullptr, true},
        {"SysClose", localizedText(48), "close", true},
    };
    for (const Entry& e : entries) {
        if (!e.name) {
            band->addTool(0, QString())->m_type = AB::ToolSeparator;
            continue;
        }
        ABTool* t = band->addTool(0, QString::fromLatin1(e.name));
        t->m_caption = e.caption;
        t->m_enabled = e.enabled;
        t->setProperty("abIntern", QStringLiteral("mdi:") + QLatin1String(e.what));
    }
    // Index 6 is the close entry, with the separator counted as 5; entries put in before it shift
    // the number. The key is shown in the menu only, as this band is not in m_bands and gets no
    // action.
    band->tool(6)->addShortcut(QStringLiteral("Control+F4"));
    QPointer<ABBand> bp(band);
    emit BandOpen(band);
    if (!bp)
        return;
    fillMenu(menu, band);
    QPointer<QMdiSubWindow> cp(child);
    // The component's own entries act on the child window; what the program added reaches it
    // as a tool click (fillMenu connects those).
    for (QAction* a : menu->actions()) {
        auto* t = qobject_cast<ABTool*>(a->property("abTool").value<QObject*>());
        const QString intern = t ? t->property("abIntern").toString() : QString();
        // The word is captured, not the tool, because the band and its tools are released as soon
        // as the menu hides. fillMenu() has connected the entry to clickTool() as well, which
        // ignores it because of its mark.
        if (intern.startsWith(QStringLiteral("mdi:")))
            connect(a, &QAction::triggered, this, [this, cp, intern] {
                if (cp)
                    systemMenuAction(cp, intern.mid(4));
            });
    }
    // Each opening makes a new band, so the connection serves once; otherwise an old one could act
    // again when the menu next closes.
    connect(menu, &QMenu::aboutToHide, band, [this, band] {
        emit BandClose(band);
        band->deleteLater();
    }, Qt::SingleShotConnection);
}

// Move and size trigger the actions that installSystemMenu() kept at the window; without them
// nothing happens.
void ActiveBar2::systemMenuAction(QMdiSubWindow* child, const QString& what)
{
    if (what == u"restore")
        child->showNormal();
    else if (what == u"minimize")
        child->showMinimized();
    else if (what == u"maximize")
        child->showMaximized();
    else if (what == u"close")
        child->close();
    else if (auto* a = qobject_cast<QAction*>(child->property(what == u"move" ? "abMove" : "abSize").value<QObject*>()))
        a->trigger();
}

// The widgets of a layout still pending are made first.
QWidget* ActiveBar2::widgetForTool(const ABTool* tool) const
{
    // The getter is const but lays out when needed, even on a hidden bar, whose layout would
    // otherwise wait until it shows. This replaces the earlier widgets, so a pointer got from here
    // should not be kept across changes to the bar.
    if (m_layoutPending && !m_inRebuild)
        const_cast<ActiveBar2*>(this)->rebuild();
    return m_widgetOfTool.value(tool);
}
QWidget* ActiveBar2::widgetForBand(const ABBand* band) const
{
    if (m_layoutPending && !m_inRebuild)
        const_cast<ActiveBar2*>(this)->rebuild();
    return m_widgetOfBand.value(band);
}

void ActiveBar2::Customize(int)
{
    if (Antwortskript::aktiv()) {
        // The script answers whether the user changed something.
        const bool changed = Antwortskript::beantworte({QStringLiteral("Anpassen"), QString(), localizedText(0), 0}, false).toBool();
        // Laid out before CustomizeEnd, so that a handler finds the widgets of the new state. The
        // dialog's way below keeps the same order.
        RecalcLayout();
        emit CustomizeEnd(changed);
        return;
    }
    ABCustomizeDialog dlg(this);
    dlg.exec();
    RecalcLayout();
    emit CustomizeEnd(dlg.changed());
}

void ActiveBar2::changeEvent(QEvent* event)
{
    // A new font sizes the tools anew; a new parent takes over the shortcuts.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange)
        scheduleLayout();
    QWidget::changeEvent(event);
}

bool ActiveBar2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        systemCustomizePopup(e->globalPos());
        // The event ends here, so that no other context menu opens in addition.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Layout files

void ActiveBar2::markDesignedLayout() { m_designed = layoutToJson(); }

bool ActiveBar2::resetBand(const QString& name)
{
    // False when the bar has no such band or the design does not hold it, as is the case before
    // markDesignedLayout(). Otherwise the tool list is taken from the design as well: added tools
    // go and removed ones come back.
    ABBand* b = band(name);
    const QJsonArray bands = m_designed.value(QStringLiteral("bands")).toArray();
    const int at = findBandJson(bands, name);
    if (!b || at < 0)
        return false;
    b->applyJson(bands.at(at).toObject(), true);
    return true;
}

QJsonObject ActiveBar2::layoutToJson() const
{
    QJsonArray bands;
    for (const ABBand* b : m_bands)
        bands.append(b->toJson());
    // Holds just the texts that were set, not the defaults, so a saved file does not freeze the
    // default wording.
    QJsonObject texts;
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        texts.insert(QString::number(it.key()), it.value());
    return QJsonObject{
        {QStringLiteral("format"), kLayoutFormat},
        {QStringLiteral("version"), kLayoutVersion},
        {QStringLiteral("personalizedMenus"), m_personalized},
        {QStringLiteral("showToolTips"), m_showToolTips},
        {QStringLiteral("shortcutsInToolTips"), m_shortcutsInTips},
        {QStringLiteral("texts"), texts},
        {QStringLiteral("bands"), bands},
    };
}

bool ActiveBar2::layoutFromJson(const QJsonObject& layout)
{
    if (layout.value(QStringLiteral("format")).toString() != kLayoutFormat
        || !layout.value(QStringLiteral("bands")).isArray())
        return false;
    QJsonArray bands = layout.value(QStringLiteral("bands")).toArray();
    // The structure is checked completely before anything is changed, so a refused layout leaves
    // the bar as it was.
    for (const auto& v : bands) {
        if (!v.isObject() || !v.toObject().value(QStringLiteral("name")).isString()
            || !v.toObject().value(QStringLiteral("tools")).isArray())
            return false;
        for (const auto& t : v.toObject().value(QStringLiteral("tools")).toArray())
            if (!t.isObject() || !t.toObject().value(QStringLiteral("name")).isString())
                return false;
    }
    bands = mergeWithDesign(bands, m_designed.value(QStringLiteral("bands")).toArray());

    QList<ABBand*> order;
    // Bands named by the layout are taken out of this list and reused, which keeps pointers to
    // them and their tools' pictures valid. What is left at the end is removed.
    QList<ABBand*> old = m_bands;
    for (const auto& v : std::as_const(bands)) {
        const QJsonObject bj = v.toObject();
        const QString name = bj.value(QStringLiteral("name")).toString();
        ABBand* b = nullptr;
        for (ABBand* o : old)
            if (o->name().compare(name, Qt::CaseInsensitive) == 0) {
                b = o;
                break;
            }
        if (b)
            old.removeOne(b);
        else
            b = new ABBand(this, name);
        order << b;
    }
    // Put in place before the values are applied, because applyJson() can lead to
    // updateShortcutActions(), which walks m_bands and drops actions of tools it does not find
    // there.
    m_bands = order;
    for (int i = 0; i < bands.size(); ++i)
        m_bands.at(i)->applyJson(bands.at(i).toObject(), true);
    for (ABBand* gone : std::as_const(old)) {
        m_bands << gone;  // removeBand expects it in the list
        removeBand(gone);
    }
    if (layout.value(QStringLiteral("personalizedMenus")).isDouble())
        m_personalized = layout.value(QStringLiteral("personalizedMenus")).toInt();
    if (layout.value(QStringLiteral("showToolTips")).isBool())
        m_showToolTips = layout.value(QStringLiteral("showToolTips")).toBool();
    if (layout.value(QStringLiteral("shortcutsInToolTips")).isBool())
        m_shortcutsInTips = layout.value(QStringLiteral("shortcutsInToolTips")).toBool();
    const QJsonObject texts = layout.value(QStringLiteral("texts")).toObject();
    // Keys are numbers written as text. One that is no number is passed over, and
    // setLocalizedText() ignores numbers outside 0 to 48. Texts the file does not mention keep
    // their present value.
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        bool ok = false;
        const int nr = it.key().toInt(&ok);
        if (ok && it.value().isString())
            setLocalizedText(nr, it.value().toString());
    }
    scheduleLayout();
    return true;
}

QJsonObject ActiveBar2::changesToJson() const
{
    const QJsonArray designed = m_designed.value(QStringLiteral("bands")).toArray();
    QJsonArray changes;
    for (const ABBand* b : m_bands) {
        const QJsonObject now = b->toJson();
        const int at = findBandJson(designed, b->name());
        // A band unknown to the design has nothing to be compared with and is written whole,
        // marked as new.
        if (at < 0) {
            changes.append(QJsonObject{{QStringLiteral("name"), b->name()}, {QStringLiteral("new"), true},
                                       {QStringLiteral("band"), now}});
            continue;
        }
        const QJsonObject was = designed.at(at).toObject();
        // Starts with the name alone, so a size above 1 below means that at least one difference
        // was found; bands without one are left out.
        QJsonObject entry{{QStringLiteral("name"), b->name()}};
        for (auto it = now.begin(); it != now.end(); ++it)
            if (it.key() != QStringLiteral("tools") && it.key() != QStringLiteral("name") && was.value(it.key()) != it.value())
                entry.insert(it.key(), it.value());
        const QJsonArray wasTools = was.value(QStringLiteral("tools")).toArray();
        const QJsonArray nowTools = now.value(QStringLiteral("tools")).toArray();
        const QStringList wasKeys = toolKeys(wasTools);
        const QStringList nowKeys = toolKeys(nowTools);
        QJsonArray toolChanges;
        for (int i = 0; i < nowTools.size(); ++i) {
            const QJsonObject t = nowTools.at(i).toObject();
            // Matched by key, not by position, so a tool that merely stands elsewhere is compared
            // with itself and not with its neighbour.
            const int w = int(wasKeys.indexOf(nowKeys.at(i)));
            if (w < 0) {
                toolChanges.append(QJsonObject{{QStringLiteral("key"), nowKeys.at(i)}, {QStringLiteral("new"), true},
                                               {QStringLiteral("index"), i}, {QStringLiteral("tool"), t}});
                continue;
            }
            const QJsonObject wt = wasTools.at(w).toObject();
            // Holds the properties whose value differs. A tool that was just hidden yields visible
            // with false and nothing else, and later changes to the design's other values come
            // through when the file is loaded.
            QJsonObject diff;
            for (auto it = t.begin(); it != t.end(); ++it)
                if (wt.value(it.key()) != it.value())
                    diff.insert(it.key(), it.value());
            if (!diff.isEmpty())
                toolChanges.append(QJsonObject{{QStringLiteral("key"), nowKeys.at(i)}, {QStringLiteral("tool"), diff}});
        }
        if (!toolChanges.isEmpty())
            entry.insert(QStringLiteral("tools"), toolChanges);
        if (entry.size() > 1)
            changes.append(entry);
    }
    return QJsonObject{
        {QStringLiteral("format"), kChangesFormat},
        {QStringLiteral("version"), kLayoutVersion},
        {QStringLiteral("personalizedMenus"), m_personalized},
        {QStringLiteral("bands"), changes},
    };
}

bool ActiveBar2::changesFromJson(const QJsonObject& changes)
{
    if (changes.value(QStringLiteral("format")).toString() != kChangesFormat
        || !changes.value(QStringLiteral("bands")).isArray())
        return false;
    for (const auto& v : changes.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject entry = v.toObject();
        const QString name = entry.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            continue;
        ABBand* b = band(name);
        if (entry.value(QStringLiteral("new")).toBool()) {
            // A band that exists already is reused, so loading the same file twice does not create
            // it twice.
            if (!b)
                b = addBand(name);
            b->applyJson(entry.value(QStringLiteral("band")).toObject(), true);
            continue;
        }
        if (!b)
            continue;
        // Without tools: in this file they are differences, applied one by one below.
        b->applyJson(entry, false);
        const QJsonArray tools = entry.value(QStringLiteral("tools")).toArray();
        for (const auto& tv : tools) {
            const QJsonObject te = tv.toObject();
            QJsonArray mine;
            for (const ABTool* t : b->m_tools)
                mine.append(QJsonObject{{QStringLiteral("name"), t->name()}, {QStringLiteral("id"), t->id()}});
            // The keys are worked out anew for each entry, because a tool inserted by the entry
            // before changes positions and occurrences.
            const int at = int(toolKeys(mine).indexOf(te.value(QStringLiteral("key")).toString()));
            const QJsonObject props = te.value(QStringLiteral("tool")).toObject();
            // A tool marked new that is already there gets its values applied instead of being
            // added again. A difference for a tool the band no longer has is skipped.
            if (at >= 0) {
                b->m_tools.at(at)->applyJson(props);
            } else if (te.value(QStringLiteral("new")).toBool()) {
                // Goes to the position it had when saved; insertTool() limits the number if the
                // band is shorter now. The remaining values follow through applyJson().
                ABTool* t = b->insertTool(te.value(QStringLiteral("index")).toInt(), props.value(QStringLiteral("id")).toInt(),
                                          props.value(QStringLiteral("name")).toString());
                t->applyJson(props);
            }
        }
    }
    if (changes.value(QStringLiteral("personalizedMenus")).isDouble())
        m_personalized = changes.value(QStringLiteral("personalizedMenus")).toInt();
    scheduleLayout();
    return true;
}

bool ActiveBar2::SaveLayout(const QString& path, QString* error) const
{
    return DateiAtomarSchreiben(path, QJsonDocument(layoutToJson()).toJson(QJsonDocument::Indented), error);
}

bool ActiveBar2::SaveLayoutChanges(const QString& path, QString* error) const
{
    return DateiAtomarSchreiben(path, QJsonDocument(changesToJson()).toJson(QJsonDocument::Indented), error);
}

bool ActiveBar2::LoadLayout(const QString& path)
{
    QJsonObject o;
    // The bar is touched only after the file was read and its format matched; false can mean
    // either an unreadable file or contents that layoutFromJson() refused.
    return readJsonFile(path, kLayoutFormat, &o) && layoutFromJson(o);
}

bool ActiveBar2::LoadLayoutChanges(const QString& path)
{
    QJsonObject o;
    return readJsonFile(path, kChangesFormat, &o) && changesFromJson(o);
}
