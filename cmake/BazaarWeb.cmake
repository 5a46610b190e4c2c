# The web build (emscripten): the libraries come from scripts/setup-web.sh's prefix, found through
# CMAKE_FIND_ROOT_PATH / CMAKE_PREFIX_PATH (scripts/build-web.sh passes them). Only the game itself is
# built; tests, benchmarks, tools and packaging are the desktop's.
set(BAZAAR_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(BAZAAR_BUILD_BENCH OFF CACHE BOOL "" FORCE)
# C++ exceptions are part of the game's error handling (the default build aborts on a throw).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# WebAssembly SIMD and bulk memory (every current browser engine): the renderer's portable pixel loops
# vectorise to SIMD, and a copy of a row is one memory.copy instead of a call out to script.
add_compile_options(-msimd128 -mbulk-memory)
add_link_options(-msimd128 -mbulk-memory)
# Link-time optimisation: the game's libraries inline into each other as one program.
add_compile_options(-flto)
add_link_options(-flto)
# Routines resume their parent coroutine by a tail call (symmetric transfer): WebAssembly's tail calls,
# in every current browser engine (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

# The static libraries' CMake packages name their targets "-static"; the game links the usual names.
find_package(SDL2 REQUIRED CONFIG)
# SDL2_image was built with its own PNG loader and writer (stb, miniz), yet its package asks for libpng.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
foreach(pair "SDL2::SDL2;SDL2::SDL2-static" "SDL2_image::SDL2_image;SDL2_image::SDL2_image-static"
             "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static")
  list(GET pair 0 name)
  list(GET pair 1 static)
  if(NOT TARGET ${name} AND TARGET ${static})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    target_link_libraries(${name} INTERFACE ${static})
  endif()
endforeach()
