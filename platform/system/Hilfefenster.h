#pragma once
// The help window: the program's German help pages (HTML files in the folder of the help file)
// with their contents, back and forward, and a search over every page. A context number
// or a window's name opens its topic through the folder's "kontexte.txt" (lines
// "number-or-name page[#anchor]"); one without a page opens the contents.
#include <QMainWindow>
#include <QUrl>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

class Hilfefenster : public QMainWindow {
    Q_OBJECT
public:
    // The one help window of the program, made on first use.
    static Hilfefenster* Instanz();
    static bool Vorhanden();

    // Reads contents, context numbers and pages of the help file's folder anew.
    void Laden(const QString& hilfedatei);
    // Shows the topic of a context number (0 or unknown: the contents page).
    void KontextZeigen(int kontextId);
    // Shows the topic of a window name ("frmOptions"); unknown: the contents page.
    void ThemaZeigen(const QString& thema);
    // Shows the search page with the text (when given) and its results.
    void SucheZeigen(const QString& text = QString());
    // The pages whose text holds every word of the text, best first (file names).
    QStringList Suchen(const QString& text) const;
    QUrl Seite(int kontextId) const { return Seite(QString::number(kontextId)); }
    QUrl Seite(const QString& thema) const;
    bool HatThema(const QString& thema) const { return m_kontexte.contains(thema); }

    QTextBrowser* Browser() const { return m_browser; }
    QTreeWidget* Inhalt() const { return m_inhalt; }
    QListWidget* Treffer() const { return m_treffer; }
    QLineEdit* Suchfeld() const { return m_suchfeld; }
    QAction* Zurueck() const { return m_zurueck; }
    QAction* Vorwaerts() const { return m_vorwaerts; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    explicit Hilfefenster(QWidget* parent = nullptr);
    void inhaltLesen();
    void seitenLesen();
    void suchen();
    void trefferOeffnen(QListWidgetItem* eintrag);
    void inhaltGewaehlt(QTreeWidgetItem* eintrag);
    void seiteGewechselt(const QUrl& url);

    struct Seitentext {
        QString datei;
        QString titel;
        QString text;
    };
    QString m_ordner;
    QString m_start;
    QHash<QString, QString> m_kontexte;
    QList<Seitentext> m_seiten;
    QTextBrowser* m_browser = nullptr;
    QTreeWidget* m_inhalt = nullptr;
    QListWidget* m_treffer = nullptr;
    QLineEdit* m_suchfeld = nullptr;
    QTabWidget* m_reiter = nullptr;
    QAction* m_zurueck = nullptr;
    QAction* m_vorwaerts = nullptr;
    QString m_letzteSuche;
};
