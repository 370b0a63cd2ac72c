# Debug information kept in a file of its own beside each shipped binary (NAME.debug, found
# by the debug link), so that the binaries themselves are small and an install ships them
# stripped while a debugger in the build tree still finds the symbols.
# The sanitizers symbolise from the binary itself, and a release build has nothing to split.
if(CMAKE_OBJCOPY AND NOT WKS_SANITIZE AND NOT WKS_FUZZ AND NOT CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  set(WKS_SPLIT_DEBUG_INFO ON)
else()
  set(WKS_SPLIT_DEBUG_INFO OFF)
endif()

function(wks_split_debug_info target)
  if(NOT WKS_SPLIT_DEBUG_INFO)
    return()
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    set(strip --strip-all)
  else()
    set(strip --strip-unneeded) # the export table stays
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} ${strip} --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()
