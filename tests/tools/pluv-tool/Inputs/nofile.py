# Runs a command that may hold at most the given number of open files,
# soft and hard limit alike, so that it cannot raise the limit itself.
import os
import resource
import sys

limit = int(sys.argv[1])
resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
os.execvp(sys.argv[2], sys.argv[2:])
