// wordguess-list's texts in the user's language: Korean from the catalogue
// made of po/ko.po when the user's language is Korean, English otherwise.
// The words of a list never go through here.
#pragma once

// Chooses the language once, before the first text: on POSIX from the
// locale (LC_ALL, LC_MESSAGES, LANG, LANGUAGE), with the catalogue in
// WORDGUESS_LOCALEDIR of the environment, else in share/locale beside the
// program's bin/, else where the configure meant it to be installed; on
// Windows from the user's display language.
void messages_init();

// The text in the user's language; english itself when there is none.
const char *tr(const char *english) __attribute__((format_arg(1)));

// Marks a text that is translated where it is shown, not where it is
// written (in a table, say), so that xgettext finds it.
constexpr const char *untranslated(const char *english)
{
    return english;
}
