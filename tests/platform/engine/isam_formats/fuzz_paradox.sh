#!/usr/bin/env bash
# Builds the Paradox fuzz target with clang (libFuzzer, UBSan; no AddressSanitizer, whose
# address space the child processes' memory limit leaves no room for) and runs it.
#   fuzz_paradox.sh [seconds] [workers]     default: 1800 s x 1 worker = 30 CPU-minutes
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
out="${FUZZ_DIR:-$root/build-fuzz-paradox}"
seconds="${1:-1800}"
workers="${2:-1}"
mkdir -p "$out/corpus"
isam="$root/platform/engine/isam"
clang++ -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,undefined -fno-sanitize-recover=undefined \
  $(pkg-config --cflags Qt6Core pxlib freexl libmdb sqlite3) -I"$isam" -I"$isam/formats" -I"$root/platform/engine" \
  -I"$root/platform/system" \
  "$here/fuzz_paradox.cpp" "$isam/formats/Paradox.cpp" "$isam/formats/Intern.cpp" "$isam/Isam.cpp" "$isam/Dbf.cpp" \
  $(pkg-config --libs Qt6Core pxlib sqlite3) -o "$out/fuzz_paradox"
# seeds: tables pxlib writes (plain, keyed, with memo fields) and the damaged files the tests
# name (empty, cut short, a record count past the end, a wrong header size, garbage, a memo file
# missing or cut)
seeds="$out/seeds"
rm -rf "$seeds"; mkdir -p "$seeds"
clang -O1 $(pkg-config --cflags pxlib) "$here/fuzz_paradox_seeds.c" $(pkg-config --libs pxlib) -o "$out/fuzz_paradox_seeds"
"$out/fuzz_paradox_seeds" "$seeds"
python3 - "$seeds" "$out/corpus" <<'PY'
import os, struct, sys
seeds, out = sys.argv[1], sys.argv[2]
def put(name, db, mb=None):
    open(os.path.join(out, name), 'wb').write(db + (b'@@MEMO@@' + mb if mb is not None else b''))
plain = open(os.path.join(seeds, 'seed_plain.DB'), 'rb').read()
keyed = open(os.path.join(seeds, 'seed_keyed.DB'), 'rb').read()
memo = open(os.path.join(seeds, 'seed_memo.DB'), 'rb').read()
mb = open(os.path.join(seeds, 'seed_memo.MB'), 'rb').read()
put('plain', plain); put('keyed', keyed); put('memo', memo, mb)
put('damaged_empty', b'')
put('damaged_cut', plain[:len(plain) // 2])
put('damaged_header_only', plain[:0x800])
put('damaged_count', plain[:6] + struct.pack('<I', 10**6) + plain[10:])
put('damaged_header_size', plain[:2] + struct.pack('<H', 0x1000) + plain[4:])
put('damaged_garbage', b'x' * 5000)
put('damaged_memo_missing', memo)
put('damaged_memo_cut', memo, mb[:len(mb) // 3])
PY
[ -d "$here/fuzz/paradox_findings" ] && cp "$here"/fuzz/paradox_findings/* "$out/corpus/" 2>/dev/null || true
cd "$out"
./fuzz_paradox -fork="$workers" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -ignore_crashes=0 corpus 2>&1 | tail -25
