/*
 * Shows message and input boxes, or lets a running answer script reply in their place. MsgBox and
 * InputBox settle the title and the line ends, then ask whether a script is active; only without
 * one do they open a Qt dialog. The active script is a shared pointer: the constructor puts the
 * new script there and the destructor puts the earlier one back, so scripts must end in reverse
 * order of creation. beantworte() takes answers from the front of the queue and notes each box
 * that does not match for the report.
 */
#include "Meldungen.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVariantMap>

namespace {
QString& titelVorgabe()
{
    static QString t = QStringLiteral("Datora 7.0");
    return t;
}
Antwortskript*& laufendesSkript()
{
    static Antwortskript* s = nullptr;
    return s;
}
// The pair goes first: with the lone carriage return replaced first, "\r\n" would become two line
// feeds. "a\r\nb\rc" gives "a\nb\nc".
QString zeilen(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The mask drops the icon and default-button bits: 3 + 48 + 512 is 563, and 563 & 7 is 3, which
// answers vbCancel. The preferred button has no influence here.
int standardAntwort(int knoepfe)
{
    switch (knoepfe & 7) {
    case vbOKCancel:
    case vbRetryCancel:
    case vbYesNoCancel: return vbCancel;
    case vbYesNo: return vbNo;
    case vbAbortRetryIgnore: return vbAbort;
    default: return vbOK;
    }
}

int echteMsgBox(const QString& text, int knoepfe, const QString& titel)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(titel);
    box.setText(text);
    // The icon values are not single bits (48 is 32 + 16), so the whole field is compared at once.
    switch (knoepfe & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // The order of the entries matters: the default button is an index into this list. The same
    // list turns the clicked button back into its vb code.
    struct Knopf { QMessageBox::StandardButton qt; int vb; };
    QList<Knopf> liste;
    switch (knoepfe & 7) {
    case vbOKCancel: liste = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore: liste = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
    case vbYesNoCancel: liste = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: liste = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: liste = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: liste = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons alle;
    for (const Knopf& k : liste)
        alle |= k.qt;
    box.setStandardButtons(alle);
    // 512 gives index 2, the third entry. An index past the end, such as 2 with Yes/No, leaves the
    // default to Qt.
    const int standard = (knoepfe & 0x300) >> 8;
    if (standard < liste.size())
        box.setDefaultButton(liste[standard].qt);
    // The program breaks its lines itself; keep them whole where the screen allows.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const QScreen* schirm = box.screen();
        // A usable width of 1920 pixels gives a limit of 1536.
        const int grenze = schirm ? schirm->availableGeometry().width() * 4 / 5 : 1000;
        int breite = 0;
        QStringList zeilen = text.split(QLatin1Char('\n'));
        // The inner loop runs from the end, so that an inserted zero-width space shifts only
        // characters already visited.
        for (QString& zeile : zeilen) {
            const int w = label->fontMetrics().horizontalAdvance(zeile);
            breite = qMax(breite, w);
            // A line wider than the box (a long path) may break after a folder separator, so
            // the label wraps it instead of cutting a piece out of it.
            if (w > grenze)
                for (qsizetype i = zeile.size() - 1; i > 0; --i)
                    if (zeile[i - 1] == QLatin1Char('/') || zeile[i - 1] == QLatin1Char('\\'))
                        zeile.insert(i, QChar(0x200B));
        }
        label->setWordWrap(true);
        label->setText(zeilen.join(QLatin1Char('\n')));
        // With word wrap on, the label could break lines early; the minimum width holds it open. A
        // widest line of 600 pixels gives 608, and the limit caps it.
        label->setMinimumWidth(qMin(breite + 8, grenze));
    }
    box.exec();
    const auto gewaehlt = box.standardButton(box.clickedButton());
    for (const Knopf& k : liste)
        if (k.qt == gewaehlt)
            return k.vb;
    // Reached when no listed button was clicked.
    return standardAntwort(knoepfe);
}
} // namespace

void AnwendungsTitelSetzen(const QString& titel) { titelVorgabe() = titel; }
QString AnwendungsTitel() { return titelVorgabe(); }

int MsgBox(const QString& text, int knoepfe, const QString& titel)
{
    const QString t = titel.isEmpty() ? AnwendungsTitel() : titel;
    if (Antwortskript::aktiv()) {
        // The text is compared after its line ends are settled, so an expected text must use line
        // feeds. The answer must convert to a number; a text such as "abc" would return 0, which
        // is no button.
        const QVariant a = Antwortskript::beantworte({QStringLiteral("MsgBox"), zeilen(text), t, knoepfe}, standardAntwort(knoepfe));
        return a.toInt();
    }
    // Takes one override cursor off, so that a single hourglass does not stay over the box. It is
    // not set again afterwards.
    QApplication::restoreOverrideCursor();
    return echteMsgBox(zeilen(text), knoepfe, t);
}

QString InputBox(const QString& text, const QString& titel, const QString& vorgabe, bool* abgebrochen, bool verdeckt)
{
    const QString t = titel.isEmpty() ? AnwendungsTitel() : titel;
    if (abgebrochen)
        *abgebrochen = false;
    if (Antwortskript::aktiv()) {
        // An invalid QVariant stands for Cancel, as the script's answer or as the default for an
        // unexpected box. The preset text plays no part here.
        const QVariant a = Antwortskript::beantworte({QStringLiteral("InputBox"), zeilen(text), t, 0}, QVariant());
        if (a.isNull() && abgebrochen)
            *abgebrochen = true;
        return a.toString();
    }
    bool ok = false;
    const QString ergebnis = QInputDialog::getText(QApplication::activeWindow(), t, zeilen(text),
                                                   verdeckt ? QLineEdit::Password : QLineEdit::Normal, vorgabe, &ok);
    if (!ok) {
        if (abgebrochen)
            *abgebrochen = true;
        return QString();
    }
    return ergebnis;
}

Antwortskript::Antwortskript()
{
    // While a nested script runs, the outer one sees no boxes; its queue waits unchanged.
    m_vorher = laufendesSkript();
    laufendesSkript() = this;
}

Antwortskript::~Antwortskript() { laufendesSkript() = m_vorher; }

Antwortskript& Antwortskript::erwarte(const QString& art, const QVariant& antwort, const QString& textEnthaelt)
{
    m_erwartet.append({art, antwort, textEnthaelt});
    return *this;
}

bool Antwortskript::erfuellt() const { return m_erwartet.isEmpty() && m_unerwartet.isEmpty(); }

// Gives one line for each problem, and is empty exactly when erfuellt() is true.
QString Antwortskript::bericht() const
{
    QStringList teile;
    for (const QString& u : m_unerwartet)
        teile << QStringLiteral("unerwartet: ") + u;
    for (const Erwartung& e : m_erwartet)
        teile << QStringLiteral("nicht erschienen: %1 \"%2\"").arg(e.art, e.textEnthaelt);
    return teile.join(QLatin1Char('\n'));
}

bool Antwortskript::aktiv() { return laufendesSkript() != nullptr; }

// A map with a marker key cannot be mistaken for the number or text of an ordinary answer.
QVariant Antwortskript::echtesFenster() { return QVariantMap{{QStringLiteral("EchtesFenster"), true}}; }

bool Antwortskript::istEchtesFenster(const QVariant& antwort)
{
    return antwort.typeId() == QMetaType::QVariantMap && antwort.toMap().value(QStringLiteral("EchtesFenster")).toBool();
}

QVariant Antwortskript::beantworte(const GezeigteMeldung& meldung, const QVariant& vorgabe)
{
    Antwortskript* s = laufendesSkript();
    if (!s)
        return vorgabe;
    // Recorded before matching, so gezeigt() also holds the unexpected boxes.
    s->m_gezeigt.append(meldung);
    const QString beschreibung = QStringLiteral("%1 [%2] \"%3\"").arg(meldung.art, meldung.titel, meldung.text);
    if (s->m_erwartet.isEmpty()) {
        s->m_unerwartet.append(beschreibung);
        return vorgabe;
    }
    // A copy, since removeFirst() destroys the entry in the queue before its answer is returned.
    const Erwartung e = s->m_erwartet.first();
    // A mismatch leaves the expectation in the queue, so the next box is compared with the same
    // entry and one stray box does not upset the rest.
    if (e.art != meldung.art || (!e.textEnthaelt.isEmpty() && !meldung.text.contains(e.textEnthaelt))) {
        s->m_unerwartet.append(beschreibung + QStringLiteral(" (erwartet: %1 \"%2\")").arg(e.art, e.textEnthaelt));
        return vorgabe;
    }
    s->m_erwartet.removeFirst();
    return e.antwort;
}

int SchreibkonfliktFragen()
{
    // The third button is Cancel, so a plain Enter neither overwrites the record nor drops the
    // typed values.
    return MsgBox(QStringLiteral("Der Datensatz wurde geändert, seit er gelesen wurde (in einem anderen Fenster oder "
                                 "Programm).\r\r"
                                 "Ja: Ihre Eingaben über den gespeicherten Datensatz schreiben\r"
                                 "Nein: den gespeicherten Datensatz übernehmen, Ihre Eingaben verwerfen\r"
                                 "Abbrechen: weiter bearbeiten, nichts speichern"),
                  vbYesNoCancel | vbExclamation | vbDefaultButton3);
}
