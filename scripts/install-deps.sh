#!/bin/sh
# Installs every Debian package that building and testing sheafmill needs.
# Safe to run again: packages already present are left alone.
set -eu

PACKAGES="
build-essential
cmake
ninja-build
ccache
pkg-config
libgtest-dev
libgmock-dev
libbenchmark-dev
libstb-dev
libxxhash-dev
liblcms2-dev
libboost-dev
libboost-program-options-dev
libboost-filesystem-dev
libboost-regex-dev
libboost-thread-dev
libboost-date-time-dev
libssl-dev
libcurl4-openssl-dev
zlib1g-dev
qpdf
poppler-utils
python3
openssl
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

echo "Installing:$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
