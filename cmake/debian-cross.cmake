# What the toolchain files of the Linux cross builds share: Debian's cross compilers for the
# triple TVRNK_CROSS_TRIPLE, the target's libraries from /usr/TRIPLE, and the programs built run
# under qemu-user with that folder as their root for the dynamic loader. The Debian packages of
# these architectures are built by dpkg-buildpackage -a from debian/.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TVRNK_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TVRNK_CROSS_TRIPLE}-g++)
set(CMAKE_STRIP ${TVRNK_CROSS_TRIPLE}-strip)

set(CMAKE_FIND_ROOT_PATH /usr/${TVRNK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${TVRNK_QEMU} -L /usr/${TVRNK_CROSS_TRIPLE})
