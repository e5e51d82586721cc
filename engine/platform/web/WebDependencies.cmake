# What the browser build (preset "web", Emscripten) uses instead of the native build's packages.
# Included by the root CMakeLists.txt before the engine.

# The art generator is a program for the build machine: the pictures come from the native build's
# asset folder, which the target huemind_native_assets brings up to date.
set(HUEMIND_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build)
set(HUEMIND_ASSET_DIR ${HUEMIND_NATIVE_BUILD}/assets)
set(HUEMIND_WEB_SITE ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "Where the servable page is written")

# Emscripten's linker runs node scripts that import acorn from Debian's shared node modules.
find_path(HUEMIND_NODE_MODULES acorn PATHS /usr/share/nodejs /usr/lib/nodejs NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${HUEMIND_NODE_MODULES})

# No threads on the web (a static host cannot send cross-origin isolation headers): the library's
# mutexes are single-threaded stand-ins and no thread is ever started.
add_library(Threads::Threads INTERFACE IMPORTED)

# nlohmann's own CMake package adds the system include folder, whose glibc headers would come
# before Emscripten's libc: offer the compiler a folder that holds nothing but nlohmann/.
find_path(HUEMIND_NLOHMANN_PARENT nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(HUEMIND_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${HUEMIND_HOST_HEADERS})
file(CREATE_LINK ${HUEMIND_NLOHMANN_PARENT}/nlohmann ${HUEMIND_HOST_HEADERS}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${HUEMIND_HOST_HEADERS})
# stb's folder holds only stb's headers, so it can be used as it is.
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include PATH_SUFFIXES stb NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# This clang turns the renderer's vector code into wasm SIMD; -O3 because -Os draws far slower.
add_compile_options(-msimd128)
