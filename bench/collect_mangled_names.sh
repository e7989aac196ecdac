#!/bin/sh
# collect_mangled_names.sh <build dir> <count> <output file>
# Writes <count> mangled C++ names, one a line, taken from the symbol tables
# of the object files under <build dir> (defined and referenced names), the
# distinct names repeated in turn until the count is reached.
set -eu
dir=$1
count=$2
out=$3
find "$dir" -name '*.o' -print0 | xargs -0 nm -P 2>/dev/null | awk '$1 ~ /^_Z/ { print $1 }' | sort -u > "$out.distinct"
awk -v n="$count" '{ names[NR] = $0 } END { if (NR == 0) exit 1; for (i = 0; i < n; i++) print names[i % NR + 1] }' \
  "$out.distinct" > "$out"
