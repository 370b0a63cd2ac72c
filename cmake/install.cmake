# What `cmake --install` puts where (cmake/install_dirs.cmake): the module, the header with
# a CMake package and a pkg-config file to find it, libwks (shared and static, with its header,
# CMake targets and pkg-config file), wkscat with its manual page, the documents and the
# examples. Each rule names its component: runtime (what programs need to run) or dev (what
# building against wksreader needs), the two Debian packages (cmake/package.cmake); a plain
# install and the zip take both. The debug information is its own component, installed only
# when asked for (--component debuginfo).
include(CMakePackageConfigHelpers)

if(WIN32)
  set(WKS_MODULE_FILE_NAME wksreader.dll)
else()
  set(WKS_MODULE_FILE_NAME libwksreader.so)
endif()

# Files rather than targets: hosts load the module by path, so neither an import library
# nor a version link belongs with it.
install(FILES $<TARGET_FILE:wksreader> DESTINATION ${WKS_INSTALL_MODULEDIR} COMPONENT runtime)
install(TARGETS wkscat RUNTIME DESTINATION ${WKS_INSTALL_BINDIR} COMPONENT runtime)
if(WKS_SPLIT_DEBUG_INFO)
  install(FILES $<TARGET_FILE:wksreader>.debug DESTINATION ${WKS_INSTALL_MODULEDIR}
          COMPONENT debuginfo EXCLUDE_FROM_ALL)
  install(FILES $<TARGET_FILE:wkscat>.debug DESTINATION ${WKS_INSTALL_BINDIR}
          COMPONENT debuginfo EXCLUDE_FROM_ALL)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/include/wksreader.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT dev)

# libwks is linked, not loaded: targets, so that the shared library comes with its version
# links (on Windows the DLL beside the programs, its import library with the archive) and
# find_package gives wksreader::wks and wksreader::wks_static. The library and its SONAME link
# are what linked programs run with; the link without a version and the archive are for
# building.
set_target_properties(wks_shared PROPERTIES EXPORT_NAME wks)
set_target_properties(wks_static PROPERTIES EXPORT_NAME wks_static)
install(TARGETS wks_shared wks_static EXPORT wksreaderTargets
        RUNTIME DESTINATION ${WKS_INSTALL_BINDIR} COMPONENT runtime
        LIBRARY DESTINATION ${WKS_INSTALL_LIBWKSDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${WKS_INSTALL_LIBWKSDIR} COMPONENT dev)
install(FILES ${CMAKE_SOURCE_DIR}/include/wks.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT dev)
install(EXPORT wksreaderTargets NAMESPACE wksreader:: DESTINATION ${WKS_INSTALL_CMAKEDIR}
        COMPONENT dev)
if(WKS_SPLIT_DEBUG_INFO)
  if(WIN32)
    set(WKS_LIBRARY_DEBUG_DIR ${WKS_INSTALL_BINDIR})
  else()
    set(WKS_LIBRARY_DEBUG_DIR ${WKS_INSTALL_LIBWKSDIR})
  endif()
  install(FILES $<TARGET_FILE:wks_shared>.debug DESTINATION ${WKS_LIBRARY_DEBUG_DIR}
          COMPONENT debuginfo EXCLUDE_FROM_ALL)
endif()

# The manual page, compressed as Debian's tools do it: the most compression, and neither
# the file's name nor its time in the header, so that two builds give the same bytes.
if(WKS_MAN_PAGE MATCHES "\\.gz$")
  install(FILES ${WKS_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
elseif(WKS_MAN_PAGE)
  find_program(WKS_GZIP gzip REQUIRED)
  get_filename_component(WKS_MAN_NAME ${WKS_MAN_PAGE} NAME)
  set(WKS_MAN_GZ_DIR ${CMAKE_BINARY_DIR}/man/compressed)
  add_custom_command(OUTPUT ${WKS_MAN_GZ_DIR}/${WKS_MAN_NAME}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WKS_MAN_GZ_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${WKS_MAN_PAGE} ${WKS_MAN_GZ_DIR}/${WKS_MAN_NAME}
    COMMAND ${WKS_GZIP} -9nf ${WKS_MAN_GZ_DIR}/${WKS_MAN_NAME}
    DEPENDS ${WKS_MAN_PAGE}
    VERBATIM)
  add_custom_target(wkscat_man_compressed ALL DEPENDS ${WKS_MAN_GZ_DIR}/${WKS_MAN_NAME}.gz)
  if(TARGET wkscat_man)
    add_dependencies(wkscat_man_compressed wkscat_man)
  endif()
  install(FILES ${WKS_MAN_GZ_DIR}/${WKS_MAN_NAME}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT runtime)
endif()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${WKS_INSTALL_DOCDIR} COMPONENT runtime)
if(NOT WIN32)
  # Debian's place for the licence, in each package's folder of documents.
  foreach(component runtime dev)
    if(component STREQUAL runtime)
      set(folder ${WKS_INSTALL_DOCDIR})
    else()
      set(folder ${CMAKE_INSTALL_DATAROOTDIR}/doc/wksreader-dev)
    endif()
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${folder}
            COMPONENT ${component})
  endforeach()
endif()
# The README's links and picture point into docs/.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${WKS_INSTALL_DOCDIR}/docs
        COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/examples/minimal_host.c ${CMAKE_SOURCE_DIR}/examples/values.c
        DESTINATION ${WKS_INSTALL_EXAMPLESDIR} COMPONENT dev)
# The consumer project with the instructions it is built by, and for the 32-bit build the
# toolchain file those instructions name (gcc -m32 on a 64-bit machine).
install(FILES ${CMAKE_SOURCE_DIR}/examples/consumer/CMakeLists.txt
              ${CMAKE_SOURCE_DIR}/examples/consumer/README.md
        DESTINATION ${WKS_INSTALL_EXAMPLESDIR}/consumer COMPONENT dev)
if(NOT WIN32 AND NOT WKS_64BIT)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/linux-i386.cmake
          DESTINATION ${WKS_INSTALL_EXAMPLESDIR}/consumer COMPONENT dev)
endif()

# find_package(wksreader): relocatable, so that it works from a DESTDIR tree or a package.
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/wksreaderConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/wksreaderConfig.cmake
  INSTALL_DESTINATION ${WKS_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR WKS_INSTALL_MODULEDIR WKS_INSTALL_LIBWKSDIR)
# The pointer size is checked too: a 64-bit project cannot load the 32-bit module.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/wksreaderConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/wksreaderConfig.cmake
              ${CMAKE_BINARY_DIR}/package/wksreaderConfigVersion.cmake
        DESTINATION ${WKS_INSTALL_CMAKEDIR} COMPONENT dev)

# pkg-config. On Linux the files name the prefix the install is made for, which is only known
# when installing (a package's /usr, or --prefix): they are written then. A tree installed
# elsewhere (DESTDIR, a package unpacked into a folder) is read as a sysroot,
# PKG_CONFIG_SYSROOT_DIR=<the tree>. The zip is unpacked anywhere, so there the prefix is found
# from the file's own place, as pkgconf on Windows does by itself.
if(WIN32)
  file(RELATIVE_PATH WKS_PKGCONFIG_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${WKS_INSTALL_PKGCONFIGDIR}
       ${CMAKE_INSTALL_PREFIX})
  set(WKS_PKGCONFIG_PREFIX "\${pcfiledir}/${WKS_PKGCONFIG_TO_PREFIX}")
  set(WKS_PKGCONFIG_RPATH "")
else()
  set(WKS_PKGCONFIG_PREFIX "@WKS_INSTALL_PREFIX@")
  # libwks's folder is off the loader's path (cmake/install_dirs.cmake): programs carry it.
  set(WKS_PKGCONFIG_RPATH "-Wl,-rpath,\${libdir} ")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/wksreader.pc.in ${CMAKE_BINARY_DIR}/package/wksreader.pc
               @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wks.pc.in ${CMAKE_BINARY_DIR}/package/wks.pc @ONLY)
if(WIN32)
  install(FILES ${CMAKE_BINARY_DIR}/package/wksreader.pc ${CMAKE_BINARY_DIR}/package/wks.pc
          DESTINATION ${WKS_INSTALL_PKGCONFIGDIR} COMPONENT dev)
else()
  # A folder of its own for each install, as the packages and the tests install at once.
  install(CODE "
    string(RANDOM LENGTH 16 _wks_pc_run)
    set(_wks_pc_folder \"${CMAKE_BINARY_DIR}/package/pc-\${_wks_pc_run}\")
    foreach(_wks_pc wksreader.pc wks.pc)
      file(READ \"${CMAKE_BINARY_DIR}/package/\${_wks_pc}\" _wks_pc_text)
      string(REPLACE \"@WKS_INSTALL_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" _wks_pc_text \"\${_wks_pc_text}\")
      file(WRITE \"\${_wks_pc_folder}/\${_wks_pc}\" \"\${_wks_pc_text}\")
    endforeach()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${WKS_INSTALL_PKGCONFIGDIR}\" TYPE FILE
         FILES \"\${_wks_pc_folder}/wksreader.pc\" \"\${_wks_pc_folder}/wks.pc\")
    file(REMOVE_RECURSE \"\${_wks_pc_folder}\")"
    COMPONENT dev)
endif()
