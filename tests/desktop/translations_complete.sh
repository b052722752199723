#!/usr/bin/env bash
# Every English text around the program that a translator sees (the menu entry's, the
# software-centre metadata's, the manual pages') has its translation in each language of
# po/LINGUAS, none of them fuzzy: the texts are taken out of the files as they are now, as
# scripts/update-translations.sh takes them, and merged into copies of the po files, so a text
# changed or added since the last translation counts as missing. Writes only into a scratch folder.
# Usage: translations_complete.sh SOURCE-TREE
set -euo pipefail
tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {  # LANGUAGE PO: fails unless the merged po has only translated texts
    local said
    said=$(LC_ALL=C msgfmt --statistics -o /dev/null "$2" 2>&1)
    echo "$1 $(basename "$(dirname "$2")")/$(basename "$2"): $said"
    if grep -qE 'fuzzy|untranslated' <<<"$said"; then
        echo "FAIL: not every text is translated into $1; what lacks a translation:" >&2
        msgattrib --only-fuzzy "$2" >&2
        msgattrib --untranslated "$2" >&2
        failed=1
    fi
}

xgettext --from-code=UTF-8 -o "$work/plimo.pot" \
    "$tree/desktop/org.plimo.mazetest.desktop" "$tree/desktop/org.plimo.mazetest.metainfo.xml"
while read -r language; do
    if [ -z "$language" ] || [[ $language == "#"* ]]; then continue; fi
    mkdir -p "$work/$language/entry" "$work/$language/man"
    msgmerge --quiet --no-fuzzy-matching -o "$work/$language/entry/$language.po" "$tree/po/$language.po" "$work/plimo.pot"
    check "$language" "$work/$language/entry/$language.po"
    cp "$tree/po/man/$language.po" "$work/$language/man/$language.po"
    po4a-updatepo -f man -M UTF-8 -m "$tree/desktop/plimo.6" -m "$tree/desktop/plimo-tiles.6" \
        -m "$tree/desktop/plimo-start.6" -p "$work/$language/man/$language.po" >/dev/null 2>&1
    check "$language" "$work/$language/man/$language.po"
done <"$tree/po/LINGUAS"
exit "$failed"
