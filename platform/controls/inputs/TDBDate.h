#pragma once
// Date input (TDBDate): a date that can be empty, entry and display formats, earliest and
// latest date with the out-of-range event, a calendar drop-down opened by its keys (F4 and
// Alt+Down, or the keys set, F7 and Ctrl+F7 in this program), and a key that empties it.
#include "Eingabe.h"

#include "VbFormat.h"

#include <QDate>

class QCalendarWidget;
class QFrame;

class TDBDate : public EingabeRahmen {
    Q_OBJECT
public:
    explicit TDBDate(QWidget* parent = nullptr);

    // The date, or Null.
    QVariant Value() const;
    void setValue(const QVariant& wert);
    bool ValueIsNull() const { return !m_wert.isValid(); }
    bool AllowNull() const { return m_allowNull; }
    void setAllowNull(bool an) { m_allowNull = an; }
    QDate MinDate() const { return m_min; }
    void setMinDate(const QDate& d) { m_min = d; }
    QDate MaxDate() const { return m_max; }
    void setMaxDate(const QDate& d) { m_max = d; }
    // Entry format (VB date pattern, "dd.mm.yyyy"); display format (empty: the entry format).
    QString Format() const { return m_format; }
    void setFormat(const QString& format);
    QString DisplayFormat() const { return m_anzeigeFormat; }
    void setDisplayFormat(const QString& format);
    // The three key assignments of the calendar drop-down ("{F7}", "^{F7}", ""); any of them
    // opens it.
    QString DropDownKey(int nr) const;
    void setDropDownKey(int nr, const QString& taste);
    // The key that empties the date ("^{DEL}"); empty: no key does.
    QString ClearKey() const { return m_leerTaste; }
    void setClearKey(const QString& taste) { m_leerTaste = taste; }

    bool Uebernehmen();
    void KalenderOeffnen();
    bool KalenderOffen() const;
    QCalendarWidget* Kalender() const { return m_kalender; }

    bool Abschliessen() override { return Uebernehmen() || !m_bearbeitet; }
    bool WertAlsEingabe(const QVariant& wert) override;
    QVariant BindWert() const override;
    void BindWertZeigen(const QVariant& wert) override;

signals:
    void ValueChanged();

protected:
    void spinSchritt(int richtung) override;
    void aufklappen() override { KalenderOeffnen(); }
    void fokusRein() override;
    void fokusRaus() override;
    bool tasteVorher(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void anzeigen();
    void kalenderGewaehlt(const QDate& d);
    void kalenderSchliessen();
    QDate m_wert;
    bool m_allowNull = true;
    QDate m_min, m_max;
    QString m_format;
    QString m_anzeigeFormat;
    QString m_klappTasten[3];
    QString m_leerTaste;
    bool m_bearbeitet = false;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_kalender = nullptr;
};
