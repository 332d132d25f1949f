#pragma once
// Ed25519 signatures of update packages, and the public keys this program trusts.
#include <QByteArray>
#include <QList>

namespace signatur {

constexpr int kOeffentlicheLaenge = 32;
constexpr int kGeheimeLaenge = 64;
constexpr int kSignaturLaenge = 64;

struct Schluesselpaar {
    QByteArray oeffentlich; // 32 bytes
    QByteArray geheim;      // 64 bytes
};

// A fresh key pair from the system's random source.
Schluesselpaar SchluesselpaarErzeugen();
// The detached signature (64 bytes) of the data; empty when the secret key is malformed.
QByteArray Signieren(const QByteArray& daten, const QByteArray& geheim);
// True when the signature was made over exactly these bytes by the key's owner.
bool Pruefen(const QByteArray& daten, const QByteArray& signatur, const QByteArray& oeffentlich);
// True when any of the keys verifies the signature.
bool PruefenMitEinem(const QByteArray& daten, const QByteArray& signatur, const QList<QByteArray>& schluessel);

// The maker's public keys, built into the program (the build option DATORA_UPDATE_SCHLUESSEL,
// hexadecimal keys separated by commas). A build without keys accepts no update package.
QList<QByteArray> VertrauteSchluessel();
// Tests trust their own key pair instead; an empty list returns to the built-in keys.
void VertrauteSchluesselSetzen(const QList<QByteArray>& schluessel);

} // namespace signatur
