# Run as a test with -DCTEST=... -DBUILD=...: every line of ctest -N fits
# in 120 columns, so that each test's name reads whole in a terminal and
# in a CI log, and no case is known by its index alone: each parameterised
# suite names its cases (a printed value would put object bytes in them).
set(widest 120)
execute_process(COMMAND "${CTEST}" -N WORKING_DIRECTORY "${BUILD}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N ended with ${status}")
endif()
# A line at a time by hand: a CMake list would split a line at ';' or '['.
set(too_wide 0)
set(unnamed 0)
while(NOT listing STREQUAL "")
  string(FIND "${listing}" "\n" end)
  if(end EQUAL -1)
    string(LENGTH "${listing}" end)
  endif()
  string(SUBSTRING "${listing}" 0 ${end} line)
  if(end GREATER widest)
    message("${end} columns: ${line}")
    math(EXPR too_wide "${too_wide} + 1")
  endif()
  if(line MATCHES "Test +#[0-9]+: .*/[0-9]+$")
    message("named by its index: ${line}")
    math(EXPR unnamed "${unnamed} + 1")
  endif()
  math(EXPR end "${end} + 1")
  string(LENGTH "${listing}" length)
  if(end GREATER length)
    set(listing "")
  else()
    string(SUBSTRING "${listing}" ${end} -1 listing)
  endif()
endwhile()
if(too_wide GREATER 0 OR unnamed GREATER 0)
  message(FATAL_ERROR "ctest -N: ${too_wide} lines wider than ${widest} columns, "
                      "${unnamed} cases named by their index (give the suite a name generator)")
endif()
