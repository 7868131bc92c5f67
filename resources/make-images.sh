#!/usr/bin/env bash
# Draws the About box logo and the application icons with ImageMagick. The results are
# committed; run this again only to change a picture.
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert

# Logo: 198 x 85, "ZEPU" in a warm gradient over black, a disc arc behind it; one interlaced
# frame with a 64-colour global palette and no transparency.
"$im" -size 198x85 xc:black \
  -fill none -stroke '#203060' -strokewidth 6 -draw 'circle 160,42 160,4' \
  -stroke '#304890' -strokewidth 2 -draw 'circle 160,42 160,22' \
  \( -size 198x85 gradient:'#ffe060-#d02000' \) \
  \( -size 198x85 xc:black -font Liberation-Sans-Bold -pointsize 58 -fill white \
     -gravity west -annotate +6-6 'ZEPU' \) \
  -compose over -composite \
  -gravity southwest -font Liberation-Sans -pointsize 11 -fill '#a0a0a0' -stroke none \
  -annotate +9+4 'fills your disc to the byte' \
  -alpha off -colors 64 -interlace GIF -define gif:background-color=black logo.gif

# Icons: a disc with a filling bar, 16 and 32 pixels.
for s in 16 32; do
  r=$((s / 2 - 1))
  c=$((s / 2))
  "$im" -size "${s}x${s}" xc:none \
    -fill '#203060' -stroke '#c0c0c0' -strokewidth 1 -draw "circle $c,$c $c,$((c - r))" \
    -fill '#ffb020' -stroke none -draw "rectangle $((s / 4)),$((c - s / 8)) $((s * 3 / 4)),$((c + s / 8 - 1))" \
    "zepu-$s.png"
done
