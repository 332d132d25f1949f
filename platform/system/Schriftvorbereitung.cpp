#include "Schriftvorbereitung.h"

#include <fontconfig/fontconfig.h>
#include <mutex>
#include <thread>

namespace {
std::mutex& sperre()
{
    static std::mutex m;
    return m;
}
std::thread& leser()
{
    static std::thread t;
    return t;
}
} // namespace

void SchriftkonfigurationVorladen()
{
    const std::lock_guard<std::mutex> halten(sperre());
    static bool gestartet = false;
    if (gestartet)
        return;
    gestartet = true;
    // FcInit loads the current configuration once for the process; Qt's font database later
    // finds it loaded. Should Qt ask before this thread is done, fontconfig loads a second copy
    // and keeps one of them: the result is the same.
    leser() = std::thread([] { FcInit(); });
}

void SchriftkonfigurationAbwarten()
{
    const std::lock_guard<std::mutex> halten(sperre());
    if (leser().joinable())
        leser().join();
}
