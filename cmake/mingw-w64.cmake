# What the toolchain files of the Windows builds share: Debian's mingw-w64 for the triple
# TVRNK_MINGW_TRIPLE (the POSIX-threads compilers, so that std::thread and std::mutex exist),
# linked statically into one self-contained tvrnk.exe. The programs built are run under wine
# through scripts/wine-run. TVRNK_WINDOWS_PACKAGE names the ZIP package's system, win64 or win32.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TVRNK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TVRNK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TVRNK_MINGW_TRIPLE}-windres)
set(CMAKE_STRIP ${TVRNK_MINGW_TRIPLE}-strip)

set(CMAKE_FIND_ROOT_PATH /usr/${TVRNK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libstdc++, libgcc or winpthread DLLs beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

get_filename_component(TVRNK_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TVRNK_SOURCE_ROOT}/scripts/wine-run)
