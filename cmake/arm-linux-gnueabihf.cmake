# 32-bit ARM Linux with the hard-float ABI, built with Debian's cross toolchain
# (g++-arm-linux-gnueabihf) for its default profile: ARMv7-A, Thumb-2,
# VFPv3-D16. The test programs run under user-mode emulation (qemu-user).
#
# The compile flags are those of every build (the top CMakeLists.txt adds
# them); nothing here changes how floating point is computed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(QR_ARM_TRIPLET arm-linux-gnueabihf)
set(QR_ARM_SYSROOT /usr/${QR_ARM_TRIPLET})
set(CMAKE_C_COMPILER ${QR_ARM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QR_ARM_TRIPLET}-g++)
# GCC notes that passing some aggregates changed in GCC 7.1; nothing here is
# linked with code that old.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

# Libraries and packages come from the target's tree only, never the host's;
# programs (readelf, the emulator) come from the host.
set(CMAKE_FIND_ROOT_PATH ${QR_ARM_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Boost is used for its headers only, which are the same for every target.
set(Boost_INCLUDE_DIR /usr/include CACHE PATH "Boost headers, shared with the host")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L ${QR_ARM_SYSROOT})
