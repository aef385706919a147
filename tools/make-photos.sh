#!/usr/bin/env bash
# Camera-size photographs for the core-scaling benchmarks, made at bench time: a few distinct
# pictures (ImageMagick's plasma, blurred as a lens blurs, so that they compress as photographs
# do) and as many files of each as asked for (hard links: every file is a picture of its own to
# the thumbnail caches, which name thumbnails by path).
#   tools/make-photos.sh FOLDER JPEG_COUNT HEIC_COUNT
# FOLDER/jpeg/ gets JPEG_COUNT 24-megapixel JPEGs (6000 x 4000, quality 92), FOLDER/heic/
# HEIC_COUNT 12-megapixel HEICs (4000 x 3000, heif-enc's default quality). Files already there
# are kept.
set -euo pipefail
folder=${1:?usage: tools/make-photos.sh FOLDER JPEG_COUNT HEIC_COUNT}
jpegs=${2:-120}
heics=${3:-60}
convert=$(command -v convert-im6.q16 || command -v magick || command -v convert)
mkdir -p "$folder/jpeg" "$folder/heic" "$folder/made"
for seed in 1 2 3 4; do
  base="$folder/made/photo$seed.jpg"
  [ -s "$base" ] || "$convert" -seed "$seed" -size 6000x4000 plasma:fractal -blur 0x1.2 \
    -quality 92 "$base"
  small="$folder/made/photo$seed-12mp.png"
  [ -s "$small" ] || "$convert" "$base" -resize 4000x3000 "$small"
  heic="$folder/made/photo$seed.heic"
  [ -s "$heic" ] || heif-enc -q 50 -o "$heic" "$small" >/dev/null
done
for ((i = 0; i < jpegs; i++)); do
  f=$(printf '%s/jpeg/IMG_%04d.JPG' "$folder" "$i")
  [ -e "$f" ] || ln "$folder/made/photo$((i % 4 + 1)).jpg" "$f"
done
for ((i = 0; i < heics; i++)); do
  f=$(printf '%s/heic/IMG_%04d.HEIC' "$folder" "$i")
  [ -e "$f" ] || ln "$folder/made/photo$((i % 4 + 1)).heic" "$f"
done
