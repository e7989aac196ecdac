#!/bin/bash
# every_offset.sh PRELOAD ORIG EXPECTED TARGET NAME -- COMMAND...
#
# Runs COMMAND once for every N from 0 to the size of EXPECTED, each time
# with ORIG copied to TARGET first and the preloaded library PRELOAD
# letting N bytes through (FAILWRITE_AFTER=N; which file, and how it
# fails, come from FAILWRITE_FILE, FAILWRITE_ERRNO and FAILWRITE_FALLOCATE
# in the environment, which only the preloaded command reads). A run that
# fails must end with status 1, leave TARGET byte for byte as ORIG was,
# and name the file (as NAME) in both lines of its message; a run that
# succeeds must leave EXPECTED. Prints anything found wrong, the sizes of
# ORIG and EXPECTED, where the failures end and the writes begin, then the
# messages of the first failed run; exits 1 when anything was wrong.
set -u
preload=$1 orig=$2 expected=$3 target=$4 name=$5
shift 6
last=$(stat -c %s "$expected")
first_written=-1
last_failed=-1
wrong=0
first_messages=
for ((n = 0; n <= last; ++n)); do
  cp "$orig" "$target"
  env LD_PRELOAD="$preload" FAILWRITE_AFTER=$n "$@" > every_offset.out 2> every_offset.err
  status=$?
  if [ $status -eq 0 ]; then
    [ $first_written -lt 0 ] && first_written=$n
    if ! cmp -s "$target" "$expected"; then
      echo "after $n bytes: status 0 but not the new file"
      wrong=1
    fi
    continue
  fi
  last_failed=$n
  [ -z "$first_messages" ] && first_messages=$(cat every_offset.err)
  if [ $status -ne 1 ]; then
    echo "after $n bytes: status $status"
    wrong=1
  fi
  if ! cmp -s "$target" "$orig"; then
    echo "after $n bytes: the previous file changed"
    wrong=1
  fi
  if [ "$(grep -cF "$name" every_offset.err)" -ne 2 ]; then
    echo "after $n bytes: the message does not name the file:"
    cat every_offset.err
    wrong=1
  fi
done
if [ $first_written -ge 0 ] && [ $last_failed -gt $first_written ]; then
  echo "failed after $last_failed bytes, though written after $first_written"
  wrong=1
fi
echo "old $(stat -c %s "$orig") bytes, new $last bytes"
echo "failed up to $last_failed, written from $first_written"
echo "$first_messages"
exit $wrong
