#pragma once
// What the files of the ZIP layer share among themselves.

#include "ZipLayer.h"

#include <QString>
#include <QStringList>

#include <zip.h>

namespace datora::zip {

// Prefix of the temporary file an extraction writes before renaming it over the target.
inline constexpr const char* kTempPraefix = ".datora-entpacken-";

struct Sitzungsdaten {
    ZipListener* listener = nullptr;
    QStringList hinzugefuegt;
    qint64 bytesDone = 0;
    int quellFehler = 0;        // own code set by a file source that failed
    QString quellDetail;
};

int komprimierCodeFuer(const zip_error_t* fehler);
int entpackCodeFuer(const zip_error_t* fehler);
QString findeDateiOhneGrossKlein(const QString& ordner, const QString& name);

}  // namespace datora::zip
