#!/usr/bin/env bash
# Builds the two .deb packages and the .tar.gz from a configured and built
# tree, lists them, checks the packages' metadata and what each holds, runs
# lintian on both (no error and no warning may remain), and runs the program
# from the program's package and from the archive, each unpacked into a
# scratch directory. Nothing is installed into the system.
#   bash tests/packages.sh out/release
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "packages: $*" >&2
    exit 1
}

rm -rf "$build/packages"
(cd "$build" && cpack -B "$build/packages" >"$scratch/cpack.log") || {
    cat "$scratch/cpack.log" >&2
    exit 1
}
program_debs=("$build"/packages/faktorialis_*.deb)
dev_debs=("$build"/packages/libfaktorialis-dev_*_all.deb)
all_debs=("$build"/packages/*.deb)
tarballs=("$build"/packages/*.tar.gz)
if ((${#program_debs[@]} != 1 || ${#dev_debs[@]} != 1 || ${#all_debs[@]} != 2 ||
     ${#tarballs[@]} != 1)); then
    fail "expected faktorialis_*.deb, libfaktorialis-dev_*_all.deb and one .tar.gz in $build/packages"
fi
program_deb=${program_debs[0]}
dev_deb=${dev_debs[0]}
tarball=${tarballs[0]}

for deb in "$program_deb" "$dev_deb"; do
    echo "-- $(basename "$deb")"
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
done
echo "-- $(basename "$tarball")"
tar -tzvf "$tarball"

# The metadata: the version is the headers', each package has a maintainer, a
# synopsis and an extended description; the program's dependencies were
# worked out from the binary, and the headers need nothing (parallel.hpp
# suggests oneTBB).
dpkg -x "$program_deb" "$scratch/program"
dpkg -x "$dev_deb" "$scratch/dev"
version=$(sed -n 's/^#define FAKTORIALIS_VERSION_\(MAJOR\|MINOR\|PATCH\) //p' \
    "$scratch/dev/usr/include/faktorialis/version.hpp" | paste -sd.)
field() { dpkg-deb --field "$1" "$2"; }
for deb in "$program_deb" "$dev_deb"; do
    name=$(basename "$deb")
    [[ $(field "$deb" Version) == "$version" ]] ||
        fail "$name: Version $(field "$deb" Version), the headers say $version"
    [[ $(field "$deb" Maintainer) == *'<'*'@'*'>' ]] ||
        fail "$name: Maintainer $(field "$deb" Maintainer)"
    (($(field "$deb" Description | wc -l) >= 2)) || fail "$name: no extended description"
done
[[ $(field "$program_deb" Package) == faktorialis ]] || fail "Package: $(field "$program_deb" Package)"
[[ $(field "$program_deb" Depends) == *libc6* ]] || fail "Depends: $(field "$program_deb" Depends)"
[[ $(field "$dev_deb" Package) == libfaktorialis-dev ]] || fail "Package: $(field "$dev_deb" Package)"
[[ -z $(field "$dev_deb" Depends) ]] || fail "libfaktorialis-dev depends on $(field "$dev_deb" Depends)"
# parallel.hpp needs oneTBB: suggested, not required.
[[ $(field "$dev_deb" Suggests) == libtbb-dev ]] ||
    fail "libfaktorialis-dev suggests '$(field "$dev_deb" Suggests)', expected libtbb-dev"

# What each package holds: the program and its man page, or the headers (every
# one of headers.txt), the CMake package and the .pc file; each its copyright
# file and changelog.
holds() { # root path...
    local root=$1
    shift
    for path in "$@"; do
        [[ -f $root/$path ]] || fail "$(basename "$root") package lacks $path"
    done
}
holds "$scratch/program" usr/bin/faktorialis usr/share/man/man1/faktorialis.1.gz \
    usr/share/doc/faktorialis/copyright usr/share/doc/faktorialis/changelog.gz
mapfile -t headers < <(grep . "$source_dir/headers.txt")
holds "$scratch/dev" "${headers[@]/#/usr/include/faktorialis/}" usr/include/faktorialis/version.hpp \
    usr/share/cmake/faktorialis/faktorialisConfig.cmake usr/share/pkgconfig/faktorialis.pc \
    usr/share/doc/libfaktorialis-dev/copyright usr/share/doc/libfaktorialis-dev/changelog.gz
[[ ! -e $scratch/program/usr/include ]] || fail "the program's package holds headers"
[[ ! -e $scratch/dev/usr/bin ]] || fail "the development package holds programs"

# lintian: informational tags are listed, errors and warnings fail.
lintian --fail-on error,warning --display-info "$program_deb" "$dev_deb" ||
    fail "lintian reports errors or warnings"

# The program runs from its package and from the archive, unpacked.
mkdir "$scratch/tarball"
tar -xzf "$tarball" -C "$scratch/tarball"
for program in "$scratch/program/usr/bin/faktorialis" "$scratch"/tarball/*/bin/faktorialis; do
    answer=$(printf '5\n' | "$program")
    [[ $answer == 'termeszetes szam: faktorialis:120' ]] || fail "$program printed '$answer'"
done
echo "packages: ok"
