#pragma once
// The table-view designer: a view's record source, window and toolbar settings, colours,
// columns and report picture fields on four tabs, written as a table-view file (.TSK).
#include "Strukturdatei.h"

#include <QWidget>
#include <QRect>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDBGrid;
class XArrayDB;

class TabellenGenerator : public QWidget {
    Q_OBJECT
public:
    explicit TabellenGenerator(QWidget* parent = nullptr);
    ~TabellenGenerator() override;

    // Hands over the view before Form_Load: an empty text is a new view of the table (kept
    // only when not empty); the file is the one it came from.
    void DefTextTSK(const QString& tabelle, const QString& definitionstext, const QString& dateiname);
    void Form_Load();
    // Writes the view; true when the file was written.
    bool StrukturdateiSchreiben();
    void Command1_Click(int index);

    bool Geaendert() const { return m_geaendert; }
    QString GeschriebeneDatei() const { return m_geschriebeneDatei; }
    XArrayDB* Spaltendaten() const { return m_spalten.get(); }
    XArrayDB* Bildfelddaten() const { return m_bildfelder.get(); }
    TDBGrid* Grid(int index) const { return m_grids[index]; }
    QPushButton* Farbe(int slot) const { return m_farbe[slot]; }
    QCheckBox* Standardfarbe(int slot) const { return m_standardfarbe[slot]; }
    quint32 Farbwert(int slot) const { return m_farben[slot]; }
    QTabWidget* Register() const { return m_register; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    QWidget* allgemeinSeite();
    QWidget* spaltenSeite();
    QWidget* farbenSeite();
    QWidget* reportSeite();
    void gridsEinrichten();
    void kopfwerteAnzeigen(const Tabellenansicht& a);
    void spaltenLaden(const QList<TabellenSpalte>& spalten);
    void spaltenZellenVerbergen();
    void vorschauspalteSetzen(int spalte, const QString& titel, int ausrichtung, double breite);
    void DatenfelderLaden();
    void ReportfelderLaden();
    void SpaltendefinitionenLoeschen();
    double breiteVon(int k) const;
    void spalteVerschieben(int richtung);
    void sqlUebernehmen();
    void farbeWaehlen(int slot);
    void standardfarbeUmschalten(int slot);
    void farbeZeigen(int slot);
    Tabellenansicht ansichtAusSteuerelementen();
    bool Form_QueryUnload();
    void spaltenzeileVorUpdate(bool& cancel);
    void bildzeileVorUpdate(bool& cancel);
    void spaltenzeileVorLoeschen(bool& cancel);
    void gridTaste(TDBGrid* grid, int& taste, int shift);
    void geaendert() { m_geaendert = true; }

    QString m_definitionstext, m_tabelle, m_dateiname;
    QString m_navigatorfeld;
    QString m_angewandtesSql;
    bool m_neu = false, m_geaendert = false, m_geladen = false, m_entladen = false;
    QString m_geschriebeneDatei;
    // The window geometry as the file gave it, written back unchanged while the window keeps it.
    std::optional<float> m_geladeneGeometrie[4];
    QRect m_geometrieNachLaden;
    std::array<quint32, FarbfeldAnzahl> m_farben{}, m_vorgabefarben{};
    std::unique_ptr<XArrayDB> m_spalten, m_vorschau, m_bildfelder;

    QTabWidget* m_register = nullptr;
    QLineEdit *m_fensterTitel = nullptr, *m_tabellenTitel = nullptr, *m_sqlText = nullptr, *m_zwischenablage = nullptr,
              *m_reportfelder = nullptr, *m_dateifilter = nullptr, *m_kurzName = nullptr;
    QComboBox *m_bedienElemente = nullptr, *m_videoleiste = nullptr, *m_funktionsleiste = nullptr,
              *m_videoleisteDatenfeld = nullptr, *m_eingabehilfe = nullptr;
    QCheckBox* m_editiersperre = nullptr;
    QDoubleSpinBox *m_schriftgroesse = nullptr, *m_zeilenhoehe = nullptr;
    std::array<QCheckBox*, 6> m_check1{};
    std::array<QPushButton*, FarbfeldAnzahl> m_farbe{};
    std::array<QCheckBox*, FarbfeldAnzahl> m_standardfarbe{};
    std::array<TDBGrid*, 3> m_grids{};
    std::array<QPushButton*, 7> m_knopf{};
};

// Opens a designer in the main window as the data centre's commands do.
TabellenGenerator* TabellenGeneratorOeffnen(const QString& tabelle, const QString& text, const QString& pfad);
