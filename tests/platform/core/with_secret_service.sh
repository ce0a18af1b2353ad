#!/bin/sh
# Runs a command next to a private Secret Service: meant to run inside `dbus-run-session`.
# The keyring lives in a scratch home with a throw-away password, so no real keyring is touched.
set -eu
scratch=$(mktemp -d)
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n' |
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$scratch/keyring.log" 2>&1 &
daemon=$!

tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
    tries=$((tries + 1))
    if [ "$tries" -ge 200 ]; then
        echo "The Secret Service did not start:" >&2
        cat "$scratch/keyring.log" >&2
        kill "$daemon" 2>/dev/null || true
        rm -rf "$scratch"
        exit 1
    fi
    sleep 0.1
done

status=0
"$@" || status=$?
kill "$daemon" 2>/dev/null || true
wait "$daemon" 2>/dev/null || true
rm -rf "$scratch"
exit "$status"
