# Checks that a Windows program starts on the oldest Windows the product serves: every function it
# imports from a system DLL is on the list of calls checked for that Windows (LIST), and its header
# asks for no later Windows. Run with cmake -P:
#   -DOBJDUMP=<objdump of the toolchain> -DPROGRAM=<.exe> -DARCH=<i686|x86_64> -DLIST=<list file>
# With -DREFUSAL=<text> it checks the check instead: run on PROGRAM it must fail and say <text>.
cmake_minimum_required(VERSION 3.20)

foreach(variable OBJDUMP PROGRAM ARCH LIST)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_imports: ${variable} is not set")
  endif()
endforeach()

if(DEFINED REFUSAL)
  execute_process(COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DPROGRAM=${PROGRAM} -DARCH=${ARCH} -DLIST=${LIST} -P
                          ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    message(FATAL_ERROR "the check passed ${PROGRAM}, which it must refuse:\n${output}")
  endif()
  string(FIND "${output}" "${REFUSAL}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check refused ${PROGRAM} without saying \"${REFUSAL}\":\n${output}")
  endif()
  message(STATUS "refused as it should be: ${REFUSAL}")
  return()
endif()

# The oldest system the header may ask for: XP is 5.1, its x64 edition 5.2.
if(ARCH STREQUAL "i686")
  set(oldest 5.1)
elseif(ARCH STREQUAL "x86_64")
  set(oldest 5.2)
else()
  message(FATAL_ERROR "check_imports: ARCH is i686 or x86_64, not ${ARCH}")
endif()

file(STRINGS ${LIST} lines)
set(allowed)
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([A-Z0-9_]+\\.DLL) ([A-Za-z0-9_@?]+)( x86_64)?$")
    message(FATAL_ERROR "${LIST}: not a \"DLL function [x86_64]\" line: ${line}")
  endif()
  if(NOT CMAKE_MATCH_3 OR ARCH STREQUAL "x86_64")
    list(APPEND allowed "${CMAKE_MATCH_1}!${CMAKE_MATCH_2}")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE dump ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}: ${errors}")
endif()

# objdump prints the import table a DLL at a time: "DLL Name: X", a heading, then one line per
# function ("<vma> <hint> <name>"), then an empty line. A function taken by ordinal has no name to
# check, and is refused.
string(REPLACE ";" "\\;" dump "${dump}")
string(REPLACE "\n" ";" dump "${dump}")
set(dll)
set(imported)
set(refused)
foreach(line IN LISTS dump)
  if(line MATCHES "^\tDLL Name: (.+)$")
    string(TOUPPER "${CMAKE_MATCH_1}" dll)
  elseif(dll AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+  ([^ ]+)")
    list(APPEND imported "${dll}!${CMAKE_MATCH_1}")
  elseif(dll AND line MATCHES "^\t[0-9a-f]+\t +Ordinal")
    list(APPEND refused "by ordinal from ${dll}: ${line}")
  elseif(line STREQUAL "")
    set(dll)
  elseif(line MATCHES "^(Major|Minor)(OSystem|Subsystem)Version\t+([0-9]+)$")
    set(${CMAKE_MATCH_1}${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
  endif()
endforeach()

if(NOT imported)
  message(FATAL_ERROR "no import found in ${PROGRAM}: objdump's output is not what this check reads")
endif()
foreach(kind OSystem Subsystem)
  if(NOT DEFINED Major${kind} OR NOT DEFINED Minor${kind})
    message(FATAL_ERROR "${PROGRAM}: objdump named no ${kind} version")
  endif()
  if("${Major${kind}}.${Minor${kind}}" VERSION_GREATER oldest)
    list(APPEND refused "the header asks for Windows ${Major${kind}}.${Minor${kind}} (${kind} version)")
  endif()
endforeach()

list(REMOVE_DUPLICATES imported)
foreach(call IN LISTS imported)
  if(NOT call IN_LIST allowed)
    list(APPEND refused "not on XP: ${call}")
  endif()
endforeach()

if(refused)
  list(JOIN refused "\n  " text)
  message(FATAL_ERROR "${PROGRAM} would not start on XP. Make a later Windows' call a run-time lookup, or, once "
                      "a person checked that XP gives it, add it to ${LIST}:\n  ${text}")
endif()
list(LENGTH imported count)
message(STATUS "${PROGRAM}: ${count} imported calls, each on the list")
