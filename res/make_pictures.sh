#!/usr/bin/env bash
# Draws the program's own pictures (toolbar, menus, window icon) with ImageMagick. The PNG files
# it writes are committed; run it again only to change a picture.
set -euo pipefail
cd "$(dirname "$0")"

# Drawn at 120x120 and shrunk, so the edges come out smooth.
draw() { local out=$1 size=$2; shift 2; convert -size 120x120 xc:none "$@" -resize "${size}x${size}" "$out"; }

# A hard disk seen from above: grey case, platter, hub.
DISK=(-fill '#8a949e' -stroke '#3d454d' -strokewidth 4 -draw 'roundrectangle 14,22 106,98 12,12'
      -fill '#d9dee3' -stroke '#3d454d' -strokewidth 3 -draw 'circle 60,60 60,30'
      -fill '#3d454d' -stroke none -draw 'circle 60,60 60,52')
# A sheet of paper with two lines of text.
SHEET=(-fill white -stroke '#6b7580' -strokewidth 4 -draw 'polygon 18,8 74,8 96,30 96,112 18,112'
       -fill none -stroke '#9aa3ab' -strokewidth 4 -draw 'line 30,34 70,34' -draw 'line 30,50 62,50')
lens() { # a magnifier centred at $1,$2 with radius $3
  local x=$1 y=$2 r=$3 d=$(($3 * 7 / 10))
  LENS=(-fill '#ffffffb0' -stroke '#1f5fa8' -strokewidth 9 -draw "circle $x,$y $x,$((y - r))"
        -strokewidth 14 -draw "line $((x + d)),$((y + d)) $((x + d + 28)),$((y + d + 28))")
}

lens 74 68 22
draw toolbar-scan.png 30 "${DISK[@]}" "${LENS[@]}"
draw toolbar-recover.png 30 -fill '#e6c36a' -stroke '#8a6a1c' -strokewidth 4 -draw 'polygon 14,60 106,60 98,108 22,108' \
  -fill '#2f9a3e' -stroke '#1d6a28' -strokewidth 3 -draw 'polygon 60,8 96,46 74,46 74,78 46,78 46,46 24,46'
lens 58 68 24
draw toolbar-find.png 30 "${SHEET[@]}" "${LENS[@]}"
draw toolbar-previous.png 30 -fill '#1f5fa8' -stroke '#123c6b' -strokewidth 4 \
  -draw 'polygon 14,60 62,16 62,42 106,42 106,78 62,78 62,104'
draw toolbar-next.png 30 -fill '#1f5fa8' -stroke '#123c6b' -strokewidth 4 \
  -draw 'polygon 106,60 58,16 58,42 14,42 14,78 58,78 58,104'
draw toolbar-preview.png 30 "${SHEET[@]}" -fill '#5aa9e6' -stroke '#1f5fa8' -strokewidth 4 \
  -draw 'ellipse 57,76 32,18 0,360' -fill '#123c6b' -stroke none -draw 'circle 57,76 57,66'
draw toolbar-about.png 30 -fill '#1f5fa8' -stroke '#123c6b' -strokewidth 4 -draw 'circle 60,60 60,10' \
  -fill white -stroke none -draw 'circle 60,34 60,25' -draw 'roundrectangle 51,48 69,96 5,5'

# The window icon: the disk with a green arrow bringing a file back.
ARROW=(-fill '#2f9a3e' -stroke '#1d6a28' -strokewidth 4 -draw 'polygon 92,2 118,30 102,30 102,60 82,60 82,30 66,30')
for size in 16 32 48 128; do
  draw "qorvane-$size.png" "$size" "${DISK[@]}" "${ARROW[@]}"
done
