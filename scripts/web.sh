#!/usr/bin/env bash
# Builds Corvane for web browsers with Qt for WebAssembly: build-web/app/ is
# a folder of static files (corvane.html, corvane-treatment.html, the one
# program both pages start, corvane.js and corvane.wasm, qtloader.js and the
# fonts' licences) that any web server can serve. The
# static Qt is built once per machine and kept in the cache folder
# (scripts/web-qt.sh, about 25 minutes on two cores).
# Usage: scripts/web.sh [build]        build the page, its test pages and
#                                      its start-up page
#        scripts/web.sh test           build, then run the suites in
#                                      headless Chromium, one page each
#        scripts/web.sh serve [PORT]   build, then serve the page on
#                                      127.0.0.1 (port 8017 unless given)
#        scripts/web.sh shot DIR       build, then photograph both windows
#                                      after the worked example, and
#                                      Corvane Treatment's page, into DIR
#        scripts/web.sh bench [RUNS]   build, then time load to first paint
#                                      and weigh the download
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
action=${1:-build}
playwright_version=1.65.1

"$top/scripts/deps.sh" "${web_packages[@]}"
# Debian's nodejs comes without npm; some other builds of nodejs carry it.
command -v npm >/dev/null || "$top/scripts/deps.sh" npm

CORVANE_WEB_QT=$(bash "$top/scripts/web-qt.sh" | tail -n 1)
export CORVANE_WEB_QT
echo "Static Qt for WebAssembly: $CORVANE_WEB_QT"
build_preset web
page="$top/build-web/app"
echo "The pages: $page/corvane.html and $page/corvane-treatment.html"

# Runs web-browser.mjs with playwright-core, which drives Debian's Chromium
# (it downloads no browser of its own), installed once into the cache.
browser() {
    local playwright="$cache_dir/playwright-$playwright_version"
    if [[ ! -d "$playwright/node_modules/playwright-core" ]]; then
        npm install --silent --no-audit --no-fund --prefix "$playwright" \
            "playwright-core@$playwright_version"
    fi
    CORVANE_PLAYWRIGHT="$playwright" node "$top/scripts/web-browser.mjs" "$1" "$top/build-web" "${@:2}"
}

case "$action" in
build) ;;
test) browser test ;;
shot) browser shot "$(realpath "${2:?Usage: scripts/web.sh shot DIR}")" ;;
bench) browser bench "${2:-11}" ;;
serve)
    port=${2:-8017}
    echo "Serving $page at http://127.0.0.1:$port/corvane.html (Ctrl+C ends)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page" ;;
*)
    echo "Usage: scripts/web.sh [build|test|serve [PORT]|shot DIR|bench [RUNS]]" >&2
    exit 2 ;;
esac
