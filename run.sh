#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./install-packages.sh
cmake -S . -B build -G Ninja
cmake --build build --target Marvelune
exec ./build/app/Marvelune
