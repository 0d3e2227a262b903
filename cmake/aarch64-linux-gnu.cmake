# Cross-compiling for Linux on 64-bit ARM (arm64: the Raspberry Pi 3, 4 and 5 under a 64-bit
# system) with Debian's g++-aarch64-linux-gnu; its programs run here under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TVRNK_CROSS_TRIPLE aarch64-linux-gnu)
set(TVRNK_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
