#!/usr/bin/env python3
# Prints what xlrd, a reader no one here wrote, finds in an .xls file: the BIFF version and per
# sheet its name and cells as [type, value] (dates as ISO text), one JSON document.
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], on_demand=False)
out = {"biff": book.biff_version, "sheets": []}
for sh in book.sheets():
    rows = []
    for r in range(sh.nrows):
        row = []
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_DATE:
                t = xlrd.xldate_as_tuple(cell.value, book.datemode)
                v = "%04d-%02d-%02d" % t[:3]
                if t[3:] != (0, 0, 0):
                    v += " %02d:%02d:%02d" % t[3:]
                row.append(["date", v])
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                row.append(["number", cell.value])
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                row.append(["text", cell.value])
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                row.append(["bool", bool(cell.value)])
            else:
                row.append(["empty", None])
        rows.append(row)
    out["sheets"].append({"name": sh.name, "rows": rows})
print(json.dumps(out, ensure_ascii=False))
