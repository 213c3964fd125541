// The translated texts where there is no gettext: a table made at build
// time of po/ko.po by cmake/po-table.cmake.
#pragma once

struct TranslatedText {
    const char *english;
    const char *translated;
};

extern const TranslatedText TRANSLATED_TEXTS[];
extern const int TRANSLATED_TEXT_COUNT;
