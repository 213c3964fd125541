# Run when installing: writes the desktop entry WORDGUESS_DESKTOP from
# WORDGUESS_DESKTOP_IN with the full path of the installed wordguess-start,
# which depends on the prefix the install is given.
set(start "${WORDGUESS_BINDIR}/wordguess-start")
if(NOT IS_ABSOLUTE "${start}")
  set(start "${CMAKE_INSTALL_PREFIX}/${start}")
endif()
if(start MATCHES "\n")
  message(FATAL_ERROR "The desktop entry cannot run a program whose path holds a line feed: ${start}")
endif()
# A path with more than plain characters is quoted as the format asks:
# within the quotes \ " ` $ take a backslash, then every backslash of the
# value is doubled; % stands for itself only when doubled.
string(REPLACE "%" "%%" start "${start}")
if(start MATCHES "[^A-Za-z0-9/._+%-]")
  string(REPLACE "\\" "\\\\" start "${start}")
  foreach(special "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" start "${start}")
  endforeach()
  string(REPLACE "\\" "\\\\" start "${start}")
  set(start "\"${start}\"")
endif()
set(WORDGUESS_START_EXEC "${start}")
configure_file("${WORDGUESS_DESKTOP_IN}" "${WORDGUESS_DESKTOP}" @ONLY)
