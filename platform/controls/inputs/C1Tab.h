#pragma once
// Tab strip (C1Tab): one tab per "|"-separated title of its caption, a container page per
// tab (SetParent hands over the page of the next tab), the current tab, the client height,
// colours and appearance.
#include "Element.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QTabBar;
class QStackedWidget;

class C1Tab : public QWidget {
    Q_OBJECT
public:
    explicit C1Tab(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    // "Adresse|Notizen|&Bild": one tab a title, "&" marks the mnemonic.
    void setCaption(const QString& caption);
    int NumTabs() const;
    // The page shown, counted from 0.
    int CurrTab() const;
    void setCurrTab(int tab);
    // Makes the container the page of the next tab that has none; false when every tab
    // has one.
    bool SetParent(QWidget* container);
    QWidget* Seite(int tab) const;
    // A tab that is not available cannot be chosen.
    bool TabEnabled(int tab) const;
    void setTabEnabled(int tab, bool an);
    // Height of the page area in twips.
    double ClientHeight() const;
    double ClientTop() const;

    quint32 BackColor() const { return OleFarbe(this, QPalette::Window); }
    void setBackColor(quint32 ole);
    quint32 BackTabColor() const { return m_hinten; }
    void setBackTabColor(quint32 ole);
    quint32 FrontTabColor() const { return m_vorn; }
    void setFrontTabColor(quint32 ole);
    quint32 ForeColor() const { return OleFarbe(this, QPalette::WindowText); }
    void setForeColor(quint32 ole);
    // 1 flat, 3 the raised look of the desktop style.
    int Appearance() const { return m_aussehen; }
    void setAppearance(int code);
    QTabBar* Reiter() const { return m_reiter; }

signals:
    // The current tab changed (old and new tab).
    void Switch(int alt, int neu);
    void DblClick();
    void GotFocus();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void seitenZeigen();
    void reiterFarben();
    QString m_caption;
    QTabBar* m_reiter;
    QStackedWidget* m_stapel;
    QWidget* m_leer;
    QList<QPointer<QWidget>> m_seiten;
    quint32 m_hinten = 0x8000000F, m_vorn = 0x8000000F;
    int m_aussehen = 3;
    int m_alt = 0;
};
