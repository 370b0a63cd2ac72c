# Read by libxlsxwriter's own CMake configuration (scripts/build-xlsxwriter.sh) right after its
# project().

# Its messages go to wks_xlsx's REprintf rather than standard error (xlsxwriter_messages/R.h).
add_compile_definitions(USE_R_LANG)
include_directories(BEFORE "${CMAKE_CURRENT_LIST_DIR}/xlsxwriter_messages")

# Its packager opens the xlsx file through minizip's Win32 file functions on every Windows
# build (UTF-8 names as wide ones), yet its list of sources holds them for MSVC alone: the
# mingw-w64 build gets them added once the target exists.
if(WIN32 AND NOT MSVC)
  cmake_language(DEFER CALL target_sources xlsxwriter PRIVATE
                 "${CMAKE_CURRENT_SOURCE_DIR}/third_party/minizip/iowin32.c")
endif()
