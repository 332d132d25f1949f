#pragma once
// Message and input boxes, and the answer script that tests install in their place.
// Every box goes through these functions; a running test script answers it instead of the
// user, records it, and counts any box it did not expect as a failure.
#include <QList>
#include <QString>
#include <QVariant>

enum VbMsgBoxStyle {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512
};
enum VbMsgBoxResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The title of boxes that have none of their own ("Datora 7.0"); set once at start.
void AnwendungsTitelSetzen(const QString& titel);
QString AnwendungsTitel();

// Lines joined by carriage returns are shown as lines.
int MsgBox(const QString& text, int knoepfe = vbOKOnly, const QString& titel = QString());
// A record changed since the window read it (another window or program stored it: the engine's
// 3197). Asks what becomes of the typed values: vbYes writes them over the stored record, vbNo
// takes the stored record and drops them, vbCancel goes on editing with nothing written.
int SchreibkonfliktFragen();

// Returns the typed text; the empty text (and *abgebrochen true) when the user cancels.
QString InputBox(const QString& text, const QString& titel = QString(), const QString& vorgabe = QString(),
                 bool* abgebrochen = nullptr, bool verdeckt = false);

// One box as it was shown.
struct GezeigteMeldung {
    QString art;   // "MsgBox", "InputBox", or the name of a dialog class
    QString text;
    QString titel;
    int knoepfe = 0;
};

// The answer script. While one exists, no real box is shown. Expected boxes are answered in
// order; `textEnthaelt` (when not empty) must occur in the box's text, else the box counts as
// unexpected. A box with nothing left in the queue is unexpected too and gets the default
// answer (Cancel/No/empty).
class Antwortskript {
public:
    Antwortskript();
    ~Antwortskript();
    Antwortskript(const Antwortskript&) = delete;
    Antwortskript& operator=(const Antwortskript&) = delete;

    Antwortskript& erwarte(const QString& art, const QVariant& antwort, const QString& textEnthaelt = QString());
    const QList<GezeigteMeldung>& gezeigt() const { return m_gezeigt; }
    // True when every expected box came and no other.
    bool erfuellt() const;
    QString bericht() const;

    // The answer that lets a dialog class show its real window, for tests that work the real
    // dialog as a user does (the message and input boxes do not take it).
    static QVariant echtesFenster();
    static bool istEchtesFenster(const QVariant& antwort);

    // For dialog classes and the box functions: answers a box when a script runs.
    static bool aktiv();
    static QVariant beantworte(const GezeigteMeldung& meldung, const QVariant& vorgabe);

private:
    struct Erwartung {
        QString art;
        QVariant antwort;
        QString textEnthaelt;
    };
    QList<Erwartung> m_erwartet;
    QList<GezeigteMeldung> m_gezeigt;
    QStringList m_unerwartet;
    Antwortskript* m_vorher = nullptr;
};
