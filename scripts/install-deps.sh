#!/bin/sh
# Installs every Debian package that building and testing sheafmill needs.
# With --i386 it also installs what the 32-bit x86 build needs: GCC's multilib (-m32) and the
# i386 multiarch version of every architecture-dependent -dev package below (all of them are
# Multi-Arch: same, so they install beside the amd64 ones; header-only "all" packages serve both).
# With --bench it also installs what bench/run-bench.sh compares and times with (mutool, GNU
# time, and the HTML-to-PDF programs wkhtmltopdf and WeasyPrint of its layout table), the heap
# profilers that show where a run's memory goes (valgrind's massif, heaptrack) and the CPU
# profiler perf.
# Safe to run again: packages already present are left alone.
set -eu

I386=0
BENCH=0
for arg in "$@"; do
    case "$arg" in
        --i386) I386=1 ;;
        --bench) BENCH=1 ;;
        *) echo "usage: $0 [--i386] [--bench]" >&2; exit 2 ;;
    esac
done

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
rapidjson-dev
liblcms2-dev
liblcms2-utils
libgs-common
libboost-dev
libboost-program-options-dev
libboost-filesystem-dev
libboost-regex-dev
libboost-thread-dev
libboost-date-time-dev
libexempi-dev
poppler-data
fonts-urw-base35
fonts-dejavu-core
libssl-dev
libtbbmalloc2
libcurl4-openssl-dev
zlib1g-dev
libdeflate-dev
libexpat1-dev
libpng-dev
libgif-dev
lzma-dev
duktape-dev
libbrotli-dev
libfreetype-dev
libharfbuzz-dev
libicu-dev
libfontconfig-dev
libjpeg62-turbo-dev
libopenjp2-7-dev
libjbig2dec0-dev
libtiff-dev
libjxr-dev
libtiff-tools
libopenjp2-tools
libjxr-tools
jbig2dec
libjpeg-turbo-progs
qpdf
poppler-utils
pngcheck
libxml2-utils
brotli
python3
python3-fonttools
fonttools
fonts-dejavu-core
fonts-dejavu-extra
fonts-liberation2
fonts-wqy-microhei
brotli
xz-utils
mupdf-tools
openssl
clang-format
locales
"

# libpolyclipping-dev: Clipper, the polygon clipper of the metafile converter's regions and clips.
PACKAGES="$PACKAGES
libpolyclipping-dev
"

# librsvg2-dev and libcairo2-dev: the SVG drawings of the layout output, rendered by librsvg onto
# a cairo PDF surface in memory.
PACKAGES="$PACKAGES
librsvg2-dev
libcairo2-dev
"

# libqrcodegencpp-dev: the QR code encoder that sizes and draws the layout engine's QR code
# images; zbar-tools: zbarimg, with which the layout tests decode the codes they draw (not -dev,
# so it stays out of the i386 list).
PACKAGES="$PACKAGES
libqrcodegencpp-dev
zbar-tools
"

# libcmark-gfm-dev and libcmark-gfm-extensions-dev: the Markdown parser of the layout engine's
# markup input, with its table and strikethrough extensions.
PACKAGES="$PACKAGES
libcmark-gfm-dev
libcmark-gfm-extensions-dev
"

# The fuzz build (make fuzz): clang and its sanitizer and libFuzzer runtimes. 64-bit only, so
# they stay out of the i386 list below.
FUZZ_PACKAGES="
clang
libclang-rt-dev
"

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

# Installs those of the given packages that are not installed yet.
install_missing() {
    missing=""
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    if [ -z "$missing" ]; then
        return 0
    fi
    echo "Installing:$missing"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # --no-remove: a package that cannot be installed beside another (an i386 package that is
    # not Multi-Arch: same) stops the script instead of replacing what is there.
    # shellcheck disable=SC2086
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        --no-remove $missing
}

# shellcheck disable=SC2086
install_missing $PACKAGES $FUZZ_PACKAGES

if [ "$I386" -eq 1 ]; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $SUDO dpkg --add-architecture i386
    fi
    # libtbbmalloc2 is loaded at run time (no -dev package), so the loop below does not see it.
    I386_PACKAGES="g++-multilib libtbbmalloc2:i386"
    for p in $PACKAGES; do
        case "$p" in
            # The 32-bit build compiles the engine from the same architecture-free sources, and
            # duktape-dev:i386 cannot be installed beside duktape-dev (not Multi-Arch: same).
            duktape-dev) ;;
            *-dev)
                if [ "$(dpkg-query -W -f='${Architecture}' "$p")" != all ]; then
                    I386_PACKAGES="$I386_PACKAGES $p:i386"
                fi
                ;;
        esac
    done
    # shellcheck disable=SC2086
    install_missing $I386_PACKAGES
fi

# Anti-Grain Geometry (libagg-dev, static; also for i386 with --i386): the curve flattening of the
# metafile converter's clip paths and the outlines of floats in the layout engine. Its i386
# package ships an example file that differs from the amd64 package's, which dpkg refuses to
# share, so the i386 one is unpacked without the examples.
install_missing libagg-dev
if [ "$I386" -eq 1 ] &&
    ! dpkg-query -W -f='${Status}' libagg-dev:i386 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing: libagg-dev:i386"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        --no-remove -o 'DPkg::Options::=--path-exclude=/usr/share/doc/libagg-dev/examples/*' \
        libagg-dev:i386
fi

if [ "$BENCH" -eq 1 ]; then
    install_missing mupdf-tools time valgrind heaptrack wkhtmltopdf weasyprint linux-perf
fi
