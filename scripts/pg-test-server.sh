#!/usr/bin/env bash
# A throwaway PostgreSQL server for the test runs: scripts/pg-test-server.sh start|stop|url DIR
#
# start: makes a new cluster (initdb) and starts it (pg_ctl) listening only on a Unix socket;
#        prints the connection of its maintenance database, which the tests read from
#        ZENTRIX6_TEST_SERVER. The cluster and socket live in a folder of their own under /tmp
#        named after DIR (a socket path has to stay short, and the server's user must reach
#        it, which a folder under root's home does not allow).
# stop:  stops the server and removes its folder.
# url:   prints the connection without starting anything.
#
# The server runs as an unprivileged user (PostgreSQL refuses root): the current user when
# that is not root, else "postgres" (made by Debian's package) or "nobody". Trust
# authentication on the socket only, fsync off: nothing here is kept.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|url DIR" >&2
  exit 2
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
base=/tmp/z6pg-$(printf '%s' "$dir" | md5sum | cut -c1-12)
sock=$base
data=$base/data
url="postgresql:///postgres?host=${sock}&user=z6"

bindir=""
for d in /usr/lib/postgresql/*/bin; do
  [ -x "$d/initdb" ] && bindir=$d
done
if [ -z "$bindir" ] && command -v initdb >/dev/null; then bindir=$(dirname "$(command -v initdb)"); fi

as_owner() {
  if [ "$(id -u)" -ne 0 ]; then
    "$@"
  else
    runuser -u "$owner" -- "$@"
  fi
}

owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  if id postgres >/dev/null 2>&1; then owner=postgres; else owner=nobody; fi
fi

case "$cmd" in
url)
  echo "$url"
  ;;
start)
  if [ -z "$bindir" ]; then
    echo "PostgreSQL test server: initdb not found (install the postgresql package:" \
      "scripts/install-deps.sh)" >&2
    exit 1
  fi
  if [ -f "$data/postmaster.pid" ] && as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    echo "$url"
    exit 0
  fi
  rm -rf "$base"
  mkdir -p "$data"
  chmod 755 "$base"
  chmod 700 "$data"
  if [ "$(id -u)" -eq 0 ]; then chown "$owner" "$base" "$data"; fi
  if ! as_owner "$bindir/initdb" -D "$data" -U z6 --auth=trust -E UTF8 --locale=C.UTF-8 \
      >"$base/initdb.log" 2>&1; then
    echo "PostgreSQL test server: initdb failed:" >&2
    cat "$base/initdb.log" >&2
    exit 1
  fi
  if ! as_owner "$bindir/pg_ctl" -D "$data" -l "$base/server.log" -w -t 60 \
      -o "-k $sock -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >"$base/pg_ctl.log" 2>&1; then
    echo "PostgreSQL test server: the server did not start:" >&2
    cat "$base/pg_ctl.log" "$base/server.log" >&2 2>/dev/null || true
    exit 1
  fi
  echo "$url"
  ;;
stop)
  if [ -n "$bindir" ] && [ -f "$data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$base" "$dir"
  ;;
*)
  echo "usage: $0 start|stop|url DIR" >&2
  exit 2
  ;;
esac
