#!/usr/bin/env bash
# The sweeps' tables (bench/barrido-tablas): several sweeps side by side, a
# figure matched by its benchmark and place, the ratios to a peer first in
# each benchmark, what follows the summary left out, and sweeps whose
# figures differ in more than their numbers refused.
set -euo pipefail
checkout="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cat >"$dir/uno" <<'OUT'
== reportes-bench
rptmov, the month (30573 rows; first call 92.9 ms): 54.2 / 55.8 / 92.9 ms (5 runs, aim under 1000 ms: met)
== premios-bench
prize processing: 7615.8 / 7961.7 / 10389.8 ms (5 runs)
prize processing/peer: 1.10 / 1.17 / 1.47x (5 runs, aim under 1.5x: met)
== summary (10 s)
late: 1 / 2 / 3 ms (5 runs)
OUT
cat >"$dir/dos" <<'OUT'
== reportes-bench
rptmov, the month (30573 rows; first call 101.0 ms): 60.0 / 61.5 / 101.0 ms (5 runs, aim under 1000 ms: met)
== premios-bench
prize processing: 7000.0 / 8000.0 / 9000.0 ms (5 runs)
prize processing/peer: 1.20 / 1.40 / 1.60x (5 runs, aim under 1.5x: spread straddles the aim)
== summary (12 s)
OUT
expected='| benchmark | figure | sweep 1 | sweep 2 | runs | aim | verdicts |
|---|---|---|---|---|---|---|
| reportes-bench | rptmov, the month (30573 rows; first call 92.9 ms) | 54.2 / 55.8 / 92.9 ms | 60.0 / 61.5 / 101.0 ms | 5 | 1000 ms | met, met |
| premios-bench | prize processing/peer | 1.10 / 1.17 / 1.47x | 1.20 / 1.40 / 1.60x | 5 | 1.5x | met, spread straddles the aim |
| premios-bench | prize processing | 7615.8 / 7961.7 / 10389.8 ms | 7000.0 / 8000.0 / 9000.0 ms | 5 | - | - |'
got="$("$checkout/bench/barrido-tablas" "$dir/uno" "$dir/dos")" || fail "two sweeps: exit $?"
[ "$got" = "$expected" ] || fail "two sweeps: got
$got"

expected='| benchmark | figure | min / median / max | runs | aim | verdict |
|---|---|---|---|---|---|
| reportes-bench | rptmov, the month (30573 rows; first call 92.9 ms) | 54.2 / 55.8 / 92.9 ms | 5 | 1000 ms | met |
| premios-bench | prize processing/peer | 1.10 / 1.17 / 1.47x | 5 | 1.5x | met |
| premios-bench | prize processing | 7615.8 / 7961.7 / 10389.8 ms | 5 | - | - |'
got="$("$checkout/bench/barrido-tablas" "$dir/uno")" || fail "one sweep: exit $?"
[ "$got" = "$expected" ] || fail "one sweep: got
$got"

sed 's/prize processing:/prize peer:/' "$dir/dos" >"$dir/otra"
if "$checkout/bench/barrido-tablas" "$dir/uno" "$dir/otra" >/dev/null 2>"$dir/error"; then
  fail "sweeps with different figures were accepted"
fi
grep -q 'prize peer' "$dir/error" || fail "the refusal does not name the figure: $(cat "$dir/error")"

[ "$failures" -eq 0 ] && echo "bench_barrido_tablas_test: every case passed"
exit $((failures > 0))
