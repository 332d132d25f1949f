#pragma once
// The program's own print preview of a mask (its current record as the mask looks), of the
// open database's structure and of one table's structure. The caller sets what to print with
// one of the three members and shows the window modally (Zeigen); the document is built while
// the window loads, and the window is released when it closes, so every print starts cleared.
#include <QDialog>
#include <QPointer>

class PreviewWindow;
class PrintDocument;
class MaskenDruckQuelle;

class DruckVorschau : public QDialog {
    Q_OBJECT
public:
    // The one instance, made when it is not loaded.
    static DruckVorschau* Instanz();
    static bool Geladen();

    void Daten(bool ohneBeschriftung, bool mitFeldumrandung, MaskenDruckQuelle* maske);
    void StrukturDaten(bool an);
    void StrukturTabelle(const QString& tabelle, bool an);

    // Builds the document, shows the window modally and releases it when it closes.
    int Zeigen();

    PreviewWindow* Vorschau() const { return m_vorschau; }
    // The kind word of the stored settings: "Masken" or "Struktur".
    QString Artwort() const;
    // The help topic of the print (650 database structure, 660 mask, 0 none).
    int Hilfethema() const { return property("HelpContextID").toInt(); }

private:
    explicit DruckVorschau(QWidget* parent = nullptr);
    ~DruckVorschau() override;
    void vorbereiten(PrintDocument& d);
    void ausgeben(PrintDocument& d);
    void entladen();

    PreviewWindow* m_vorschau = nullptr;
    MaskenDruckQuelle* m_maske = nullptr;
    bool m_ohneBeschriftung = false;
    bool m_mitFeldumrandung = false;
    bool m_strukturDaten = false;
    bool m_strukturTabelle = false;
    QString m_tabellenname;
    bool m_entladen = false;
    static QPointer<DruckVorschau> s_instanz;
};
