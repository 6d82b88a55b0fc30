#!/usr/bin/env bash
# Installs the build's desktop part alone into a folder of its own and checks that the
# desktop entry's icon is where the desktop looks for it: the icon theme's (hicolor)
# apps folder of each size, as a PNG of that size, the size the menus take (48) among
# them; and that the design file's type is installed beside the entry.
#   bash DesktopInstallTest.sh <build folder>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "$1"
    exit 1
}
cmake --install "$1" --prefix "$work" --component desktop >"$work.log" 2>&1 ||
    { cat "$work.log"; rm -f "$work.log"; fail "the desktop part did not install"; }
rm -f "$work.log"
entry=$work/share/applications/qv518k.desktop
[ -f "$entry" ] || fail "no desktop entry in share/applications"
[ -f "$work/share/mime/packages/qv518k.xml" ] || fail "no design file type in share/mime/packages"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$icon" ] || fail "the desktop entry names no icon"
case $icon in
    */*) fail "the desktop entry names the icon by path ($icon), not by name" ;;
esac
sizes=0
for folder in "$work"/share/icons/hicolor/*x*/apps; do
    [ -d "$folder" ] || continue
    size=$(basename "$(dirname "$folder")")
    file=$folder/$icon.png
    [ -f "$file" ] || fail "no $icon.png in hicolor/$size/apps"
    python3 - "$file" "${size%x*}" <<'PY' || fail "hicolor/$size/apps/$icon.png is not a PNG of $size"
import struct, sys
data = open(sys.argv[1], "rb").read(24)
side = int(sys.argv[2])
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", data[16:24]) == (side, side) else 1)
PY
    sizes=$((sizes + 1))
done
[ -f "$work/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no $icon.png at 48 x 48, the menus' size"
echo "the desktop entry's icon $icon is installed at $sizes sizes"
