# The libraries of the browser build, from the prefix scripts/build-web-libs fills, under the same
# target names the desktop build gets from pkg-config and the packages' CMake files.
set(VORREL_WEB_PREFIX "" CACHE PATH "Prefix holding the emscripten builds of SDL2, its satellites and pugixml")
if(NOT EXISTS "${VORREL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "VORREL_WEB_PREFIX (${VORREL_WEB_PREFIX}) holds no libSDL2.a: run scripts/build-web-libs")
endif()

# No -fexceptions at compile and link, and emscripten turns every throw into an abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The satellites install no pkg-config files, and `-lSDL2_mixer` would make emcc switch on its own
# port (which downloads): every library is linked by its path.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VORREL_WEB_PREFIX}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${VORREL_WEB_PREFIX}/lib/libSDL2_mixer.a;${VORREL_WEB_PREFIX}/lib/libSDL2_ttf.a;${VORREL_WEB_PREFIX}/lib/libfreetype.a;${VORREL_WEB_PREFIX}/lib/libSDL2_image.a;${VORREL_WEB_PREFIX}/lib/libSDL2.a")

add_library(pugixml::pugixml INTERFACE IMPORTED)
set_target_properties(pugixml::pugixml PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VORREL_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${VORREL_WEB_PREFIX}/lib/libpugixml.a")

# Header-only; the prefix has its own copy so that no /usr/include reaches a wasm compile.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VORREL_WEB_PREFIX}/include")

# The page has one thread.
add_library(Threads::Threads INTERFACE IMPORTED)
