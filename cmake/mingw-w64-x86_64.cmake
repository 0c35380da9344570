# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model, for
# std::thread). Used for the third-party libraries and for the game itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRELLIMAR_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${BRELLIMAR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRELLIMAR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRELLIMAR_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${BRELLIMAR_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${BRELLIMAR_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come only from the mingw sysroot and the prefixes named in
# CMAKE_PREFIX_PATH; programs (the build's own tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${BRELLIMAR_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine when it is there (ctest, try_run).
find_program(BRELLIMAR_WINE NAMES wine wine64)
if(BRELLIMAR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRELLIMAR_WINE})
endif()
