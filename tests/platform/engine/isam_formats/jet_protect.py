#!/usr/bin/env python3
# Gives a copy of a Jet 3 or Jet 4 .mdb file a database password, as Access keeps it in the
# header of page 0: under the fixed RC4 layer from offset 0x18, Jet 3 as 20 bytes of text,
# Jet 4 as 20 UTF-16 characters masked with the integer part of the creation date.
# usage: jet_protect.py SOURCE TARGET PASSWORD
import struct
import sys


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    i = j = 0
    out = bytearray()
    for b in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


src, dst, pwd = sys.argv[1], sys.argv[2], sys.argv[3]
data = bytearray(open(src, "rb").read())
jet4 = data[0x14] == 1
n = 128 if jet4 else 126
key = struct.pack("<I", 0x6B39DAC7)
head = bytearray(rc4(key, bytes(data[0x18:0x18 + n])))
if jet4:
    field = pwd.encode("utf-16-le").ljust(40, b"\0")
    created = struct.unpack("<d", bytes(head[0x72 - 0x18:0x7A - 0x18]))[0]
    mask = struct.pack("<i", int(created))
    field = bytes(b ^ mask[i % 4] for i, b in enumerate(field))
else:
    field = pwd.encode("cp1252").ljust(20, b"\0")
head[0x42 - 0x18:0x42 - 0x18 + len(field)] = field
data[0x18:0x18 + n] = rc4(key, bytes(head))
open(dst, "wb").write(bytes(data))
