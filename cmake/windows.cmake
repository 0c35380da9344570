# The Windows build (cross-compiled with mingw-w64, see scripts/build-windows): resources,
# the static C++ runtime, the data folder and font beside the programs, and the zip.
# BRELLIMAR_NATIVE_BUILD names a native build folder: the data generators and the icon
# generator run there (they stay Linux programs), and this build takes their output.
set(BRELLIMAR_NATIVE_BUILD "" CACHE PATH "native build folder holding Data/ and icons/")
set(BRELLIMAR_FONT_FILE /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH
  "the IPAGothic font file shipped with the game")
set(BRELLIMAR_FONT_LICENSE /usr/share/doc/fonts-ipafont-gothic/copyright CACHE FILEPATH
  "the font's licence")
# The libraries every program links statically (winpthreads with the MinGW-w64 runtime, and
# zlib): their licences, from the copyright files of the Debian packages that provide them.
set(BRELLIMAR_WINPTHREADS_LICENSE /usr/share/doc/mingw-w64-x86-64-dev/copyright CACHE FILEPATH
  "the MinGW-w64 runtime's and winpthreads' licences")
set(BRELLIMAR_ZLIB_LICENSE /usr/share/doc/libz-mingw-w64/copyright CACHE FILEPATH "zlib's licence")
set(BRELLIMAR_THIRD_PARTY_PREFIX "" CACHE PATH "prefix of the cross-built SDL libraries")
set(BRELLIMAR_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")
# The test suites built for Windows and run under Wine, and single files of them left out
# there (they need fontconfig or the native data generators).
set(BRELLIMAR_WINDOWS_TEST_SUITES maths combat effects enemies stage shell screens platform)
set(BRELLIMAR_WINDOWS_TEST_SKIP glyph_coverage_test.cpp offscreen_test.cpp sdl_sound_test.cpp
  startup_message_test.cpp window_test.cpp
  hostile_files_test.cpp hostile_start_test.cpp)
foreach(licence ${BRELLIMAR_WINPTHREADS_LICENSE} ${BRELLIMAR_ZLIB_LICENSE})
  if(NOT EXISTS ${licence})
    message(FATAL_ERROR "${licence} missing (Debian packages mingw-w64-x86-64-dev, libz-mingw-w64)")
  endif()
endforeach()
if(NOT EXISTS ${BRELLIMAR_NATIVE_BUILD}/Data/Mapdata.txt OR NOT EXISTS ${BRELLIMAR_NATIVE_BUILD}/icons/brellimar2.ico)
  message(FATAL_ERROR "BRELLIMAR_NATIVE_BUILD must name a built native build folder (Data/, icons/)")
endif()
enable_language(RC)
# Test programs run under Wine through a wrapper that turns their "\r\n" back into "\n".
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/windows/wine-run.sh)

# SDL's own main() wrapper is not used: main() stays the program's entry point.
# M_PI and friends, which mingw-w64 hides in strict C++17 mode.
target_compile_definitions(brellimar_game PUBLIC SDL_MAIN_HANDLED _USE_MATH_DEFINES)
# CommandLineToArgvW (the UTF-8 arguments).
target_link_libraries(brellimar_game PUBLIC shell32)

# Every program links the C++ runtime and winpthread statically: nothing but the SDL DLLs
# goes beside them. (The SDL family stays in DLLs, as its zlib licence and its own
# Windows builds have it; a player may swap in a newer SDL2.dll.)
string(APPEND CMAKE_EXE_LINKER_FLAGS " -static")

# The window's icon as compiled in, and the .exe icon, both from the icon generator.
target_include_directories(brellimar_sdl PRIVATE ${BRELLIMAR_NATIVE_BUILD}/icons)
target_compile_definitions(brellimar_sdl PRIVATE BRELLIMAR_WINDOW_ICON)

# Version, icon and manifest (UTF-8 code page) in each program's resources.
set(BRELLIMAR_WINDOWS_ICO ${BRELLIMAR_NATIVE_BUILD}/icons/brellimar2.ico)
set(BRELLIMAR_WINDOWS_MANIFEST ${CMAKE_SOURCE_DIR}/dist/windows/brellimar2.manifest)
function(brellimar_windows_resources target description)
  set(BRELLIMAR_RC_NAME ${target})
  set(BRELLIMAR_RC_DESCRIPTION ${description})
  configure_file(${CMAKE_SOURCE_DIR}/dist/windows/brellimar2.rc.in ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${BRELLIMAR_WINDOWS_ICO};${BRELLIMAR_WINDOWS_MANIFEST}")
endfunction()
# The game is a desktop program (no console window of its own; it attaches to the one it
# was started from); the runner is a console program.
set_target_properties(brellimar2 PROPERTIES WIN32_EXECUTABLE ON)
target_compile_definitions(brellimar2 PRIVATE BRELLIMAR_INSTALLED_DATA=".")
brellimar_windows_resources(brellimar2 "Brellimar2")
brellimar_windows_resources(brellimar2-headless "Brellimar2 headless runner")

# Beside the programs in the build folder, as in the zip: the SDL DLLs, Data/ (copied from
# the native build) and fonts/ipag.ttf, so the programs and tests run from here under Wine.
file(GLOB BRELLIMAR_DLLS ${BRELLIMAR_THIRD_PARTY_PREFIX}/bin/*.dll)
file(COPY ${BRELLIMAR_DLLS} DESTINATION ${CMAKE_BINARY_DIR})
file(COPY ${BRELLIMAR_FONT_FILE} DESTINATION ${CMAKE_BINARY_DIR}/fonts)
add_custom_target(data_copy ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BRELLIMAR_NATIVE_BUILD}/Data ${BRELLIMAR_DATA_DIR}
  COMMENT "Copying Data/ from the native build")

# The zip: `cpack -G ZIP` (or the `package` target) in this build folder.
# README.txt with Windows line ends: Notepad before Windows 10 shows Unix ones as one line.
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS brellimar2 brellimar2-headless RUNTIME DESTINATION .)
install(FILES ${BRELLIMAR_DLLS} ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
install(DIRECTORY ${BRELLIMAR_DATA_DIR} DESTINATION .)
install(FILES ${BRELLIMAR_FONT_FILE} DESTINATION fonts)
install(FILES ${BRELLIMAR_FONT_LICENSE} DESTINATION licenses RENAME IPAfont.txt)
install(FILES ${BRELLIMAR_WINPTHREADS_LICENSE} DESTINATION licenses RENAME winpthreads.txt)
install(FILES ${BRELLIMAR_ZLIB_LICENSE} DESTINATION licenses RENAME zlib.txt)
install(DIRECTORY ${BRELLIMAR_THIRD_PARTY_PREFIX}/licenses/ DESTINATION licenses)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Brellimar2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME brellimar2-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES TRUE)  # the programs without their symbols
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
