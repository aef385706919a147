#!/usr/bin/env bash
# Includes run only downward. Every source folder belongs to a layer; a file may include
# files of its own folder and of the layers below its own, never of a layer above it nor of
# another folder of its own layer. The headers of include/vellumoire/ belong to the layer of
# the code behind them. The programs and the documentation's example see only the public face
# (include/vellumoire/) of the layers below them. Used by the test suite; names every include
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
  "outside/objects"
  "outside/notebook"
  "library"
  "web"
  "cli"
  "tests bench fuzz docs"
)
declare -A rank
for i in "${!layers[@]}"; do
  for unit in ${layers[$i]}; do rank[$unit]=$i; done
done
public_only=" cli web docs "

# The layer of a file of the repository (its folder), or "" when it is in none.
unit_of() {
  local path=$1
  case $path in
    include/vellumoire/*/*) echo "outside/$(cut -d/ -f3 <<< "$path")" ;;
    include/vellumoire/*) echo library ;;
    outside/*/*) echo "outside/$(cut -d/ -f2 <<< "$path")" ;;
    resources/* | frame/* | album/* | albumfile/* | search/* | merge/* | print/*) echo library ;;
    cli/* | web/* | tests/* | bench/* | fuzz/* | docs/*) echo "${path%%/*}" ;;
    *) echo "" ;;
  esac
}

failures=0
report() {
  echo "$1" >&2
  failures=$((failures + 1))
}

while IFS= read -r file; do
  from=$(unit_of "$file")
  [[ -n $from ]] || continue
  [[ -n ${rank[$from]:-} ]] || { report "$file: its folder $from is in no layer"; continue; }
  while IFS=: read -r line text; do
    name=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/' <<< "$text")
    quoted=0
    [[ $text =~ \#[[:space:]]*include[[:space:]]*\" ]] && quoted=1
    if [[ $name == vellumoire/* ]]; then
      target=include/$name
    elif [[ $quoted == 1 ]]; then
      target=$name
    else
      continue  # a system header
    fi
    if [[ ! -f $target ]]; then
      report "$file:$line: includes $name, which is no file of the project"
      continue
    fi
    to=$(unit_of "$target")
    [[ -n $to && $to != "$from" ]] || continue
    if [[ -z ${rank[$to]:-} ]]; then
      report "$file:$line: includes $name, whose folder $to is in no layer"
    elif ((rank[$to] > rank[$from])); then
      report "$file:$line: includes $name: $from may not use $to, which lies above it"
    elif ((rank[$to] == rank[$from])); then
      report "$file:$line: includes $name: $from and $to lie side by side"
    elif [[ $public_only == *" $from "* && $target != include/vellumoire/* ]]; then
      report "$file:$line: includes $name: $from uses only the public headers of $to"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" || true)
done < <(git ls-files -- '*.h' '*.cpp' '*.c' '*.cc' 2>/dev/null || find . -name '*.h' -o -name '*.cpp')

if ((failures > 0)); then
  echo "$failures include(s) run against the layers" >&2
  exit 1
fi
