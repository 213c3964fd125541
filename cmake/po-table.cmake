# Writes OUT, a C++ table of the translated texts of the catalogue PO, for
# a build with no gettext:  cmake -DPO=ko.po -DOUT=table.cpp -P po-table.cmake
# The texts keep the catalogue's escapes, which are C's.  Fuzzy entries and
# the header are left out, as msgfmt leaves them out.
cmake_minimum_required(VERSION 3.18)
file(READ ${PO} text)
# The catalogue's ; [ and ] would split or bind CMake's lists.
string(REPLACE ";" "@semicolon@" text "${text}")
string(REPLACE "[" "@open@" text "${text}")
string(REPLACE "]" "@close@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
list(APPEND lines "")

set(entries "")
set(count 0)
set(part "")
set(msgid "")
set(msgstr "")
set(fuzzy OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^msgid \"(.*)\"$")
    set(part msgid)
    set(msgid "\"${CMAKE_MATCH_1}\"")
  elseif(line MATCHES "^msgstr \"(.*)\"$")
    set(part msgstr)
    set(msgstr "\"${CMAKE_MATCH_1}\"")
  elseif(line MATCHES "^\"(.*)\"$")
    if(part STREQUAL "msgid")
      string(APPEND msgid "\n     \"${CMAKE_MATCH_1}\"")
    elseif(part STREQUAL "msgstr")
      string(APPEND msgstr "\n     \"${CMAKE_MATCH_1}\"")
    endif()
  elseif(line MATCHES "^#,.*fuzzy")
    set(fuzzy ON)
  elseif(line STREQUAL "")
    if(part STREQUAL "msgstr" AND NOT msgid STREQUAL "\"\"" AND NOT msgstr STREQUAL "\"\""
       AND NOT fuzzy)
      string(APPEND entries "    {${msgid},\n     ${msgstr}},\n")
      math(EXPR count "${count} + 1")
    endif()
    set(part "")
    set(fuzzy OFF)
  endif()
endforeach()
string(REPLACE "@semicolon@" ";" entries "${entries}")
string(REPLACE "@open@" "[" entries "${entries}")
string(REPLACE "@close@" "]" entries "${entries}")

file(WRITE ${OUT}.new
"// Made from ${PO} by po-table.cmake at build time.
#include \"messages_table.h\"

const TranslatedText TRANSLATED_TEXTS[] = {
${entries}};
const int TRANSLATED_TEXT_COUNT = ${count};
")
# Unchanged bytes leave the file's time alone, and nothing is compiled again.
configure_file(${OUT}.new ${OUT} COPYONLY)
file(REMOVE ${OUT}.new)
