#!/bin/sh
# gone.sh <pid file>: prints "gone" when the process the file names has
# ended (and was reaped), "running" while it is there.
if kill -0 "$(cat "$1")" 2>/dev/null; then echo running; else echo gone; fi
