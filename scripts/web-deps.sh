#!/usr/bin/env bash
# Builds the third-party libraries of the browser build for WebAssembly with Debian's
# emscripten: Bullet (LinearMath, BulletCollision, BulletDynamics, single precision) and
# SDL2 (no threads), both static, from Debian's source packages with Debian's patches. Prints the prefix that holds them as the last line of stdout:
#
#   PREFIX=$(scripts/web-deps.sh | tail -1)
#
#   $PREFIX/include/SDL2/SDL.h ...   $PREFIX/include/bullet/btBullet*.h ...
#   $PREFIX/lib/lib{SDL2,BulletDynamics,BulletCollision,LinearMath}.a
#   $PREFIX/lib/pkgconfig/{sdl2,bullet}.pc   $PREFIX/lib/cmake/SDL2*/
#   $PREFIX/lib/sdl2-link.rsp  (emcc link flags SDL needs; sdl2.pc adds it already)
#
# The prefix is cached in ${XDG_CACHE_HOME:-~/.cache}/runstack/wasm-deps/<key>/, the key
# naming the package versions, the emscripten version and a hash of this script and of the
# compiler, so only the first run builds (about 3 minutes, mostly SDL's configure probes);
# later runs, from any clone, print the path at once. Progress goes to stderr.
# Runs as root or as a normal user (sudo only to install missing Debian packages).
set -euo pipefail

# Debian bookworm's source packages: the same versions as the native build's -dev packages.
BULLET_VERSION=3.24+dfsg-2
SDL2_VERSION=2.26.5+dfsg-1

# Packages this script needs on the machine: the compiler, dpkg-source, CMake, Ninja, pgrep.
PACKAGES=(emscripten dpkg-dev cmake ninja-build xz-utils procps)

log() { echo "web-deps: $*" >&2; }
die() { log "error: $*"; exit 1; }

script=$(readlink -f "${BASH_SOURCE[0]}")
start=$SECONDS

# shellcheck source=install-missing.sh
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/install-missing.sh"
install_missing "${PACKAGES[@]}"

# The cache key. Debian versions carry '+' and '~'; the folder name keeps only [A-Za-z0-9._-].
# The hash covers this script (any change of recipe makes a new prefix) and the clang that
# emscripten drives, whose objects the archives hold.
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
recipe=$( { cat "$script"; dpkg-query -W -f='${Version}' clang-14 lld-14 2>/dev/null || true; } \
  | sha256sum | cut -c1-10)
key="bullet-${BULLET_VERSION}_sdl2-${SDL2_VERSION}_emscripten-${emscripten_version}_${recipe}"
key=$(printf '%s' "$key" | tr -c 'A-Za-z0-9._-' '_')
root="${XDG_CACHE_HOME:-$HOME/.cache}/runstack/wasm-deps"
prefix="$root/$key"

# A prefix exists only once complete: it is built elsewhere and renamed into place.
if [ -d "$prefix" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$root"
# One build per key at a time; a second caller waits and then finds the prefix.
exec 9>"$root/.lock-$key"
if ! flock -n 9; then
  log "another run is building $key, waiting for it"
  flock 9
fi
if [ -d "$prefix" ]; then
  echo "$prefix"
  exit 0
fi
# Half-built folders left by runs that were killed, of this key (ours now, since we hold the
# lock) or of another whose lock nobody holds. The log of an earlier failure of this key
# goes too.
for dir in "$root"/.build-*; do
  [ -d "$dir" ] || continue
  other=${dir#"$root/.build-"}
  other=${other%.*}
  [ "$other" = "$key" ] || flock -n "$root/.lock-$other" true 2>/dev/null || continue
  rm -rf "$dir"
done
rm -f "$root/$key".failed-*.log

work=$(mktemp -d "$root/.build-$key.XXXXXX")

# The processes this run started, by id: step jobs and the cmake, ninja and compilers below.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    [ "$child" = "$BASHPID" ] || { echo "$child"; descendants "$child"; }
  done
}
# Whatever way the run ends (an error, Ctrl-C, SIGTERM), what it started is stopped first,
# then the half-built folder goes.
cleanup() {
  local _ pids
  for _ in 1 2 3; do
    mapfile -t pids < <(descendants $$)
    [ ${#pids[@]} -gt 0 ] || break
    kill "${pids[@]}" 2>/dev/null || true
    sleep 0.5
  done
  wait 2>/dev/null || true
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
stage="$work/prefix"
logs="$work/logs"
mkdir -p "$stage/include/bullet" "$stage/lib/pkgconfig" "$logs"
log "building $key"
log "in $work"

# Emscripten as Debian packages it: Debian's python (a python3 earlier in PATH, pyenv's
# say, starts slower, and every configure probe starts emcc and em-config several times),
# and node's module path for its optimizer. No EM_CACHE: its library cache ships frozen.
export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
export NODE_PATH=/usr/share/nodejs
# Host flags must not leak into the wasm objects; the key does not cover them.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS EMCC_CFLAGS
jobs=$(nproc)

# Runs a step with its output in $logs/NAME.log; on failure shows the end of the log and
# keeps the whole of it beside the cache. The step runs as a job of its own and is waited
# for: a function called under "if" or "||" would run with set -e switched off.
step() {
  local name=$1 began=$SECONDS rc=0
  shift
  "$@" >"$logs/$name.log" 2>&1 &
  wait $! || rc=$?
  if [ "$rc" -ne 0 ]; then
    tail -n 40 "$logs/$name.log" >&2
    cp "$logs/$name.log" "$root/$key.failed-$name.log"
    die "$name failed; full log: $root/$key.failed-$name.log"
  fi
  log "$name: $((SECONDS - began)) s"
}

# --- Debian source packages ---------------------------------------------------------------
# A private deb-src list beside the system's: the same mirror and key as the suite of this
# release in /etc/apt/sources.list.d/debian.sources, component main, and private package
# lists, so the system's apt state is neither needed nor touched.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || die "no VERSION_CODENAME in /etc/os-release"
system_sources=/etc/apt/sources.list.d/debian.sources
[ -r "$system_sources" ] || die "$system_sources not found"
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
awk -v suite="$codename" '
  function flush() {
    if (uris != "" && (" " suites " ") ~ (" " suite " ")) {
      print "Types: deb-src"; print "URIs: " uris; print "Suites: " suite
      print "Components: main"; if (signed != "") print "Signed-By: " signed
      found = 1; exit
    }
    uris = suites = signed = ""
  }
  /^[[:space:]]*$/ { flush(); next }
  /^URIs:/      { sub(/^URIs:[[:space:]]*/, "");      uris = $0 }
  /^Suites:/    { sub(/^Suites:[[:space:]]*/, "");    suites = $0 }
  /^Signed-By:/ { sub(/^Signed-By:[[:space:]]*/, ""); signed = $0 }
  END { if (!found) flush() }
' "$system_sources" >"$apt_dir/deb-src.sources"
[ -s "$apt_dir/deb-src.sources" ] || die "no entry for suite $codename in $system_sources"

apt_opts=(-o Dir::Etc::sourcelist="$apt_dir/deb-src.sources" -o Dir::Etc::sourceparts=/nonexistent
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
# As root apt downloads as the user _apt, who may not write into this private folder.
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o APT::Sandbox::User=root)

log "fetching Debian sources: bullet $BULLET_VERSION, libsdl2 $SDL2_VERSION"
step apt-update apt-get "${apt_opts[@]}" update
mkdir -p "$work/src"
if ! (cd "$work/src" && apt-get "${apt_opts[@]}" source --download-only \
  "bullet=$BULLET_VERSION" "libsdl2=$SDL2_VERSION") >"$logs/apt-source.log" 2>&1; then
  tail -n 20 "$logs/apt-source.log" >&2
  log "the mirror now has:"
  apt-cache "${apt_opts[@]}" showsrc --only-source bullet libsdl2 2>/dev/null \
    | awk '/^Package:/ { p = $2 } /^Version:/ { print "  " p " " $2 }' >&2
  die "source packages not found; set the *_VERSION lines at the top of $script to the mirror's"
fi
# Unpacks with Debian's patches applied, into src/bullet and src/sdl2.
unpack() {
  local dsc=$1 dir=$2
  step "unpack-$dir" dpkg-source -x "$work/src/$dsc" "$work/src/$dir"
}
unpack "bullet_${BULLET_VERSION}.dsc" bullet
unpack "libsdl2_${SDL2_VERSION}.dsc" sdl2

# --- builds -------------------------------------------------------------------------------
# -O2 for both: the game links them into a -Oz or -O2 build; plain wasm objects (no
# -flto) link into either kind.
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")

# Bullet: only the three libraries the game uses. Its install step wants parts that are not
# built, so headers and archives are copied from the trees by hand.
build_bullet() {
  emcmake cmake -S "$work/src/bullet" -B "$work/build/bullet" "${cmake_common[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DUSE_SOFT_BODY_MULTI_BODY_DYNAMICS_WORLD=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DBUILD_EGL=OFF -DUSE_GLUT=OFF -DENABLE_VHACD=OFF -DINSTALL_LIBS=OFF -DINSTALL_CMAKE_FILES=OFF
  cmake --build "$work/build/bullet" -j "$jobs" --target LinearMath BulletCollision BulletDynamics
  local part
  for part in LinearMath BulletCollision BulletDynamics; do
    (cd "$work/src/bullet/src" && find "$part" -name '*.h' -exec cp --parents -t "$stage/include/bullet" {} +)
    cp "$work/build/bullet/src/$part/lib$part.a" "$stage/lib/"
  done
  cp "$work/src/bullet/src/btBulletCollisionCommon.h" "$work/src/bullet/src/btBulletDynamicsCommon.h" \
    "$stage/include/bullet/"
}

# SDL2 with what a WebGL game uses: video (the canvas, its GL ES context and input events),
# audio, timers and events. Threads are off (the page runs without SharedArrayBuffer), and
# so are joystick, haptic, HIDAPI, sensor, power, locale, filesystem, misc and the 2D
# renderer: the game draws with GL itself and copes without game controllers.
# The probes of SDL's configure dominate the whole build; the compiler versions are handed
# to each probe so that emscripten's toolchain file does not ask emcc for them every time.
build_sdl2() {
  emcmake cmake -S "$work/src/sdl2" -B "$work/build/sdl2" "${cmake_common[@]}" \
    "-DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES=CMAKE_C_COMPILER_VERSION;CMAKE_CXX_COMPILER_VERSION;EMSCRIPTEN_VERSION" \
    -DCMAKE_INSTALL_PREFIX="$stage" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_CCACHE=OFF -DSDL_THREADS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_LOCALE=OFF -DSDL_FILESYSTEM=OFF -DSDL_MISC=OFF -DSDL_RENDER=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF
  cmake --build "$work/build/sdl2" -j "$jobs"
  cmake --install "$work/build/sdl2"
}

# Bullet builds on all cores while SDL's configure probes one at a time.
log "building Bullet (in the background) and SDL2"
step bullet build_bullet &
bullet_pid=$!
step sdl2 build_sdl2
wait "$bullet_pid" || die "Bullet failed"

# --- the prefix as a CMake or pkg-config build consumes it -----------------------------------
# SDL's link needs two JavaScript library functions that nothing else pulls in (without them
# the page stops at "autoResumeAudioContext is not defined"); a response file keeps the '$'
# away from CMake and shells.
printf '%s\n' "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['\$autoResumeAudioContext','\$dynCall']" \
  >"$stage/lib/sdl2-link.rsp"
# pkg-config files relative to their own folder, so the prefix works from wherever it lies.
# Libraries are named by path: emcc reads -lSDL2 as a request for its own SDL port, which
# downloads.
pc() {
  local name=$1 version=$2 requires=$3 libs=$4 cflags=$5
  cat >"$stage/lib/pkgconfig/$name.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name for WebAssembly (emscripten), built by runstack's scripts/web-deps.sh
Version: $version
Requires: $requires
Libs: $libs
Cflags: $cflags
EOF
}
# shellcheck disable=SC2016 # the ${...} are pkg-config's
{
  pc sdl2 "${SDL2_VERSION%%+*}" "" '${libdir}/libSDL2.a @${libdir}/sdl2-link.rsp' \
    '-I${includedir} -I${includedir}/SDL2'
  pc bullet "${BULLET_VERSION%%+*}" "" \
    '${libdir}/libBulletDynamics.a ${libdir}/libBulletCollision.a ${libdir}/libLinearMath.a' \
    '-I${includedir}/bullet -I${includedir}'
}
# sdl2-config and the autoconf macro name the build folder; a CMake build has no use for them.
rm -rf "${stage:?}/bin" "${stage:?}/share/aclocal"
if grep -rlF "$work" "$stage" >&2; then
  die "files above name the build folder; the prefix would not survive the rename"
fi

# A program that uses both libraries must link before the prefix is published.
cat >"$work/check.cpp" <<'EOF'
#include <SDL.h>
#include <btBulletDynamicsCommon.h>
int main() {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0) SDL_CloseAudioDevice(SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0));
  SDL_Quit();
  return 0;
}
EOF
step link-check em++ -std=c++20 -I"$stage/include" -I"$stage/include/SDL2" -I"$stage/include/bullet" \
  "$work/check.cpp" -o "$work/check.js" "$stage/lib/libSDL2.a" \
  "$stage/lib/libBulletDynamics.a" "$stage/lib/libBulletCollision.a" "$stage/lib/libLinearMath.a" \
  @"$stage/lib/sdl2-link.rsp"

mv -T "$stage" "$prefix"
# Later runs find the prefix before they look for the lock.
rm -f "$root/.lock-$key"
log "done in $((SECONDS - start)) s"
echo "$prefix"
