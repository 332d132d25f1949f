#pragma once
// Number input (TDBNumber): a value that can be empty, minimum and maximum with the
// out-of-range event, spin buttons, an edit format while focused and a display format
// otherwise, its own decimal and thousands characters.
#include "Eingabe.h"

#include "VbFormat.h"

class TDBNumber : public EingabeRahmen {
    Q_OBJECT
public:
    explicit TDBNumber(QWidget* parent = nullptr);

    // The value: a double, or Null when the input holds none.
    QVariant Value() const;
    void setValue(const QVariant& wert);
    bool ValueIsNull() const { return m_null; }
    // Whether the input may hold no value; when not, an emptied input holds 0.
    bool AllowNull() const { return m_allowNull; }
    void setAllowNull(bool an) { m_allowNull = an; }
    double MinValue() const { return m_min; }
    void setMinValue(double wert);
    double MaxValue() const { return m_max; }
    void setMaxValue(double wert);
    // Edit format (while focused) and display format (otherwise; empty: the edit format).
    QString Format() const { return m_format; }
    void setFormat(const QString& format);
    QString DisplayFormat() const { return m_anzeigeFormat; }
    void setDisplayFormat(const QString& format);
    // One character each; an empty thousands separator groups without a character.
    QString DecimalPoint() const { return m_dezimal; }
    void setDecimalPoint(const QString& zeichen);
    QString Separator() const { return m_tausender; }
    void setSeparator(const QString& zeichen);
    QString Currency() const { return m_waehrung; }
    void setCurrency(const QString& symbol);
    double Increment() const { return m_schritt; }
    void setIncrement(double schritt) { m_schritt = schritt; }

    // Takes what the user typed. False when it is refused: out of range (the event is raised
    // and the text stays for correcting) or not a number (the previous value is shown again).
    bool Uebernehmen();
    VbGebiet Gebiet() const;
    // The calculator drop-down: it starts from the value, and "=" (or Enter) takes its result
    // into the input as if typed (so a result out of range raises InvalidRange).
    void RechnerOeffnen();
    bool RechnerOffen() const;
    QWidget* Rechner() const { return m_rechner; }

    bool Abschliessen() override { return Uebernehmen() || !m_bearbeitet; }
    bool WertAlsEingabe(const QVariant& wert) override;
    QVariant BindWert() const override;
    void BindWertZeigen(const QVariant& wert) override;

    // The calculator's result, taken as typed text.
    void rechnerErgebnis(const QString& text);

signals:
    void ValueChanged();

protected:
    void spinSchritt(int richtung) override;
    void aufklappen() override { RechnerOeffnen(); }
    bool eventFilter(QObject* o, QEvent* e) override;
    void fokusRein() override;
    void fokusRaus() override;
    bool tasteVorher(QKeyEvent* e) override;

private:
    void anzeigen();
    // Whether a typed character can be part of a number in this input.
    bool zeichenErlaubt(QChar c) const;
    double m_wert = 0;
    bool m_null = true;
    bool m_allowNull = true;
    double m_min = -99999999999999.0;
    double m_max = 99999999999999.0;
    double m_schritt = 1;
    QString m_format;
    QString m_anzeigeFormat;
    QString m_dezimal;
    QString m_tausender;
    QString m_waehrung;
    bool m_bearbeitet = false;
    QWidget* m_rechner = nullptr;
    class RechnerFeld* m_rechnerFeld = nullptr;
};
