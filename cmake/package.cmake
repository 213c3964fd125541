# The Debian package, made with cpack -G DEB (see the deb preset in
# CMakePresets.json, which also puts the program in /usr/games).
set(CPACK_PACKAGE_NAME wordguess)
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
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER
      "wordguess maintainers <maintainers@users.noreply.c-seed-3cea8ac0.example>")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: worked out by dpkg-shlibdeps from the libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "/out/")

include(CPack)
