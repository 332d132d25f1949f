#pragma once
// The print preview: shows the pages of a print document as they are laid out (the first page
// shows while later ones are still being laid out), leafs and zooms through them, prints them
// through the print dialog with progress and "Abbruch", saves them as PDF and changes the page
// set-up, which lays the document out anew.
//
// The owner gives two steps: `vorbereiten` sets up a fresh document (its stored page set-up,
// header and footer heights, document name), `ausgeben` builds it (StartDoc ... EndDoc). A page
// set-up chosen in the preview goes between the two when the document is built again.
//
// While an answer script runs (Meldungen.h), the print dialog is the box "Drucken" (answered with
// a file name: the pages are printed as PDF into it; false: cancelled) and the file dialog of
// "Speichern unter" the box "Speichern unter" (answered with the path, empty: cancelled).
#include "PrintDocument.h"
#include "Seitenaufbau.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QPageLayout;
class QPagedPaintDevice;
class QSpinBox;
class QTimer;
class QToolBar;
class Seitenansicht;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    enum Zoomart { GanzeSeite = 0, Seitenbreite = 1, ZweiSeiten = 2, Miniaturen = 3, Prozent = 4 };

    explicit PreviewWindow(QWidget* parent = nullptr);
    ~PreviewWindow() override;

    void setAufbau(std::function<void(PrintDocument&)> vorbereiten, std::function<void(PrintDocument&)> ausgeben);
    // Builds the document (again) and shows its first page.
    void Aufbauen();
    PrintDocument* Dokument() const { return m_dokument.get(); }

    // Pages from 1.
    int CurrentPage() const { return m_seite; }
    void setCurrentPage(int seite);
    int PageCount() const;
    Zoomart ZoomMode() const { return m_zoomart; }
    void setZoomMode(Zoomart art);
    // Percent of the page's real size on the screen.
    double Zoom() const;
    void setZoom(double prozent);
    // The page indicator, with %1 the page and %2 the number of pages ("Seite %1 von %2").
    void setSeitenanzeige(const QString& muster);
    QString Seitenanzeige() const;
    // The folder of the program's icons ("Drucken16.ico" and the like); empty: standard icons.
    void setSymbolOrdner(const QString& ordner);
    // Where "Speichern unter" starts (empty: the home folder).
    void setSpeicherOrdner(const QString& ordner) { m_speicherOrdner = ordner; }

    // The commands; each false when cancelled or failed.
    bool Drucken();
    bool AlsPdfSpeichern();
    bool SeiteEinrichten();
    // Stops laying out further pages ("Seitenumbruch stoppen").
    void SeitenumbruchStoppen();

    QAction* Aktion(const QString& name) const;
    QMenuBar* Menue() const { return m_menue; }
    QWidget* Ansicht() const;

signals:
    // "Schließen" or "Ende" was chosen; the owner closes its window.
    void SchliessenGewaehlt();
    void SeiteGewechselt(int seite);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QAction* aktion(const QString& name, const QString& text, const QString& tipp, const QString& symbol);
    void weiterSetzen();
    void anzeigeAktualisieren();
    bool ausgeben(QPagedPaintDevice& geraet, double dpi, int von, int bis, const QString& ziel);
    bool pdfSchreiben(const QString& pfad, const QPageLayout& seite, int von, int bis);

    std::function<void(PrintDocument&)> m_vorbereiten, m_ausgeben;
    std::shared_ptr<PrintDocument> m_dokument;
    std::optional<Seitenaufbau> m_gewaehlt;
    int m_seite = 1;
    bool m_abgebrochen = false;
    Zoomart m_zoomart = GanzeSeite;
    double m_prozent = 100;
    QString m_anzeige = QStringLiteral("Seite %1 von %2");
    QString m_symbole;
    QString m_speicherOrdner;
    QMenuBar* m_menue = nullptr;
    QToolBar* m_leiste = nullptr;
    Seitenansicht* m_ansicht = nullptr;
    QSpinBox* m_seitenfeld = nullptr;
    QLabel* m_seitenLabel = nullptr;
    QComboBox* m_zoomwahl = nullptr;
    QTimer* m_setzen = nullptr;
    QList<QAction*> m_aktionen;
    friend class Seitenansicht;
};
