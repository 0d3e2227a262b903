# The Windows console build, cross-compiled with cmake/mingw-w64-x86_64.cmake (or the 32-bit
# cmake/mingw-w64-i686.cmake, which builds build-windows32):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# gives the one static tvrnk.exe; its tests run under wine (scripts/wine-run, the toolchain's
# emulator) through ctest. `cpack` in the build folder makes the ZIP package: the program, its
# README and its manual as plain text, and the licence.

# The manual page rendered as the Windows program's once at build time, 80 columns wide, without
# the terminal's bold and underline, with DOS line ends for Notepad.
find_program(TVRNK_GROFF groff REQUIRED)
set(tvrnk_manual_text ${CMAKE_BINARY_DIR}/tvrnk.txt)
add_custom_command(OUTPUT ${tvrnk_manual_text}
  COMMAND ${CMAKE_COMMAND} -DGROFF=${TVRNK_GROFF} -DINPUT=${CMAKE_SOURCE_DIR}/man/tvrnk.1
    -DOUTPUT=${tvrnk_manual_text} -P ${CMAKE_SOURCE_DIR}/cmake/render-manual.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/man/tvrnk.1 ${CMAKE_SOURCE_DIR}/cmake/render-manual.cmake)
# The README of the Windows program, with the screen of README.md and the licence filled in.
set(tvrnk_readme_text ${CMAKE_BINARY_DIR}/README.txt)
set(tvrnk_readme_template ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt)
add_custom_command(OUTPUT ${tvrnk_readme_text}
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${tvrnk_readme_template}
    -DREADME=${CMAKE_SOURCE_DIR}/README.md -DLICENSE=${CMAKE_SOURCE_DIR}/LICENSE
    -DVERSION=${PROJECT_VERSION} -DOUTPUT=${tvrnk_readme_text}
    -P ${CMAKE_SOURCE_DIR}/cmake/windows-readme.cmake
  DEPENDS ${tvrnk_readme_template} ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
    ${CMAKE_SOURCE_DIR}/cmake/windows-readme.cmake)
add_custom_target(tvrnk_documents ALL DEPENDS ${tvrnk_manual_text} ${tvrnk_readme_text})

install(TARGETS tvrnk RUNTIME DESTINATION .)
install(FILES ${tvrnk_readme_text} ${tvrnk_manual_text} DESTINATION .)
# The licence with DOS line ends too, made again whenever LICENSE changes.
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)

set(CPACK_PACKAGE_NAME tvrnk)
set(CPACK_PACKAGE_VENDOR "tvrnk maintainers")
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME ${TVRNK_WINDOWS_PACKAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
