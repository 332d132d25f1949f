/*
 * Converts text between UTF-16 and windows-1252 and replaces whole files through QSaveFile. A text
 * to be saved goes through TextZuAnsi, which asks AnsiCode about each UTF-16 unit, and reaches
 * DateiAtomarSchreiben only if nothing was lost on the way. Reading runs the other way, from the
 * raw bytes through AnsiZuText. The only shared state is the hook behind haken(), which is
 * consulted before a target is opened.
 */
#include "Dateien.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// The function-local static is built on first use, so the hook can be set or asked at any point of
// program start.
SchreibFehlerHaken& haken()
{
    static SchreibFehlerHaken h;
    return h;
}

// windows-1252 leaves five bytes undefined; they map to the C1 controls of the same code so
// that every byte survives a round trip (as the scrambled action passwords need).
bool undefiniert(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }
} // namespace

void SchreibFehlerHakenSetzen(SchreibFehlerHaken h) { haken() = std::move(h); }

bool DateiAtomarSchreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler, Schreibschritt* schritt)
{
    // Set before anything can fail, so a refusal by the hook also counts as a writing failure;
    // only a failed open changes it. After success it holds no information.
    if (schritt)
        *schritt = Schreibschritt::Schreiben;
    if (haken()) {
        const QString grund = haken()(pfad);
        if (!grund.isEmpty()) {
            if (fehler)
                *fehler = grund;
            return false;
        }
    }
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly)) {
        if (schritt)
            *schritt = Schreibschritt::Oeffnen;
        // The system's reason names the file itself; it is named once.
        if (fehler)
            *fehler = datei.errorString().contains(pfad)
                          ? datei.errorString()
                          : QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(pfad, datei.errorString());
        return false;
    }
    // A short write skips commit(), and it is commit() that renames the temporary file over the
    // target.
    if (datei.write(inhalt) != inhalt.size() || !datei.commit()) {
        if (fehler)
            *fehler = QStringLiteral("Fehler beim Schreiben der Datei %1: %2").arg(pfad, datei.errorString());
        datei.cancelWriting();
        return false;
    }
    return true;
}

QString AnsiZuText(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    QStringDecoder decoder("windows-1252");
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Each byte yields exactly one character, so text and bytes have equal length; AnsiZeichen
        // relies on this.
        if (b < 0x80 || undefiniert(b))
            text.append(QChar(b));
        else
            text.append(decoder.decode(QByteArrayView(&c, 1)));
    }
    return text;
}

int AnsiCode(QChar zeichen)
{
    const char16_t u = zeichen.unicode();
    // Mirrors AnsiZuText: U+0081 gives 0x81 again, while U+0080 falls through to the encoder and
    // is refused, because byte 0x80 means the euro sign.
    if (u < 0x80 || (u < 0x100 && undefiniert(static_cast<unsigned char>(u))))
        return u;
    if (u >= 0xA0 && u < 0x100)
        return u;
    QStringEncoder encoder("windows-1252");
    const QByteArray b = encoder.encode(QStringView(&zeichen, 1));
    // A real question mark has already returned above as ASCII, so one seen here is the encoder's
    // substitute.
    if (encoder.hasError() || b.size() != 1 || b.at(0) == '?')
        return -1;
    return static_cast<unsigned char>(b.at(0));
}

QChar AnsiZeichen(int code)
{
    // Only the low byte counts: 256 + 65 gives "A", as 65 does.
    code &= 0xFF;
    const char c = static_cast<char>(code);
    return AnsiZuText(QByteArray(&c, 1)).at(0);
}

QByteArray TextZuAnsi(const QString& text, bool* verlustfrei)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    bool ok = true;
    for (QChar z : text) {
        int code = AnsiCode(z);
        if (code < 0) {
            ok = false;
            code = '?';
        }
        bytes.append(static_cast<char>(code));
    }
    if (verlustfrei)
        *verlustfrei = ok;
    return bytes;
}

bool AnsiDateiLesen(const QString& pfad, QString* text)
{
    QFile datei(pfad);
    if (!QFileInfo(pfad).isFile() || !datei.open(QIODevice::ReadOnly))
        return false;
    *text = AnsiZuText(datei.readAll());
    return true;
}

bool AnsiDateiSchreiben(const QString& pfad, const QString& text, QString* fehler, Schreibschritt* schritt)
{
    if (schritt)
        *schritt = Schreibschritt::Schreiben;
    bool verlustfrei = true;
    const QByteArray bytes = TextZuAnsi(text, &verlustfrei);
    // Checked before any file is touched, so an unencodable text leaves the target alone.
    if (!verlustfrei) {
        if (fehler)
            *fehler = QStringLiteral("Der Text enthält Zeichen, die im Zeichensatz Windows-1252 nicht gespeichert werden können.");
        return false;
    }
    return DateiAtomarSchreiben(pfad, bytes, fehler, schritt);
}
