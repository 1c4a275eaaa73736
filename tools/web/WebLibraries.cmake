# The browser build's libraries: static archives that tools/web/deps.sh built with emcc into
# BRIMVALE_WEB_DEPS, under the target names the desktop build gets from pkg-config and CMake.
set(BRIMVALE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "emcc-built libraries")
set(BRIMVALE_TESTS OFF CACHE BOOL "" FORCE)
set(BRIMVALE_BENCH OFF CACHE BOOL "" FORCE)
if(NOT EXISTS "${BRIMVALE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in ${BRIMVALE_WEB_DEPS}: run tools/web/deps.sh")
endif()

# The C++20 pieces this emcc's C++ library lacks (C++ sources only).
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/tools/web/LibcxxGaps.h>")

function(brimvale_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(archives "")
  foreach(archive ${ARGN})
    list(APPEND archives "${BRIMVALE_WEB_DEPS}/lib/${archive}")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${BRIMVALE_WEB_DEPS}/include"
    INTERFACE_LINK_LIBRARIES "${archives}")
endfunction()

brimvale_web_library(ZLIB::ZLIB libz.a)
# SDL_image's PNG through libpng, SDL_ttf's FreeType; the order is the one the linker needs.
brimvale_web_library(PkgConfig::SDL2 libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a libSDL2.a
  libpng16.a libfreetype.a libz.a)
brimvale_web_library(PkgConfig::PUGIXML libpugixml.a)
brimvale_web_library(PkgConfig::SQLITE3 libsqlite3.a)
brimvale_web_library(box2d::box2d libbox2d.a)
brimvale_web_library(OpenSSL::Crypto libcrypto.a)
# The browser has no fontconfig: the web host hands the engine its own font list.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
set(FONTCONFIG_FOUND OFF)

# The page: brimvale.html (from platform/web/shell.html), .js, .wasm, and the content as
# brimvale.data, loaded before main with a progress bar.
function(brimvale_web_page)
  add_executable(brimvale ${CMAKE_SOURCE_DIR}/platform/web/main.cpp)
  target_link_libraries(brimvale PRIVATE brimvale_game)
  # The host's own program sees the whole platform layer, as the desktop's does.
  target_include_directories(brimvale PRIVATE ${PLATFORM_ROOT})
  set_target_properties(brimvale PROPERTIES SUFFIX ".html")
  set(shell ${CMAKE_SOURCE_DIR}/platform/web/shell.html)
  target_link_options(brimvale PRIVATE
    "SHELL:--shell-file ${shell}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Resources@/Resources"
    "SHELL:--exclude-file *.LICENSE.txt"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    "-sEXPORTED_FUNCTIONS=['_main','_brimvale_web_back','_brimvale_web_scene_json']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
    # SDL's browser sound calls these from its own JavaScript, which the linker cannot see.
    # (listed in a file: a '$' does not survive the build tool's quoting)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/sdl-js-functions.json"
    -sENVIRONMENT=web -sMINIFY_HTML=0)
  set_property(TARGET brimvale APPEND PROPERTY LINK_DEPENDS ${shell})
endfunction()
