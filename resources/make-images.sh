#!/usr/bin/env bash
# Draws the About box logo and the application icons with ImageMagick. The results are
# committed; run this again only to change a picture.
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert
# No time stamps in the PNG files, so that drawing a picture again changes it only where it changed.
png_options=(-define png:exclude-chunks=date,time)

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

# Icons: a disc with a filling bar, drawn for each size the desktops ask for; the rim grows
# with the icon, one pixel for every 32.
for s in 16 32 48 64 128; do
  rim=$((s / 32 > 1 ? s / 32 : 1))
  r=$((s / 2 - rim))
  c=$((s / 2))
  "$im" -size "${s}x${s}" xc:none \
    -fill '#203060' -stroke '#c0c0c0' -strokewidth "$rim" -draw "circle $c,$c $c,$((c - r))" \
    -fill '#ffb020' -stroke none -draw "rectangle $((s / 4)),$((c - s / 8)) $((s * 3 / 4)),$((c + s / 8 - 1))" \
    "${png_options[@]}" "zepu-$s.png"
done

# The same picture as a scalable icon, on the grid of the 128-pixel one.
cat >zepu.svg <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <circle cx="64" cy="64" r="60" fill="#203060" stroke="#c0c0c0" stroke-width="4"/>
  <rect x="32" y="48" width="64" height="32" fill="#ffb020"/>
</svg>
SVG
