#pragma once
// The program's clock. Every date rule asks it, so tests can set the time.
#include <QDateTime>

QDateTime Jetzt();
QDate Heute();
// Fixes the clock at a moment (tests); an invalid moment lets it run with the system again.
void UhrSetzen(const QDateTime& zeitpunkt);
