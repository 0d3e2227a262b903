# Read by cpack in a Linux cross build, where dpkg-shlibdeps knows no libraries of the target: the
# package's dependencies from the program's own needs. It may need only the C library (the C++
# run-time is linked in), from the release that brought the newest symbol version it uses.
execute_process(COMMAND ${CPACK_TVRNK_OBJDUMP} -p -T ${CPACK_TVRNK_PROGRAM}
  OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${CPACK_TVRNK_OBJDUMP} cannot read ${CPACK_TVRNK_PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
foreach(entry ${needed})
  string(REGEX REPLACE "NEEDED +" "" library "${entry}")
  if(NOT library MATCHES "^(libc\\.so\\.6|libm\\.so\\.6|ld-linux[-a-z0-9]*\\.so\\.[0-9])$")
    message(FATAL_ERROR "the program needs ${library}, which is not the C library's")
  endif()
endforeach()
string(REGEX MATCHALL "GLIBC_[0-9]+\\.[0-9]+(\\.[0-9]+)?" versions "${dump}")
set(newest 2.0)
foreach(version ${versions})
  string(REPLACE "GLIBC_" "" version ${version})
  if(version VERSION_GREATER newest)
    set(newest ${version})
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${newest})")
