# What `cmake --install` puts where (cmake/install_dirs.cmake): the module, the header with
# a CMake package and a pkg-config file to find it, libwks (shared and static, with its header,
# CMake targets and pkg-config file), wkscat with its manual page, the documents and the
# examples. The debug information is its own component,
# installed only when asked for (--component debuginfo).
include(CMakePackageConfigHelpers)

if(WIN32)
  set(WKS_MODULE_FILE_NAME wksreader.dll)
else()
  set(WKS_MODULE_FILE_NAME libwksreader.so)
endif()

# Files rather than targets: hosts load the module by path, so neither an import library
# nor a version link belongs with it.
install(FILES $<TARGET_FILE:wksreader> DESTINATION ${WKS_INSTALL_MODULEDIR})
install(TARGETS wkscat RUNTIME DESTINATION ${WKS_INSTALL_BINDIR})
if(WKS_SPLIT_DEBUG_INFO)
  install(FILES $<TARGET_FILE:wksreader>.debug DESTINATION ${WKS_INSTALL_MODULEDIR}
          COMPONENT debuginfo EXCLUDE_FROM_ALL)
  install(FILES $<TARGET_FILE:wkscat>.debug DESTINATION ${WKS_INSTALL_BINDIR}
          COMPONENT debuginfo EXCLUDE_FROM_ALL)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/include/wksreader.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# libwks is linked, not loaded: targets, so that the shared library comes with its version
# links (on Windows the DLL beside the programs, its import library with the archive) and
# find_package gives wksreader::wks and wksreader::wks_static.
set_target_properties(wks_shared PROPERTIES EXPORT_NAME wks)
set_target_properties(wks_static PROPERTIES EXPORT_NAME wks_static)
install(TARGETS wks_shared wks_static EXPORT wksreaderTargets
        RUNTIME DESTINATION ${WKS_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/wks.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT wksreaderTargets NAMESPACE wksreader:: DESTINATION ${WKS_INSTALL_CMAKEDIR})
if(WKS_SPLIT_DEBUG_INFO)
  if(WIN32)
    set(WKS_LIBRARY_DEBUG_DIR ${WKS_INSTALL_BINDIR})
  else()
    set(WKS_LIBRARY_DEBUG_DIR ${CMAKE_INSTALL_LIBDIR})
  endif()
  install(FILES $<TARGET_FILE:wks_shared>.debug DESTINATION ${WKS_LIBRARY_DEBUG_DIR}
          COMPONENT debuginfo EXCLUDE_FROM_ALL)
endif()
if(WKS_MAN_PAGE)
  install(FILES ${WKS_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${WKS_INSTALL_DOCDIR})
if(NOT WIN32)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${WKS_INSTALL_DOCDIR} RENAME copyright)
endif()
# The README's links and picture point into docs/.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${WKS_INSTALL_DOCDIR}/docs)
install(FILES ${CMAKE_SOURCE_DIR}/examples/minimal_host.c ${CMAKE_SOURCE_DIR}/examples/values.c
        DESTINATION ${WKS_INSTALL_DOCDIR}/examples)
install(FILES ${CMAKE_SOURCE_DIR}/examples/consumer/CMakeLists.txt
        DESTINATION ${WKS_INSTALL_DOCDIR}/examples/consumer)

# find_package(wksreader): relocatable, so that it works from a DESTDIR tree or a package.
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/wksreaderConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/wksreaderConfig.cmake
  INSTALL_DESTINATION ${WKS_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR WKS_INSTALL_MODULEDIR)
# The pointer size is checked too: a 64-bit project cannot load the 32-bit module.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/wksreaderConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/wksreaderConfig.cmake
              ${CMAKE_BINARY_DIR}/package/wksreaderConfigVersion.cmake
        DESTINATION ${WKS_INSTALL_CMAKEDIR})

# pkg-config: the prefix is found from the file's own place, for the same reason.
file(RELATIVE_PATH WKS_PKGCONFIG_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${WKS_INSTALL_PKGCONFIGDIR}
     ${CMAKE_INSTALL_PREFIX})
configure_file(${CMAKE_SOURCE_DIR}/cmake/wksreader.pc.in ${CMAKE_BINARY_DIR}/package/wksreader.pc
               @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wks.pc.in ${CMAKE_BINARY_DIR}/package/wks.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/wksreader.pc ${CMAKE_BINARY_DIR}/package/wks.pc
        DESTINATION ${WKS_INSTALL_PKGCONFIGDIR})
