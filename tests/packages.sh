#!/usr/bin/env bash
# Builds the .deb and the .tar.gz from a configured and built tree, lists
# them, checks the .deb's metadata, and runs the program from each package
# unpacked into a scratch directory. Nothing is installed into the system.
#   bash tests/packages.sh out/release
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

rm -rf "$build/packages"
(cd "$build" && cpack -B "$build/packages" >"$scratch/cpack.log") || {
    cat "$scratch/cpack.log" >&2
    exit 1
}
debs=("$build"/packages/*.deb)
tarballs=("$build"/packages/*.tar.gz)
if ((${#debs[@]} != 1 || ${#tarballs[@]} != 1)); then
    echo "expected one .deb and one .tar.gz in $build/packages" >&2
    exit 1
fi
deb=${debs[0]}
tarball=${tarballs[0]}

echo "-- $(basename "$deb")"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "-- $(basename "$tarball")"
tar -tzvf "$tarball"

fail() {
    echo "packages: $*" >&2
    exit 1
}

# The metadata: the version is the headers', the dependencies were worked out.
dpkg -x "$deb" "$scratch/root"
version=$(sed -n 's/^#define FAKTORIALIS_VERSION_\(MAJOR\|MINOR\|PATCH\) //p' \
    "$scratch/root/usr/include/faktorialis/version.hpp" | paste -sd.)
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == faktorialis ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), the headers say $version"
[[ $(field Maintainer) == *'<'*'@'*'>' ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
[[ $(field Depends) == *libc6* ]] || fail "Depends: $(field Depends)"

# The program runs from either package, unpacked.
mkdir "$scratch/tarball"
tar -xzf "$tarball" -C "$scratch/tarball"
for program in "$scratch/root/usr/bin/faktorialis" "$scratch"/tarball/*/bin/faktorialis; do
    answer=$(printf '5\n' | "$program")
    [[ $answer == 'termeszetes szam: faktorialis:120' ]] || fail "$program printed '$answer'"
done
[[ -f $scratch/root/usr/share/man/man1/faktorialis.1 ]] || fail "no man page in the .deb"
echo "packages: ok"
