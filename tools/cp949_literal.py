#!/usr/bin/env python3
"""Print a C string literal holding the CP949 bytes of each argument.

The program's texts are CP949 byte strings; sources stay UTF-8, so texts
are written as escaped literals with the readable text in a comment.
Example: tools/cp949_literal.py '\\n\\t답은...'
"""
import sys

ESCAPES = {'\n': '\\n', '\t': '\\t', '"': '\\"', '\\': '\\\\'}


def literal(text):
    out, after_hex = '', False
    for byte in text.encode('cp949'):
        if byte >= 0x80:
            out += '\\x%02X' % byte
            after_hex = True
            continue
        ch = chr(byte)
        # A hex digit right after \xHH would extend the escape.
        if after_hex and ch in '0123456789abcdefABCDEF':
            out += '" "'
        after_hex = False
        out += ESCAPES.get(ch, ch)
    return '"' + out + '"'


for arg in sys.argv[1:]:
    text = arg.encode().decode('unicode_escape').encode('latin-1').decode()
    print(literal(text), '//', repr(text))
