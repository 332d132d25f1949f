/*
 * Holds one number or Null and moves it between a text line, a popup calculator and a bound field.
 * Typed text only sets m_bearbeitet; Uebernehmen later reads it, tests it against the limits and
 * stores it in m_wert and m_null, from which anzeigen rebuilds the line. The calculator works on
 * its own text and hands its result back through rechnerErgebnis, which sends it down the same
 * path as typed text. Reading and writing share the characters returned by Gebiet, so what is
 * shown can be read again.
 */
#include "TDBNumber.h"

#include "Wert.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

// The calculator: a display and keys for digits, the decimal character and the four
// operations, worked from left to right as a pocket calculator does.
class RechnerFeld : public QFrame {
public:
    RechnerFeld(TDBNumber* eingabe, QWidget* parent)
        : QFrame(parent), m_eingabe(eingabe)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* g = new QGridLayout(this);
        g->setContentsMargins(3, 3, 3, 3);
        g->setSpacing(2);
        m_anzeige = new QLabel(this);
        m_anzeige->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_anzeige->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        m_anzeige->setMinimumWidth(120);
        g->addWidget(m_anzeige, 0, 0, 1, 4);
        const QString d = eingabe->Gebiet().dezimal;
        const QStringList tasten = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2", "3", "-", "0", d, "=", "+", "C"};
        for (int i = 0; i < tasten.size(); ++i) {
            auto* k = new QToolButton(this);
            k->setText(tasten[i]);
            // The keys take no focus, so after a click the keyboard still reaches keyPressEvent of
            // the calculator.
            k->setFocusPolicy(Qt::NoFocus);
            k->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            const QString t = tasten[i];
            connect(k, &QToolButton::clicked, this, [this, t] { zeichen(t); });
            // Row 0 belongs to the display, and the keys fill rows of four below it: "=" has index
            // 14 and lands in row 4, column 2, while "C" with index 16 starts row 5.
            g->addWidget(k, 1 + i / 4, i % 4);
        }
        setFocusPolicy(Qt::StrongFocus);
    }
    // Starts a new calculation with the field's value on display. Because m_neu is set, a digit
    // replaces that value, while an operator pressed first takes it as the left operand: with 12
    // shown, + 5 = gives 17.
    void beginnen(double wert, bool leer)
    {
        m_text = leer ? QString() : VbZahlFormat(wert, QStringLiteral("General Number"), m_eingabe->Gebiet());
        m_merk = 0;
        m_op = QChar();
        m_neu = true;
        zeigen();
    }
    void zeichen(const QString& t)
    {
        const QChar dez = m_eingabe->Gebiet().dezimal;
        if (t == QLatin1String("C")) {
            beginnen(0, true);
        } else if (t.size() == 1 && (t[0].isDigit() || t[0] == dez)) {
            if (m_neu) {
                m_text.clear();
                m_neu = false;
            }
            // A second decimal character in the same number is ignored.
            if (t[0] != dez || !m_text.contains(dez))
                m_text += t;
        } else if (t == QLatin1String("=")) {
            rechnen();
            m_op = QChar();
            m_eingabe->rechnerErgebnis(m_text);
            return;
        } else {
            // The pending operation is worked out before the new operator is remembered, which
            // gives the left-to-right order. For 7 + 3 * 2 =, the * key first makes 10 out of 7 +
            // 3, and = then gives 20, not 13.
            rechnen();
            m_op = t[0];
            m_neu = true;
        }
        zeigen();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString t = e->text();
        if (e->key() == Qt::Key_Escape)
            parentWidget()->hide();
        else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            zeichen(QStringLiteral("="));
        else if (e->key() == Qt::Key_Backspace)
            zeichen(QStringLiteral("C"));
        else if (t == QLatin1String(".") || t == QLatin1String(","))
            zeichen(QString(m_eingabe->Gebiet().dezimal));
        else if (t.size() == 1 && QStringLiteral("0123456789+-*/=").contains(t))
            zeichen(t);
        else
            QFrame::keyPressEvent(e);
    }

private:
    double zahl() const { return VbZahlLesen(m_text, m_eingabe->Gebiet()).value_or(0); }
    // Applies m_op to m_merk and the number on display, and leaves the result in both m_merk and
    // m_text. Without a pending operator the displayed number becomes the result.
    void rechnen()
    {
        const double b = zahl();
        double r = b;
        if (!m_op.isNull() && !m_neu) {
            switch (m_op.unicode()) {
            case '+': r = m_merk + b; break;
            case '-': r = m_merk - b; break;
            case '*': r = m_merk * b; break;
            // Division by zero keeps the left operand, so 8 / 0 = gives 8.
            case '/': r = b == 0 ? m_merk : m_merk / b; break;
            }
        } else if (!m_op.isNull()) {
            // No digit has followed the last operator, so there is no right operand yet. Keeping
            // m_merk means that 7 + * merely replaces the operator instead of adding 7 to itself.
            r = m_merk;
        }
        m_merk = r;
        m_text = VbZahlFormat(r, QStringLiteral("General Number"), m_eingabe->Gebiet());
    }
    // The "0" is for display alone; m_text stays empty.
    void zeigen() { m_anzeige->setText(m_text.isEmpty() ? QStringLiteral("0") : m_text); }
    TDBNumber* m_eingabe;
    QLabel* m_anzeige;
    QString m_text;
    double m_merk = 0;
    QChar m_op;
    bool m_neu = true;
};

TDBNumber::TDBNumber(QWidget* parent)
    : EingabeRahmen(parent)
{
    // The region's characters are the starting values; the setters can then change them for this
    // input alone.
    const VbGebiet g;
    m_dezimal = g.dezimal;
    m_tausender = g.tausender.isNull() ? QString() : QString(g.tausender);
    m_waehrung = g.waehrung;
    setAlignHorizontal(1);
    setAlignVertical(2);
    connect(m_zeile, &QLineEdit::textEdited, this, [this] { m_bearbeitet = true; });
    anzeigen();
}

// The two empty settings differ: without a decimal character the default of VbGebiet stays in
// force, while an empty separator means no thousands separator at all.
VbGebiet TDBNumber::Gebiet() const
{
    VbGebiet g;
    if (!m_dezimal.isEmpty())
        g.dezimal = m_dezimal[0];
    g.tausender = m_tausender.isEmpty() ? QChar() : m_tausender[0];
    g.waehrung = m_waehrung;
    return g;
}

QVariant TDBNumber::Value() const { return m_null ? NullWert() : QVariant(m_wert); }

// Null, Empty, blank text and anything that cannot be read as a number become Null, or 0 when
// AllowNull is off. MinValue and MaxValue are not tested here.
void TDBNumber::setValue(const QVariant& wert)
{
    bool ok = false;
    double z = 0;
    if (IstNull(wert) || IstEmpty(wert) || (wert.typeId() == QMetaType::QString && wert.toString().trimmed().isEmpty())) {
        ok = false;
    } else if (wert.typeId() == QMetaType::QString) {
        const auto l = VbZahlLesen(wert.toString(), Gebiet());
        ok = l.has_value();
        z = l.value_or(0);
    } else {
        z = wert.toDouble(&ok);
    }
    m_null = !ok;
    m_wert = ok ? z : 0;
    if (m_null && !m_allowNull) {
        m_null = false;
        m_wert = 0;
    }
    m_bearbeitet = false;
    anzeigen();
    emit ValueChanged();
}

void TDBNumber::setMinValue(double wert) { m_min = wert; }
void TDBNumber::setMaxValue(double wert) { m_max = wert; }
void TDBNumber::setFormat(const QString& format) { m_format = format; if (!m_bearbeitet) anzeigen(); }
void TDBNumber::setDisplayFormat(const QString& format) { m_anzeigeFormat = format; if (!m_bearbeitet) anzeigen(); }
void TDBNumber::setDecimalPoint(const QString& zeichen) { m_dezimal = zeichen.left(1); if (!m_bearbeitet) anzeigen(); }
void TDBNumber::setSeparator(const QString& zeichen) { m_tausender = zeichen.left(1); if (!m_bearbeitet) anzeigen(); }
void TDBNumber::setCurrency(const QString& symbol) { m_waehrung = symbol; if (!m_bearbeitet) anzeigen(); }

void TDBNumber::anzeigen()
{
    if (m_null) {
        m_zeile->setText(QString());
        return;
    }
    QString muster = m_fokus || m_anzeigeFormat.isEmpty() ? m_format : m_anzeigeFormat;
    // An empty entry format is replaced while the field has the focus, so the number is edited in
    // a plain notation even when the display format is, say, a currency.
    if (m_fokus && muster.isEmpty())
        muster = QStringLiteral("General Number");
    m_zeile->setText(VbZahlFormat(m_wert, muster, Gebiet()));
}

// Returns false when the text is no number or lies outside the limits; the text, m_bearbeitet and
// the old value then stay, and a later call tries again. The limits themselves are allowed values.
// An emptied line gives Null, or 0 when AllowNull is off, and skips the range test.
bool TDBNumber::Uebernehmen()
{
    if (!m_bearbeitet)
        return true;
    const QString text = m_zeile->text().trimmed();
    if (text.isEmpty()) {
        m_null = m_allowNull;
        m_wert = 0;
        m_bearbeitet = false;
        anzeigen();
        emit ValueChanged();
        return true;
    }
    std::optional<double> z = VbZahlLesen(text, Gebiet(), m_format);
    // The line may still hold text in the display format, so a text that does not fit the entry
    // format gets a second reading with that pattern.
    if (!z)
        z = VbZahlLesen(text, Gebiet(), m_anzeigeFormat);
    if (!z) {
        // Not a number: the text stays as typed for correcting.
        unlesbarMelden(false);
        return false;
    }
    if (*z < m_min || *z > m_max) {
        if (!m_imEreignis) {
            // While a handler runs, the flag prevents a second InvalidRange and makes fokusRaus
            // leave the text alone if the handler moves the focus.
            m_imEreignis = true;
            emit InvalidRange();
            m_imEreignis = false;
        }
        return false;
    }
    m_wert = *z;
    m_null = false;
    m_bearbeitet = false;
    anzeigen();
    emit ValueChanged();
    return true;
}

void TDBNumber::spinSchritt(int richtung)
{
    if (m_bearbeitet && !Uebernehmen())
        return;
    // From Null the step itself is not applied; the value starts at 0 or at the limit nearest to
    // it, so limits of 5 and 10 give 5. Otherwise the result is clipped: 9 plus a step of 2 with a
    // maximum of 10 gives 10.
    double z = m_null ? std::max(m_min, std::min(0.0, m_max)) : m_wert + richtung * m_schritt;
    z = std::min(m_max, std::max(m_min, z));
    m_wert = z;
    m_null = false;
    anzeigen();
    bearbeitetVomBenutzer();
    emit ValueChanged();
}

void TDBNumber::fokusRein()
{
    if (!m_bearbeitet)
        anzeigen();
    m_zeile->selectAll();
}

void TDBNumber::fokusRaus()
{
    // Unedited text passes Uebernehmen without a redraw, so anzeigen changes the line to the
    // display format here.
    if (!m_imEreignis && Uebernehmen())
        anzeigen();
}

// Returning true means the key is used up here, false lets it go on to the text line.
bool TDBNumber::tasteVorher(QKeyEvent* e)
{
    if (m_readOnly)
        return false;
    // Enter takes the text and the window decides what comes next; a refused text keeps the
    // focus here, so the user is not told twice (once more on leaving).
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return !Uebernehmen();
    if (m_klappCode != 0 && (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)))) {
        RechnerOeffnen();
        return true;
    }
    const QString t = e->text();
    // Keys without a single printable character, such as arrows and control combinations, are not
    // filtered.
    if (t.size() != 1 || !t[0].isPrint())
        return false;
    // The decimal key of the number pad types the input's decimal character.
    if ((e->modifiers() & Qt::KeypadModifier) && (t == QLatin1String(".") || t == QLatin1String(","))) {
        m_zeile->insert(m_dezimal);
        m_bearbeitet = true;
        bearbeitetVomBenutzer();
        return true;
    }
    if (!zeichenErlaubt(t[0])) {
        QApplication::beep();
        return true;
    }
    return false;
}

// Judges a single character, not the text as a whole; whether the characters form a number is
// decided later by Uebernehmen.
bool TDBNumber::zeichenErlaubt(QChar c) const
{
    if (c.isDigit() || c == u'+' || c == u'-' || c == u'(' || c == u')' || c == u' ')
        return true;
    if (m_dezimal.contains(c) || m_tausender.contains(c))
        return true;
    // The pattern's own text, as it shows it ("12,5 Pt", "1.234,50 €", "12,5%", "1,23E+03"):
    // what the pattern writes may be typed back, the letters of a format's name are not.
    const VbGebiet g = Gebiet();
    for (const QString& muster : {m_format, m_anzeigeFormat}) {
        if (muster.isEmpty())
            continue;
        // The samples cover a negative number, zero, a large number with decimals and a fraction,
        // so text that a pattern writes just for one of these cases, or separators that need a
        // large number, are found too.
        for (double probe : {-1234.5, 0.0, 1234567.891, 0.25})
            if (VbZahlFormat(probe, muster, g).contains(c))
                return true;
    }
    return false;
}

void TDBNumber::RechnerOeffnen()
{
    if (m_readOnly || RechnerOffen())
        return;
    // Typed text must be accepted first, because the calculator starts from m_wert and not from
    // the line.
    if (m_bearbeitet && !Uebernehmen())
        return;
    // The popup is built on first use and then kept, which is why RechnerOffen has to allow for a
    // null pointer.
    if (!m_rechner) {
        m_rechner = new QFrame(this, Qt::Popup);
        auto* l = new QVBoxLayout(m_rechner);
        l->setContentsMargins(0, 0, 0, 0);
        m_rechnerFeld = new RechnerFeld(this, m_rechner);
        l->addWidget(m_rechnerFeld);
        m_rechner->installEventFilter(this);
    }
    m_rechnerFeld->beginnen(m_wert, m_null);
    m_rechner->adjustSize();
    // The width set by adjustSize is needed for right alignment: an input 100 wide and a popup 140
    // wide give x = -40, so their right edges meet.
    m_rechner->move(mapToGlobal(QPoint(m_klappSeite == 1 ? 0 : width() - m_rechner->width(), height())));
    m_rechner->show();
    m_rechnerFeld->setFocus(Qt::PopupFocusReason);
}

bool TDBNumber::RechnerOffen() const { return m_rechner && m_rechner->isVisible(); }

void TDBNumber::rechnerErgebnis(const QString& text)
{
    // Hiding runs eventFilter at once, so the focus is back in the line and CloseUp is emitted
    // before the result is stored.
    m_rechner->hide();
    m_zeile->setText(text);
    // setText does not raise textEdited, and without this flag Uebernehmen would ignore the
    // result. The limits apply to it as to typed text, so a refused result stays in the line for
    // correcting.
    m_bearbeitet = true;
    bearbeitetVomBenutzer();
    Uebernehmen();
}

bool TDBNumber::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_rechner) {
        if (e->type() == QEvent::Hide) {
            m_zeile->setFocus(Qt::PopupFocusReason);
            emit CloseUp();
        }
        return false;
    }
    return EingabeRahmen::eventFilter(o, e);
}

// Enters the value as if typed, with the range test and events of Uebernehmen. Null or a value
// that does not convert empties the line, which becomes 0 when AllowNull is off.
bool TDBNumber::WertAlsEingabe(const QVariant& wert)
{
    if (m_readOnly)
        return false;
    bool ok = false;
    const double z = wert.toDouble(&ok);
    const QString muster = m_format.isEmpty() ? QStringLiteral("General Number") : m_format;
    m_zeile->setText(IstNull(wert) || !ok ? QString() : VbZahlFormat(z, muster, Gebiet()));
    m_bearbeitet = true;
    bearbeitetVomBenutzer();
    return Uebernehmen();
}

QVariant TDBNumber::BindWert() const { return Value(); }

void TDBNumber::BindWertZeigen(const QVariant& wert)
{
    const bool vorher = m_allowNull;
    m_allowNull = true; // a Null field shows as empty whatever the input allows
    setValue(wert);
    // The input's own setting must come back after setValue, or later emptying by the user would
    // give Null where 0 is required.
    m_allowNull = vorher;
    setDataChanged(false);
}
