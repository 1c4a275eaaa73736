#!/usr/bin/env bash
# Builds the web build's libraries with emcc from Debian's source packages, once, into
# DEPS (default build-web/deps): src/ the unpacked sources, prefix/ the installed static
# libraries and headers, stamps/ one file per finished library. A rebuild skips what is stamped.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
deps="${1:-$top/build-web/deps}"
jobs="${DEPS_JOBS:-6}"
mkdir -p "$deps/src" "$deps/prefix" "$deps/stamps" "$deps/work"
deps="$(cd "$deps" && pwd)"
prefix="$deps/prefix"

# The unpacked source folder of a Debian source package: the newest version the archive still
# serves (a security update's listing can run ahead of its mirror).
fetch() {
  local package=$1 dir="$deps/src/$1"
  if [ ! -f "$dir/.fetched" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    local version ok=""
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -Vr -u); do
      if (cd "$dir" && apt-get source -qq "$package=$version" >/dev/null 2>&1); then ok=1; break; fi
    done
    [ -n "$ok" ] || { echo "web deps: cannot fetch the source of $package (is deb-src listed?)" >&2; exit 1; }
    touch "$dir/.fetched"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

done_() { [ -f "$deps/stamps/$1" ]; }
stamp() { touch "$deps/stamps/$1"; echo "web deps: $1 built"; }

cmake_lib() {  # name source-dir cmake-options...
  local name=$1 source=$2
  shift 2
  rm -rf "$deps/work/$name"
  emcmake cmake -S "$source" -B "$deps/work/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"$deps/work/$name.log" 2>&1 ||
    { tail -30 "$deps/work/$name.log"; exit 1; }
  cmake --build "$deps/work/$name" -j"$jobs" >>"$deps/work/$name.log" 2>&1 || { tail -40 "$deps/work/$name.log"; exit 1; }
  cmake --install "$deps/work/$name" >>"$deps/work/$name.log" 2>&1 || { tail -20 "$deps/work/$name.log"; exit 1; }
}

# zlib's CMake file wants the Windows resource Debian leaves out; its few sources build as they are.
build_zlib() {
  local src work="$deps/work/zlib" f
  src=$(fetch zlib)
  rm -rf "$work" && mkdir -p "$work" "$prefix/lib" "$prefix/include"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
           trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$f.c" -o "$work/$f.o"
  done
  emar rcs "$prefix/lib/libz.a" "$work"/*.o
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}
build_png() { cmake_lib png "$(fetch libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF; }
build_freetype() {
  cmake_lib freetype "$(fetch freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
}
build_sdl2() {
  cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
build_sdl2_image() {
  cmake_lib sdl2_image "$(fetch libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SHARED=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
}
build_sdl2_ttf() {
  cmake_lib sdl2_ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_FREETYPE_SHARED=OFF
}
build_sdl2_mixer() {
  cmake_lib sdl2_mixer "$(fetch libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
}
build_box2d() {
  cmake_lib box2d "$(fetch box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_pugixml() { cmake_lib pugixml "$(fetch pugixml)" -DPUGIXML_BUILD_TESTS=OFF; }

# SQLite's amalgamation is made with the host's compiler and tclsh, then compiled with emcc.
build_sqlite() {
  local src work="$deps/work/sqlite"
  src=$(fetch sqlite3)
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && "$src/configure" --disable-tcl --disable-readline >"$work.log" 2>&1 &&
    make sqlite3.c >>"$work.log" 2>&1) || { tail -30 "$work.log"; exit 1; }
  # No write-ahead log: the browser's files have no shared memory to index it, and a save at rest
  # is then always one plain file, ready to export.
  emcc -O2 -c "$work/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_OMIT_WAL
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$prefix/include/"
}

# Only libcrypto, and of it only what the save cipher uses (AES under EVP), without assembly.
build_openssl() {
  local src work="$deps/work/openssl"
  src=$(fetch openssl)
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && CC=emcc AR=emar RANLIB=emranlib "$src/Configure" linux-generic32 --prefix="$prefix" \
    --libdir=lib no-asm no-threads no-shared no-dso no-engine no-async no-sock no-tests \
    no-ui-console no-afalgeng no-autoload-config no-stdio no-deprecated no-legacy no-module \
    no-comp no-ct no-ocsp no-srp no-srtp no-cms no-ts no-dh no-dsa no-ec no-ecdh no-ecdsa no-sm2 \
    no-sm3 no-sm4 no-rc2 no-rc4 no-rc5 no-idea no-des no-bf no-cast no-camellia no-aria no-seed \
    no-chacha no-poly1305 no-siphash no-blake2 no-whirlpool no-md4 no-mdc2 no-rmd160 no-scrypt \
    no-ssl no-tls no-dtls no-gost no-cmac no-ocb no-siv no-psk no-ktls no-fips \
    -DOPENSSL_NO_SECURE_MEMORY >"$work.log" 2>&1 &&
    make -j"$jobs" build_generated >>"$work.log" 2>&1 && make -j"$jobs" libcrypto.a >>"$work.log" 2>&1 &&
    make install_dev >>"$work.log" 2>&1) || { tail -40 "$work.log"; exit 1; }
}

# RapidJSON is headers only; the Debian source carries them as they are.
build_rapidjson() {
  local src; src=$(fetch rapidjson)
  mkdir -p "$prefix/include"
  cp -r "$src/include/rapidjson" "$prefix/include/"
}

start=$(date +%s)
for lib in zlib png freetype sdl2 sdl2_image sdl2_ttf sdl2_mixer box2d pugixml sqlite openssl rapidjson; do
  done_ "$lib" && continue
  echo "web deps: building $lib"
  "build_$lib"
  stamp "$lib"
done
echo "web deps: ready in $prefix ($(( $(date +%s) - start )) s)"
