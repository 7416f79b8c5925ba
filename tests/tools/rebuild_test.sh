#!/usr/bin/env bash
# A rebuilt interface (new hashed file names, changed files) is picked up by a plain
# `cmake --build`, without reconfiguring; a missing build folder fails the build with
# a sentence saying how to make it.
#   rebuild_test.sh <cmake> <velto-asset-gen> <tools-dir> <probe-project-dir>
set -euo pipefail
cmake=$1 generator=$2 tools=$3 probe=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
build() { "$cmake" --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the build failed"; }; }

mkdir -p "$work/dist/assets"
printf '<script type="module" src="/assets/index-OLD11111.js"></script>\n' >"$work/dist/index.html"
printf 'console.log("old");\n' >"$work/dist/assets/index-OLD11111.js"

"$cmake" -S "$probe" -B "$work/build" -DVELTO_ASSET_GEN="$generator" -DVELTO_TOOLS_DIR="$tools" \
  -DPROBE_DIST="$work/dist" >/dev/null
build
listing=$("$work/build/list_assets")
grep -qx "/assets/index-OLD11111.js 20" <<<"$listing" || fail "first build lacks the script: $listing"

# What a rebuild of the interface does: the old hashed file goes, a new one comes, the
# page changes, and a nested folder appears.
rm "$work/dist/assets/index-OLD11111.js"
printf 'console.log("new build");\n' >"$work/dist/assets/index-NEW22222.js"
printf '<script type="module" src="/assets/index-NEW22222.js"></script><!-- rebuilt -->\n' >"$work/dist/index.html"
mkdir -p "$work/dist/page-frame"
printf 'window.VeltoSDK = {};\n' >"$work/dist/page-frame/runtime.js"
build
listing=$("$work/build/list_assets")
expected=$'/assets/index-NEW22222.js 26\n/index.html 80\n/page-frame/runtime.js 22'
[ "$(sort <<<"$listing")" = "$expected" ] || fail "after the rebuild the table holds: $listing"

# Only a file's content changes: no new names, still re-packed.
printf 'console.log("NEW build!");\n' >"$work/dist/assets/index-NEW22222.js"
build
grep -qx "/assets/index-NEW22222.js 27" <<<"$("$work/build/list_assets")" || fail "a changed file was not re-packed"

rm -rf "$work/dist"
if output=$("$cmake" --build "$work/build" 2>&1); then fail "the build passed without its folder"; fi
grep -q "run \`npm run build:web\` first" <<<"$output" || fail "no sentence on how to make the folder: $output"
echo "ok"
