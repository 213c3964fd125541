#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/<target>/.

A dialogue seed is: the length of dic.txt in two bytes, little-endian
(0xFFFF: no dic.txt), the bytes of dic.txt, then standard input.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
NO_FILE = None

WORD_READER = {
    "crlf": b"APPLE\r\nBANANA\r\n",
    "bare_lf": b"APPLE\nBANANA\n",
    "six_spaces": b"A\tB C\x0bD\x0cE\rF\nG",
    "end_marker_first": b"\x1aAPPLE\r\n",
    "end_marker_middle": b"APPLE\x1aBANANA\r\n",
    "high_bytes": b"\xb0\xa1\xb3\xaa \x80\xff\r\n",
    "long_tokens": b"x" * 39 + b" " + b"y" * 40 + b" " + b"z" * 100 + b" OK",
    "nul_bytes": b"A\0B C\0",
    "byte_order_mark": b"\xef\xbb\xbfAPPLE\r\n",
    "empty": b"",
}

CAT = b"CAT\r\n"

DIALOGUE = {
    "quit": (NO_FILE, b"3\n"),
    "menu_noise": (NO_FILE, b"4\n0\n-1\nx\n+3\n"),
    "game_won_by_word": (CAT, b"1\nc\ncat\n"),
    "game_won_by_letters": (b"AB\r\n", b"1\na\n\nb\n"),
    "game_lost": (CAT, b"1\nz\nq\nx\nw\nv\nu\nj\n"),
    "game_crlf_input": (CAT, b"1\r\nc\r\ncat\r\n"),
    "game_no_words": (b" \t\r\n\x0b\x0c", b"1\n"),
    "add_new": (CAT, b"2\nowl\n"),
    "add_existing": (CAT + b"OWL\r\n", b"2\nowl\n"),
    "add_to_unfinished_line": (b"CAT", b"2\nowl\n"),
    "add_after_end_marker": (CAT + b"\x1a", b"2\nowl\n"),
    "add_before_middle_marker": (b"CAT\x1aOWL\r\n", b"2\nemu\n"),
    "add_too_long": (CAT, b"2\n" + b"a" * 60 + b"\n"),
    "add_longest": (b"", b"2\n" + b"b" * 39 + b"\n"),
    "add_empty_line": (CAT, b"2\n\n"),
    "add_again_by_non_number": (CAT, b"2\nowl\nx\nemu\n"),
    "add_then_play": (NO_FILE, b"2\nowl\n1\no\nowl\n"),
    "nul_bytes": (b"C\0T\r\n", b"1\n\0\nc\n2\na\0b\n"),
    "cp949": (b"\xb0\xa1\xb3\xaa\r\n", b"1\n\xb0\n\xb0\xa1\xb3\xaa\n2\n\xb0a\n"),
    "long_token_in_list": (b"X" * 45 + b" CAT\r\n", b"1\nc\n"),
}


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".bin"), "wb") as out:
        out.write(data)


def dialogue_seed(dic, stdin):
    if dic is NO_FILE:
        return b"\xff\xff" + stdin
    return len(dic).to_bytes(2, "little") + dic + stdin


# A scan-paths seed: where the list starts before the end of the first
# read block (the first byte, modulo 72; bit 7 for a word's bytes before
# it rather than white space), how many words to skip, then the list.
SCAN_PATHS_PLACES = {"": b"\x03\x01", "_inside_a_word": b"\x85\x02"}

# A check seed: the layout (the first byte's low three bits: 0-2 as it
# stands, 3-4 repeated, 5-6 before the end of the first read block, 7 after
# 32,760 words), the filler or separator (the next two bits: space, LF,
# CR LF, a word's bytes), the layout's amount (the second byte), the list.
CHECK = {
    "clean": b"\x00\x00CAT\r\n\xb0\xa1\xb3\xaa\r\nDOG\r\n",
    "findings": b"\x00\x00\xef\xbb\xbfCAT\r\nCat\nA\xff\x80Z\rCAT " + b"L" * 41
    + b"\r\nDOG\r\x1aEMU\r\n",
    "crlf_across_the_block_end": b"\x15\x01\r\nDOG\r\nCAT",
    "word_across_the_block_end": b"\x1e\x05ORD\r\nWORD\x1a",
    "many_repeats": b"\x03\x0bCAT dog\r\n",
    "past_the_draw": b"\x0f\x09AAAA\r\nLAST\r\n",
}

# A lookup seed: the first byte picks the blocks' size (modulo 11: 1, 2, 7,
# 16, 39, 40, 64, 65, 100, 4096 or 64 KiB) and, by its eleventh part, the
# candidates among the list's words; the rest is the list.
LOOKUP = {
    "blocks_of_one": b"\x00",
    "blocks_of_sixteen": b"\x2f",
    "whole_block": b"\x0a",
}

# A same-words seed: the first byte picks the blocks' size (its low four
# bits, modulo 13: 1, 2, 3, 7, 39, 40, 41, 63, 64, 65, 100, 4096 or
# 64 KiB) and, by bit 7, white space before the list that puts it across
# the end of the first 64 KiB block (bits 4 to 6: how far before it); the
# rest is the list.
SAME_WORDS = {
    "blocks_of_one": b"\x00",
    "blocks_of_forty": b"\x05",
    "across_the_block_end": b"\xb7",
}


def main():
    for name, data in WORD_READER.items():
        write("word_reader", name, data)
        for suffix, place in SCAN_PATHS_PLACES.items():
            write("scan_paths", name + suffix, place + data)
    for name, data in CHECK.items():
        write("check", name, data)
    for name, first in LOOKUP.items():
        for list_name, data in WORD_READER.items():
            write("lookup", name + "_" + list_name, first + data)
    for name, first in SAME_WORDS.items():
        for list_name, data in WORD_READER.items():
            write("same_words", name + "_" + list_name, first + data)
    for name, (dic, stdin) in DIALOGUE.items():
        write("dialogue", name, dialogue_seed(dic, stdin))


if __name__ == "__main__":
    main()
