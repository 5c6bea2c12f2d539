#!/usr/bin/env bash
# The demo cluster's access rules, on copies of the checkout's scripts and
# server side: one in a folder the postgres user can reach (the cluster in
# .demo/ of the copy) and one in a private folder (the cluster in postgres's
# home). In both, another local user reaches neither the superuser through
# the socket nor over TCP, while the program's login over TCP works; a
# cluster left open by an earlier version is closed at its next start; a
# port in use is refused in one line that says what to set, before anything
# changes. Each start says what it did to the database: a new one loaded, or
# the data kept and which new migrations were applied (the open copy starts
# first without the demo's expired tickets and gets them at its next start,
# a week later by the server's clock). A reset of the private copy, whose
# cluster lives in postgres's home, brings its data back to the demo's.
# Run as root (scripts/test is): it acts as the user nobody.
set -euo pipefail
checkout="$1"
[ "$(id -u)" = 0 ] || { echo "FAIL: needs root, to act as another local user" >&2; exit 1; }
source "$checkout/scripts/db-roles"
source "$checkout/scripts/puerto-libre"
bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

open=$(mktemp -d /tmp/demo-cluster-open.XXXXXX)
chmod 755 "$open"
private=$(mktemp -d /tmp/demo-cluster-private.XXXXXX) # 0700: postgres cannot enter
copies=("$open/co" "$private/co")
places=()
ports=()
cleanup() {
  for c in "${copies[@]}"; do [ -x "$c/scripts/demo-cluster" ] && "$c/scripts/demo-cluster" stop || true; done
  for p in "${places[@]}"; do rm -rf "$p"; done
  rm -rf "$open" "$private"
}
trap cleanup EXIT

as_nobody() { (cd / && runuser -u nobody -- "$@"); }
superuser_refused() { # socket port: the superuser unreachable for nobody, socket and TCP
  if as_nobody psql -X -w -h "$1" -p "$2" -U postgres -d postgres -Atc 'SELECT 1' >/dev/null 2>&1; then
    fail "nobody reached the superuser through the socket $1"
  fi
  if as_nobody psql -X -w -h 127.0.0.1 -p "$2" -U postgres -d postgres -Atc 'SELECT 1' >/dev/null 2>&1; then
    fail "nobody reached the superuser over TCP on port $2"
  fi
}
login_works() { # port: the program's login over TCP, from any local user
  local who
  who=$(PGPASSWORD=$DUROZ_DB_PASSWORD as_nobody psql -X -w -h 127.0.0.1 -p "$1" -U "$DUROZ_DB_ROLE" -d duroz \
        -Atc 'SELECT current_user' 2>&1) || true
  [ "$who" = "$DUROZ_DB_ROLE" ] || fail "the program's login over TCP on port $1: $who"
}

psql_root() { # place port sql: one value, as the superuser, on duroz
  psql -X -qAt -h "$1" -p "$2" -U postgres -d duroz -c "$3"
}
ultima_demo=demo/060_caducados.sql

for c in "${copies[@]}"; do
  mkdir -p "$c"
  cp -r "$checkout/scripts" "$checkout/server" "$c/"
  # An open copy's database as a start before the expired tickets left it.
  case "$c" in "$open"/*) mv "$c/server/$ultima_demo" "$c/ultima.sql" ;; esac
  port=$(puerto_libre)
  out=$(DUROZ_PUERTO=$port "$c/scripts/demo-cluster" start 2>&1) || { fail "start in $c: $out"; continue; }
  grep -q "^loading the schema, the server procedures and the demo data into the new database duroz$" <<<"$out" \
    || fail "the first start in $c did not say it loaded a new database: $out"
  place=$(sed -n 's/.*its files are in //p' <<<"$out")
  places+=("$place")
  ports+=("$port")
  case "$c" in
    "$open"/*) [ "$place" = "$c/.demo" ] || fail "the cluster of $c is in $place, not in its .demo" ;;
    *) [[ "$place" == "$(getent passwd postgres | cut -d: -f6)"/duroz-demo/* ]] \
         || fail "the cluster of the private $c is in $place" ;;
  esac
  [ "$(stat -c %a "$place")" = 700 ] || fail "the socket folder $place has mode $(stat -c %a "$place")"
  psql -X -h "$place" -p "$port" -U postgres -d duroz -Atc 'SELECT 1' >/dev/null || fail "root reaches no superuser"
  superuser_refused "$place" "$port"
  login_works "$port"

  # Opened as an earlier version left it: trust on an open socket folder.
  runuser -u postgres -- sh -c "cd / && printf 'local all all trust\nhost all all 127.0.0.1/32 scram-sha-256\n' >'$place/cluster/pg_hba.conf' && chmod 755 '$place' && '$bin/pg_ctl' -D '$place/cluster' reload >/dev/null"
  sleep 1
  as_nobody psql -X -w -h "$place" -p "$port" -U postgres -d postgres -Atc 'SELECT 1' >/dev/null 2>&1 \
    || fail "the open cluster of the check itself was not open"
  tickets=$(psql_root "$place" "$port" "SELECT count(*) FROM tickets")
  case "$c" in
    "$open"/*)
      mv "$c/ultima.sql" "$c/server/$ultima_demo"
      psql_root "$place" "$port" "INSERT INTO relojprueba (momento) VALUES (localtimestamp(0) + interval '7 days')"
      nuevas="new migrations applied: $ultima_demo" ;;
    *) nuevas="no new migrations: only the server procedures reloaded" ;;
  esac
  DUROZ_PUERTO=$port "$c/scripts/demo-cluster" stop
  out=$(DUROZ_PUERTO=$port "$c/scripts/demo-cluster" start 2>&1) || fail "second start in $c: $out"
  grep -q "^keeping the data of the database duroz" <<<"$out" && grep -qxF "$nuevas" <<<"$out" \
    || fail "the second start in $c did not say \"$nuevas\": $out"
  superuser_refused "$place" "$port"
  login_works "$port"
  case "$c" in
    "$open"/*)
      # 18 tickets of a day before the first one, whose six uncollected
      # prizes are among the expired ones a week later.
      [ "$(psql_root "$place" "$port" "SELECT count(*) FROM tickets")" = $((tickets + 18)) ] \
        || fail "the start that applied $ultima_demo did not add its 18 tickets to the $tickets kept"
      [ "$(psql_root "$place" "$port" "SELECT count(*) FROM tickets WHERE fechaticket < (SELECT min(fechaticket)
             FROM tickets WHERE nroticket < '0000000901') - 2")" = 18 ] \
        || fail "the tickets of $ultima_demo are not three days before the first day kept"
      caducados=$(psql_root "$place" "$port" "SELECT count(*) FROM proc.hcaduca('1', '01/01/2000',
                    to_char(proc.reloj_servidor(), 'DD/MM/YYYY'), '*****') WHERE nroticket = '0000000901'")
      [ "$caducados" = 6 ] || fail "the expired tickets hold $caducados of $ultima_demo, not 6" ;;
  esac
done

# Reset: the data as the demo loads them, the cluster where it was.
privado=${copies[1]}
psql_root "${places[1]}" "${ports[1]}" "DELETE FROM mensajes"
out=$(DUROZ_PUERTO=${ports[1]} "$privado/scripts/demo-cluster" reset 2>&1) || fail "reset in $privado: $out"
grep -q "^loading the schema, the server procedures and the demo data into the new database duroz$" <<<"$out" \
  || fail "the reset did not load a new database: $out"
[ "$(sed -n 's/.*its files are in //p' <<<"$out")" = "${places[1]}" ] || fail "the reset moved the cluster: $out"
[ "$(psql_root "${places[1]}" "${ports[1]}" "SELECT count(*) > 0 FROM mensajes")" = t ] \
  || fail "the reset kept the data: no message came back"
superuser_refused "${places[1]}" "${ports[1]}"
login_works "${ports[1]}"

# A port in use by another process: one line, naming the port and the
# setting; asked of a cluster running on another port, which keeps running
# with its data (start and reset alike). The port in use is the private
# copy's cluster, which this test holds open throughout (a port some other
# process happens to listen on may be freed while the test runs).
taken=${ports[1]}
other="$open/other"
mkdir -p "$other" && cp -r "$checkout/scripts" "$checkout/server" "$other/" && copies+=("$other")
for c in "$other" "${copies[0]}"; do
  for action in start reset; do
    if out=$(DUROZ_PUERTO=$taken "$c/scripts/demo-cluster" "$action" 2>&1); then
      fail "$action in $c on port $taken, which is in use"
    else
      [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] && grep -q "port $taken is taken.*DUROZ_PUERTO" <<<"$out" \
        || fail "a port in use was told as: $out"
    fi
  done
done
[ "$(psql_root "${places[0]}" "${ports[0]}" "SELECT count(*) > 0 FROM tickets")" = t ] \
  || fail "asking for a port in use stopped the cluster running on port ${ports[0]}, or lost its data"
[ "$(psql_root "${places[1]}" "$taken" "SELECT count(*) > 0 FROM tickets")" = t ] \
  || fail "asking for the port in use disturbed the cluster holding it"
login_works "${ports[0]}"

[ "$failures" = 0 ] && echo "demo cluster access rules hold"
exit "$failures"
