/*
 * Creates Ed25519 key pairs, signs data and verifies detached signatures through libsodium.
 * Signing and verifying first pass through bereit() and a length check, and give an empty array or
 * false when either fails. VertrauteSchluessel() chooses the key list, either the one set at run
 * time or the one compiled in, and PruefenMitEinem() tries such a list key by key.
 */
#include "Signatur.h"

#include <QString>
#include <QStringList>
#include <sodium.h>

namespace signatur {
namespace {
bool bereit()
{
    // sodium_init() returns 0 on the first call and 1 when the library is already set up, so both
    // count as ready. The static makes it run once.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QList<QByteArray>& testSchluessel()
{
    // Process-wide list shared by the setter and VertrauteSchluessel(); empty means that no
    // override is in force.
    static QList<QByteArray> liste;
    return liste;
}

QList<QByteArray> eingebauteSchluessel()
{
    QList<QByteArray> liste;
#ifdef DATORA_UPDATE_SCHLUESSEL
    const QStringList teile = QString::fromLatin1(DATORA_UPDATE_SCHLUESSEL).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& teil : teile) {
        const QByteArray schluessel = QByteArray::fromHex(teil.trimmed().toLatin1());
        // An entry of 64 hex digits gives 32 bytes and is kept; one of 62 digits gives 31 and is
        // dropped without a message.
        if (schluessel.size() == kOeffentlicheLaenge)
            liste << schluessel;
    }
#endif
    return liste;
}
} // namespace

Schluesselpaar SchluesselpaarErzeugen()
{
    Schluesselpaar paar;
    // Without the library both arrays stay empty, which callers must check.
    if (!bereit())
        return paar;
    paar.oeffentlich.resize(crypto_sign_PUBLICKEYBYTES);
    paar.geheim.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(paar.oeffentlich.data()),
                        reinterpret_cast<unsigned char*>(paar.geheim.data()));
    return paar;
}

QByteArray Signieren(const QByteArray& daten, const QByteArray& geheim)
{
    // libsodium gets a bare pointer and reads a fixed 64 bytes from it, so a shorter key must be
    // stopped here.
    if (!bereit() || geheim.size() != kGeheimeLaenge)
        return {};
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(daten.constData()), quint64(daten.size()),
                         reinterpret_cast<const unsigned char*>(geheim.constData()));
    return sig;
}

bool Pruefen(const QByteArray& daten, const QByteArray& sig, const QByteArray& oeffentlich)
{
    // Signature and key are passed without their lengths; the size tests keep libsodium from
    // reading past the end of either array.
    if (!bereit() || sig.size() != kSignaturLaenge || oeffentlich.size() != kOeffentlicheLaenge)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                       reinterpret_cast<const unsigned char*>(daten.constData()), quint64(daten.size()),
                                       reinterpret_cast<const unsigned char*>(oeffentlich.constData())) == 0;
}

bool PruefenMitEinem(const QByteArray& daten, const QByteArray& sig, const QList<QByteArray>& schluessel)
{
    // An empty list never enters the loop, so nothing verifies without a key.
    for (const QByteArray& s : schluessel)
        if (Pruefen(daten, sig, s))
            return true;
    return false;
}

QList<QByteArray> VertrauteSchluessel()
{
    // The override replaces the built-in keys entirely; the two lists are never merged.
    if (!testSchluessel().isEmpty())
        return testSchluessel();
    return eingebauteSchluessel();
}

void VertrauteSchluesselSetzen(const QList<QByteArray>& schluessel) { testSchluessel() = schluessel; }

} // namespace signatur
