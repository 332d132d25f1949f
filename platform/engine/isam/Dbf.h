#pragma once
// dBASE III/IV/5 and FoxPro 2.x/3.0 tables: our own reader and writer of .DBF files with
// their memo files (.DBT, .FPT).
#include "IsamFormat.h"

namespace isam {

// Kinds served here: 2 dBASE III, 3 dBASE IV, 4 dBASE 5, 5-7 FoxPro 2.0/2.5/2.6, 8 FoxPro 3.0.
inline bool isDbfKind(int kind) { return kind >= 2 && kind <= 8; }

// Opens one DBF file (its memo file is found beside it without regard to case). `kind` only
// decides how a new memo is written; the file's own header decides how it is read.
// Throws DaoError: 3024 file or memo file missing, 3049 damaged or unknown file.
std::shared_ptr<Table> openDbfFile(const QString& path, int kind, bool readOnly);

// The folder database of the DBF kinds.
std::shared_ptr<Database> openDbfFolder(int kind, const QString& folder, bool readOnly);

// The code page name (for QStringDecoder) of a language-driver byte; 0 and unknown bytes give
// the OEM code page "IBM 850" that DOS-era files without a driver byte were written in.
QByteArray codePageOfLanguageDriver(unsigned char ldid);

// Field names as the formats keep them: at most 10 characters, upper case, letters, digits and
// "_", unique within `taken` (which receives the result).
QString dbfFieldName(const QString& jetName, QStringList& taken);

} // namespace isam
