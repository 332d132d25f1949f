#!/usr/bin/python3
# Prints a DBF file as JSON through dbfread (the independent reader the tests compare with):
# {"fields": [...], "rows": [[...], ...]}. Values are normalised to what our reader gives:
# blank text and empty memos None, Booleans -1/0, numbers as floats, dates "YYYY-MM-DD",
# times "YYYY-MM-DD HH:MM:SS", binary data as hex text.
import datetime
import decimal
import json
import sys

import dbfread

DB4 = False


def value(v):
    if v is None:
        return None
    if isinstance(v, bool):
        return -1 if v else 0
    if isinstance(v, (int, float, decimal.Decimal)):
        return float(v)
    if isinstance(v, datetime.datetime):
        v = v.replace(microsecond=0)
        if v.time() == datetime.time(0, 0):
            return v.date().isoformat()
        return v.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(v, datetime.date):
        return v.isoformat()
    if isinstance(v, bytes):
        return None if not v else "hex:" + v.hex()
    if isinstance(v, str):
        if DB4:
            # dbfread reads a dBASE IV memo 8 bytes too far (its length counts the block
            # header), into the zero padding of the block
            v = v.rstrip("\0")
        return v if v else None
    return str(v)


def main():
    global DB4
    with open(sys.argv[1], "rb") as f:
        DB4 = f.read(1) == b"\x8b"
    path = sys.argv[1]
    kwargs = {"char_decode_errors": "strict"}
    if len(sys.argv) > 2 and sys.argv[2]:
        kwargs["encoding"] = sys.argv[2]
    table = dbfread.DBF(path, load=False, **kwargs)
    names = [f.name for f in table.fields if f.type != "0"]
    # Visual FoxPro keeps Null in the bits of _NullFlags, which dbfread does not read
    null_bits, bit = {}, 0
    for f in table.fields:
        if f.type in "VQ":
            bit += 1
        if f.reserved1 & 0x02 and f.type != "0":
            null_bits[f.name] = bit
            bit += 1
    rows = []
    for rec in table:
        flags = rec.get("_NullFlags") or b""
        row = []
        for n in names:
            b = null_bits.get(n)
            if b is not None and b // 8 < len(flags) and flags[b // 8] & (1 << (b % 8)):
                row.append(None)
            else:
                row.append(value(rec[n]))
        rows.append(row)
    json.dump({"fields": names, "rows": rows}, sys.stdout, ensure_ascii=False)


main()
