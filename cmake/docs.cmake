# The documents installed beside the program: the players' README (the
# developers' README.md stays in the sources) and the licence, in the form
# each kind of release wants.

# wordguess_gzip(FILE): FILE.gz beside FILE in the build folder, built with
# the program.  -n leaves the name and time out of the header, so the result
# is the same on every build.
function(wordguess_gzip file)
  file(RELATIVE_PATH target ${PROJECT_BINARY_DIR} ${file})
  string(MAKE_C_IDENTIFIER "gzip_${target}" target)
  add_custom_command(
    OUTPUT ${file}.gz
    COMMAND gzip -9nkf ${file}
    DEPENDS ${file}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
endfunction()

# wordguess_manpage(SOURCE DESTINATION): installs the page made from
# SOURCE (its name ending in .in, beside the calling CMakeLists.txt) into
# DESTINATION under the manual folder (man6, ko/man6), compressed with
# WORDGUESS_GZIP_MANPAGE.  A Windows build installs no manual page.
function(wordguess_manpage source destination)
  if(WIN32)
    return()
  endif()
  string(REGEX REPLACE "\\.in$" "" page ${CMAKE_CURRENT_BINARY_DIR}/${source})
  configure_file(${source} ${page} @ONLY)
  if(WORDGUESS_GZIP_MANPAGE)
    wordguess_gzip(${page})
    set(page ${page}.gz)
  endif()
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/${destination})
endfunction()

if(WIN32)
  # For Windows players: texts with CR LF line ends that Notepad shows right.
  configure_file(docs/README-windows.txt ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
elseif(WORDGUESS_DEBIAN_DOCS)
  # The licence as a machine-readable copyright file, its text indented as
  # the format asks and a blank line written as " .".
  file(READ LICENSE license)
  string(REGEX REPLACE "^.*\n\n(Permission is hereby granted)" "\\1" license "${license}")
  string(REGEX REPLACE "\n+$" "" license "${license}")
  string(REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " license "${license}")
  set(WORDGUESS_LICENSE_TEXT " ${license}")
  configure_file(cmake/deb/copyright.in ${PROJECT_BINARY_DIR}/deb/copyright @ONLY)
  configure_file(docs/changelog ${PROJECT_BINARY_DIR}/deb/changelog COPYONLY)
  configure_file(docs/README-players.md ${PROJECT_BINARY_DIR}/deb/README.md COPYONLY)
  wordguess_gzip(${PROJECT_BINARY_DIR}/deb/changelog)
  wordguess_gzip(${PROJECT_BINARY_DIR}/deb/README.md)
  install(FILES ${PROJECT_BINARY_DIR}/deb/copyright
                ${PROJECT_BINARY_DIR}/deb/changelog.gz
                ${PROJECT_BINARY_DIR}/deb/README.md.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES cmake/deb/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME wordguess)
else()
  install(FILES docs/README-players.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.md)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
