#!/usr/bin/env bash
# Collects the user-interface texts of the QML and C++ sources into both catalogues.
# Afterwards translate the new English entries (Qt Linguist, or by hand) and remove every
# type="unfinished" mark; the test suite fails on an unfinished English entry and on a
# source text that has no entry.
# Usage: update-translations.sh [catalogue folder]   (default: Resources/Translations)
# LUPDATE names the lupdate program to run (default: lupdate from PATH).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ts_dir="$(cd "${1:-$root/Resources/Translations}" && pwd)"
cd "$root"
"${LUPDATE:-lupdate}" -silent -no-obsolete -locations none -extensions qml,js,cpp,h \
    Gui core app analytics communication session userset chrono modules \
    -ts "$ts_dir/Ostrel_de.ts" "$ts_dir/Ostrel_en.ts"
