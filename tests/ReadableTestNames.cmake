# Fails when a test program lists a case by raw memory ("72-byte object
# <50-45 ...>", pointer values included) instead of a readable name, so
# CTest's names and its listing stay meaningful. Called with the programs
# after "--".
set(programs FALSE)
set(unreadable "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  set(arg "${CMAKE_ARGV${i}}")
  if(NOT programs)
    if(arg STREQUAL "--")
      set(programs TRUE)
    endif()
    continue()
  endif()
  execute_process(COMMAND "${arg}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${arg} could not list its tests")
  endif()
  string(REGEX MATCHALL "[^\n]*-byte object[^\n]*" hits "${listing}")
  foreach(hit IN LISTS hits)
    string(SUBSTRING "${hit}" 0 120 shown)
    string(APPEND unreadable "\n  ${arg}: ${shown}")
  endforeach()
endforeach()
if(unreadable)
  message(FATAL_ERROR "test cases without a readable name:${unreadable}")
endif()
