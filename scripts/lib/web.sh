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
