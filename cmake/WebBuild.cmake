# The third-party libraries of the browser build, as the same target names the native build
# gets from pkg-config and find_package. Bullet and SDL2 are the wasm archives
# of scripts/web-deps.sh (RUNSTACK_WASM_PREFIX); GLM, nlohmann-json and stb are header-only
# and come from the Debian packages through a folder that holds only their headers (the
# host's /usr/include would mix glibc headers into the wasm build). stb's implementation
# is compiled here: Debian's libstb holds host objects only.
if(NOT RUNSTACK_WASM_PREFIX OR NOT EXISTS "${RUNSTACK_WASM_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "RUNSTACK_WEB needs -DRUNSTACK_WASM_PREFIX=$(scripts/web-deps.sh | tail -1)")
endif()
set(prefix "${RUNSTACK_WASM_PREFIX}")
enable_language(C)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include/bullet"
  INTERFACE_LINK_LIBRARIES "${prefix}/lib/libBulletDynamics.a;${prefix}/lib/libBulletCollision.a;${prefix}/lib/libLinearMath.a")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
# The response file carries the emcc settings SDL's JavaScript needs (CMake would eat a '$').
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include/SDL2;${prefix}/include"
  INTERFACE_LINK_LIBRARIES "${prefix}/lib/libSDL2.a"
  INTERFACE_LINK_OPTIONS "@${prefix}/lib/sdl2-link.rsp")

set(hostinc "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${hostinc}/GL")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "${hostinc}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${hostinc}/${dir}" SYMBOLIC)
  endif()
endforeach()
# The GL renderer names its entry points by the desktop header's function-pointer types.
file(COPY_FILE /usr/include/GL/glcorearb.h "${hostinc}/GL/glcorearb.h" ONLY_IF_DIFFERENT)

add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${hostinc}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${hostinc}")
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(OpenGL::GL INTERFACE IMPORTED)

add_library(runstack_stb STATIC "${CMAKE_SOURCE_DIR}/cmake/StbImplementation.c")
target_include_directories(runstack_stb PUBLIC "${hostinc}/stb" "${hostinc}")

# libc++ 13 and musl, as emscripten ships them, lack <coroutine> and malloc_trim's
# declaration: cmake/wasm-compat supplies both for every target.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/wasm-compat")


# Inside the browser's virtual file system: the assets and the font are preloaded there.
set(RUNSTACK_ASSET_DIR "/assets")
set(RUNSTACK_FONT "/assets/fonts/DejaVuSans-Bold.ttf")
# The font's glyph atlas as scripts/build-web.sh bakes it from that very file (tools/bake_pictures).
set(RUNSTACK_FONT_ATLAS "/assets/fonts/DejaVuSans-Bold.atlas")
# The saved-data and level readers catch the JSON library's parse errors: keep C++
# exceptions (emscripten turns their catching off by default).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# clang spells GCC's local-shadow warning differently.
list(TRANSFORM RUNSTACK_WARNINGS REPLACE "^-Wshadow=local$" "-Wshadow-uncaptured-local")
add_compile_options(-Wno-deprecated-experimental-coroutine)
