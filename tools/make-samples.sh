#!/usr/bin/env bash
# Re-makes the sample pictures under samples/pictures (needs ImageMagick; the pictures are
# committed, so the build never runs this). Two folders with some pictures in common and a
# tab name in other letter case (Travel, TRAVEL), in every format the album prints: JPEG
# (one with an EXIF orientation), PNG, GIF and BMP.
set -euo pipefail
cd "$(dirname "$0")/../samples/pictures"
mkdir -p summer/Beach summer/Travel winter/TRAVEL winter/Snow
mk() { convert -size "$2" "gradient:$3" -gravity center -pointsize 26 -fill white -stroke black \
  -strokewidth 1 -annotate 0 "$4" -quality 80 "$1"; }
mk summer/IMG_0001.JPG 320x240 orange-firebrick "Harbour at dusk"
mk summer/Beach/IMG_0101.JPG 320x240 skyblue-navy "Beach: morning"
mk summer/Beach/IMG_0102.JPG 320x240 khaki-teal "Beach: dunes"
mk summer/Beach/IMG_0103.PNG 240x240 lightyellow-darkorange "Sandcastle"
mk summer/Travel/IMG_0201.JPG 320x200 lightgreen-darkgreen "Mountain pass"
# A portrait picture stored on its side, with EXIF orientation 6 (turn right to view).
convert -size 180x260 gradient:plum-purple -gravity center -pointsize 22 -fill white -stroke black \
  -strokewidth 1 -annotate 0 "Lighthouse\n(portrait)" -rotate -90 -quality 80 summer/Travel/IMG_0202.JPG
python3 - summer/Travel/IMG_0202.JPG <<'PY'
import struct, sys
p = sys.argv[1]
d = open(p, 'rb').read()
tiff = (b'II*\x00' + struct.pack('<I', 8) + struct.pack('<H', 1) +
        struct.pack('<HHI', 0x0112, 3, 1) + struct.pack('<HH', 6, 0) + struct.pack('<I', 0))
app1 = b'Exif\x00\x00' + tiff
seg = b'\xff\xe1' + struct.pack('>H', len(app1) + 2) + app1
i = 4 + struct.unpack('>H', d[4:6])[0] if d[2:4] == b'\xff\xe0' else 2
open(p, 'wb').write(d[:i] + seg + d[i:])
PY
mk summer/Travel/IMG_0203.GIF 200x150 pink-crimson "Market"
cp summer/Travel/IMG_0201.JPG winter/TRAVEL/IMG_0201.JPG
mk winter/TRAVEL/IMG_0301.JPG 320x240 lightcyan-steelblue "Night train"
mk winter/Snow/IMG_0401.JPG 320x240 white-slategray "Snowfield"
convert -size 120x90 gradient:azure-cadetblue -gravity center -pointsize 14 -fill black \
  -annotate 0 "Sledge" BMP3:winter/Snow/IMG_0402.BMP
mk winter/IMG_0002.JPG 320x240 gold-sienna "Fireside"
