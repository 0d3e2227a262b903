# The hardening flags of the distributions' package builds, for every target of the build. Read
# by CMakeLists.txt where TVRNK_HARDENING is on. _FORTIFY_SOURCE needs the optimiser: it is left
# out where the build type's flags optimise nothing (Debug, or -O0 in DEB_BUILD_OPTIONS=noopt).
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

string(TOUPPER "${CMAKE_BUILD_TYPE}" tvrnk_build_type)
set(tvrnk_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${tvrnk_build_type}}")
# The last -O option counts, as for the compiler.
set(tvrnk_optimised OFF)
string(REGEX MATCHALL "(^| )-O[^ ]*" tvrnk_levels "${tvrnk_flags}")
if(tvrnk_levels)
  list(GET tvrnk_levels -1 tvrnk_level)
  if(NOT tvrnk_level MATCHES "-O0$")
    set(tvrnk_optimised ON)
  endif()
endif()

if(NOT tvrnk_flags MATCHES "-fstack-protector")
  add_compile_options(-fstack-protector-strong)
endif()
if(tvrnk_optimised AND NOT tvrnk_flags MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions(_FORTIFY_SOURCE=2)
endif()
add_compile_options(-Wformat -Werror=format-security)
if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,now")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
