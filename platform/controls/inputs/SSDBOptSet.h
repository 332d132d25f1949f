#pragma once
// Option set (SSDBOptSet): a list of option buttons, each with a caption and a data value;
// the chosen button and its value.
#include "Element.h"

#include <QFrame>
#include <QList>

class QRadioButton;
class QButtonGroup;
class QVBoxLayout;

class SSDBOptSet : public QFrame, public GebundenesElement {
    Q_OBJECT
public:
    explicit SSDBOptSet(QWidget* parent = nullptr);

    int ButtonsCount() const { return int(m_knoepfe.size()); }
    void setButtonsCount(int anzahl);
    void ButtonsClear() { setButtonsCount(0); }
    QString ButtonCaption(int i) const;
    void setButtonCaption(int i, const QString& caption);
    QString ButtonValue(int i) const { return m_werte.value(i); }
    void setButtonValue(int i, const QString& wert);
    QRadioButton* Button(int i) const { return m_knoepfe.value(i); }

    // The chosen button, -1 for none.
    int IndexSelected() const;
    void setIndexSelected(int i);
    // The data value of the chosen button; Null when none is chosen. Setting a value chooses
    // the first button with that data value, or none.
    QVariant Value() const;
    void setValue(const QVariant& wert);
    // Side of the captions: 0 right of the buttons, 1 left of them.
    int Alignment() const { return m_seite; }
    void setAlignment(int seite);
    quint32 BackColor() const { return OleFarbe(this, QPalette::Window); }
    void setBackColor(quint32 ole);
    quint32 ForeColor() const { return OleFarbe(this, QPalette::WindowText); }
    void setForeColor(quint32 ole);

    QVariant BindWert() const override;
    void BindWertZeigen(const QVariant& wert) override;
    QWidget* BindWidget() override { return this; }

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QList<QRadioButton*> m_knoepfe;
    QStringList m_werte;
    QButtonGroup* m_gruppe;
    QVBoxLayout* m_layout;
    int m_seite = 0;
    bool m_fokus = false;
};
