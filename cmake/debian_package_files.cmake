# Run by cpack on the staged Debian packages, before it makes them (CPACK_PRE_BUILD_SCRIPTS in
# cmake/package.cmake): what a package holds and a plain install does not.
# - A maintainer: a package must name who answers for it.
# - The packaging's changelog in each package's documents, signed by them and compressed as
#   Debian's tools do it (the most compression, neither name nor time in the header, so that
#   two runs give the same bytes).
# - lintian's overrides, for the tags that are wrong for these packages (each file says why).
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "The Debian packages need a maintainer, 'Name <address>', not "
    "\"${CPACK_DEBIAN_PACKAGE_MAINTAINER}\": configure with -DWKS_DEBIAN_MAINTAINER=\"Name <address>\" "
    "or run cpack -D \"CPACK_DEBIAN_PACKAGE_MAINTAINER=Name <address>\"")
endif()
find_program(WKS_GZIP gzip REQUIRED)
file(READ "${CPACK_WKS_PACKAGING_DIR}/changelog" changelog)
string(REPLACE "@WKS_DEBIAN_MAINTAINER@" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}" changelog
       "${changelog}")
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(usr "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  set(docs "${usr}/share/doc/${package}")
  if(NOT package OR NOT IS_DIRECTORY "${docs}")
    message(FATAL_ERROR "No staged documents for the ${component} package: ${docs}")
  endif()
  file(WRITE "${docs}/changelog.Debian" "${changelog}")
  execute_process(COMMAND ${WKS_GZIP} -9nf "${docs}/changelog.Debian" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${docs}/changelog.Debian: ${status}")
  endif()
  set(written "${docs}/changelog.Debian.gz")
  set(overrides "${CPACK_WKS_PACKAGING_DIR}/${package}.lintian-overrides")
  if(EXISTS "${overrides}")
    file(MAKE_DIRECTORY "${usr}/share/lintian" "${usr}/share/lintian/overrides")
    file(CHMOD "${usr}/share/lintian" "${usr}/share/lintian/overrides" PERMISSIONS
         OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    file(COPY_FILE "${overrides}" "${usr}/share/lintian/overrides/${package}")
    list(APPEND written "${usr}/share/lintian/overrides/${package}")
  endif()
  # Whatever the umask and the checkout's modes.
  file(CHMOD ${written} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
