#pragma once
// The MDI main window of Datora.
#include <QMainWindow>

class QLabel;
class QMdiArea;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    QMdiArea* MDIBereich() const { return m_mdi; }
    // The help text of the status band.
    void Hilfe(const QString& text);
    QString Hilfe() const;
    // The caption of the status tool for the open database.
    void AktiveDatenbankSetzen(const QString& text);
    QString AktiveDatenbank() const;
    // Enables or disables the tools that need an open database.
    void DatenbankToolsAktivieren(bool aktiv);
    bool DatenbankToolsAktiv() const { return m_datenbankToolsAktiv; }

    // Writes MainState and, unless minimised, the rectangle in twips.
    void FensterzustandSpeichern();

protected:
    void closeEvent(QCloseEvent* ereignis) override;

private:
    QMdiArea* m_mdi = nullptr;
    QLabel* m_hilfstext = nullptr;
    QLabel* m_aktiveDatenbank = nullptr;
    QLabel* m_datum = nullptr;
    bool m_datenbankToolsAktiv = false;
};
