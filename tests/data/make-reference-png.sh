#!/usr/bin/env bash
# Draws the reference pictures with ImageMagick, from the description of the preview and import
# formats rather than from the program's own code. Run from anywhere: bash make-reference-png.sh
set -euo pipefail
cd "$(dirname "$0")"

# A1 in the editor's look: 16 x 16 cells of 10 pixels on a 1-pixel silver lattice, framed by it.
draw=()
for r in $(seq 0 15); do
  for c in $(seq 0 15); do
    colour=black
    [ "$r$c" = 00 ] && colour=red
    [ "$r$c" = 1515 ] && colour=blue
    x=$((1 + 11 * c)) y=$((1 + 11 * r))
    draw+=(-fill "$colour" -draw "rectangle $x,$y $((x + 9)),$((y + 9))")
  done
done
convert -size 177x177 xc:'#C0C0C0' "${draw[@]}" PNG24:A1.png

# A1 at scale 4: square dots of 4 pixels, side by side.
convert -size 64x64 xc:black -fill red -draw 'rectangle 0,0 3,3' -fill blue -draw 'rectangle 60,60 63,63' PNG24:A1-scale4.png

# A1 one pixel a dot, as a pixel editor would save it, with a half-transparent corner: alpha
# plays no part in what is imported.
convert -size 16x16 xc:black -fill red -draw 'point 0,0' -fill blue -draw 'point 15,15' \
  -alpha set -channel A -fx 'i==15&&j==15 ? 0.5 : 1' PNG32:A1-pixels.png
convert A1-pixels.png -alpha off BMP3:A1-pixels.bmp

# A picture of the wrong size for either grid.
convert -size 20x16 xc:white PNG24:wrong-size.png
