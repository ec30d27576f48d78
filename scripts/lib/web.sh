# Shared by scripts/web and scripts/test: the browser build's tools and sources.
# Expects common.sh to be sourced first (ROOT, ensure_packages, build_jobs).

# Debian's emscripten, and chromium for looking at the page without a person.
WEB_PACKAGES="emscripten chromium"
WEB_BUILD="$ROOT/build/web"        # the static site: index.html, .js, .wasm, .data
WEB_WORK="$ROOT/build/web-work"    # CMake tree, pugixml source, node modules
PUGIXML_DIR="$WEB_WORK/pugixml"

# Emscripten's linker runs JavaScript tools that need Debian's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

web_tools_present() {
    command -v em++ >/dev/null 2>&1 && command -v emcmake >/dev/null 2>&1
}

chromium_present() {
    [ -x /usr/bin/chromium ] && command -v node >/dev/null 2>&1
}

# The library's source from Debian's source package, unpacked under build/
# (never into the tree). A private sources list keeps the system's apt state as it is.
fetch_pugixml_source() {
    if [ -f "$PUGIXML_DIR/src/pugixml.cpp" ]; then
        return 0
    fi
    local tmp
    tmp="$WEB_WORK/apt-src"
    rm -rf "$tmp"
    mkdir -p "$tmp/lists/partial" "$tmp/archives/partial"
    echo "deb-src http://deb.debian.org/debian bookworm main" >"$tmp/sources.list"
    local opts=(-o "Dir::Etc::SourceList=$tmp/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
                -o "Dir::State::Lists=$tmp/lists" -o "Dir::Cache::Archives=$tmp/archives"
                -o "APT::Sandbox::User=root" -qq)
    echo "fetching pugixml's source package from Debian" >&2
    apt-get "${opts[@]}" update >&2
    (cd "$tmp" && apt-get "${opts[@]}" source --download-only pugixml >&2)
    local orig
    orig="$(ls "$tmp"/pugixml_*.orig.tar.* 2>/dev/null | head -n1)"
    if [ -z "$orig" ]; then
        echo "error: Debian's pugixml source package could not be fetched" >&2
        return 1
    fi
    rm -rf "$PUGIXML_DIR"
    mkdir -p "$PUGIXML_DIR"
    tar -xf "$orig" -C "$PUGIXML_DIR" --strip-components=1
    rm -rf "$tmp"
    [ -f "$PUGIXML_DIR/src/pugixml.cpp" ]
}

# install_web_packages: emscripten and chromium without the recommended extras
# (Debian's npm among them, which clashes with the Node.js that bundles its own).
install_web_packages() {
    local missing
    missing="$(missing_packages $WEB_PACKAGES)"
    # Node.js runs emscripten's tools and the browser test; Debian's comes without
    # npm, so take both when there is no Node.js at all (never beside another one).
    if ! command -v node >/dev/null 2>&1; then
        missing="$missing nodejs npm"
    fi
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" != "0" ]; then
        echo "missing Debian packages for the browser build; run:" >&2
        echo "  sudo apt-get install -y --no-install-recommends$missing" >&2
        return 1
    fi
    echo "installing:$missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2 || true
    apt-get install -y -qq --no-install-recommends $missing >&2
}

# build_web: the static site in build/web (index.html, isleguard.js/.wasm/.data).
build_web() {
    fetch_pugixml_source
    local tree="$WEB_WORK/cmake"
    if [ ! -f "$tree/CMakeCache.txt" ]; then
        emcmake cmake -S "$ROOT" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DISLEGUARD_TESTS=OFF \
            -DISLEGUARD_BENCH=OFF -DISLEGUARD_PUGIXML_SOURCE="$PUGIXML_DIR" \
            -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$WEB_BUILD" >&2
    fi
    cmake --build "$tree" -j"$(build_jobs)" >&2
}

# ensure_puppeteer: puppeteer-core from npm, beside the test's own files in build/.
# It drives the system's chromium and downloads no browser of its own.
ensure_puppeteer() {
    if [ -d "$WEB_WORK/node/node_modules/puppeteer-core" ]; then
        return 0
    fi
    mkdir -p "$WEB_WORK/node"
    (cd "$WEB_WORK/node" && [ -f package.json ] || echo '{"private": true}' >package.json)
    PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$WEB_WORK/node" --no-audit --no-fund --silent \
        puppeteer-core@23 >&2
}

# run_web_test OUT_DIR: the page in headless Chromium (tests/web/page_test.mjs),
# then as a phone player meets it (tests/web/phone_test.mjs, shots in OUT_DIR/phone).
run_web_test() {
    ensure_puppeteer
    mkdir -p "$WEB_WORK/node/test"
    cp "$ROOT"/tests/web/*.mjs "$WEB_WORK/node/test/"
    node "$WEB_WORK/node/test/page_test.mjs" "$WEB_BUILD" "$1" "$ROOT/Resources"
    node "$WEB_WORK/node/test/phone_test.mjs" "$WEB_BUILD" "$1/phone"
}

# run_web_bench FRAMES: the busy battle page (bench/web), built in its own tree.
run_web_bench() {
    local tree="$WEB_WORK/bench"
    if [ ! -f "$tree/CMakeCache.txt" ]; then
        emcmake cmake -S "$ROOT" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DISLEGUARD_TESTS=OFF \
            -DISLEGUARD_BENCH=ON -DISLEGUARD_PUGIXML_SOURCE="$PUGIXML_DIR" >&2
    fi
    cmake --build "$tree" -j"$(build_jobs)" --target busy_battle_web >&2
    ensure_puppeteer
    mkdir -p "$WEB_WORK/node/test"
    cp "$ROOT"/tests/web/*.mjs "$WEB_WORK/node/test/"
    node "$WEB_WORK/node/test/busy_bench.mjs" "$tree/bench-site" "$1"
}
