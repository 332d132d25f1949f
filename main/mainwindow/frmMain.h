#pragma once
// The MDI main window of Datora: the menus, the main toolbar and the status band as bands of the
// menu and toolbar control ActiveBar21, the MDI area for the child windows, and the popup bar
// ActiveBar22 behind PopupAuswahl. A tool click goes to the command dispatcher (Befehle.h).
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class ABBand;
class ABTool;
class ActiveBar2;
class QMdiArea;
class QMdiSubWindow;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The loaded main window (null before it loads and after it unloads).
    static frmMain* Instanz();

    ActiveBar2* Leiste() const { return m_leiste; }          // ActiveBar21
    ActiveBar2* Popupleiste() const { return m_popupleiste; } // ActiveBar22
    QMdiArea* MDIBereich() const { return m_mdi; }
    // Shows a window as a child window of the MDI area (the frame follows the window's size,
    // title and icon); returns its frame.
    QMdiSubWindow* KindfensterZeigen(QWidget* fenster);

    // The help text of the status band: "&" removed, "" shown as "Bereit".
    void Hilfe(const QString& text);
    QString Hilfe() const;
    // A popup menu of entries "caption;icon;disabled;checked"; the number of the chosen entry
    // counted from 1, 0 when nothing was chosen. x, y in screen twips (0: at the mouse).
    int PopupAuswahl(const QStringList& eintraege, bool stil = false, QWidget* besitzer = nullptr,
                     const QString& titel = QString(), int x = 0, int y = 0);
    // Icons by tag, caption position and font of the toolbar's tools.
    void ToolbarIconsZuweisen(ActiveBar2& leiste, bool klein);
    // Icons, check marks, the control's German texts and the visibility of the main toolbar and
    // status band (ueberspringeTexte: leave the control's texts alone).
    void AnpassenTexteSetzen(ActiveBar2& leiste, bool klein, bool ueberspringeTexte);

    // The caption of the status tool for the open database.
    QString AktiveDatenbank() const;
    // Whether the tools that need an open database are enabled.
    bool DatenbankToolsAktiv() const;

    // Writes MainState and, unless minimised, the rectangle in twips.
    void FensterzustandSpeichern();

protected:
    void closeEvent(QCloseEvent* ereignis) override;

private:
    void laden();
    void datumZeigen();
    void entladen();
    void bandOeffnet(ABBand* band);
    void bandSchliesst(ABBand* band);
    void anpassenBeendet(bool geaendert);
    void direkthilfe(ABBand* band, ABTool* tool);

    ActiveBar2* m_leiste = nullptr;
    ActiveBar2* m_popupleiste = nullptr;
    QMdiArea* m_mdi = nullptr;
    qint16 mPopupWahl = -1;
    bool m_entladen = false;
};
