# How a player starts the game outside the Windows release (which is one
# folder to play in): wordguess-start, which plays in a folder of the
# player's own seeded from the starter list, and the desktop's menu entry,
# icon and AppStream metainfo that run it in a terminal.

set(WORDGUESS_APP_ID org.example.wordguess CACHE STRING
    "The AppStream ID, a reverse domain name, after which the desktop entry, icon and metainfo are named")

# wordguess_launcher(OUTPUT LIST [FOLDER]): OUTPUT, a wordguess-start for
# the program beside it that seeds from the starter list LIST.  With FOLDER,
# where it will be installed, LIST is found through a path relative to it,
# so that an install can be moved to another prefix.
function(wordguess_launcher output list)
  if(ARGC GREATER 2)
    file(RELATIVE_PATH list "${ARGV2}" "${list}")
  endif()
  string(REPLACE "'" "'\\''" list "${list}")
  if(ARGC GREATER 2)
    set(WORDGUESS_START_LIST "\"$here\"/'${list}'")
  else()
    set(WORDGUESS_START_LIST "'${list}'")
  endif()
  # configure_file keeps the template's execute bits.
  configure_file(${PROJECT_SOURCE_DIR}/scripts/wordguess-start.in "${output}" @ONLY)
endfunction()

# For scripts/play.sh: beside the built program, seeding from data/.
wordguess_launcher(${PROJECT_BINARY_DIR}/wordguess-start ${PROJECT_SOURCE_DIR}/data/dic.txt)

# For the install: beside the installed program, seeding from the installed list.
if(IS_ABSOLUTE "${WORDGUESS_DATADIR}")
  set(installed_list "${WORDGUESS_DATADIR}/dic.txt")
else()
  set(installed_list "${CMAKE_INSTALL_PREFIX}/${WORDGUESS_DATADIR}/dic.txt")
endif()
wordguess_launcher(${PROJECT_BINARY_DIR}/launcher/wordguess-start ${installed_list}
                   ${CMAKE_INSTALL_FULL_BINDIR})
install(PROGRAMS ${PROJECT_BINARY_DIR}/launcher/wordguess-start DESTINATION ${CMAKE_INSTALL_BINDIR})

# wordguess_releases(OUT): the <release> elements of the metainfo, one for
# each entry of docs/changelog, newest first as there.  The file is read a
# line at a time by hand: a CMake list would split a line at ';' or '['.
function(wordguess_releases out)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  file(READ ${PROJECT_SOURCE_DIR}/docs/changelog text)
  set(releases "")
  set(version "")
  set(items "")
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${text}" ${end} -1 text)
    endif()
    string(REPLACE "&" "&amp;" line "${line}")
    string(REPLACE "<" "&lt;" line "${line}")
    string(REPLACE ">" "&gt;" line "${line}")
    if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\)")
      set(version "${CMAKE_MATCH_1}")
      set(items "")
    elseif(line MATCHES "^  \\* (.*)$")
      if(NOT items STREQUAL "")
        string(APPEND items "</li>\n")
      endif()
      string(APPEND items "          <li>${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    +(.*)$" AND NOT items STREQUAL "")
      string(APPEND items " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      set(day ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_3})
      list(FIND months ${CMAKE_MATCH_2} month)
      if(version STREQUAL "" OR month EQUAL -1)
        message(FATAL_ERROR "docs/changelog: cannot read the entry that ends with: ${line}")
      endif()
      math(EXPR month "${month} + 1")
      foreach(number day month)
        if(${number} LESS 10)
          set(${number} "0${${number}}")
        endif()
      endforeach()
      string(APPEND releases
             "    <release version=\"${version}\" date=\"${year}-${month}-${day}\">\n"
             "      <description>\n        <ul>\n${items}</li>\n        </ul>\n      </description>\n"
             "    </release>\n")
      set(version "")
    endif()
  endwhile()
  string(REGEX REPLACE "\n$" "" releases "${releases}")
  set(${out} "${releases}" PARENT_SCOPE)
endfunction()

wordguess_releases(WORDGUESS_RELEASES)
configure_file(data/wordguess.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/desktop/${WORDGUESS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${WORDGUESS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/wordguess.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${WORDGUESS_APP_ID}.svg)

# The desktop entry runs the launcher by its full path, which is known only
# when installing (cmake --install --prefix), so it is made then.
install(CODE "set(WORDGUESS_APP_ID ${WORDGUESS_APP_ID})
set(WORDGUESS_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(WORDGUESS_DESKTOP_IN \"${PROJECT_SOURCE_DIR}/data/wordguess.desktop.in\")
set(WORDGUESS_DESKTOP \"${PROJECT_BINARY_DIR}/desktop/${WORDGUESS_APP_ID}.desktop\")")
install(SCRIPT cmake/desktop-entry.cmake)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${WORDGUESS_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
