#!/usr/bin/env bash
# CPack builds a Debian package that holds exactly the install tree, depends
# on the Qt libraries the program links (found by dpkg-shlibdeps), passes
# lintian without an error or a warning, and installs into and removes from a
# scratch dpkg root without leftovers.
#   tst_package.sh <build folder> <version>
set -u
build="$1"
version="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { "$@" || { echo "FAIL: $*"; fail=1; }; }

# cpack first builds the tree's "preinstall" target, with Makefiles all of it:
# a test must never build, since the linker rewrites a program in place while
# other tests start it (during the link it is not executable: EACCES). Named
# as a Ninja tree, which has no such target, it only installs what is built.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" -D CPACK_CMAKE_GENERATOR=Ninja \
    >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: packages: ${debs[*]}"; exit 1; }
deb="${debs[0]}"
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" == "vek-language" ] || { echo "FAIL: Package: $(field Package)"; fail=1; }
[ "$(field Version)" == "$version" ] || { echo "FAIL: Version: $(field Version)"; fail=1; }
[ "$(field Architecture)" == "$(dpkg --print-architecture)" ] || { echo "FAIL: Architecture: $(field Architecture)"; fail=1; }
for name in Maintainer Description Section Priority Installed-Size; do
    [ -n "$(field $name)" ] || { echo "FAIL: no $name"; fail=1; }
done

# Every Qt library the program links is a dependency, with the version
# dpkg-shlibdeps wrote, and the machine that built it satisfies them all.
depends=$(field Depends)
check grep -q 'libc6 (>= ' <<<"$depends"
dpkg-deb -x "$deb" "$work/tree"
for soname in $(readelf -d "$work/tree/usr/bin/vek-language" "$work/tree/usr/bin/vek-language-check" \
                   | sed -n 's/.*Shared library: \[\(libQt6[A-Za-z]*\)\.so\.6\]/\1/p' | sort -u); do
    package=$(tr 'A-Z' 'a-z' <<<"$soname")6
    grep -Eq "(^|, )$package \(>= 6\.[0-9.]*\)" <<<"$depends" || { echo "FAIL: $soname not in Depends: $depends"; fail=1; }
done
check grep -q 'libqt6widgets6' <<<"$depends"
# Hunspell, found by dpkg-shlibdeps from the library the program links (its
# shlibs file names no version).
hunspell=$(readelf -d "$work/tree/usr/bin/vek-language" | sed -n 's/.*Shared library: \[\(libhunspell[^]]*\)\]/\1/p')
[ -n "$hunspell" ] || { echo "FAIL: the program does not link Hunspell"; fail=1; }
if [ -n "$hunspell" ]; then
    owner=$(dpkg -S "$(readlink -f "$(ldconfig -p | sed -n "s/.*$hunspell .*=> //p" | head -1)")" 2>/dev/null | cut -d: -f1)
    [ -n "$owner" ] && grep -Eq "(^|, )$owner( \(>= [^)]*\))?(,|$)" <<<"$depends" || { echo "FAIL: $hunspell ($owner) not in Depends: $depends"; fail=1; }
fi
# PCRE2's 16-bit library, which Find matches through.
pcre=$(readelf -d "$work/tree/usr/bin/vek-language" | sed -n 's/.*Shared library: \[\(libpcre2-16[^]]*\)\]/\1/p')
[ -n "$pcre" ] || { echo "FAIL: the program does not link libpcre2-16"; fail=1; }
grep -Eq "(^|, )libpcre2-16-0( \(>= [^)]*\))?(,|$)" <<<"$depends" || { echo "FAIL: libpcre2-16-0 not in Depends: $depends"; fail=1; }
# Recommends: the fonts, a dictionary for spelling, and the library that
# Qt loads at run time to find the words of Thai text.
[ "$(field Recommends)" == "fonts-liberation, hunspell-en-us | hunspell-dictionary, libthai0" ] \
    || { echo "FAIL: Recommends: $(field Recommends)"; fail=1; }
IFS=',' read -ra items <<<"$depends"
for item in "${items[@]}"; do
    read -r name op want <<<"$(tr -d '()' <<<"$item")"
    have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || { echo "FAIL: $name is not installed here"; fail=1; continue; }
    [ -z "$op" ] || dpkg --compare-versions "$have" "$op" "$want" || { echo "FAIL: $name $have, wanted $op $want"; fail=1; }
done

# Contents: what cmake --install lays out, owned by root, under /usr.
DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >/dev/null
packaged=$(cd "$work/tree" && find . -not -type d | LC_ALL=C sort)
installed=$(cd "$work/installed" && find . -not -type d | LC_ALL=C sort)
[ "$packaged" == "$installed" ] || { echo "FAIL: package contents:"; echo "$packaged"; fail=1; }
listing=$(dpkg-deb -c "$deb")
check grep -q '^-rwxr-xr-x root/root .* \./usr/bin/vek-language$' <<<"$listing"
check grep -q '^-rwxr-xr-x root/root .* \./usr/bin/vek-language-check$' <<<"$listing"
check grep -q ' \./usr/share/man/man1/vek-language-check\.1\.gz$' <<<"$listing"
! grep -v ' root/root ' <<<"$listing" || { echo "FAIL: files not owned by root"; fail=1; }
! grep -v ' \./usr/' <<<"$listing" | grep -v ' \./$' || { echo "FAIL: files outside /usr"; fail=1; }
check grep -q 'stripped' <<<"$(file -b "$work/tree/usr/bin/vek-language")"
check grep -q 'stripped' <<<"$(file -b "$work/tree/usr/bin/vek-language-check")"
# The checker needs no widget library and no display.
! readelf -d "$work/tree/usr/bin/vek-language-check" | grep -qE 'libQt6(Widgets|Gui)' \
    || { echo "FAIL: vek-language-check links a widget library"; fail=1; }

# Debian's own checker: no error and no warning. Its info and pedantic notes
# are shown; nothing is overridden.
tags=$(lintian --pedantic --display-info --fail-on error "$deb" 2>"$work/lintian.err")
rc=$?
[ $rc -eq 0 ] || [ $rc -eq 2 ] || { cat "$work/lintian.err"; echo "FAIL: lintian ended with $rc"; fail=1; }
[ -z "$tags" ] || echo "$tags"
! grep -q '^[EW]: ' <<<"$tags" || { echo "FAIL: lintian reports errors or warnings"; fail=1; }
[ -z "$(find "$work/tree" -path '*lintian/overrides*')" ] || { echo "FAIL: lintian overrides in the package"; fail=1; }

# The changelog's latest entry is this version.
changed=$(zcat "$work/tree/usr/share/doc/vek-language/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changed" == "$version" ] || { echo "FAIL: the changelog's latest version is '$changed', the package's $version"; fail=1; }

# Install and remove in a scratch dpkg database (no dependencies there).
scratch="$work/root"
mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates" "$scratch/var/lib/dpkg/triggers"
touch "$scratch/var/lib/dpkg/status"
dpkg=(dpkg --root="$scratch" --log=/dev/null --force-not-root --force-depends)
"${dpkg[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; echo "FAIL: dpkg -i"; fail=1; }
[ "$(dpkg-query --admindir="$scratch/var/lib/dpkg" -W -f='${Status}' vek-language)" == "install ok installed" ] \
    || { echo "FAIL: not installed"; fail=1; }
check test -x "$scratch/usr/bin/vek-language"
check test -x "$scratch/usr/bin/vek-language-check"
"${dpkg[@]}" -r vek-language >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; echo "FAIL: dpkg -r"; fail=1; }
left=$(find "$scratch" -mindepth 1 -not -path "$scratch/var" -not -path "$scratch/var/lib" -not -path "$scratch/var/lib/dpkg*")
[ -z "$left" ] || { echo "FAIL: left after removal:"; echo "$left"; fail=1; }

exit $fail
