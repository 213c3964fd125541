// Bytes a word list or a typed word could hold that would drive a terminal
// or a console rather than show: every platform shows them as '?' on the
// screen and passes them unchanged to pipes and files.
#pragma once

// Tab, the line ends and form feed pass: the program's own texts use them.
inline bool is_control_byte(unsigned char c)
{
    return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}
