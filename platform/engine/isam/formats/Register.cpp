#include "Formate.h"

#include <atomic>

namespace isam {

void registerFormate() {
    static std::atomic<bool> done{false};
    if (done.exchange(true)) return;
    registerFormat({9, 10, 11}, [](int kind, const QString& location, bool readOnly) {
        return openParadoxFolder(kind, location, readOnly);
    });
    registerFormat({12, 13, 14}, [](int kind, const QString& location, bool readOnly) {
        return openExcelWorkbook(kind, location, readOnly);
    });
    registerFormat({kJetKind}, [](int, const QString& location, bool) { return openJetForFrame(location); });
}

} // namespace isam

namespace {
// Loading the library is enough: the formats are registered as it starts.
const bool g_registered = (isam::registerFormate(), true);
} // namespace
