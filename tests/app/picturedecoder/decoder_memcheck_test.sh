#!/usr/bin/env bash
# decoder_memcheck_test.sh DECODER CORPUS: runs the picture decoder program under valgrind's
# memcheck on the files of the picture fuzz corpus that Qt's readers or libpng and libtiff read
# (BMP, GIF, JPEG, PNG, icons, TIFF, WBMP; our own decoders are watched by the sanitizers), and
# fails when memcheck reports a value used before it was set, or a read outside a block. A reader that could not read a picture's header
# leaves some of what it would have told unset (a JPEG whose scan comes before its frame left its
# pixel format unset, and the decoder asked for it).
set -uo pipefail
decoder=$1 corpus=$2
# The corpus's first byte picks the format, as the fuzz target reads it (tests/fuzz/picture_decode_fuzz.cpp).
formats=(8 7 10 1 2 3 4 5 6 9)
failed=0
for file in "$corpus"/*; do
  first=$(od -An -tu1 -N1 "$file" | tr -d ' ')
  format=${formats[$((first % ${#formats[@]}))]}
  case $format in 7 | 8 | 10) continue ;; esac # TGA, PCX, WMF
  report=$(tail -c +2 "$file" | valgrind -q --error-exitcode=99 "$decoder" "$format" 2>&1 >/dev/null)
  if [ $? -eq 99 ]; then
    echo "FAILED: $(basename "$file") (format $format)"
    echo "$report" | grep '^==' | head -20
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "no memcheck error"
exit $failed
