#!/bin/sh
# The slow program of a run that end-run.py signals, as a shell wrapper
# around a linker or an indexer is: it takes no notice of SIGTERM (it
# announces "signalled SIGTERM" on the FIFO RUN_EVENTS and goes on, or,
# with STUBBORN_IGNORES set, ignores it), and runs the program
# STUBBORN_PROGRAM with its own arguments in a child of its own. That
# child ignores SIGTERM, writes its process id into the file STUBBORN_PID,
# announces "ready", and starts the program only after a pause (the sleep
# stands for the slow part of a link). With STUBBORN_KILLS_PARENT set, the
# announcement of SIGTERM follows the kill (SIGKILL) of its own parent, as
# if something else had killed it: this program and its child are then
# orphans of the run.
if [ -n "$STUBBORN_IGNORES" ]; then
  trap '' TERM
elif [ -n "$STUBBORN_KILLS_PARENT" ]; then
  parent=$PPID
  trap 'kill -KILL $parent; echo "signalled SIGTERM" > "$RUN_EVENTS"' TERM
else
  trap 'echo "signalled SIGTERM" > "$RUN_EVENTS"' TERM
fi
sh -c 'trap "" TERM; echo $$ > "$STUBBORN_PID"; echo ready > "$RUN_EVENTS"; sleep 2
exec "$STUBBORN_PROGRAM" "$@"' stubborn "$@" &
child=$!
while :; do
  wait $child
  status=$?
  kill -0 $child 2>/dev/null || exit $status
done
