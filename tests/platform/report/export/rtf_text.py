#!/usr/bin/env python3
# Prints the text that unrtf, an RTF reader no one here wrote, finds in an RTF file: its HTML
# output with the tags taken out and the entities resolved; "[PAGE]" where unrtf marks a page
# break (<hr>), "[CELL]" after every table cell, "[ROW]" after every table row.
import html
import re
import subprocess
import sys

out = subprocess.run(["unrtf", "--html", sys.argv[1]], capture_output=True, check=True).stdout.decode("utf-8", "replace")
body = out[out.find("<body>") + 6:out.rfind("</body>")]
body = re.sub(r"\n", "", body)
body = re.sub(r"<hr>", "[PAGE]", body)
body = re.sub(r"</td>", "[CELL]", body)
body = re.sub(r"</tr>", "[ROW]\n", body)
body = re.sub(r"<br>", "\n", body)
body = re.sub(r"<[^>]*>", "", body)
# unrtf gives each half of a surrogate pair (as RTF writes characters beyond U+FFFF) as an entity
# of its own; HTML would read them as two invalid characters
def pair(m):
    hi, lo = int(m.group(1)), int(m.group(2))
    if not (0xD800 <= hi <= 0xDBFF and 0xDC00 <= lo <= 0xDFFF):
        return m.group(0)
    return chr(0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00))
body = re.sub(r"&#(5[56]\d{3});&#(5[67]\d{3});", pair, body)
sys.stdout.write(html.unescape(body))
