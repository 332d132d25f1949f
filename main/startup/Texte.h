#pragma once
// Text, path and file procedures that every window calls. Paths use "/" as the separator.
#include <QString>
#include <QStringList>
#include <QVariant>

bool DateiVorhanden(const QString& pfad);
// Splits at the delimiter into parts 1..n of the array (index 0 is left as it is), each part
// trimmed of spaces; at most 32,767 parts. An empty delimiter yields the whole text as one part.
void TextZerlegen(const QString& text, const QString& trenner, QStringList& ziel);
// Replaces every occurrence (ignoring case), resuming behind each replacement. Null stays Null;
// an empty search text changes nothing.
void TextErsetzen(QVariant& wert, const QString& suche, const QString& ersatz);
void TextErsetzen(QString& wert, const QString& suche, const QString& ersatz);
QVariant NullAlsNull(const QVariant& wert);
QVariant LeerAlsNull(const QVariant& wert);
void Leerprozedur(const QVariant&);
QString PfadVonDatei(const QString& pfad, const QString& vorgabeOrdner = QString());
QString DateinameVonPfad(const QString& pfad);
QString DateinameOhneEndung(const QString& pfad, bool mitOrdner);
QString PfadMitBackslash(const QString& pfad);
QString NameInKlammern(const QString& name);
QString BisNullzeichen(const QString& text);
QString FeldnameInKlammern(const QString& name);
