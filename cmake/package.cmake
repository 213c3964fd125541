# The releases, made with CPack: the Debian package (cpack -G DEB; the deb
# preset in CMakePresets.json puts the program in /usr/games) and, from a
# Windows build, a ZIP to unpack and play.  Each takes every file installed.
set(CPACK_PACKAGE_NAME wordguess)
set(CPACK_PACKAGE_VENDOR "The wordguess developers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word-guessing game for the text console, in Korean")
set(CPACK_PACKAGE_DESCRIPTION
"A single-player game of guessing a word letter by letter, with all of its
texts in Korean. The game draws a random word from the word list dic.txt in
the current directory and shows it as a row of underscores. Every correct
letter is uncovered wherever it stands, a wrong one costs one of 7 chances,
and after each correct letter the whole word may be tried at once. Words can
be added to the list from the menu.

The texts and the word list are in code page 949; on a UTF-8 terminal they
are converted as they are shown. A starter list of English words is
included.")
set(CPACK_STRIP_FILES ON)
# Every file's time in the archives: SOURCE_DATE_EPOCH when set, else the
# time of the last commit, so that two builds of one commit are identical.
set(CPACK_WORDGUESS_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-options.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WORDGUESS_MAINTAINER}")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends: worked out by dpkg-shlibdeps from the libraries the program links.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  # strip leaves the compiler's .comment and the .note section in; Debian
  # packages go without them.
  set(CPACK_WORDGUESS_OBJCOPY ${CMAKE_OBJCOPY})
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-strip-notes.cmake)
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "/out/")

include(CPack)
