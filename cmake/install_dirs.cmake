# Where an install puts each part. On Linux the module has a folder of its own, since hosts
# load it by path and nothing should link against it; on Windows a folder holds the programs,
# the DLL beside them and the documents, as people unpack it.
if(WIN32)
  set(WKS_INSTALL_BINDIR .)
  set(WKS_INSTALL_MODULEDIR .)
  set(WKS_INSTALL_DOCDIR .)
  set(WKS_INSTALL_EXAMPLESDIR examples)
  # wks.dll beside the programs, its import library and the archive in lib/.
  set(WKS_INSTALL_LIBWKSDIR ${CMAKE_INSTALL_LIBDIR})
  set(WKS_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
else()
  set(WKS_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(WKS_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/wksreader)
  set(WKS_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  # libwks is a private library, in the module's folder rather than on the loader's path.
  # Its users are our own programs and the Python package, which link the archive, and
  # programs built against wksreader-dev, which find it through the run path that the CMake
  # package and wks.pc give them. A public library would bind us to Debian's rules for one
  # (a libwks0 package of its own, a shlibs file, the ldconfig trigger) and promise an ABI to
  # every program on the system, for a library whose interface moves with the reader.
  set(WKS_INSTALL_LIBWKSDIR ${WKS_INSTALL_MODULEDIR})
  # The examples build against the header and libraries, so they come with wksreader-dev.
  set(WKS_INSTALL_EXAMPLESDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/wksreader-dev/examples)
  # pkg-config files differ between the widths, so they go where the tool of each width looks
  # (pkg-config for amd64, i686-linux-gnu-pkg-config for i386), not in the shared lib/pkgconfig.
  if(WKS_64BIT)
    set(WKS_MULTIARCH x86_64-linux-gnu)
  else()
    set(WKS_MULTIARCH i386-linux-gnu)
  endif()
  set(WKS_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/${WKS_MULTIARCH}/pkgconfig)
endif()
set(WKS_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/wksreader)
# What an install rule belongs to when it names no component: the runtime package, so that a
# program or file added later ships unless it says otherwise (the packaging: cmake/package.cmake).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME runtime)
# How the installed wkscat reaches the installed module from its own folder.
file(RELATIVE_PATH WKS_MODULE_FROM_PROGRAM ${CMAKE_INSTALL_PREFIX}/${WKS_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${WKS_INSTALL_MODULEDIR})
if(WKS_MODULE_FROM_PROGRAM STREQUAL "")
  set(WKS_MODULE_FROM_PROGRAM .)
endif()
