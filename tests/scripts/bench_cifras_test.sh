#!/usr/bin/env bash
# The benchmarks' shared figures (bench/cifras): min / median / max of a
# figure's runs, the aim's verdict told only when the whole spread lies on
# one side of it, a straddled aim failing the bench, the C++ programs' lines
# read, and fewer than five runs refused.
set -euo pipefail
checkout="$1"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# AIM | runs | the line cifra must print | straddled (1) or not (0)
while IFS='|' read -r aim runs expected straddled; do
  # shellcheck disable=SC2086
  got="$(source "$checkout/bench/cifras"; cifra "f" " ms" "$aim" $runs; cifras_final 2>/dev/null && echo 0 || echo 1)"
  [ "$got" = "$expected"$'\n'"$straddled" ] || fail "aim $aim, runs $runs: got '$got'"
done <<'CASES'
100|50 60 70 80 90|f: 50 / 70 / 90 ms (5 runs, aim under 100 ms: met)|0
100|100 120 110 130 140|f: 100 / 120 / 140 ms (5 runs, aim under 100 ms: NOT met)|0
100|90 95 99 101 120|f: 90 / 99 / 120 ms (5 runs, aim under 100 ms: spread straddles the aim)|1
100|99.9 100|f: 99.9 / 99.95 / 100 ms (2 runs, aim under 100 ms: spread straddles the aim)|1
1.5|1.21 1.54 2.12 1.47 1.66 1.93|f: 1.21 / 1.6 / 2.12 ms (6 runs, aim under 1.5 ms: spread straddles the aim)|1
-|3 1 2|f: 1 / 2 / 3 ms (3 runs)|0
-|10 2 33 4|f: 2 / 7 / 33 ms (4 runs)|0
CASES

# The C++ programs' lines (bench/cifras.h) are read into the same verdicts;
# other lines pass through; a straddled one is remembered for the end.
got="$(source "$checkout/bench/cifras"
       cifras_lee <<<$'before\n@cifra a call, typed/libpq|x|-|1.10 1.30 1.20 1.40 1.00\n@cifra DspLup22| ms|1000|900.00 950.00 1100.00 980.00 990.00\nafter'
       cifras_final 2>/dev/null && echo ok || echo straddled)"
expected='before
a call, typed/libpq: 1.00 / 1.20 / 1.40x (5 runs)
DspLup22: 900.00 / 980.00 / 1100.00 ms (5 runs, aim under 1000 ms: spread straddles the aim)
after
straddled'
[ "$got" = "$expected" ] || fail "cifras_lee: got '$got'"

# A figure of fewer than five alternations is refused before any run.
for n in 0 4 x; do
  if (source "$checkout/bench/cifras"; cifras_rondas "$n") 2>/dev/null; then fail "cifras_rondas $n accepted"; fi
done
(source "$checkout/bench/cifras"; cifras_rondas 5) || fail "cifras_rondas 5 refused"

# A ratio run by run.
[ "$(source "$checkout/bench/cifras"; cifras_razon 1862 1179)" = 1.58 ] || fail "cifras_razon"

[ "$failures" = 0 ] || exit 1
echo "bench figures: every case as expected"
