#pragma once
// The frame shared by the text, number and date inputs: one edit line (or, for a memo, a
// text box of several lines), spin buttons and a drop-down button, alignment, colours,
// read-only state and the events of the inputs.
#include "Element.h"

#include <QFrame>
#include <QKeyCombination>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QHBoxLayout;

// A key in the brace notation of key assignments: "{F7}", "^{F7}" (Ctrl), "+{F2}" (Shift),
// "%{DOWN}" (Alt), "^{DEL}", or a single character. An empty or unknown text gives no key.
QKeyCombination TasteAusText(const QString& text);

// Before a dialog takes its values: every input of the window takes what was typed into it.
// False when one refuses it (it has said so and has the focus), so the dialog stays open.
bool EingabenAbschliessen(QWidget* fenster);

class EingabeRahmen : public QFrame, public GebundenesElement {
    Q_OBJECT
public:
    explicit EingabeRahmen(QWidget* parent = nullptr);

    virtual QString Text() const;
    virtual void setText(const QString& text);
    bool ReadOnly() const { return m_readOnly; }
    virtual void setReadOnly(bool an);
    // 0 left, 1 right, 2 centred; 0 top, 1 bottom, 2 centred.
    int AlignHorizontal() const { return m_alignH; }
    void setAlignHorizontal(int code);
    int AlignVertical() const { return m_alignV; }
    void setAlignVertical(int code);
    quint32 BackColor() const;
    void setBackColor(quint32 oleFarbe);
    quint32 ForeColor() const;
    void setForeColor(quint32 oleFarbe);
    // Spin buttons: 0 never, 1 always, 2 only while focused.
    int Spin() const { return m_spin; }
    void setSpin(int code);
    // Drop-down button (calculator, calendar): 0 never, 1 always, 2 only while focused.
    int DropDownButton() const { return m_klappCode; }
    void setDropDownButton(int code);
    // Side of the drop-down button: 0 right, 1 left.
    int DropDownSide() const { return m_klappSeite; }
    void setDropDownSide(int seite);

    QLineEdit* Zeile() const { return m_zeile; }
    QWidget* BindWidget() override { return this; }
    // Takes a value as if the user had typed it (a choice from a value list): shown in the
    // input's edit notation, marked changed, and checked as typed text is. False when refused.
    virtual bool WertAlsEingabe(const QVariant& wert);

signals:
    // A character was typed (13 for Enter); setting it to 0 swallows it.
    void KeyPress(int* zeichen);
    void Change();
    void GotFocus();
    void LostFocus();
    void CloseUp();
    // The value typed lies outside the minimum and maximum; it was not taken.
    void InvalidRange();

protected:
    virtual void spinSchritt(int richtung) {}
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    virtual void aufklappen() {}
    virtual void fokusRein() {}
    virtual void fokusRaus() {}
    // Keys before the line sees them; true when taken.
    virtual bool tasteVorher(QKeyEvent* e) { return false; }
    bool eventFilter(QObject* o, QEvent* e) override;
    void knoepfeZeigen();
    void bearbeitetVomBenutzer();
    QWidget* eingabeWidget() const;
    // A typed text that reads as no date or number: says so, naming the element and the text,
    // and gives the input the focus back; the text stays for correcting.
    void unlesbarMelden(bool datum);

    QLineEdit* m_zeile = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QToolButton* m_hoch = nullptr;
    QToolButton* m_runter = nullptr;
    QToolButton* m_klapp = nullptr;
    QWidget* m_spinSpalte = nullptr;
    int spinKnopfBreite() const;
    void spinKnoepfeAnpassen();
    QHBoxLayout* m_layout = nullptr;
    bool m_fokus = false;
    bool m_readOnly = false;
    bool m_imEreignis = false;
    int m_alignH = 0, m_alignV = 2, m_spin = 0, m_klappCode = 0, m_klappSeite = 0;
};

// Text and memo input (TDBText): maximum length, input format of allowed character classes,
// several lines for a memo (Enter starts a new line there).
class TDBText : public EingabeRahmen {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);
    QString Text() const override;
    void setText(const QString& text) override;
    void setReadOnly(bool an) override;
    // 0: no limit.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int laenge);
    // Character classes that may be typed, mixed: A upper-case A-Z, a lower-case a-z (no
    // umlauts), 9 digits, # digits and + - $ % \ , ., @ symbols, B 0 and 1, x hexadecimal
    // digits. Empty: every character.
    QString Format() const { return m_format; }
    void setFormat(const QString& format);
    bool MultiLine() const { return m_memo != nullptr; }
    void setMultiLine(bool an);
    static bool ZeichenErlaubt(QChar c, const QString& format);
    // The DAO type of the bound field. A number or date field shows its value in the user's
    // notation (1,49; 26.12.2026) and takes the typed text back in it; an emptied input then
    // writes Null. 0 (the default) and text fields take the text as it stands.
    int Feldtyp() const { return m_feldtyp; }
    void setFeldtyp(int typ) { m_feldtyp = typ; }

    QVariant BindWert() const override;
    void BindWertZeigen(const QVariant& wert) override;

protected:
    bool tasteVorher(QKeyEvent* e) override;

private:
    int m_maxLength = 0;
    QString m_format;
    int m_feldtyp = 0;
};
