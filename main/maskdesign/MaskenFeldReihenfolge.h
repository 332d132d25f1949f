#pragma once
// The element order dialog ("Feld-Reihenfolge ändern"): one line a mask element, each carrying
// the element's slot number; "Oben" and "Unten" exchange neighbouring lines with their numbers.
// The order of the lines after OK is the new order of the elements (the tab order).
#include <QDialog>

class QListWidget;
class QPushButton;

class MaskenFeldReihenfolge : public QDialog {
    Q_OBJECT
public:
    explicit MaskenFeldReihenfolge(QWidget* parent = nullptr);
    ~MaskenFeldReihenfolge() override;

    bool OKStatus() const { return m_ok; }
    QListWidget* List1() const { return m_liste; }
    void Zeile(const QString& text, int nummer);
    // The slot numbers in the order of the lines.
    QList<int> Reihenfolge() const;
    // 0 Abbruch, 1 OK, 2 Oben, 3 Unten.
    void Command1_Click(int index);
    QPushButton* Command1(int index) const { return m_knopf[index]; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void tauschen(int a, int b);
    QListWidget* m_liste;
    QPushButton* m_knopf[4];
    bool m_ok = false;
};
