# Copies a project file to a path of more than 1024 characters under the
# given directory, then runs zorvfind -f with it and the pattern Count.
import os
import shutil
import subprocess
import sys

source, root = sys.argv[1], sys.argv[2]
path = root
while len(path) <= 1100:
    path = os.path.join(path, "d" * 200)
os.makedirs(path, exist_ok=True)
target = os.path.join(path, "long.adp")
shutil.copy(source, target)
sys.stdout.flush()
sys.exit(subprocess.call(["zorvfind", "-f", "-p", target, "Count"]))
