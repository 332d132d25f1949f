#pragma once
// The definition text editor: one table view (.TSK) or mask (.MSK) definition as plain text,
// with its short name, written back beside the database in windows-1252 with CR LF.
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TabellenStrukturEditor : public QWidget {
    Q_OBJECT
public:
    explicit TabellenStrukturEditor(QWidget* parent = nullptr);

    // Hands over the definition before Form_Load: an empty text is a new definition of the
    // table (the table name is kept only when it is not empty); the file is the one it came from.
    void DefTextTSK(bool maskenflag, const QString& tabelle, const QString& definitionstext, const QString& dateiname);
    void Form_Load();

    // Writes the text; true when the file was written.
    bool StrukturdateiSpeichern();

    bool Geaendert() const { return m_geaendert; }
    // The file the last successful save wrote (empty before one).
    QString GeschriebeneDatei() const { return m_geschriebeneDatei; }
    QLineEdit* Kurzname() const { return m_text1; }
    QPlainTextEdit* Definitionstext() const { return m_text2; }
    QPushButton* Knopf(int index) const { return index == 0 ? m_schliessen : m_speichern; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    QString dateipfad(const QString& kurzname) const;
    QString freierPfad(QString basis) const;
    void fehlerMelden(const QString& kopf, int nummer, const QString& beschreibung) const;
    bool Form_QueryUnload();

    QString m_definitionstext, m_tabelle, m_dateiname;
    bool m_maske = false;
    QString m_endung = QStringLiteral(".TSK");
    bool m_neu = false;
    bool m_geaendert = false;
    bool m_entladen = false;
    QString m_geschriebeneDatei;
    QLineEdit* m_text1 = nullptr;
    QPlainTextEdit* m_text2 = nullptr;
    QPushButton* m_schliessen = nullptr;
    QPushButton* m_speichern = nullptr;
};

// Opens an editor window in the main window as the data centre's commands do.
TabellenStrukturEditor* TextEditorOeffnen(bool maske, const QString& tabelle, const QString& text, const QString& pfad);
