/*
 * Holds one date, possibly empty, and moves it between a text line, a calendar popup and a bound
 * field. m_bearbeitet marks typed text that has not been taken yet; Uebernehmen reads that text,
 * tests it against the limits and stores it in m_wert, and anzeigen writes m_wert back into the
 * line. Enter, loss of focus, a spin step and opening the calendar call Uebernehmen first, so
 * typed text is settled before the date is used or changed. setValue and a calendar choice store
 * the date directly and discard typed text.
 */
#include "TDBDate.h"

#include "Uhr.h"
#include "Wert.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TDBDate::TDBDate(QWidget* parent)
    : EingabeRahmen(parent)
{
    m_format = KurzesDatumsmuster();
    m_klappTasten[0] = QStringLiteral("{F4}");
    m_klappTasten[1] = QStringLiteral("%{DOWN}");
    m_leerTaste = QStringLiteral("^{DEL}");
    setAlignHorizontal(1);
    setAlignVertical(2);
    m_klappCode = 1;
    knoepfeZeigen();

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* l = new QVBoxLayout(m_popup);
    l->setContentsMargins(1, 1, 1, 1);
    m_kalender = new QCalendarWidget(m_popup);
    m_kalender->setGridVisible(true);
    l->addWidget(m_kalender);
    m_popup->installEventFilter(this);
    connect(m_kalender, &QCalendarWidget::activated, this, &TDBDate::kalenderGewaehlt);
    // One choice can raise both signals. The second call finds the date already stored, so
    // kalenderGewaehlt does not report the change twice.
    connect(m_kalender, &QCalendarWidget::clicked, this, &TDBDate::kalenderGewaehlt);
    connect(m_zeile, &QLineEdit::textEdited, this, [this] { m_bearbeitet = true; });
    anzeigen();
}

QVariant TDBDate::Value() const { return m_wert.isValid() ? QVariant(m_wert) : NullWert(); }

// Accepts a date, a date with time, a text or a number, and keeps no time of day. A text that
// cannot be read empties the date. The limits and AllowNull are not consulted here; they apply to
// what passes through Uebernehmen.
void TDBDate::setValue(const QVariant& wert)
{
    QDate d;
    if (wert.typeId() == QMetaType::QDate)
        d = wert.toDate();
    else if (wert.typeId() == QMetaType::QDateTime)
        d = wert.toDateTime().date();
    else if (wert.typeId() == QMetaType::QString && !wert.toString().trimmed().isEmpty())
        d = VbDatumLesen(wert.toString(), m_format, VbGebiet(), Heute()).value_or(QDate());
    else if (!IstNull(wert) && !IstEmpty(wert) && wert.canConvert<double>())
        d = OleZuDatum(wert.toDouble()).date();
    m_wert = d;
    m_bearbeitet = false;
    anzeigen();
    emit ValueChanged();
}

void TDBDate::setFormat(const QString& format)
{
    if (!format.trimmed().isEmpty())
        m_format = format;
    if (!m_bearbeitet)
        anzeigen();
}

void TDBDate::setDisplayFormat(const QString& format)
{
    m_anzeigeFormat = format;
    if (!m_bearbeitet)
        anzeigen();
}

QString TDBDate::DropDownKey(int nr) const { return nr >= 0 && nr < 3 ? m_klappTasten[nr] : QString(); }
void TDBDate::setDropDownKey(int nr, const QString& taste)
{
    if (nr >= 0 && nr < 3)
        m_klappTasten[nr] = taste;
}

void TDBDate::anzeigen()
{
    if (!m_wert.isValid()) {
        m_zeile->setText(QString());
        return;
    }
    // With the focus in the field the entry format wins even if a display format is set, because
    // Uebernehmen reads the text back with m_format.
    const QString muster = m_fokus || m_anzeigeFormat.isEmpty() ? m_format : m_anzeigeFormat;
    m_zeile->setText(VbDatumFormat(QDateTime(m_wert, QTime(0, 0)), muster, VbGebiet()));
}

// Returns false for a text that is unreadable or outside the limits. m_bearbeitet then stays set
// and m_wert keeps its earlier date, so the next call tests the text again.
bool TDBDate::Uebernehmen()
{
    if (!m_bearbeitet)
        return true;
    const QString text = m_zeile->text().trimmed();
    if (text.isEmpty()) {
        // An input that may not be empty shows its date again.
        if (m_allowNull)
            m_wert = QDate();
        else
            QApplication::beep();
        m_bearbeitet = false;
        anzeigen();
        emit ValueChanged();
        return true;
    }
    const auto d = VbDatumLesen(text, m_format, VbGebiet(), Heute());
    if (!d) {
        // The text stays as typed, so the user can correct it; the input counts as edited.
        unlesbarMelden(true);
        return false;
    }
    if ((m_min.isValid() && *d < m_min) || (m_max.isValid() && *d > m_max)) {
        if (!m_imEreignis) {
            // A handler that takes the focus away, for instance with a message box, can lead to
            // fokusRaus while the event is still running. The flag stops that path and keeps the
            // event from being raised inside its own handler.
            m_imEreignis = true;
            emit InvalidRange();
            m_imEreignis = false;
        }
        return false;
    }
    m_wert = *d;
    m_bearbeitet = false;
    anzeigen();
    emit ValueChanged();
    return true;
}

void TDBDate::KalenderOeffnen()
{
    if (m_readOnly || KalenderOffen())
        return;
    // Settling the typed text first lets the calendar start at the date just typed; a refused text
    // keeps it closed.
    if (m_bearbeitet && !Uebernehmen())
        return;
    m_kalender->setSelectedDate(m_wert.isValid() ? m_wert : Heute());
    if (m_min.isValid())
        m_kalender->setMinimumDate(m_min);
    if (m_max.isValid())
        m_kalender->setMaximumDate(m_max);
    m_popup->adjustSize();
    QPoint unten = mapToGlobal(QPoint(0, height()));
    m_popup->move(unten);
    m_popup->show();
    m_kalender->setFocus(Qt::PopupFocusReason);
}

bool TDBDate::KalenderOffen() const { return m_popup->isVisible(); }

void TDBDate::kalenderGewaehlt(const QDate& d)
{
    if (!d.isValid())
        return;
    const bool anders = d != m_wert;
    m_wert = d;
    m_bearbeitet = false;
    anzeigen();
    if (anders) {
        bearbeitetVomBenutzer();
        emit ValueChanged();
    }
    // Hiding comes last because it makes eventFilter emit CloseUp, whose handlers then see the new
    // date.
    kalenderSchliessen();
}

void TDBDate::kalenderSchliessen()
{
    if (m_popup->isVisible())
        m_popup->hide();
}

bool TDBDate::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_popup) {
        if (e->type() == QEvent::Hide) {
            // However the calendar closed (a choice, Escape, a click outside), the input has
            // the focus again and reports it.
            m_zeile->setFocus(Qt::PopupFocusReason);
            emit CloseUp();
        }
        return false;
    }
    return EingabeRahmen::eventFilter(o, e);
}

void TDBDate::spinSchritt(int richtung)
{
    if (m_bearbeitet && !Uebernehmen())
        return;
    // An empty date starts at today, whichever way the step goes. A step past a limit is dropped,
    // not clipped: with MaxDate 31.12.2024 and that date shown, one step up gives 01.01.2025 and
    // nothing changes.
    QDate d = m_wert.isValid() ? m_wert.addDays(richtung) : Heute();
    if ((m_min.isValid() && d < m_min) || (m_max.isValid() && d > m_max))
        return;
    m_wert = d;
    anzeigen();
    bearbeitetVomBenutzer();
    emit ValueChanged();
}

void TDBDate::fokusRein()
{
    if (!m_bearbeitet)
        anzeigen();
    m_zeile->selectAll();
}

void TDBDate::fokusRaus()
{
    // For unedited text Uebernehmen returns true without redrawing, so anzeigen is needed here to
    // change from the entry format to the display format.
    if (!m_imEreignis && Uebernehmen())
        anzeigen();
}

bool TDBDate::tasteVorher(QKeyEvent* e)
{
    const QKeyCombination taste = e->keyCombination();
    auto gleich = [&](const QString& text) {
        const QKeyCombination k = TasteAusText(text);
        const auto mods = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
        // An assignment that yields Key_unknown matches nothing. Besides the key, Ctrl, Shift and
        // Alt must agree; other modifiers, such as the keypad flag, are masked out.
        return k.key() != Qt::Key_unknown && k.key() == taste.key()
               && (k.keyboardModifiers() & mods) == (taste.keyboardModifiers() & mods);
    };
    for (const QString& t : m_klappTasten)
        if (gleich(t)) {
            KalenderOeffnen();
            return true;
        }
    if (!m_readOnly && gleich(m_leerTaste)) {
        if (m_allowNull && m_wert.isValid()) {
            m_wert = QDate();
            m_bearbeitet = false;
            anzeigen();
            bearbeitetVomBenutzer();
            emit ValueChanged();
        }
        return true;
    }
    // Enter takes the text; a refused one keeps the focus here (no second message on the way
    // out).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !Uebernehmen())
        return true;
    return false;
}

// Plays the value through the line as if it had been typed, so the limits, AllowNull and the
// events of Uebernehmen apply. setText does not raise textEdited, so m_bearbeitet is set by hand;
// without it Uebernehmen would return true and store nothing.
bool TDBDate::WertAlsEingabe(const QVariant& wert)
{
    if (m_readOnly)
        return false;
    QDate d;
    if (wert.typeId() == QMetaType::QDate)
        d = wert.toDate();
    else if (wert.canConvert<QDateTime>())
        d = wert.toDateTime().date();
    m_zeile->setText(d.isValid() ? VbDatumFormat(QDateTime(d, QTime(0, 0)), m_format, VbGebiet()) : QString());
    m_bearbeitet = true;
    bearbeitetVomBenutzer();
    return Uebernehmen();
}

QVariant TDBDate::BindWert() const { return Value(); }

void TDBDate::BindWertZeigen(const QVariant& wert)
{
    setValue(wert);
    // A value shown from the bound field is not a change by the user, so the mark is cleared once
    // setValue is done.
    setDataChanged(false);
}
