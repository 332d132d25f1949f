#include "TDBNumber.h"

#include "Wert.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

TDBNumber::TDBNumber(QWidget* parent)
    : EingabeRahmen(parent)
{
    const VbGebiet g;
    m_dezimal = g.dezimal;
    m_tausender = g.tausender.isNull() ? QString() : QString(g.tausender);
    m_waehrung = g.waehrung;
    setAlignHorizontal(1);
    setAlignVertical(2);
    connect(m_zeile, &QLineEdit::textEdited, this, [this] { m_bearbeitet = true; });
    anzeigen();
}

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
    if (m_fokus && muster.isEmpty())
        muster = QStringLiteral("General Number");
    m_zeile->setText(VbZahlFormat(m_wert, muster, Gebiet()));
}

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
    if (!z)
        z = VbZahlLesen(text, Gebiet(), m_anzeigeFormat);
    if (!z) {
        // Not a number: the previous value stands again.
        QApplication::beep();
        m_bearbeitet = false;
        anzeigen();
        return false;
    }
    if (*z < m_min || *z > m_max) {
        if (!m_imEreignis) {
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
    if (!m_imEreignis && Uebernehmen())
        anzeigen();
}

bool TDBNumber::tasteVorher(QKeyEvent* e)
{
    if (m_readOnly)
        return false;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Uebernehmen();
        return false; // the window decides what Enter does next
    }
    const QString t = e->text();
    if (t.size() != 1 || !t[0].isPrint())
        return false;
    // The decimal key of the number pad types the input's decimal character.
    if ((e->modifiers() & Qt::KeypadModifier) && (t == QLatin1String(".") || t == QLatin1String(","))) {
        m_zeile->insert(m_dezimal);
        m_bearbeitet = true;
        bearbeitetVomBenutzer();
        return true;
    }
    if (t[0].isLetter() && !m_format.contains(t[0]) && !m_anzeigeFormat.contains(t[0])) {
        QApplication::beep();
        return true;
    }
    return false;
}

QVariant TDBNumber::BindWert() const { return Value(); }

void TDBNumber::BindWertZeigen(const QVariant& wert)
{
    const bool vorher = m_allowNull;
    m_allowNull = true; // a Null field shows as empty whatever the input allows
    setValue(wert);
    m_allowNull = vorher;
    setDataChanged(false);
}
