# Cross-compiling for Linux on 32-bit ARM with hardware floating point (armhf: every Raspberry Pi
# under a 32-bit system but the first and the Zero) with Debian's g++-arm-linux-gnueabihf; its
# programs run here under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(TVRNK_CROSS_TRIPLE arm-linux-gnueabihf)
set(TVRNK_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
