#pragma once
// The editor of a grid cell being edited: one line for most cells, several lines for a memo cell.
// The grid talks to both kinds through this one face; which widget stands behind it is told
// only here.
#include <QString>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace grid {

class Zelleditor {
public:
    // A new editor widget as a child of the grid. A memo editor takes line breaks.
    Zelleditor(QWidget* grid, bool mehrzeilig);
    Zelleditor(const Zelleditor&) = delete;
    Zelleditor& operator=(const Zelleditor&) = delete;

    QWidget* widget() const;
    bool mehrzeilig() const { return m_mehrzeilig; }
    bool hasFocus() const;

    // The text with its line breaks as the cell's value had them: CR LF, unless the value held
    // only bare LF breaks (a memo written by another program keeps its kind).
    QString text() const;
    void setText(const QString& text);
    // Replaces the selection by `text` (line breaks of any kind become the editor's).
    void insert(const QString& text);
    void zeilenumbruchEinfuegen();
    int cursorPosition() const;
    void setCursorPosition(int position);
    QString selectedText() const;
    void setSelection(int start, int laenge);
    void selectAll();
    void end();
    int laenge() const;
    void setMaxLength(int zeichen);
    void setPasswort();
    // Whether the caret can move one line up (richtung -1) or down (+1) inside the text.
    bool zeileInnerhalb(int richtung) const;
    // The height that shows the text's lines whole, at most `hoechstens` of them (more scroll).
    int hoeheFuer(int hoechstens) const;
    // Called on every change the user makes (not on setText).
    void beiEingabe(std::function<void()> rueckruf);
    // Called on every change of the text, also by setText (a line editor's, as the filter bar needs).
    void beiAenderung(std::function<void(const QString&)> rueckruf);

private:
    bool m_mehrzeilig;
    bool m_crlf = true;
    int m_maxLength = 0;
    QLineEdit* m_zeile = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace grid
