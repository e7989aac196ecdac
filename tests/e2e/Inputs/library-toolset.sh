#!/bin/sh
# library-toolset.sh <standins bin> <stage> <dir>: makes <dir> a toolset
# tree for a target that builds static libraries: <dir>/bin holds the test
# builds of the build engine and the clean tool under their own names, and
# <dir>/lib is the staged runtime tree, which the tools find relative to
# their bin directory. The other programs come from the staged bin on PATH.
set -e
rm -rf "$3"
mkdir -p "$3/bin"
for tool in zorvmake zorvclean; do
  ln "$1/$tool-static" "$3/bin/$tool" 2>/dev/null || cp "$1/$tool-static" "$3/bin/$tool"
done
ln -s "$2/lib" "$3/lib"
