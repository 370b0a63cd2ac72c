# Runs the host's dump of the fixture files and compares every output with the expected
# file of the same name, or, with UPDATE, makes the outputs the expected files.
#
#   cmake -DHOST=<wks_host> -DMODULE=<module> -DFIXTURES=<dir> -DNAMES=a,b,c -DOUT=<dir>
#         -DEXPECTED=<dir> [-DRUNNER=wine] [-DUPDATE=ON]
#         [-DINTL=<currency>,<thousands>,<decimal>,<am>,<pm>] [-DSUFFIX=.<name>]
#         [-DOPTIONAL=ON] -P run_dump.cmake
#
# OPTIONAL: FIXTURES may be absent (the sample files of real programs); the run then says
# SKIP and passes.
#
# INTL: the module runs under these locale values, so the expected texts are the committed
# ones (made under the defaults $ , . AM PM) with each default swapped for its value.
# SUFFIX: the expected file of <name> is <name><SUFFIX>.txt, one made under other settings.
foreach(var HOST MODULE FIXTURES NAMES OUT EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_dump.cmake: ${var} is not set")
  endif()
endforeach()

if(OPTIONAL AND NOT IS_DIRECTORY ${FIXTURES})
  message(STATUS "SKIP: ${FIXTURES} is absent")
  return()
endif()

string(REPLACE "," ";" names "${NAMES}")
set(files)
foreach(name IN LISTS names)
  list(APPEND files ${FIXTURES}/${name}.wks)
endforeach()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${RUNNER} ${HOST} dump ${MODULE} ${OUT} ${files} RESULT_VARIABLE status)
if(status EQUAL 77)
  message(FATAL_ERROR "skipped: the locale the environment names is not installed")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "the dump failed (${status})")
endif()

if(UPDATE)
  file(MAKE_DIRECTORY ${EXPECTED})
  foreach(name IN LISTS names)
    file(COPY_FILE ${OUT}/${name}.txt ${EXPECTED}/${name}${SUFFIX}.txt ONLY_IF_DIFFERENT)
  endforeach()
  message(STATUS "expected dumps written to ${EXPECTED}")
  return()
endif()

# The expected text of one line under the INTL values: only the cell's text changes.
function(swap_locale line out)
  if(line MATCHES "^(cell .* text=\")(.*)(\")$")
    set(head "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    set(tail "${CMAKE_MATCH_3}")
    string(REPLACE "$" "@C@" text "${text}")
    string(REPLACE "," "@T@" text "${text}")
    string(REPLACE "." "@D@" text "${text}")
    string(REPLACE "AM" "@A@" text "${text}")
    string(REPLACE "PM" "@P@" text "${text}")
    string(REPLACE "@C@" "${intl_currency}" text "${text}")
    string(REPLACE "@T@" "${intl_thousands}" text "${text}")
    string(REPLACE "@D@" "${intl_decimal}" text "${text}")
    string(REPLACE "@A@" "${intl_am}" text "${text}")
    string(REPLACE "@P@" "${intl_pm}" text "${text}")
    set(line "${head}${text}${tail}")
  endif()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

if(DEFINED INTL)
  # Split by hand: a value may itself be a comma.
  string(REGEX MATCH "^(.),(.),(.),([^,]*),([^,]*)$" matched "${INTL}")
  if(NOT matched)
    message(FATAL_ERROR "INTL must be <currency>,<thousands>,<decimal>,<am>,<pm>: ${INTL}")
  endif()
  set(intl_currency "${CMAKE_MATCH_1}")
  set(intl_thousands "${CMAKE_MATCH_2}")
  set(intl_decimal "${CMAKE_MATCH_3}")
  set(intl_am "${CMAKE_MATCH_4}")
  set(intl_pm "${CMAKE_MATCH_5}")
endif()

find_program(DIFF diff)
set(mismatches)
foreach(name IN LISTS names)
  set(expected ${EXPECTED}/${name}${SUFFIX}.txt)
  if(NOT EXISTS ${expected})
    list(APPEND mismatches "${name} (no expected file)")
    continue()
  endif()
  if(DEFINED INTL)
    file(STRINGS ${expected} lines)
    set(content "")
    foreach(line IN LISTS lines)
      swap_locale("${line}" line)
      string(APPEND content "${line}\n")
    endforeach()
    set(expected ${OUT}/${name}.expected.txt)
    file(WRITE ${expected} "${content}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${expected} ${OUT}/${name}.txt
                  RESULT_VARIABLE different)
  if(different)
    list(APPEND mismatches ${name})
    if(DIFF)
      execute_process(COMMAND ${DIFF} -u ${expected} ${OUT}/${name}.txt)
    endif()
  endif()
endforeach()
if(mismatches)
  message(FATAL_ERROR "dumps that differ from the expected files: ${mismatches}\n"
          "If the change is intended, regenerate them (see tests/host/README.md).")
endif()
