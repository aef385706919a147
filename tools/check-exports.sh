#!/usr/bin/env bash
# The album library exports TAlbum, TGroup, MERGEALBUMS, CHANGEALBUMPATHS, LIBMAIN and WEP,
# and nothing of its own besides (the standard library's template code it instantiates keeps
# the standard library's visibility). Used by the test suite.
set -euo pipefail
library=$1
unexpected=$(nm -DC --defined-only "$library" | sed -E 's/^[0-9a-f]+ [A-Za-z] //' |
  grep -vE '^(TAlbum::|TGroup::|typeinfo (name )?for T(Album|Group)$|vtable for T(Album|Group)$|(MERGEALBUMS|CHANGEALBUMPATHS|LIBMAIN|WEP)$|(__gnu_cxx::|std::)|_init$|_fini$|_edata$|_end$|__bss_start$)' || true)
if [[ -n "$unexpected" ]]; then
  echo "the album library exports more than its API:" >&2
  echo "$unexpected" >&2
  exit 1
fi
exported=$(nm -DC --defined-only "$library")
for name in MERGEALBUMS CHANGEALBUMPATHS LIBMAIN WEP 'TAlbum::initialize' 'TGroup::isDupCategory'; do
  grep -qF "$name" <<< "$exported" || { echo "missing export: $name" >&2; exit 1; }
done
