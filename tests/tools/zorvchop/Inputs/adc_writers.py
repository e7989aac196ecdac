# Two "zorvchop -c" runs that append to one zorv.adc at the same moment,
# round after round, and what each round left in it.
#
#     adc_writers.py <zorvchop> <driver> <rounds> new|existing
#
# In the current directory, every round starts from no zorv.adc ("new") or
# from one that holds "pragma Old;" ("existing"), and starts both runs, on
# a.ada and b.ada, each an input of configuration pragmas only. Their
# listings are FIFOs: both drivers wait on them until this script has
# opened both, and both listings end when it closes them, so that the two
# runs reach zorv.adc together. A round is lost when zorv.adc is then not
# the old text followed by both inputs' texts, in either order, or a run
# failed. Prints "rounds: N, lost: K" and every lost round.
import os
import subprocess
import sys

zorvchop, driver, rounds, start = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
old = b"pragma Old;\n" if start == "existing" else b""
texts = {"a.ada": b"pragma Ada_95;\n", "b.ada": b"pragma Restrictions (No_IO);\n"}
listing = b"Configuration pragmas at line 1, file offset 0\n"
for name, text in texts.items():
    with open(name, "wb") as f:
        f.write(text)
wanted = {old + texts["a.ada"] + texts["b.ada"], old + texts["b.ada"] + texts["a.ada"]}

lost = 0
for r in range(rounds):
    if os.path.lexists("zorv.adc"):
        os.unlink("zorv.adc")
    if old:
        with open("zorv.adc", "wb") as f:
            f.write(old)
    for name in texts:
        if os.path.lexists(name + ".lst"):
            os.unlink(name + ".lst")
        os.mkfifo(name + ".lst")
    runs = [subprocess.Popen([zorvchop, "-c", "-q", "--RUZ=" + driver, name],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            for name in texts]
    # Each open returns once that run's driver has opened its listing.
    fifos = [os.open(name + ".lst", os.O_WRONLY) for name in texts]
    for fd in fifos:
        os.write(fd, listing)
    for fd in fifos:
        os.close(fd)
    results = [(p.wait(), p.stdout.read()) for p in runs]
    for p in runs:
        p.stdout.close()
    with open("zorv.adc", "rb") as f:
        got = f.read()
    if got not in wanted or any(status != 0 for status, _ in results):
        lost += 1
        print("round %d lost: zorv.adc %r, runs %r" % (r + 1, got, results))
print("rounds: %d, lost: %d" % (rounds, lost))
