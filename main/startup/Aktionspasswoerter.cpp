/*
 * These functions guard single actions with short passwords that lie scrambled, side by side, in
 * the one string gAktionsPasswoerter. Writing and checking both fetch the key first, bring the
 * string to its full length and then work on the five characters at (slot - 1) * 5. A check
 * descrambles the slot, hands the result to the prompt as the expected entry, shows the prompt and
 * then asks it for the verdict. That order matters, because the verdict compares whatever text the
 * prompt was left with.
 */
#include "Aktionspasswoerter.h"

#include "Dateien.h"
#include "Einstellungen.h"
#include "Meldungen.h"
#include "Oberflaeche.h"
#include "Programmzustand.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kSlots = 20;
constexpr int kSlotLaenge = 5;
const QString kStandardSchluessel = QStringLiteral("qmvzk");

// Brings the string to exactly 100 characters, so that the position arithmetic of kodieren and
// AktionPasswortPruefen stays inside it whatever was loaded. Slot 20, for example, takes positions
// 95 to 99.
void laengeSichern()
{
    if (gAktionsPasswoerter.size() < kSlots * kSlotLaenge)
        gAktionsPasswoerter += QString(kSlots * kSlotLaenge - gAktionsPasswoerter.size(), QLatin1Char(' '));
    else if (gAktionsPasswoerter.size() > kSlots * kSlotLaenge)
        gAktionsPasswoerter.truncate(kSlots * kSlotLaenge);
}
} // namespace

QString AktionPasswortSchluessel()
{
    const QString s = GetSetting(gAnwendungsTitel, QStringLiteral("Settings"), QStringLiteral("AktionPasswortSchluessel"), kStandardSchluessel);
    // The length must be exact because verschluesseln indexes the key with i % 5; a shorter key
    // would be read past its end.
    if (s.size() != kSlotLaenge)
        return kStandardSchluessel;
    for (QChar z : s)
        if (z < QLatin1Char('a') || z > QLatin1Char('z'))
            return kStandardSchluessel;
    return s;
}

namespace {
// XORs each ANSI code with the key character at the same place modulo five, which is why a second
// run restores the text. With the key letter 'a' (97) a blank (32) becomes 'A' (65), and 'A'
// becomes a blank again. A character without an ANSI code is turned into '?' first and does not
// come back.
QString verschluesseln(const QString& text, const QString& schluessel)
{
    QString ergebnis;
    ergebnis.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        int code = AnsiCode(text.at(i));
        if (code < 0)
            code = '?';
        ergebnis.append(AnsiZeichen(code ^ schluessel.at(i % kSlotLaenge).unicode()));
    }
    return ergebnis;
}

void kodieren(int slot, const QString& text, const QString& schluessel)
{
    if (slot < 1 || slot > kSlots)
        return;
    laengeSichern();
    // Cut to five characters, so a longer text cannot run into the next slot.
    const QString kodiert = verschluesseln(text, schluessel).left(kSlotLaenge);
    gAktionsPasswoerter.replace((slot - 1) * kSlotLaenge, kodiert.size(), kodiert);
}
} // namespace

QString AktionPasswortVerschluesseln(const QString& text) { return verschluesseln(text, AktionPasswortSchluessel()); }

void AktionPasswortKodieren(int slot, const QString& text) { kodieren(slot, text, AktionPasswortSchluessel()); }

void AktionPasswoerterLeeren()
{
    const QString schluessel = AktionPasswortSchluessel(); // one read of the settings for all slots
    for (int slot = 1; slot <= kSlots; ++slot)
        kodieren(slot, QString(kSlotLaenge, QLatin1Char(' ')), schluessel);
}

bool AktionPasswortPruefen(int slot)
{
    if (slot < 1 || slot > kSlots)
        return true;
    laengeSichern();
    const QString gespeichert = gAktionsPasswoerter.mid((slot - 1) * kSlotLaenge, kSlotLaenge);
    const QString schluessel = AktionPasswortSchluessel();
    // A blank XORed with a lowercase letter gives the same letter in upper case, so five scrambled
    // blanks are the key in capitals. Ignoring case therefore recognises a slot without a
    // password, and no prompt appears.
    if (gespeichert.compare(schluessel, Qt::CaseInsensitive) == 0)
        return true;
    const QString kennwort = verschluesseln(gespeichert, schluessel);

    // Override cursors form a stack: the arrow is laid over the hourglass for the prompt and taken
    // off afterwards, which brings the hourglass back for the caller.
    const bool sanduhr = QApplication::overrideCursor() != nullptr;
    if (sanduhr)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    passwort fenster(QApplication::activeWindow());
    fenster.psw(kennwort);
    fenster.zeigen();
    DoEvents();
    const bool ergebnis = fenster.ok();
    if (sanduhr)
        QApplication::restoreOverrideCursor();
    return ergebnis;
}

passwort::passwort(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("passwort"));
    setWindowTitle(QStringLiteral("Passwort-Eingabe Datora f\u00fcr Windows"));
    // Wide enough for the title beside the frame's buttons.
    setMinimumWidth(QFontMetrics(font()).horizontalAdvance(windowTitle()) + 140);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Bitte geben Sie das Passwort ein, um die folgenden Aktionen durchf\u00fchren zu k\u00f6nnen"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setMaxLength(kSlotLaenge);
    layout->addWidget(Label1);
    layout->addWidget(Text1);
    // Enter closes at any length; so does a fifth character typed (not a deletion to four).
    connect(Text1, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(Text1, &QLineEdit::textEdited, this, &passwort::Text1_Changed);
}

void passwort::Text1_Changed(const QString& text)
{
    // Compares with the length before the edit. Going from four to five characters closes the
    // prompt; overwriting one of five leaves the length at five and keeps it open.
    const bool gewachsen = text.size() > m_vorherigeLaenge;
    m_vorherigeLaenge = text.size();
    if (gewachsen && text.size() >= kSlotLaenge)
        accept();
}

void passwort::zeigen()
{
    Text1->clear();
    // Clearing by code does not raise textEdited, so the remembered length has to be reset by
    // hand.
    m_vorherigeLaenge = 0;
    if (Antwortskript::aktiv()) {
        // The script types the entry; a null answer is the close box.
        const QVariant antwort = Antwortskript::beantworte({QStringLiteral("passwort"), Label1->text(), windowTitle(), 0}, QVariant());
        if (!antwort.isNull())
            Text1->setText(antwort.toString().left(kSlotLaenge));
        return;
    }
    // Closed with the close box or Esc: the entry counts as empty, so it is refused.
    if (exec() != QDialog::Accepted)
        Text1->clear();
}

bool passwort::ok()
{
    // Stored passwords fill their slot with blanks, so the entry is padded the same way: "abc" is
    // compared as "abc" with two blanks. Upper and lower case count as different here.
    const QString eingabe = (Text1->text() + QString(kSlotLaenge, QLatin1Char(' '))).left(kSlotLaenge);
    if (eingabe != m_erwartet) {
        MsgBox(QStringLiteral("Leider wurde das falsche Passwort eingegeben!\r\rDie gew\u00fcnschte Aktion kann nicht durchgef\u00fchrt werden!"), vbOKOnly);
        return false;
    }
    return true;
}
