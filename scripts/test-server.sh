#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests.
#   scripts/test-server.sh start   starts one in a new temporary folder and prints the shell lines that
#                                  point the tests at it (TRSETS_TEST_SERVER, TRSETS_TEST_SERVER_DIR)
#   scripts/test-server.sh stop DIR  stops the cluster of that folder and removes the folder
# The cluster listens only on a socket in its own folder, trusts local connections and runs as the
# "postgres" system user when started by root (the server refuses to run as root).
set -euo pipefail

bindir() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$dir" ] && [ -x "$dir/initdb" ] && echo "$dir"
}

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

start() {
    local bin dir
    if ! bin=$(bindir); then
        echo "scripts/test-server.sh: no PostgreSQL server installed" >&2
        exit 1
    fi
    dir=$(mktemp -d /tmp/trsets-test-server.XXXXXX)
    chmod 755 "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$dir"
    fi
    as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off \
            -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" >/dev/null
    "$bin/psql" -h "$dir" -U postgres -d postgres -q -v ON_ERROR_STOP=1 \
        -c "CREATE ROLE trsets LOGIN CREATEDB" -c "GRANT pg_signal_backend TO trsets" >/dev/null
    echo "export TRSETS_TEST_SERVER='postgresql://trsets@/postgres?host=$dir'"
    echo "export TRSETS_TEST_SERVER_DIR='$dir'"
}

stop() {
    local bin dir=$1
    case "$dir" in /tmp/trsets-test-server.*) ;; *) echo "not a test server folder: $dir" >&2; exit 1 ;; esac
    if bin=$(bindir) && [ -d "$dir/data" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}

case "${1:-}" in
start) start ;;
stop) stop "${2:?folder}" ;;
*) echo "usage: $0 start | stop DIR" >&2; exit 2 ;;
esac
