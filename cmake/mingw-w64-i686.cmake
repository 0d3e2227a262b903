# Cross-compiling for 32-bit Windows with Debian's g++-mingw-w64-i686-posix: the program for the
# Windows that still runs DOS programs, tested under 32-bit wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TVRNK_MINGW_TRIPLE i686-w64-mingw32)
set(TVRNK_WINDOWS_PACKAGE win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
