# Runs the tool once per refused command line and prints the arguments,
# the exit status and the last line of standard error.
import subprocess
import sys

tool = sys.argv[1]
cases = [["-"], ["-x"], ["-a"], ["-aO"], ["-aP"], ["-aXdir"], ["-e"], ["-eLx"], ["-i"],
         ["-i2x"], ["-i99999999999"], ["-I"], ["-vP3"], ["-vv"], ["--subdirs="], ["--other"],
         ["-X"], ["-Xname"], ["-X=v"], ['-X"a=b'], ['-X"ab"'], ["-D"], ["-Dfile"],
         ["-D", "missing"], ["-Ddir", "-D", "dir"], ["-Ddir", "-Pp.vqo"], ["-Pp.vqo", "-Ddir"],
         ["-P"], ["-Pa.vqo", "-P", "b.vqo"], ["-P=missing.vqo"]]
for args in cases:
    r = subprocess.run([tool] + args, capture_output=True, text=True)
    lines = r.stderr.splitlines()
    print("[%s] %d %s" % (" ".join(args), r.returncode, lines[-1] if lines else ""))
