#pragma once
// The library's file dialog class: the open and save dialogs with the three checks of their own
// (an opened file must exist, an existing file is overwritten only with the user's consent,
// cancel may count as an error). One object per use; set the properties, call Show, read the
// results.
//
// Filters are pairs of a description and its patterns ("Access (*.MDB)", "*.MDB"), separated by
// NUL characters or "|". Patterns match without regard to case.
//
// Test seam: while an answer script runs (Meldungen.h), Show shows no dialog; the script answers
// a box of the kind "OpenSaveDLG" (title: the dialog's title; text: the filter descriptions, one
// a line). The answer is the chosen path (empty: cancelled), or a map with "Pfad", and
// optionally "Filter" (the chosen filter, 1-based) and "Schreibschutz" (the read-only box);
// Antwortskript::echtesFenster() shows the real dialog.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// Raised by Show when the user cancels and CancelError is set (the run time's error 18).
struct Abbruch {
    int nummer = 18;
};

class OpenSaveDLG {
public:
    bool ShortFileName() const { return m_kurzname; }
    void setShortFileName(bool an) { m_kurzname = an; }
    bool OldStyle() const { return m_alterStil; }
    void setOldStyle(bool an) { m_alterStil = an; }
    QString Filter() const { return m_filter; }
    void setFilter(const QString& filter) { m_filter = filter.trimmed(); }
    QString InitDir() const { return m_ordner; }
    void setInitDir(const QString& ordner) { m_ordner = ordner.trimmed(); }
    // The chosen file; with ShortFileName the path only when the file exists (no short names here).
    QString ReturnPath() const;
    void setReturnPath(const QString& pfad);
    QString FileName() const { return m_dateiname; }
    void setFileName(const QString& name) { m_dateiname = name.trimmed(); }
    // 1 open, 2 save, any other value: save when FileName is set, else open.
    void setFileNameModus(int modus) { m_modus = QString::number(modus); }
    QWidget* Owner() const { return m_owner; }
    void setOwner(QWidget* fenster) { m_owner = fenster; }
    void setReadOnly(bool an) { m_schreibschutzVorgabe = an; }
    QString DialogTitle() const { return m_titel; }
    void setDialogTitle(const QString& titel) { m_titel = titel.trimmed(); }
    bool CancelError() const { return m_abbruchFehler; }
    void setCancelError(bool an) { m_abbruchFehler = an; }
    void setReadOnlyAnzeige(bool an) { m_schreibschutzAnzeigen = an; }
    bool OeffnenmitSchreibschutz() const { return m_geoeffnetSchreibgeschuetzt; }
    int FilterVorgabe() const { return m_filterIndex; }
    void setFilterVorgabe(int index) { m_filterIndex = index; }
    void setDateiEndungVorgabe(const QString& endung) { m_endung = endung; }

    // Runs the dialog; true when a file was chosen (ReturnPath). Throws Abbruch on cancel when
    // CancelError is set.
    bool Show();

    // The filter as pairs (description, patterns), and as Qt name filters with lower-case twins.
    static QList<QPair<QString, QString>> FilterPaare(const QString& filter);
    static QStringList QtFilter(const QString& filter);
    // The 1-based entry of `filter` that the dialog names as its chosen filter, in either of
    // the dialog's forms (the Qt filter, or its shown text); 0 when none matches.
    static int FilterNummer(const QString& filter, const QString& gewaehlt);

private:
    struct Wahl {
        int ergebnis = 0; // 1 confirmed, 0 cancelled
        QString pfad;
        int filter = 1;
        bool schreibschutz = false;
    };
    Wahl dialogZeigen(bool speichern, int filterIndex, bool schreibschutzFeld, bool schreibschutzAn) const;
    static Wahl skriptWahl(const QVariant& antwort, int filterIndex, bool schreibschutzAn);

    QPointer<QWidget> m_owner;
    QString m_filter, m_titel, m_ordner, m_rueckgabe, m_dateiname, m_modus, m_endung;
    bool m_kurzname = false, m_alterStil = false, m_schreibschutzVorgabe = false, m_schreibschutzAnzeigen = false;
    bool m_abbruchFehler = false, m_geoeffnetSchreibgeschuetzt = false;
    int m_filterIndex = 0;
};
