# The browser build, with Emscripten (scripts/build-web drives it): the game as
# brellimar2.js + brellimar2.wasm for the page web/index.html, and the headless runner as
# brellimar2-headless.js + .wasm for node. Both link the one game library built above.
# The SDL libraries come from the prefix that scripts/web-third-party builds.

# The SDL companions install static targets only; the game links them by their usual names.
foreach(lib SDL2_image SDL2_mixer SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

# JavaScript helpers that SDL's audio code calls from its inline JavaScript; the link keeps
# only what C code calls unless told. In a file: the `$` of their names survives no shell.
set(web_js_helpers ${CMAKE_BINARY_DIR}/web-js-helpers.txt)
file(WRITE ${web_js_helpers} "$autoResumeAudioContext\n$dynCall\n")
set(web_link_common -sALLOW_MEMORY_GROWTH=1 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_js_helpers})

# The page's own controls press game keys through the window backend (page_keys.h).
target_sources(brellimar_sdl PRIVATE src/platform/web/page_keys.cpp)

# The game: started by the page (callMain) once the data is in and the player has clicked;
# the data package (made by scripts/build-web) is loaded by the page beside it.
target_sources(brellimar2 PRIVATE src/platform/web/main_web.cpp)
set_target_properties(brellimar2 PROPERTIES SUFFIX .js)
target_link_options(brellimar2 PRIVATE ${web_link_common} -sENVIRONMENT=web -sINVOKE_RUN=0
  -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=callMain,FS,ENV,UTF8ToString,ccall -sMAX_WEBGL_VERSION=1)

# The runner for node: the host's files as they are, its exit code kept, and its error
# messages (thrown and caught) working.
target_compile_options(brellimar2-headless PRIVATE -fexceptions)
set_target_properties(brellimar2-headless PROPERTIES SUFFIX .js)
target_link_options(brellimar2-headless PRIVATE ${web_link_common} -fexceptions
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
