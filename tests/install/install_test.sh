#!/bin/sh
# cmake --install into a fresh prefix gives a program that runs from there alone (its resources
# are inside it), a desktop entry that starts that very binary, and the entry's icon.
# Usage: install_test.sh BUILD_DIR
set -eu
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix="$root/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
binary="$prefix/bin/tavik"
entry="$prefix/share/applications/tavik.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/tavik.svg"
for file in "$binary" "$entry" "$icon"; do
  [ -f "$file" ] || { echo "not installed: $file"; exit 1; }
done
[ -x "$binary" ] || { echo "not executable: $binary"; exit 1; }
grep -qx "Exec=\"$binary\"" "$entry" || { echo "the entry does not start $binary:"; cat "$entry"; exit 1; }
grep -qx "Icon=tavik" "$entry" || { echo "the entry names no icon"; exit 1; }

module=$(find "$prefix" -name 'libtavik_webengine.so' | head -n 1)
[ -n "$module" ] || { echo "not installed: the web engine module"; exit 1; }

# Run from elsewhere: the main screen loads, and the information screen's web view loads the
# engine module of the installation (the loader's own trace says which file it opened).
mkdir -p "$root/home" "$root/elsewhere" "$root/config/tavik"
echo '{ "awardSwitchURL": "", "infoPageURL": "" }' > "$root/config/tavik/settings.json"
cd "$root/elsewhere"
printf 'dump %s\ntap mInfoButton\nwait\nquit\n' "$root/screen.json" \
  | LD_DEBUG=files QT_QPA_PLATFORM=offscreen TAVIK_HOME="$root/home" XDG_CONFIG_HOME="$root/config" "$binary" --script - 2>"$root/log" \
  || { echo "the installed program failed:"; tail -n 20 "$root/log"; exit 1; }
grep -q "file=$prefix/.*libtavik_webengine.so " "$root/log" || { echo "the installed program did not load the module under $prefix"; exit 1; }
grep -q '"mShareButton"' "$root/screen.json" || { echo "the installed program showed no main screen"; exit 1; }
echo "installed and ran from $prefix"
