#!/usr/bin/env bash
# cmake --install lays out the program as a desktop application: the
# executable, a launcher, the icon in the hicolor theme, AppStream metadata,
# the licence, the changelog and a manual page, and the freedesktop and
# AppStream validators accept them.
#   tst_install.sh <build folder> <source folder>
set -u
build="$1"
source="$2"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail=0
check() { "$@" || { echo "FAIL: $*"; fail=1; }; }

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
cd "$root" || exit 1

expected='usr/bin/vek-language
usr/bin/vek-language-check
usr/share/applications/org.vek5.Language.desktop
usr/share/doc/vek-language/changelog.gz
usr/share/doc/vek-language/copyright
usr/share/icons/hicolor/16x16/apps/org.vek5.Language.png
usr/share/icons/hicolor/22x22/apps/org.vek5.Language.png
usr/share/icons/hicolor/32x32/apps/org.vek5.Language.png
usr/share/icons/hicolor/48x48/apps/org.vek5.Language.png
usr/share/icons/hicolor/scalable/apps/org.vek5.Language.svg
usr/share/man/man1/vek-language-check.1.gz
usr/share/man/man1/vek-language.1.gz
usr/share/metainfo/org.vek5.Language.metainfo.xml'
actual=$(find . -not -type d | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" == "$expected" ] || { echo "FAIL: installed files:"; echo "$actual"; fail=1; }

check test -x usr/bin/vek-language
check test -x usr/bin/vek-language-check
# The checker runs from where it is installed, without the build folder.
[ "$(usr/bin/vek-language-check --version)" == "vek-language-check $(sed -n 's/^project(vek-language VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")" ] \
    || { echo "FAIL: installed vek-language-check --version: $(usr/bin/vek-language-check --version 2>&1)"; fail=1; }
for size in 16 22 32 48; do
    info=$(file -b "usr/share/icons/hicolor/${size}x${size}/apps/org.vek5.Language.png")
    [[ "$info" == "PNG image data, $size x $size,"* ]] || { echo "FAIL: $size px icon: $info"; fail=1; }
done
check grep -q '<svg' usr/share/icons/hicolor/scalable/apps/org.vek5.Language.svg

desktop=usr/share/applications/org.vek5.Language.desktop
out=$(desktop-file-validate "$desktop" 2>&1)
[ $? -eq 0 ] && [ -z "$out" ] || { echo "FAIL: desktop-file-validate: $out"; fail=1; }
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Name)" == "VEK-5 Language" ] || { echo "FAIL: Name=$(key Name)"; fail=1; }
[ -n "$(key Comment)" ] || { echo "FAIL: no Comment"; fail=1; }
[ -x "usr/bin/$(key Exec)" ] || { echo "FAIL: Exec=$(key Exec) is not the installed program"; fail=1; }
[ -f "usr/share/icons/hicolor/16x16/apps/$(key Icon).png" ] || { echo "FAIL: Icon=$(key Icon) not in the theme"; fail=1; }
[[ ";$(key Categories)" =~ \;(Office|Translation)\; ]] || { echo "FAIL: Categories=$(key Categories)"; fail=1; }
[ "$(key Type)" == "Application" ] || { echo "FAIL: Type=$(key Type)"; fail=1; }

metainfo=usr/share/metainfo/org.vek5.Language.metainfo.xml
check appstreamcli validate --no-net "$metainfo"
check appstreamcli validate-tree --no-net "$root"
check grep -q '<id>org.vek5.Language</id>' "$metainfo"
check grep -q '<launchable type="desktop-id">org.vek5.Language.desktop</launchable>' "$metainfo"
check grep -q '<project_license>MIT</project_license>' "$metainfo"
check grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo"
image=$(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' "$metainfo")
# The screenshot is the project's docs/screenshot.png, as published.
[[ "$image" == https://*/docs/screenshot.png ]] || { echo "FAIL: screenshot image: $image"; fail=1; }
[[ "$(file -b "$source/docs/screenshot.png")" == "PNG image data,"* ]] || { echo "FAIL: no docs/screenshot.png"; fail=1; }

# The licence: MIT, as in LICENSE, in Debian's machine-readable form.
copyright=usr/share/doc/vek-language/copyright
check grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright"
check grep -qx 'Copyright: 2026 The VEK-5 Language developers' "$copyright"
check grep -qx 'Copyright 2026 The VEK-5 Language developers' "$source/LICENSE"
[ "$(grep -c '^License: MIT$' "$copyright")" -eq 2 ] || { echo "FAIL: copyright does not name MIT for its files and give its text"; fail=1; }
notice=$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE")
given=$(sed -n '/^ Permission is hereby granted/,$p' "$copyright" | sed -e 's/^ //' -e 's/^\.$//')
[ -n "$notice" ] && [ "$notice" == "$given" ] || { echo "FAIL: copyright's licence text differs from LICENSE"; fail=1; }

# The manual page: the program's name, its keys and the locale variables,
# rendered by man without a warning.
page=usr/share/man/man1/vek-language.1.gz
warnings=$(MANWIDTH=200 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: man warns: $warnings"; fail=1; }
text=$(MANWIDTH=200 man -E UTF-8 -l "$page")
check grep -q '^NAME' <<<"$text"
check grep -q 'vek-language - ' <<<"$text"
for word in Ctrl+N Ctrl+O Ctrl+Shift+O Ctrl+S Ctrl+L F1 LC_ALL LC_CTYPE LANG windows-1251; do
    grep -qF -- "$word" <<<"$text" || { echo "FAIL: the manual page does not mention $word"; fail=1; }
done
# The checker's manual page: its options, kinds and exit statuses.
checkpage=usr/share/man/man1/vek-language-check.1.gz
warnings=$(MANWIDTH=200 man --warnings -E UTF-8 -l "$checkpage" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: man warns on vek-language-check(1): $warnings"; fail=1; }
text=$(MANWIDTH=200 man -E UTF-8 -l "$checkpage")
check grep -q 'vek-language-check - ' <<<"$text"
for word in --format=FORMAT --only=KIND --skip=KIND --strict --code-page=NAME --earlier-source=FILE --help \
    --version duplicate unknown untranslated outdated mismatched missing accelerator end-punctuation numbers \
    spaces brackets addresses repeated-word invisible-character capital-letter inconsistent 'EXIT STATUS' LC_ALL \
    'vek-language(1)'; do
    grep -qF -- "$word" <<<"$text" || { echo "FAIL: vek-language-check(1) does not mention $word"; fail=1; }
done
grep -qF 'vek-language-check(1)' <<<"$(MANWIDTH=200 man -E UTF-8 -l "$page")" \
    || { echo "FAIL: vek-language(1) does not point to vek-language-check(1)"; fail=1; }
for document in $page $checkpage usr/share/doc/vek-language/changelog.gz; do
    [[ "$(file -b "$document")" == "gzip compressed data, max compression, from Unix,"* ]] \
        || { echo "FAIL: $document: $(file -b "$document")"; fail=1; }
done

exit $fail
