#!/usr/bin/env bash
# What the two shared libraries export. Used by the test suite.
#   check-exports.sh album LIBRARY     TAlbum, TGroup, MERGEALBUMS, CHANGEALBUMPATHS, LIBMAIN and WEP,
#                                      and nothing of its own besides
#   check-exports.sh outside LIBRARY   the outside's classes and namespaces, no test hook
#   check-exports.sh names LIBRARY     no global function named as the desktop platform's calls
#                                      (MessageBox, GlobalAlloc, lstrcmp...): those live in a
#                                      namespace, so that they cannot collide with other code
# The standard library's template code that a library instantiates keeps the standard
# library's visibility, and is allowed everywhere, as are the sanitizer's markers of exported
# variables.
set -euo pipefail
what=$1
library=$2
exported=$(nm -DC --defined-only "$library" | sed -E 's/^[0-9a-f]+ [A-Za-z] //' |
  grep -vE '^(([A-Za-z_][A-Za-z0-9_ *&]* )?(__gnu_cxx|std)::|__odr_asan\.|_init$|_fini$|_edata$|_end$|__bss_start$)' || true)

fail() {
  echo "$library: $1" >&2
  shift
  printf '%s\n' "$@" >&2
  exit 1
}
must_export() {
  for name in "$@"; do
    grep -qF "$name" <<< "$exported" || fail "missing export: $name"
  done
}

case $what in
album)
  unexpected=$(grep -vE '^(TAlbum::|TGroup::|typeinfo (name )?for T(Album|Group)$|vtable for T(Album|Group)$|(MERGEALBUMS|CHANGEALBUMPATHS|LIBMAIN|WEP)$)' <<< "$exported" || true)
  [[ -z "$unexpected" ]] || fail "the album library exports more than its API:" "$unexpected"
  must_export MERGEALBUMS CHANGEALBUMPATHS LIBMAIN WEP 'TAlbum::initialize' 'TGroup::isDupCategory'
  ;;
outside)
  classes='CAN|IStream|TStrDict|PictureSearch|WNDTHING|TTab|TBagMngr|TItem|TTOCItem|TModule|TWindow|TMetrDlg|TerminalMeter|JobMeter|NOTEBOOK|NotebookDocument|TPrinter|PdfPrinter'
  # Members of its classes and namespaces, their type information, free functions and
  # constants.
  unexpected=$(grep -vE "^((${classes}|platform|palette|diagnostics|thumbnails|metadata|vellumoire)::|(typeinfo( name)?|vtable) for (${classes}|platform::[A-Za-z]+)\$|[A-Za-z_][A-Za-z0-9_]*(\[abi:[a-z0-9]+\])?\(|[A-Z][A-Z0-9_]*$)" <<< "$exported" || true)
  [[ -z "$unexpected" ]] || fail "the outside library exports what is none of its API:" "$unexpected"
  # Switches and counters that tests use to steer or watch the library stay inside it.
  hooks=$(grep -E '(^|::)(resetFaults|failFileCallAt|crashAtFileCall|fileCallCount|faultHit|failNextModule|openCalls|closeCalls|handOvers|lastHandedHandle|liveGlobalBlocks|clearInterrupted|currentCursor|resetCursor|setClock)\(' <<< "$exported" || true)
  [[ -z "$hooks" ]] || fail "the outside library exports test hooks:" "$hooks"
  must_export 'TTab::create' 'TItem::fromFile' 'CAN::create' 'NOTEBOOK::setDocument' \
    'PdfPrinter::open' 'TMetrDlg::make' 'platform::fileOpen' 'platform::setEnv' 'platform::EnvWrapper::fileOpen'
  ;;
names)
  global=$(grep -E '^(lstr[a-z]+|wsprintf|[A-Z][A-Za-z0-9]*)\(' <<< "$exported" || true)
  [[ -z "$global" ]] || fail "global functions named as the platform's calls:" "$global"
  ;;
*)
  echo "usage: $0 album|outside|names LIBRARY" >&2
  exit 2
  ;;
esac
