#!/bin/sh
# make-tree.sh <tree> <program> <runtime dir> <target> <layout> [<indexer>]
#
# Builds an installation tree holding the program in <tree>/bin and the
# versioned runtime directory (whose version is the last component of the
# staged runtime dir). The layout places the plug-in and the indexer:
#   tooldir  <tree>/<target>/bin/
#   libexec  <tree>/libexec/ruz/<target>/<version>/
#   none     neither
set -e
tree=$1 program=$2 runtime=$3 target=$4 layout=$5 indexer=$6
version=$(basename "$runtime")
rm -rf "$tree"
mkdir -p "$tree/bin" "$tree/lib/ruz/$target/$version"
cp "$program" "$tree/bin/ruz-ranlib"
case "$layout" in
  tooldir) dir="$tree/$target/bin" ;;
  libexec) dir="$tree/libexec/ruz/$target/$version" ;;
  none) exit 0 ;;
  *) echo "make-tree.sh: unknown layout $layout" >&2; exit 1 ;;
esac
mkdir -p "$dir"
: > "$dir/libdorsk_plugin.so"
cp "$indexer" "$dir/ranlib"
chmod +x "$dir/ranlib"
