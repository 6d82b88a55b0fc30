#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, when any is
# missing. fonts-wqy-microhei is a small CJK font (1.6 MB), so the Chinese and Japanese
# texts of the editor and the navigator show as text, not as boxes. fonts-liberation and
# fonts-noto-cjk are the free faces the view names: the rulers' serif, the tool-bar
# controls' sans serif, and their Chinese and Japanese faces. breeze-icon-theme is the
# free icon theme the tool bars fall back on for the standard actions' pictures (new,
# open, save, cut, zoom, ...) where the desktop's theme lacks them or there is none; its
# pictures are SVG, drawn through libqt6svg6's icon engine. The numeric edit
# controls' tests run a second time under a comma locale, fr_FR.UTF-8, generated here.
# qt6-translations-l10n (built from Qt's qttranslations) holds Qt's own texts in the
# suite's languages: the message boxes' Yes, No, OK and Cancel read in the language set.
# icewm is a small window manager: the tool windows' placement is tested under it, as a
# user's desktop frames them with title bars. valgrind's callgrind counts the
# instructions of the counted speed checks (bench/count), and its header switches the
# count on around their sections.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config locales
      qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-translations-l10n libgl-dev libx11-dev
      libgtest-dev libgmock-dev libbenchmark-dev clang-format
      clang libclang-rt-14-dev lld
      socat python3-serial srecord binutils python3-ezdxf python3-sympy fonts-dejavu-core fonts-wqy-microhei fonts-liberation fonts-noto-cjk poppler-utils
      python3-venv xvfb xauth xdotool x11-utils icewm breeze-icon-theme libqt6svg6 valgrind)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

# The comma locale of the numeric controls' tests, made once (localedef writes it into
# the system's locale archive, so later runs find it listed).
if ! locale -a 2>/dev/null | grep -qix 'fr_FR.utf8'; then
    echo "Generating the locale fr_FR.UTF-8"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO localedef -i fr_FR -c -f UTF-8 -A /usr/share/locale/locale.alias fr_FR.UTF-8
fi
