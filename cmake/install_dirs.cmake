# Where an install puts each part. On Linux the module has a folder of its own, since hosts
# load it by path and nothing should link against it; on Windows a folder holds the programs,
# the DLL beside them and the documents, as people unpack it.
if(WIN32)
  set(WKS_INSTALL_BINDIR .)
  set(WKS_INSTALL_MODULEDIR .)
  set(WKS_INSTALL_DOCDIR .)
else()
  set(WKS_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(WKS_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/wksreader)
  set(WKS_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
endif()
set(WKS_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/wksreader)
set(WKS_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# How the installed wkscat reaches the installed module from its own folder.
file(RELATIVE_PATH WKS_MODULE_FROM_PROGRAM ${CMAKE_INSTALL_PREFIX}/${WKS_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${WKS_INSTALL_MODULEDIR})
if(WKS_MODULE_FROM_PROGRAM STREQUAL "")
  set(WKS_MODULE_FROM_PROGRAM .)
endif()
