// Which byte encoding the terminal speaks, as the locale variables name it.
// Only the variables are read: the program itself stays in the "C" locale.
#pragma once

// True when the first non-empty of LC_ALL, LC_CTYPE and LANG (any may be
// null) has a codeset, the part after the dot and before any '@', naming
// CP949, EUC-KR or UHC in any case, with or without hyphens.  Anything else
// (UTF-8, C, POSIX, nothing set) is taken to be UTF-8.
bool locale_speaks_cp949(const char *lc_all, const char *lc_ctype, const char *lang);
