#pragma once
// Progress of a run of the global change window, with a cancel button: shown after a moment,
// counting records when their number is known, keeping the program responsive. The engine and
// the count-up loop ask `abgebrochen()` often; it serves the window about twenty times a second.
#include <QElapsedTimer>
#include <QString>

class QProgressDialog;

class Laufanzeige {
public:
    // `gesamt` 0: no count (the bar moves to and fro).
    Laufanzeige(const QString& text, long long gesamt);
    ~Laufanzeige();
    Laufanzeige(const Laufanzeige&) = delete;
    Laufanzeige& operator=(const Laufanzeige&) = delete;
    void setStand(long long erledigt) { m_stand = erledigt; }
    bool abgebrochen();
    // The same without waiting for the next turn: what the user pressed meanwhile counts now
    // (at the end of a phase the engine could not interrupt, such as a commit).
    bool jetztAbgebrochen();
    QProgressDialog* Dialog() const { return m_dialog; }

private:
    QProgressDialog* m_dialog = nullptr;
    QElapsedTimer m_uhr;
    QString m_text;
    long long m_gesamt = 0;
    long long m_stand = 0;
    bool m_erster = true;
    bool m_abgebrochen = false;
};
