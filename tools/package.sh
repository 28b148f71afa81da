#!/usr/bin/env bash
# Builds the Debian package build/stockora_<version>_amd64.deb with CPack from the normal
# build, then checks it: lintian (no error), desktop-file-validate and appstreamcli.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target Rivazurod stockora-layout stockora-items stockora_package_files
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/stockora_*_amd64.deb | head -1)
echo "== $deb"
desktop-file-validate packaging/stockora.desktop
appstreamcli validate --no-net packaging/org.stockora.Stockora.metainfo.xml
# Errors fail the package; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "Package ready: $deb"
