# Cross-compiling for 64-bit Windows with Debian's g++-mingw-w64-x86-64-posix.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TVRNK_MINGW_TRIPLE x86_64-w64-mingw32)
set(TVRNK_WINDOWS_PACKAGE win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
