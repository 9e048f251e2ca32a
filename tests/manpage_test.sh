#!/bin/sh
# Lints the man page and renders it as man(1) shows it: groff must have
# nothing to say, and the rendering must hold every section.
#   sh manpage_test.sh faktorialis.1
set -eu
page=$1
warnings=$(groff -ww -z -man "$page" 2>&1)
if [ -n "$warnings" ]; then
    printf 'groff warns about %s:\n%s\n' "$page" "$warnings" >&2
    exit 1
fi
rendered=$(MANWIDTH=80 man -l "$page" 2>&1)
for section in NAME SYNOPSIS DESCRIPTION OUTPUT 'EXIT STATUS' EXAMPLES; do
    if ! printf '%s\n' "$rendered" | grep -qx "$section"; then
        printf 'man -l %s shows no %s section:\n%s\n' "$page" "$section" "$rendered" >&2
        exit 1
    fi
done
