/*
 * Gives the present time, or the moment set with UhrSetzen while that is valid.
 */
#include "Uhr.h"

namespace {
QDateTime& fest()
{
    static QDateTime z;
    return z;
}
} // namespace

QDateTime Jetzt() { return fest().isValid() ? fest() : QDateTime::currentDateTime(); }
QDate Heute() { return Jetzt().date(); }
void UhrSetzen(const QDateTime& zeitpunkt) { fest() = zeitpunkt; }
