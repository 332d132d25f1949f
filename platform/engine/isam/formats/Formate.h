#pragma once
// The external formats beside dBASE/FoxPro: Paradox folders (kinds 9 to 11, through pxlib), Excel
// workbooks (kinds 12 to 14: read through freexl, written by our own BIFF writers) and legacy Jet
// .mdb files (kind 1, read-only through mdbtools). Each is a Database/Table pair of the frame in
// IsamFormat.h; registerFormate() makes the frame open kinds 9 to 14 through them.
#include "IsamFormat.h"

#include <functional>

namespace isam {

inline bool isParadoxKind(int kind) { return kind >= 9 && kind <= 11; }
inline bool isExcelKind(int kind) { return kind >= 12 && kind <= 14; }

// Registers the Paradox and Excel factories with the frame (registerFormat). Calling it again
// does nothing.
void registerFormate();

// ---- Paradox ----
// A folder of .DB tables (memo fields in the .MB file beside them, found without regard to case).
// Tables without a primary index are read and written (create, append, update, delete; the file
// is rewritten under a temporary name and renamed when the transaction commits). A keyed table
// (.PX beside it, or key fields in its header) is read only: writes are refused with 3027.
// Throws DaoError 3044 when the folder does not exist.
std::shared_ptr<Database> openParadoxFolder(int kind, const QString& folder, bool readOnly);

// ---- Excel ----
// A workbook: every worksheet is a table whose first row holds the field names. Read: BIFF2 to
// BIFF8. Write: a new sheet by createTable (SELECT INTO), written when the transaction commits:
// kind 12 a BIFF3 file, 13 a BIFF4 file (one sheet each, so only into a file that does not exist
// yet), 14 a BIFF5 workbook; a sheet added to an existing BIFF5 workbook leaves the other
// sheets as they are. Rows cannot be added to, changed in or deleted from an existing sheet
// (3027). The location is the file; it need not exist when a table is to be created.
std::shared_ptr<Database> openExcelWorkbook(int kind, const QString& file, bool readOnly);

// The most rows a sheet of the kind holds (the field-name row included).
int excelMaxRows(int kind);

// ---- Legacy Jet (.mdb of Jet 3 and Jet 4) ----
// Whether the file starts with a Jet header ("Standard Jet DB").
bool isJetFile(const QString& path);
// Why a legacy Jet file is not written, and how to get a database that is ("Speichern unter").
QString jetReadOnlyText(const QString& path);
// Opens the file read-only. A file protected by a database password needs that password:
// otherwise (or with a wrong one) DaoError 3031. 3024 when the file is missing, 3343 when it is
// no Jet file or damaged. Every write is refused with 3027 ("... schreibgeschützt ...").
std::shared_ptr<Database> openJetFile(const QString& path, const QString& password = {});
// The database password stored in the header ("" when none). Throws like openJetFile.
QString jetDatabasePassword(const QString& path);
// The frame opens a Jet file as kind kJetKind (openDatabase, createVirtualTable ...), read-only.
// A protected file needs openJetFile with its password first in this process: the password is
// then kept in memory (never on disk) for the frame's later opens of the same file.
inline constexpr int kJetKind = 101;
std::shared_ptr<Database> openJetForFrame(const QString& path);
// Parses the password out of a ";pwd=..." connect string ("" when there is none).
QString passwordFromConnect(const QString& connect);

// Copies every table of a Jet file into a new SQLite database at `target` (written under a
// temporary name and renamed, so a failure leaves no file). The tables are created with Jet DDL
// type names as declared types (TEXT(n), MEMO, LONG, CURRENCY, DATETIME, LONGBINARY ...) and hold
// the engine's storage form. Throws DaoError (as openJetFile; 3044/3051 when the target cannot be
// written). Returns the names of the tables copied. `progress` (when given) is called after every
// 1,000 rows and after each table with the rows copied so far and the rows of all tables; when it
// returns false the conversion stops with DaoError 3059 and leaves no file.
QStringList convertJetToSqlite(const QString& jetPath, const QString& target, const QString& password = {},
                               const std::function<bool(qint64 done, qint64 total)>& progress = {});

} // namespace isam
