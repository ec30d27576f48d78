# Shared by scripts/play and scripts/test: finds or installs the Debian packages
# the build needs, and picks a sensible number of build jobs.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Packages for building and playing the game.
PLAY_PACKAGES="build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libpugixml-dev libpng-dev zlib1g-dev"
# Extra packages for the tests and benchmarks.
# desktop-file-utils and appstream check the installed desktop entry and metainfo;
# sox (with its Ogg format) measures the sound mix; clang-format (14 on
# Debian 12) checks the layout of the C++ files.
TEST_PACKAGES="libgtest-dev libbenchmark-dev python3 desktop-file-utils appstream sox libsox-fmt-base clang-format"
# The fuzz runs need clang's libFuzzer runtime beside clang itself.
FUZZ_PACKAGES="libclang-rt-14-dev"
# Extra packages for making and checking the Debian packages: dpkg-shlibdeps
# finds their dependencies, dpkg-buildflags gives the hardening flags, lintian,
# appstreamcli (with its compose addon) and desktop-file-validate check them,
# Xvfb and xprop the window's class.
PACKAGE_PACKAGES="dpkg-dev file lintian appstream appstream-compose desktop-file-utils xvfb x11-utils"

missing_packages() {
    local missing=""
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $pkg"
        fi
    done
    echo "$missing"
}

# ensure_packages PKG...: installs what is missing when root, else names the apt-get line.
ensure_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "note: not a Debian system; make sure these are installed: $*" >&2
        return 0
    fi
    local missing
    missing="$(missing_packages "$@")"
    [ -z "$missing" ] && return 0
    # ccache only speeds rebuilds up; take it along when we install anyway.
    if [ "$(id -u)" = "0" ]; then
        echo "installing:$missing" >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >&2 || true
        apt-get install -y -qq $missing ccache >&2
    else
        echo "missing Debian packages; run:" >&2
        echo "  sudo apt-get install -y$missing" >&2
        exit 1
    fi
}

build_jobs() {
    local n
    n="$(nproc 2>/dev/null || echo 2)"
    echo "$n"
}

# configure_build DIR ARGS...: configures the tree with the script's options.
# Every time (a few seconds): a target added since the last run is otherwise
# unknown to the old makefiles, which fail on `--target NAME` before they would
# re-run CMake themselves.
configure_build() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
}
