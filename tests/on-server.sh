#!/bin/sh
# Runs a test program against the test server (scripts/test-server.sh), or reports it skipped (exit 77)
# when no server was started.
if [ -z "${TRSETS_TEST_SERVER:-}" ]; then
    echo "No test server (TRSETS_TEST_SERVER is not set): the PostgreSQL half of this test was not run."
    exit 77
fi
TRSETS_TEST_ENGINE=postgres exec "$@"
