# The Windows console build, cross-compiled with cmake/mingw-w64-x86_64.cmake:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Its unit tests run under wine (scripts/wine-run, the toolchain's emulator) through ctest.

# Windows keeps no disk quotas apart from the disk itself: a quota refusal is a full disk.
add_compile_definitions(EDQUOT=ENOSPC)

# Platform interfaces, and the owning file handle over the interface.
file(GLOB platform_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
add_library(tvrnk_platform STATIC ${platform_sources})
target_include_directories(tvrnk_platform PUBLIC ${CMAKE_SOURCE_DIR})

# The pure terminal translators (code page 437, key decoder, cell encoder): no system calls.
file(GLOB terminal_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/terminal/*.cpp)
add_library(tvrnk_terminal STATIC ${terminal_sources})
target_link_libraries(tvrnk_terminal PUBLIC tvrnk_platform)

# The Windows console, standard streams, file system and process.
file(GLOB windows_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/windows/*.cpp)
add_library(tvrnk_windows STATIC ${windows_sources})
target_link_libraries(tvrnk_windows PUBLIC tvrnk_terminal)
target_compile_definitions(tvrnk_windows PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)

file(GLOB console_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/console/*.cpp)
add_library(tvrnk_console STATIC ${console_sources})
target_link_libraries(tvrnk_console PUBLIC tvrnk_platform)

file(GLOB registration_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/registration/*.cpp)
add_library(tvrnk_registration STATIC ${registration_sources})
target_link_libraries(tvrnk_registration PUBLIC tvrnk_console)

if(NOT TVRNK_TESTS)
  return()
endif()
enable_testing()

# GoogleTest built for Windows from the system's sources (libgtest-dev, libgmock-dev).
set(TVRNK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${TVRNK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

set(tests_dir ${CMAKE_SOURCE_DIR}/tests)
file(GLOB fake_sources CONFIGURE_DEPENDS ${tests_dir}/fakes/*.cpp)
add_library(tvrnk_fakes STATIC ${fake_sources})
target_link_libraries(tvrnk_fakes PUBLIC tvrnk_console)
target_include_directories(tvrnk_fakes PUBLIC ${tests_dir})

# The unit tests of everything above; those of the POSIX layer, and those that start processes,
# open pseudo-terminals or run terminfo's tools, belong to the POSIX build alone.
file(GLOB_RECURSE unit_test_sources CONFIGURE_DEPENDS
  ${tests_dir}/console/*_test.cpp ${tests_dir}/registration/*_test.cpp
  ${tests_dir}/platform/*_test.cpp ${tests_dir}/terminal/*_test.cpp ${tests_dir}/windows/*_test.cpp)
list(FILTER unit_test_sources EXCLUDE REGEX
  "/platform/posix/|/(terminfo_keys|points_file_process)_test\\.cpp$")
add_executable(unit_tests ${unit_test_sources})
target_link_libraries(unit_tests PRIVATE tvrnk_registration tvrnk_windows tvrnk_fakes
  GTest::gtest GTest::gmock GTest::gtest_main)
target_include_directories(unit_tests PRIVATE ${tests_dir})
# Listed when ctest runs, so that building needs no wine.
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
