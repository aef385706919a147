#!/usr/bin/env bash
# Includes run only downward. Every source folder belongs to a layer; a file may include
# files of its own folder and of the layers below its own, never of a layer above it nor of
# another folder of its own layer. The headers of include/vellumoire/ belong to the layer of
# the code behind them. The programs and the documentation's example see only the public face
# (include/vellumoire/) of the album library and of the outside. Used by the test suite; names every include
# that runs against the order, and fails on any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The layers, lowest first. Folders on one line are side by side: neither includes the other.
layers=(
  "outside/platform"
  "outside/framework outside/siblings"
  "outside/meter"
  "outside/printer"
  "outside/metadata"
  "outside/objects"
  "outside/notebook"
  "library"
  "resources"
  "frame"
  "album"
  "albumfile search"
  "merge print"
  "app"
  "web cli"
  "testkit"
  "tests bench fuzz docs"
)
declare -A rank
for i in "${!layers[@]}"; do
  for unit in ${layers[$i]}; do rank[$unit]=$i; done
done
public_only=" app cli web docs "
# The album library: its public face (the headers at the top of include/vellumoire/) and its
# folders, in their own order.
album_units=" library resources frame album albumfile search merge print "
# Uses across one layer that are meant (a file or folder, then what it may include): the fuzz
# targets run on the tests' in-memory Env; `album serve` starts the browser notebook's server.
allowed=("fuzz/ tests/support/" "cli/cmd_serve.cpp web/")

# The layer of a file of the repository (its folder) into `unit`, "" when it is in none.
unit_of() {
  local path=$1 rest
  unit=""
  case $path in
    include/vellumoire/*/*)
      rest=${path#include/vellumoire/}
      unit=outside/${rest%%/*}
      ;;
    include/vellumoire/*) unit=library ;;
    outside/*/*)
      rest=${path#outside/}
      unit=outside/${rest%%/*}
      ;;
    resources/* | frame/* | album/* | albumfile/* | search/* | merge/* | print/*) unit=${path%%/*} ;;
    app/* | cli/* | web/* | testkit/* | tests/* | bench/* | fuzz/* | docs/*) unit=${path%%/*} ;;
  esac
}

meant() {
  local pair
  for pair in "${allowed[@]}"; do
    [[ $1 == "${pair%% *}"* && $2 == "${pair#* }"* ]] && return 0
  done
  return 1
}

failures=0
report() {
  echo "$1" >&2
  failures=$((failures + 1))
}

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
while IFS= read -r file; do
  unit_of "$file"
  from=$unit
  [[ -n $from ]] || continue
  [[ -n ${rank[$from]:-} ]] || { report "$file: its folder $from is in no layer"; continue; }
  number=0
  while IFS= read -r text; do
    number=$((number + 1))
    [[ $text =~ $include_line ]] || continue
    name=${BASH_REMATCH[2]}
    if [[ $name == vellumoire/* ]]; then
      target=include/$name
    elif [[ ${BASH_REMATCH[1]} == '"' ]]; then
      target=$name
    else
      continue  # a system header
    fi
    if [[ ! -f $target ]]; then
      report "$file:$number: includes $name, which is no file of the project"
      continue
    fi
    unit_of "$target"
    to=$unit
    [[ -n $to && $to != "$from" ]] || continue
    if [[ -z ${rank[$to]:-} ]]; then
      report "$file:$number: includes $name, whose folder $to is in no layer"
    elif ((rank[$to] > rank[$from])); then
      report "$file:$number: includes $name: $from may not use $to, which lies above it"
    elif ((rank[$to] == rank[$from])) && ! meant "$file" "$target"; then
      report "$file:$number: includes $name: $from and $to lie side by side"
    elif [[ $public_only == *" $from "* && ($album_units == *" $to "* || $to == outside/*) &&
      $target != include/vellumoire/* ]]; then
      report "$file:$number: includes $name: $from uses only the public headers of $to"
    fi
  done < "$file"
done < <(git ls-files -- '*.h' '*.cpp' '*.c' '*.cc' 2>/dev/null ||
  find . \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.cc' \) -not -path './build/*' |
  sed 's|^\./||')

if ((failures > 0)); then
  echo "$failures include(s) run against the layers" >&2
  exit 1
fi
