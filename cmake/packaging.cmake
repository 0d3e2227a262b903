# Installing the program: the program, its manual page and, unless the packaging's own tools
# install them (debian/rules, the RPM recipe turn TVRNK_INSTALL_DOCUMENTS off), the copyright file
# and the changelog, compressed as Debian wants them. The packages are built from debian/ and
# packaging/rpm/; CPack makes only the Windows ZIPs.
include(GNUInstallDirs)
option(TVRNK_INSTALL_DOCUMENTS "Install the manual page, the copyright file and the changelog" ON)

find_program(TVRNK_GZIP gzip REQUIRED)
# Compressed at the highest level, and without the name and time in the header (-n), so the same
# source gives the same bytes.
function(tvrnk_compress source compressed)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${TVRNK_GZIP} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${compressed}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
endfunction()

install(TARGETS tvrnk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TVRNK_INSTALL_DOCUMENTS)
  set(tvrnk_man_page ${CMAKE_BINARY_DIR}/tvrnk.1.gz)
  set(tvrnk_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
  tvrnk_compress(man/tvrnk.1 ${tvrnk_man_page})
  tvrnk_compress(debian/changelog ${tvrnk_changelog})
  add_custom_target(tvrnk_documents ALL DEPENDS ${tvrnk_man_page} ${tvrnk_changelog})
  install(FILES ${tvrnk_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES debian/copyright ${tvrnk_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
