#!/bin/bash
# Makes wordguess-list.pot anew from the sources and merges it into ko.po;
# then translate what msgfmt --statistics counts as untranslated or fuzzy.
set -euo pipefail
cd "$(dirname "$0")"
xgettext --language=C++ --from-code=UTF-8 --add-comments=TRANSLATORS: \
    --keyword= --keyword=tr --keyword=untranslated --keyword=complain --keyword=usage_error \
    --keyword=note_finding:5 \
    --omit-header --no-location --no-wrap --sort-output -o wordguess-list.pot ../src/listtool/*.cpp
msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-wrap ko.po wordguess-list.pot
msgattrib --no-obsolete --no-wrap -o ko.po ko.po
msgfmt --check --statistics -o /dev/null ko.po
