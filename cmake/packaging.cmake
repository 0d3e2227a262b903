# Installing the program and building its Debian package: a native package with the copyright
# file, the manual page and the changelog compressed as Debian wants them, the binary stripped.
include(GNUInstallDirs)

find_program(TVRNK_GZIP gzip REQUIRED)
# Compressed at the highest level, and without the name and time in the header (-n), so the same
# source gives the same bytes.
function(tvrnk_compress source compressed)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${TVRNK_GZIP} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${compressed}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
endfunction()
set(tvrnk_man_page ${CMAKE_BINARY_DIR}/tvrnk.1.gz)
set(tvrnk_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
tvrnk_compress(man/tvrnk.1 ${tvrnk_man_page})
tvrnk_compress(packaging/changelog ${tvrnk_changelog})
add_custom_target(tvrnk_documents ALL DEPENDS ${tvrnk_man_page} ${tvrnk_changelog})

# Debian's hardening of the binary: a read-only relocation table, bound at start.
target_link_options(tvrnk PRIVATE LINKER:-z,relro LINKER:-z,now)

install(TARGETS tvrnk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${tvrnk_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${tvrnk_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tvrnk)

set(CPACK_PACKAGE_NAME tvrnk)
set(CPACK_PACKAGE_VENDOR "tvrnk maintainers")
set(CPACK_PACKAGE_CONTACT "tvrnk maintainers <maintainers@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "register a bulletin-board user as an FTN point")
# Lines within 80 columns; CPack indents them and turns the empty line into " .".
set(CPACK_PACKAGE_DESCRIPTION [=[
tvrnk registers one user of a bulletin-board system as a point of an FTN
(FidoNet technology) network. It asks for the user's name, FTN address and
the mailer's main outbound directory, derives the user's hold flow file in a
Binkley-style outbound, shows it for a one-key confirmation and appends the
user to POINTS.CTL in the current directory.

It runs on the terminal as an 80x25 PC text screen in colour, or with its
input and output redirected for scripted use.]=])
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build (cmake/aarch64-linux-gnu.cmake, cmake/arm-linux-gnueabihf.cmake) names its
# target's architecture, and takes the dependencies from the program itself; the native one is
# the build machine's, with dpkg-shlibdeps' dependencies.
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TVRNK_DEBIAN_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_TVRNK_OBJDUMP ${TVRNK_CROSS_TRIPLE}-objdump)
  set(CPACK_TVRNK_PROGRAM ${CMAKE_BINARY_DIR}/tvrnk)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cross-depends.cmake)
endif()
# The packaged binary is stripped; the build directory's tvrnk keeps the debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
