/*
 * Turns key strokes, button clicks and field values into the state of an edit field bound to a
 * data field. EingabeRahmen frames one edit line with spin buttons and a drop-down button, and
 * watches the line, or the memo standing in for it, through an event filter that raises the focus
 * and key signals and calls hooks for derived classes. User edits end in bearbeitetVomBenutzer,
 * which sets the changed flag; record values arrive through BindWertZeigen, which clears it.
 * TDBText adds the character format, the length limit, the memo and the conversion between typed
 * text and typed values.
 */
#include "Eingabe.h"

#include "Farben.h"
#include "Meldungen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QStyleOption>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

QKeyCombination TasteAusText(const QString& text)
{
    QString t = text.trimmed();
    Qt::KeyboardModifiers mod;
    // Prefixes are peeled off one by one and may be combined. The size test keeps the last
    // character as the key itself: "^+" gives Ctrl with the plus key, and a lone "%" is the
    // percent key without a modifier.
    while (!t.isEmpty() && QStringLiteral("^+%").contains(t[0]) && t.size() > 1) {
        mod |= t[0] == u'^' ? Qt::ControlModifier : t[0] == u'+' ? Qt::ShiftModifier : Qt::AltModifier;
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return QKeyCombination(Qt::Key_unknown);
    // Qt's key codes for letters are the codes of the capitals, so "^a" and "^A" both give Ctrl+A.
    if (t.size() == 1)
        return QKeyCombination(mod, Qt::Key(t[0].toUpper().unicode()));
    if (!t.startsWith(u'{') || !t.endsWith(u'}'))
        return QKeyCombination(Qt::Key_unknown);
    const QString n = t.mid(1, t.size() - 2).toUpper();
    // "^{F7}" arrives here as "F7" with Ctrl set: f is 7, and Key_F1 + 6 is Key_F7. "{F17}" is out
    // of range, finds no name in the table below either and ends as Key_unknown.
    if (n.startsWith(u'F') && n.size() > 1) {
        bool ok = false;
        const int f = n.mid(1).toInt(&ok);
        if (ok && f >= 1 && f <= 16)
            return QKeyCombination(mod, Qt::Key(Qt::Key_F1 + f - 1));
    }
    static const struct { const char* name; Qt::Key key; } namen[] = {
        {"DEL", Qt::Key_Delete}, {"DELETE", Qt::Key_Delete}, {"INS", Qt::Key_Insert}, {"INSERT", Qt::Key_Insert},
        {"DOWN", Qt::Key_Down}, {"UP", Qt::Key_Up}, {"LEFT", Qt::Key_Left}, {"RIGHT", Qt::Key_Right},
        {"HOME", Qt::Key_Home}, {"END", Qt::Key_End}, {"PGUP", Qt::Key_PageUp}, {"PGDN", Qt::Key_PageDown},
        {"ENTER", Qt::Key_Return}, {"ESC", Qt::Key_Escape}, {"TAB", Qt::Key_Tab}, {"BS", Qt::Key_Backspace},
        {"BACKSPACE", Qt::Key_Backspace}, {"SPACE", Qt::Key_Space},
    };
    for (const auto& e : namen)
        if (n == QLatin1String(e.name))
            return QKeyCombination(mod, e.key);
    return QKeyCombination(Qt::Key_unknown);
}

bool EingabenAbschliessen(QWidget* fenster)
{
    if (!fenster)
        return true;
    // The search covers nested children too. Disabled and read-only inputs are skipped, so they
    // can't keep the dialog open. The loop ends at the first refusal: inputs before it have
    // already taken their text, those after it have not been asked.
    for (EingabeRahmen* e : fenster->findChildren<EingabeRahmen*>())
        if (e->isEnabled() && !e->ReadOnly() && !e->Abschliessen())
            return false;
    return true;
}

EingabeRahmen::EingabeRahmen(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_zeile = new QLineEdit(this);
    m_zeile->setFrame(false);
    // Focus and keys land on the line, not on the frame, so the frame sees them only through this
    // filter; the focus proxy below passes focus given to the frame on to the line.
    m_zeile->installEventFilter(this);
    setFocusProxy(m_zeile);
    setFocusPolicy(Qt::StrongFocus);

    auto knopf = [this](Qt::ArrowType pfeil) {
        auto* k = new QToolButton(this);
        k->setArrowType(pfeil);
        // Without focus of their own the buttons leave it in the line when clicked. Otherwise a
        // click would send FocusOut, and buttons shown only while focused would vanish under the
        // mouse.
        k->setFocusPolicy(Qt::NoFocus);
        k->setAutoRepeat(true);
        k->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        k->setFixedWidth(14);
        return k;
    };
    m_spinSpalte = new QWidget(this);
    auto* spalte = new QVBoxLayout(m_spinSpalte);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);
    m_hoch = knopf(Qt::UpArrow);
    m_runter = knopf(Qt::DownArrow);
    m_hoch->setParent(m_spinSpalte);
    m_runter->setParent(m_spinSpalte);
    spalte->addWidget(m_hoch);
    spalte->addWidget(m_runter);
    m_klapp = knopf(Qt::DownArrow);
    m_klapp->setAutoRepeat(false);
    m_klapp->setFixedWidth(16);
    // The read-only state is tested at each click, so setReadOnly needs no change to the buttons.
    connect(m_hoch, &QToolButton::clicked, this, [this] { if (!m_readOnly) spinSchritt(1); });
    connect(m_runter, &QToolButton::clicked, this, [this] { if (!m_readOnly) spinSchritt(-1); });
    connect(m_klapp, &QToolButton::clicked, this, [this] { if (!m_readOnly) aufklappen(); });
    // textEdited is emitted for edits by the user but not for setText, so showing a record value
    // in the line doesn't mark it as changed.
    connect(m_zeile, &QLineEdit::textEdited, this, [this] { bearbeitetVomBenutzer(); });

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_zeile, 1);
    m_layout->addWidget(m_spinSpalte);
    // These calls come last because they use the line, the buttons and the layout built above. The
    // drop-down button enters the layout only through knoepfeZeigen, which picks its side.
    setAlignHorizontal(0);
    spinKnoepfeAnpassen();
    knoepfeZeigen();
}

QWidget* EingabeRahmen::eingabeWidget() const
{
    return m_memo ? static_cast<QWidget*>(m_memo) : static_cast<QWidget*>(m_zeile);
}

void EingabeRahmen::bearbeitetVomBenutzer()
{
    // The flag is set before the signal, so a handler of Change already sees DataChanged as true.
    setDataChanged(true);
    emit Change();
}

void EingabeRahmen::unlesbarMelden(bool datum)
{
    // Nothing is said while the window closes without taking the values (Esc in a dialog).
    if (m_imEreignis || !window()->isVisible())
        return;
    // Set around the message box so that a second call made while it is up returns at the test
    // above instead of stacking another box.
    m_imEreignis = true;
    MsgBox((datum ? QStringLiteral("Die Eingabe ist kein gültiges Datum!") : QStringLiteral("Die Eingabe ist keine gültige Zahl!")) +
               QStringLiteral("\r\rFeld: ") + ElementBenennung(this) + QStringLiteral("\rEingabe: ") + Text().trimmed() +
               QStringLiteral("\r\r") +
               (datum ? QStringLiteral("Bitte korrigieren Sie die Eingabe!") : QStringLiteral("Bitte korrigieren Sie die Eingabe.")),
           vbOKOnly | vbExclamation);
    m_imEreignis = false;
    // The window may have been hidden while the message was up; a hidden input doesn't ask for the
    // focus.
    if (isVisible())
        eingabeWidget()->setFocus();
}

bool EingabeRahmen::WertAlsEingabe(const QVariant& wert)
{
    // The order matters: BindWertZeigen clears the changed flag, and the call after it sets it
    // again, so that the chosen value gets written to the field.
    BindWertZeigen(wert);
    bearbeitetVomBenutzer();
    return true;
}

QString EingabeRahmen::Text() const { return m_zeile->text(); }
void EingabeRahmen::setText(const QString& text) { m_zeile->setText(text); }

void EingabeRahmen::setReadOnly(bool an)
{
    m_readOnly = an;
    m_zeile->setReadOnly(an);
}

void EingabeRahmen::setAlignHorizontal(int code)
{
    if (code < 0 || code > 2)
        return;
    m_alignH = code;
    // setAlignment replaces both directions at once, so each setter passes the stored code of the
    // other one too. Codes outside 0 to 2 leave everything as it was.
    m_zeile->setAlignment(AusrichtungAusCodes(m_alignH, m_alignV));
}

void EingabeRahmen::setAlignVertical(int code)
{
    if (code < 0 || code > 2)
        return;
    m_alignV = code;
    m_zeile->setAlignment(AusrichtungAusCodes(m_alignH, m_alignV));
    // The line fills the frame's height so that its own vertical alignment places the text.
    m_zeile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

quint32 EingabeRahmen::BackColor() const { return QColorZuOleFarbe(eingabeWidget()->palette().color(QPalette::Base)); }
void EingabeRahmen::setBackColor(quint32 ole)
{
    // The line is coloured even while a memo covers it, so that the colours are right when the
    // input goes back to a single line. BackColor reads from whichever of the two is in use.
    OleFarbeSetzen(m_zeile, QPalette::Base, ole);
    if (m_memo)
        OleFarbeSetzen(m_memo, QPalette::Base, ole);
    OleFarbeSetzen(this, QPalette::Window, ole);
}
quint32 EingabeRahmen::ForeColor() const { return QColorZuOleFarbe(eingabeWidget()->palette().color(QPalette::Text)); }
void EingabeRahmen::setForeColor(quint32 ole)
{
    OleFarbeSetzen(m_zeile, QPalette::Text, ole);
    if (m_memo)
        OleFarbeSetzen(m_memo, QPalette::Text, ole);
}

void EingabeRahmen::setSpin(int code)
{
    if (code < 0 || code > 2)
        return;
    m_spin = code;
    knoepfeZeigen();
}

void EingabeRahmen::setDropDownButton(int code)
{
    if (code < 0 || code > 2)
        return;
    m_klappCode = code;
    knoepfeZeigen();
}

void EingabeRahmen::setDropDownSide(int seite)
{
    if (seite != 0 && seite != 1)
        return;
    m_klappSeite = seite;
    knoepfeZeigen();
}

int EingabeRahmen::spinKnopfBreite() const
{
    // As wide as the buttons the desktop style gives a spin box of this input's height.
    QStyleOptionSpinBox opt;
    opt.initFrom(this);
    // The lower limits give the style a usable rectangle while the input is still tiny or not laid
    // out, since the button width may depend on the height.
    opt.rect = QRect(0, 0, std::max(width(), 80), std::max(height(), 16));
    opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    opt.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    opt.frame = true;
    const QRect hoch = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this);
    return std::max(14, hoch.width());
}

void EingabeRahmen::spinKnoepfeAnpassen()
{
    const int breite = spinKnopfBreite();
    m_hoch->setFixedWidth(breite);
    m_runter->setFixedWidth(breite);
    // The drop-down button follows the spin width but stays at least 16 wide: a style width of 15
    // gives 15 and 16, a width of 20 gives 20 for all three.
    m_klapp->setFixedWidth(std::max(16, breite));
}

void EingabeRahmen::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    spinKnoepfeAnpassen();
}

void EingabeRahmen::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange)
        spinKnoepfeAnpassen();
}

void EingabeRahmen::knoepfeZeigen()
{
    // Code 2 depends on m_fokus, which is why the event filter calls this method again after each
    // change of that flag.
    auto sichtbar = [this](int code) { return code == 1 || (code == 2 && m_fokus); };
    m_spinSpalte->setVisible(sichtbar(m_spin));
    // Taken out first so that the button is not in the layout twice. It then goes in front of the
    // line, or to the end behind the spin column.
    m_layout->removeWidget(m_klapp);
    if (m_klappSeite == 1)
        m_layout->insertWidget(0, m_klapp);
    else
        m_layout->addWidget(m_klapp);
    m_klapp->setVisible(sichtbar(m_klappCode));
}

bool EingabeRahmen::eventFilter(QObject* o, QEvent* e)
{
    if (o != m_zeile && o != m_memo)
        return QFrame::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        // Since a popup or a window switch leaves m_fokus set, the focus coming back from there
        // does not emit GotFocus a second time.
        if (!m_fokus) {
            m_fokus = true;
            knoepfeZeigen();
            fokusRein();
            emit GotFocus();
        }
        break;
    case QEvent::FocusOut: {
        const auto grund = static_cast<QFocusEvent*>(e)->reason();
        if (grund == Qt::PopupFocusReason || grund == Qt::ActiveWindowFocusReason)
            break; // a drop-down of our own or another window: the input keeps its state
        m_fokus = false;
        knoepfeZeigen();
        fokusRaus();
        emit LostFocus();
        break;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        // The hook of the derived class comes first: a key it takes reaches neither the spin step
        // nor the KeyPress signal nor the edit widget.
        if (tasteVorher(k))
            return true;
        // Up and Down step the value only in the single line; in a memo they have to move the
        // caret between lines.
        if (!m_readOnly && m_spin != 0 && !m_memo && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            spinSchritt(k->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        const QString t = k->text();
        int zeichen = 0;
        // Enter has no printable text and gets its code 13 here. Other keys without one printable
        // character, such as arrows or Ctrl combinations, keep 0 and raise no KeyPress.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            zeichen = 13;
        else if (t.size() == 1 && t[0].isPrint())
            zeichen = t[0].unicode();
        if (zeichen != 0) {
            const int vorher = zeichen;
            emit KeyPress(&zeichen);
            if (zeichen == 0)
                return true;
            if (zeichen != vorher && zeichen != 13) {
                // The handler put another character in place of the typed one. The substitute
                // event runs through this filter again, so KeyPress is emitted once more, now with
                // the new character, and a handler must leave that one unchanged for it to reach
                // the widget.
                QKeyEvent ersatz(QEvent::KeyPress, 0, k->modifiers(), QString(QChar(zeichen)));
                QApplication::sendEvent(o, &ersatz);
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(o, e);
}

// ---- TDBText ----

namespace {
class ZeichenValidator : public QValidator {
public:
    ZeichenValidator(const QString& format, QObject* parent)
        : QValidator(parent), m_format(format) {}
    State validate(QString& text, int&) const override
    {
        // One disallowed character makes the whole text Invalid, and the line then rejects the
        // edit. An empty text passes, so the input can be cleared.
        for (QChar c : text)
            if (!TDBText::ZeichenErlaubt(c, m_format))
                return Invalid;
        return Acceptable;
    }
    QString m_format;
};
} // namespace

TDBText::TDBText(QWidget* parent)
    : EingabeRahmen(parent)
{
    setAlignHorizontal(0);
    // Besides centring the text this sets the expanding size policy of the line, which the base
    // constructor leaves alone.
    setAlignVertical(2);
}

bool TDBText::ZeichenErlaubt(QChar c, const QString& format)
{
    if (format.isEmpty())
        return true;
    const ushort u = c.unicode();
    // The classes add up: one match is enough, so "A9" lets "B" and "7" through but not "b".
    // Characters of the format that name no class allow nothing.
    for (QChar f : format) {
        switch (f.unicode()) {
        case 'A': if (u >= 'A' && u <= 'Z') return true; break;
        case 'a': if (u >= 'a' && u <= 'z') return true; break;
        case '9': if (u >= '0' && u <= '9') return true; break;
        case '#': if ((u >= '0' && u <= '9') || QStringLiteral("+-$%\\,.").contains(c)) return true; break;
        // Printable ASCII that is neither letter nor digit, the space included.
        case '@': if (u >= 0x20 && u < 0x7F && !c.isLetterOrNumber()) return true; break;
        case 'B': if (u == '0' || u == '1') return true; break;
        case 'x':
        case 'X':
            if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')) return true;
            break;
        default: break;
        }
    }
    return false;
}

QString TDBText::Text() const { return m_memo ? m_memo->toPlainText() : m_zeile->text(); }

void TDBText::setText(const QString& text)
{
    if (m_memo)
        m_memo->setPlainText(text);
    else
        m_zeile->setText(text);
}

void TDBText::setReadOnly(bool an)
{
    EingabeRahmen::setReadOnly(an);
    if (m_memo)
        m_memo->setReadOnly(an);
}

void TDBText::setMaxLength(int laenge)
{
    if (laenge < 0)
        return;
    m_maxLength = laenge;
    // The line has no "unlimited" setting, so 0 becomes 32767, the default of QLineEdit. The memo
    // reads m_maxLength itself whenever its text changes.
    m_zeile->setMaxLength(laenge == 0 ? 32767 : laenge);
}

void TDBText::setFormat(const QString& format)
{
    m_format = format;
    // The line doesn't own its validator. As its child the old one would live on until the line is
    // destroyed, so it is deleted before a new one is set.
    delete m_zeile->validator();
    m_zeile->setValidator(format.isEmpty() ? nullptr : new ZeichenValidator(format, m_zeile));
}

void TDBText::setMultiLine(bool an)
{
    if (an == MultiLine())
        return;
    // Read before m_memo changes, because Text() and MultiLine() both go by that pointer.
    const QString text = Text();
    if (an) {
        m_memo = new QPlainTextEdit(this);
        m_memo->setFrameStyle(QFrame::NoFrame);
        m_memo->installEventFilter(this);
        m_memo->setPalette(m_zeile->palette());
        m_memo->setReadOnly(m_readOnly);
        // Connected before the text is taken over, so a text that is too long is cut at once. With
        // a limit of 5, "abcdefg" becomes "abcde"; the signal raised by that replacement finds 5
        // characters and stops there.
        connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
            if (m_maxLength > 0 && m_memo->toPlainText().size() > m_maxLength) {
                QTextCursor c = m_memo->textCursor();
                m_memo->setPlainText(m_memo->toPlainText().left(m_maxLength));
                c.setPosition(std::min<int>(m_maxLength, c.position()));
                m_memo->setTextCursor(c);
            }
        });
        m_layout->replaceWidget(m_zeile, m_memo);
        // The line is hidden, not deleted: the setters of the base class go on writing to it, and
        // it returns when the memo is switched off.
        m_zeile->hide();
        setFocusProxy(m_memo);
        m_memo->setPlainText(text);
        // Connected after the text was taken over, so that this isn't counted as an edit. Unlike
        // textEdited, textChanged also fires for text set by code, hence the focus test.
        connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
            if (m_memo->hasFocus())
                bearbeitetVomBenutzer();
        });
    } else {
        m_layout->replaceWidget(m_memo, m_zeile);
        // Deleted later, as the switch may come from one of the memo's own events. The pointer is
        // cleared right away so that Text() goes to the line again.
        m_memo->deleteLater();
        m_memo = nullptr;
        m_zeile->show();
        setFocusProxy(m_zeile);
        m_zeile->setText(text);
    }
}

bool TDBText::tasteVorher(QKeyEvent* e)
{
    if (!m_memo || m_readOnly)
        return false;
    // The memo checks typed characters against the input format itself.
    const QString t = e->text();
    // Only single printable characters are tested, so Enter, Backspace and shortcuts get through
    // to the memo.
    if (t.size() == 1 && t[0].isPrint() && !ZeichenErlaubt(t[0], m_format))
        return true;
    return false;
}

namespace {
// DAO types: 1 Yes/No, 2..7 numbers, 8 date.
bool zahlTyp(int typ) { return typ >= 2 && typ <= 7; }
}

QVariant TDBText::BindWert() const
{
    const QString text = Text();
    if (!zahlTyp(m_feldtyp) && m_feldtyp != 8)
        return text;
    if (text.trimmed().isEmpty())
        return QVariant::fromValue(nullptr);
    const QLocale gebiet;
    if (zahlTyp(m_feldtyp)) {
        bool ok = false;
        // The group separators go first: in a German locale "1.234,50" becomes "1234,50" and reads
        // as 1234.5.
        const double zahl = gebiet.toDouble(QString(text).remove(gebiet.groupSeparator()).trimmed(), &ok);
        if (ok)
            return zahl;
    } else {
        // The first pattern that fits the whole text wins: "26.12.2026 8:05" fails the date-only
        // pattern and matches the second one.
        for (const char* muster : {"d.M.yyyy", "d.M.yyyy H:mm", "d.M.yyyy H:mm:ss", "d.M.yy"}) {
            const QDateTime d = QDateTime::fromString(text.trimmed(), QLatin1String(muster));
            if (d.isValid())
                return d;
        }
    }
    // A text that reads as no number or date goes to the engine as typed, which refuses it.
    return text;
}

void TDBText::BindWertZeigen(const QVariant& wert)
{
    QString text;
    if (wert.isValid() && !wert.isNull() && wert.typeId() != QMetaType::Nullptr) {
        if (zahlTyp(m_feldtyp) && wert.canConvert<double>()) {
            QLocale gebiet;
            // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3 in the
            // notation of the locale. Without group separators the text is easier to edit.
            gebiet.setNumberOptions(QLocale::OmitGroupSeparator);
            text = gebiet.toString(wert.toDouble(), 'g', 15);
        }
        else if (m_feldtyp == 8 && wert.canConvert<QDateTime>()) {
            const QDateTime d = wert.toDateTime();
            // A time of midnight counts as a pure date. Both forms fit a pattern of BindWert, so a
            // shown value can be read back.
            text = d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd.MM.yyyy")) : d.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        } else
            text = wert.toString();
    }
    setText(text);
    // Cleared after setText, since changing the text of a focused memo sets the flag.
    setDataChanged(false);
}
