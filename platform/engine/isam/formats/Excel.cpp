#include "Formate.h"
#include "Intern.h"
namespace isam {
std::shared_ptr<Database> openExcelWorkbook(int, const QString&, bool) { intern::fail(3170, QStringLiteral("Excel")); }
int excelMaxRows(int kind) { return kind == 14 ? 16384 : 16384; }
}
