# Packages of an install (`cpack --preset linux-i386`, `cpack --preset windows-i686`): two
# Debian packages of each Linux build, a zip of the Windows one. They hold what a plain
# `cmake --install` puts in, so stripped binaries without their debug files.
set(CPACK_PACKAGE_NAME wksreader)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the wksreader authors")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES OFF) # stripped when built, with their debug links
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  # Unpacked, one folder with the programs, the DLL and the documents: every component.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Two packages, as Debian splits a library: wksreader, what runs (wkscat, the module,
  # libwks.so.0), and wksreader-dev, what building against it needs (the headers, the CMake
  # and pkg-config files, libwks.a, the link libwks.so and the embedding examples). The debug
  # files are left out, as in a plain install.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL runtime dev)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME wksreader)
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME wksreader-dev)
  set(CPACK_COMPONENT_DEV_DEPENDS runtime) # wksreader-dev: Depends: wksreader (= the version)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

  # The package's version is the upstream one and the revision of its Debian packaging, the
  # newest entry of packaging/changelog, where a new revision is written down with its reason.
  file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog WKS_CHANGELOG_TOP LIMIT_COUNT 1)
  if(NOT WKS_CHANGELOG_TOP MATCHES "^wksreader \\(([^)-]+)-([0-9]+)\\) ")
    message(FATAL_ERROR "packaging/changelog: the first line names no version: ${WKS_CHANGELOG_TOP}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(WARNING "packaging/changelog's newest entry is for ${CMAKE_MATCH_1}, the project is "
      "${PROJECT_VERSION}: the packages need an entry for this version")
  endif()
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

  # Whoever builds the packages answers for them: packagers give their name and address.
  set(WKS_DEBIAN_MAINTAINER "" CACHE STRING
      "Maintainer of the Debian packages, as 'Name <address>' (cpack refuses to make them without)")
  if(WKS_DEBIAN_MAINTAINER)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WKS_DEBIAN_MAINTAINER})
  endif()
  # What only the packages hold, added when they are staged (so after a
  # `cpack -D CPACK_DEBIAN_PACKAGE_MAINTAINER=...` too): the maintainer checked,
  # changelog.Debian.gz signed by them, and lintian's overrides (packaging/).
  set(CPACK_WKS_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian_package_files.cmake)

  # The i386 build: on an amd64 machine it installs once i386 is an added architecture. The
  # 64-bit build is a native amd64 package.
  if(WKS_64BIT)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  else()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  endif()
  # The C++ runtime is linked in, so the C library and zlib (wkscat's xlsx writer) are all
  # the programs need; the C library's version is the newest symbol version they use, zlib's
  # the first with the functions the writer calls (both checked by the package test).
  set(WKS_DEBIAN_LIBC_VERSION 2.36)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS
    "libc6 (>= ${WKS_DEBIAN_LIBC_VERSION}), zlib1g (>= 1:1.2.0)")
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Each description's first line is its synopsis (under 80 characters), the lines below it
  # say more; an empty line is a new paragraph.
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION [=[
reader module for Works spreadsheets (.wks) and the wkscat converter
wkscat turns Works spreadsheet files (.wks) into JSON Lines, CSV or HTML,
one file or a whole batch, with each cell's text as the spreadsheet shows it
or its value.

The package also holds the reader module that document-conversion hosts load
at run time (/usr/lib/wksreader/libwksreader.so) and libwks, the library that
gives a sheet's cells as typed values, for programs built with wksreader-dev.
Licence: MIT.]=])
  set(CPACK_DEBIAN_DEV_DESCRIPTION [=[
development files for the Works spreadsheet reader and libwks
The headers wksreader.h, for hosts that load the reader module, and wks.h,
for programs that link libwks and read a sheet's cells as typed values; the
static library libwks.a and the link to the shared one; a CMake package
(find_package(wksreader)) and pkg-config files (wksreader, wks).

Its documents hold the embedding examples, a host of the module and a program
of libwks, with a CMake project that builds them against the installed files.
Licence: MIT.]=])
endif()

include(CPack)
