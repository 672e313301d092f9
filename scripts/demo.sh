#!/usr/bin/env bash
# Installs what is missing, builds both converters and converts the shipped
# sample grid and solution into a CGNS file and a Fluent case and data file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target talven2cgns talven2fluent
mkdir -p out
build/apps/talven2cgns/talven2cgns samples/sample.grd samples/sample.sol -hdf -out=out/sample
build/apps/talven2fluent/talven2fluent samples/sample.grd samples/sample.sol -out=out/sample
echo
echo "Wrote $PWD/out/sample.cgns, $PWD/out/sample.cas and $PWD/out/sample.dat"
