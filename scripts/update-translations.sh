#!/usr/bin/env bash
# After a change to an English text around the program: takes the texts to translate out of the
# menu entry and the software-centre metadata (po/plimo.pot, with xgettext) and out of the manual
# pages (po/man/plimo-man.pot, with po4a), and merges them into each language's po file, where a
# changed text shows as fuzzy and a new one as untranslated until a translator has seen to it.
# The build puts the translations in (desktop/CMakeLists.txt); Translations.AreComplete fails
# while a text lacks its translation.
# Usage: update-translations.sh
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(plimo VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)

xgettext --from-code=UTF-8 --package-name=plimo --package-version="$version" \
    --msgid-bugs-address=maintainers@plimo.org -o po/plimo.pot \
    desktop/org.plimo.mazetest.desktop desktop/org.plimo.mazetest.metainfo.xml
while read -r language; do
    [ -z "$language" ] || [[ $language == '#'* ]] || msgmerge --quiet --update --backup=none "po/$language.po" po/plimo.pot
done <po/LINGUAS

po4a --no-translations --package-version "$version" po/man/po4a.cfg
