# Packages of an install (`cpack --preset linux-i386`, `cpack --preset windows-i686`): a
# Debian package of the 32-bit Linux build, a zip of the Windows one. Both hold what a plain
# `cmake --install` puts in, so stripped binaries without their debug files.
set(CPACK_PACKAGE_NAME wksreader)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the wksreader authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Works spreadsheet reader module and wkscat, its converter to JSON Lines, CSV and HTML")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES OFF) # stripped when built, with their debug links
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  # Unpacked, one folder with the programs, the DLL and the documents.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # The i386 build: on an amd64 machine it installs once i386 is an added architecture. The
  # 64-bit build is a native amd64 package.
  if(WKS_64BIT)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  else()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  endif()
  # The C++ runtime is linked in, so the C library is all the programs need; its version
  # is the newest symbol version they use (checked by the package test).
  set(WKS_DEBIAN_LIBC_VERSION 2.36)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${WKS_DEBIAN_LIBC_VERSION})")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the wksreader authors")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The lines below the synopsis, which CPack puts first from the summary.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "The reader module (in /usr/lib/wksreader), its host header with a CMake package and a\npkg-config file; libwks, the cells as typed values (libwks.so, libwks.a and wks.h, with\nCMake targets and a pkg-config file); and wkscat, which turns Works spreadsheets (.wks)\ninto JSON Lines, CSV or HTML. Licence: MIT.")
endif()

include(CPack)
