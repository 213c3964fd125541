// Korean when the user's display language is Korean, from the table made of
// po/ko.po; its texts are CP949, the code page of a Korean console.
#include "messages.h"

#include <cstring>

#include <windows.h>

#include "messages_table.h"

static bool korean = false;

void messages_init()
{
    korean = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN;
}

const char *tr(const char *english)
{
    if (!korean)
        return english;
    for (int i = 0; i < TRANSLATED_TEXT_COUNT; i++) {
        if (strcmp(TRANSLATED_TEXTS[i].english, english) == 0)
            return TRANSLATED_TEXTS[i].translated;
    }
    return english;
}
