# What `cmake --install` puts under the prefix for a host program: the
# header, the library (its real name from the project version, the SONAME
# libquillrank.so.0 and the link name libquillrank.so), quillrank.pc for
# pkg-config, and the CMake package quillrank with the imported target
# quillrank::quillrank.
include(CMakePackageConfigHelpers)

foreach(folder CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
  if(IS_ABSOLUTE "${${folder}}")
    message(FATAL_ERROR "${folder} must be relative to the install prefix: the installed "
                        "quillrank.pc and CMake package find their folders from their own place")
  endif()
endforeach()

install(TARGETS quillrank EXPORT quillrankTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(QR_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quillrank)
install(EXPORT quillrankTargets NAMESPACE quillrank:: DESTINATION ${QR_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/quillrankConfig.cmake.in
  ${PROJECT_BINARY_DIR}/quillrankConfig.cmake INSTALL_DESTINATION ${QR_PACKAGE_DIR})
# One SONAME for every 0.x release: any of them serves a host built for another.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quillrankConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quillrankConfig.cmake
              ${PROJECT_BINARY_DIR}/quillrankConfigVersion.cmake
        DESTINATION ${QR_PACKAGE_DIR})

# The prefix is written relative to the .pc file's own folder, so the tree
# works wherever --prefix or DESTDIR puts it.
set(QR_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH QR_PKGCONFIG_TO_PREFIX /prefix/${QR_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" QR_PKGCONFIG_TO_PREFIX "${QR_PKGCONFIG_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillrank.pc.in ${PROJECT_BINARY_DIR}/quillrank.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quillrank.pc DESTINATION ${QR_PKGCONFIG_DIR})
