/*
 * Wraps either a single-line or a multi-line Qt editor, chosen once at construction, and the
 * methods branch on which of the two pointers is set. A memo works with bare line feeds inside;
 * setText notes which kind of break the value had, and text and selectedText put that kind back.
 * Positions and lengths count the editor's own characters, where a break is one character. The
 * length limit of a memo is kept in the input handler that beiEingabe connects, so it takes effect
 * only once that has been called.
 */
#include "Zelleditor.h"

#include "GridIntern.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace grid {

// The widget belongs to the grid as its Qt parent; this class does not delete it.
Zelleditor::Zelleditor(QWidget* grid, bool mehrzeilig) : m_mehrzeilig(mehrzeilig)
{
    if (!mehrzeilig) {
        m_zeile = new QLineEdit(grid);
        m_zeile->setFrame(false);
        return;
    }
    m_memo = new QPlainTextEdit(grid);
    // A thin frame: the editor grows over the rows below while the text takes more lines.
    m_memo->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_memo->setLineWidth(1);
    // Tab leaves the cell as it does in a line editor, instead of typing a tab character.
    m_memo->setTabChangesFocus(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->document()->setDocumentMargin(1);
}

QWidget* Zelleditor::widget() const { return m_memo ? static_cast<QWidget*>(m_memo) : m_zeile; }

bool Zelleditor::hasFocus() const { return widget()->hasFocus(); }

QString Zelleditor::text() const
{
    if (!m_memo)
        return m_zeile->text();
    QString t = m_memo->toPlainText();
    if (m_crlf)
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void Zelleditor::setText(const QString& text)
{
    if (!m_memo) {
        m_zeile->setText(text);
        return;
    }
    // "a\nb" gives false, while "a\r\nb" and a text without breaks give true, so the first break
    // typed into a one-line memo is returned as CR LF.
    m_crlf = text.contains(QLatin1Char('\r')) || !text.contains(QLatin1Char('\n'));
    // The memo has only textChanged, which also fires for changes made by code; without the
    // blocker, loading a value would count as user input.
    const QSignalBlocker still(m_memo);
    m_memo->setPlainText(zeilenumbrueche(text));
}

void Zelleditor::insert(const QString& text)
{
    if (!m_memo) {
        m_zeile->insert(text);
        return;
    }
    m_memo->textCursor().insertText(zeilenumbrueche(text));
    m_memo->ensureCursorVisible();
}

void Zelleditor::zeilenumbruchEinfuegen()
{
    if (m_memo)
        insert(QStringLiteral("\n"));
}

int Zelleditor::cursorPosition() const { return m_memo ? m_memo->textCursor().position() : m_zeile->cursorPosition(); }

void Zelleditor::setCursorPosition(int position)
{
    position = std::clamp(position, 0, laenge());
    if (!m_memo) {
        m_zeile->setCursorPosition(position);
        return;
    }
    QTextCursor c = m_memo->textCursor();
    c.setPosition(position);
    m_memo->setTextCursor(c);
}

QString Zelleditor::selectedText() const
{
    if (!m_memo)
        return m_zeile->selectedText();
    // QTextCursor separates paragraphs with U+2029 instead of a line feed, so the breaks must be
    // translated here separately from text().
    QString t = m_memo->textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    return t;
}

void Zelleditor::setSelection(int start, int laenge)
{
    if (!m_memo) {
        m_zeile->setSelection(start, laenge);
        return;
    }
    QTextCursor c = m_memo->textCursor();
    c.setPosition(std::clamp(start, 0, this->laenge()));
    // Both ends are clamped, because a memo cursor does not accept a position behind the text:
    // with 10 characters, start 8 and length 5 select 8 to 10.
    c.setPosition(std::clamp(start + laenge, 0, this->laenge()), QTextCursor::KeepAnchor);
    m_memo->setTextCursor(c);
}

void Zelleditor::selectAll()
{
    if (m_memo)
        m_memo->selectAll();
    else
        m_zeile->selectAll();
}

void Zelleditor::end()
{
    if (!m_memo) {
        m_zeile->end(false);
        return;
    }
    m_memo->moveCursor(QTextCursor::End);
}

int Zelleditor::laenge() const
{
    // characterCount includes the paragraph end that even an empty document has, hence the minus
    // one.
    return m_memo ? int(m_memo->document()->characterCount()) - 1 : int(m_zeile->text().size());
}

void Zelleditor::setMaxLength(int zeichen)
{
    // QPlainTextEdit has no maximum length of its own, so the value is kept for the handler in
    // beiEingabe.
    m_maxLength = zeichen;
    if (!m_memo)
        m_zeile->setMaxLength(zeichen);
}

void Zelleditor::setPasswort()
{
    if (m_zeile)
        m_zeile->setEchoMode(QLineEdit::Password);
}

bool Zelleditor::zeileInnerhalb(int richtung) const
{
    if (!m_memo)
        return false;
    // This is a copy of the cursor, so trying the move leaves the visible caret where it is. Up
    // and Down go by displayed lines, so a wrapped paragraph counts as several.
    QTextCursor c = m_memo->textCursor();
    return c.movePosition(richtung < 0 ? QTextCursor::Up : QTextCursor::Down);
}

int Zelleditor::hoeheFuer(int hoechstens) const
{
    const QFontMetrics fm(widget()->font());
    if (!m_memo)
        return fm.height();
    int zeilen = 0;
    // Wrapped lines count one by one; a block that has not been laid out yet counts as one line.
    for (QTextBlock b = m_memo->document()->begin(); b.isValid(); b = b.next())
        zeilen += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    // Eight lines with a limit of 5 give the height of 5; a limit of 0 or less still leaves one
    // line.
    zeilen = std::clamp(zeilen, 1, std::max(1, hoechstens));
    const int rand = 2 * m_memo->frameWidth() + 2 * int(m_memo->document()->documentMargin()) + 4;
    return zeilen * (fm.lineSpacing() + 1) + rand;
}

void Zelleditor::beiEingabe(std::function<void()> rueckruf)
{
    if (!m_memo) {
        QObject::connect(m_zeile, &QLineEdit::textEdited, m_zeile, [rueckruf](const QString&) { rueckruf(); });
        return;
    }
    // The handler uses this object as well as the widget, so the object must live as long as the
    // widget can still report changes.
    QObject::connect(m_memo, &QPlainTextEdit::textChanged, m_memo, [this, rueckruf] {
        // A memo field's size is kept as a line editor's maximum length is.
        if (m_maxLength > 0 && laenge() > m_maxLength) {
            // Removing the surplus changes the text again and would call this handler a second
            // time. The cut is made at the end, wherever the input went in: with a limit of 10 and
            // 13 characters, the last three go.
            const QSignalBlocker still(m_memo);
            QTextCursor c = m_memo->textCursor();
            c.setPosition(m_maxLength);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        rueckruf();
    });
}

void Zelleditor::beiAenderung(std::function<void(const QString&)> rueckruf)
{
    if (m_zeile)
        QObject::connect(m_zeile, &QLineEdit::textChanged, m_zeile, std::move(rueckruf));
    else
        QObject::connect(m_memo, &QPlainTextEdit::textChanged, m_memo, [this, rueckruf] { rueckruf(text()); });
}

} // namespace grid
