#!/usr/bin/env bash
# The main job of the album program on the shipped sample pictures.
set -euo pipefail
build=${1:-build/default}
"$build/cli/album" --help
