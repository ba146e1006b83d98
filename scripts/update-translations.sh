#!/usr/bin/env bash
# Collects the user-interface texts of the QML and C++ sources into both catalogues.
# Afterwards translate the new English entries (Qt Linguist, or by hand) and remove every
# type="unfinished" mark; the test suite fails on an unfinished English entry.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
lupdate -no-obsolete -locations none -extensions qml,js,cpp,h \
    Gui core app analytics communication session userset chrono modules \
    -ts Resources/Translations/Ostrel_de.ts Resources/Translations/Ostrel_en.ts
