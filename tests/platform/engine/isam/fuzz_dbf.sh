#!/usr/bin/env bash
# Builds the DBF fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) and runs it.
#   fuzz_dbf.sh [seconds] [workers]     default: 180 s x 10 workers = 30 CPU-minutes
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
out="${FUZZ_DIR:-$root/build-fuzz-dbf}"
seconds="${1:-180}"
workers="${2:-10}"
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  $(pkg-config --cflags Qt6Core) -I"$root/platform/engine/isam" -I"$root/platform/engine" -I"$root/platform/system" \
  "$here/fuzz_dbf.cpp" "$root/platform/engine/isam/Dbf.cpp" "$root/platform/engine/isam/Isam.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/fuzz_dbf"
# seeds: the sample files of the Debian packages the tests read, with their memo files
i=0
for f in /usr/lib/libreoffice/presets/database/biblio/biblio.dbf /usr/share/doc/glpk-utils/examples/dbf/*.dbf \
         /usr/lib/lazarus/2.2.6/examples/address_book/*.dbf /usr/lib/lazarus/2.2.6/components/dbexport/demo/simple/testdata.dbf; do
  [ -f "$f" ] || continue
  memo="${f%.*}.dbt"
  { printf '\x00'; head -c 65536 "$f"; if [ -f "$memo" ]; then printf '@@MEMO@@'; head -c 16384 "$memo"; fi; } > "$out/corpus/seed$i"
  i=$((i + 1))
done
# and the damaged files the tests name: empty, cut short, a record count past the end, a wrong
# header or record length, random bytes, a memo file missing or empty
python3 - "$out/corpus" /usr/lib/libreoffice/presets/database/biblio/biblio.dbf <<'PY'
import os, struct, sys
out, src = sys.argv[1], sys.argv[2]
if os.path.exists(src):
    d = open(src, 'rb').read()[:65536]
    hl, rl = struct.unpack('<HH', d[8:12])
    cases = {
        'empty': b'', 'header_only': d[:32], 'cut': d[:hl + rl // 2],
        'count_past_end': d[:4] + struct.pack('<I', 10**6) + d[8:],
        'header_len': d[:8] + struct.pack('<H', hl + 7) + d[10:],
        'record_len': d[:10] + struct.pack('<H', rl - 3) + d[12:],
        'random': os.urandom(2000),
        'memo_flag_without_memo': bytes([0x83]) + d[1:],
        'memo_empty': bytes([0x83]) + d[1:] + b'@@MEMO@@',
    }
    for name, data in cases.items():
        open(os.path.join(out, 'damaged_' + name), 'wb').write(b'\x00' + data)
PY
# findings kept from earlier runs
[ -d "$here/fuzz/dbf_findings" ] && cp "$here"/fuzz/dbf_findings/* "$out/corpus/" 2>/dev/null || true
cd "$out"
./fuzz_dbf -fork="$workers" -max_total_time="$seconds" -max_len=131072 -timeout=10 -rss_limit_mb=2048 \
  -ignore_crashes=0 corpus 2>&1 | tail -25
