#pragma once
// The picture window: one picture of a mask's picture element in a window of its own, with a
// status line below it. Esc closes it; it opens again where it was closed.
#include <QDialog>
#include <QPixmap>

class QLabel;

class GrfAnz : public QDialog {
    Q_OBJECT
public:
    explicit GrfAnz(QWidget* parent = nullptr);

    // Display modes of the picture panel: 0 as it is (centred), 1 stretched to the panel,
    // 2 scaled to fit with its proportions kept.
    void BildSetzen(const QPixmap& bild, int modus);
    void StatusSetzen(const QString& text);
    QLabel* Statuszeile() const { return m_status; }
    QLabel* Bildflaeche() const { return m_bild; }

    // Closing (Esc included) saves position and size.
    void done(int ergebnis) override;

protected:
    void resizeEvent(QResizeEvent* ereignis) override;

private:
    void bildZeigen();

    QLabel* m_bild = nullptr;
    QLabel* m_status = nullptr;
    QPixmap m_original;
    int m_modus = 0;
};
