# Appends to zorv.adc that fail at every offset, for every kind of failure
# of the preloaded library, and what each run left.
#
#     adc_failures.py <zorvchop> <driver> -- <preload command prefix...>
#
# In the current directory, for every start (no zorv.adc, one with an old
# text, one whose old text holds an end-of-file character followed by more
# text), every kind of failure (a full disk, an input/output error, a file
# too large, each with and without space reservations) and every offset N
# from 0 until a run succeeds, runs "zorvchop -c" on an input of
# configuration pragmas only, the writes to zorv.adc failing after N bytes.
# A run is bad unless it either succeeded with zorv.adc the old text (up to
# its end-of-file character) followed by the input's, or failed with
# status 1, the message of its kind, and zorv.adc byte for byte as it was
# (no file when there was none); and unless nothing else was left in the
# directory. Prints one line per start and kind:
#     <start> <kind>: failed below offset K with "<message>", bad runs: B
import os
import subprocess
import sys

zorvchop, driver = sys.argv[1], sys.argv[2]
prefix = sys.argv[sys.argv.index("--") + 1:]
new = b"pragma Ada_95;\npragma Restrictions (No_IO);\n"
with open("only.ada", "wb") as f:
    f.write(new)
with open("only.ada.lst", "wb") as f:
    f.write(b"Configuration pragmas at line 1, file offset 0\n")
starts = [
    ("new", None, b""),
    ("existing", b"pragma Old;\n", b"pragma Old;\n"),
    ("end-of-file", b"pragma Old;\n\x1aa longer rest after the mark\n", b"pragma Old;\n"),
]
kinds = [
    ("ENOSPC", {"FAILWRITE_ERRNO": "ENOSPC"}, "disk full writing zorv.adc"),
    ("EIO", {"FAILWRITE_ERRNO": "EIO"}, "cannot write zorv.adc: Input/output error"),
    ("EFBIG", {"FAILWRITE_ERRNO": "EFBIG"}, "cannot write zorv.adc: File too large"),
]
kinds += [(name + " without fallocate", dict(env, FAILWRITE_FALLOCATE="unsupported"), message)
          for name, env, message in kinds]
others = sorted(["only.ada", "only.ada.lst"])
limit = 4 * (len(new) + len(starts[-1][1]))

for start, old, kept in starts:
    for kind, settings, message in kinds:
        bad = 0
        first_success = None
        for after in range(limit):
            if os.path.lexists("zorv.adc"):
                os.unlink("zorv.adc")
            if old is not None:
                with open("zorv.adc", "wb") as f:
                    f.write(old)
            env = dict(os.environ, FAILWRITE_FILE="zorv.adc*", FAILWRITE_AFTER=str(after),
                       **settings)
            run = subprocess.run(prefix + [zorvchop, "-c", "-q", "--RUZ=" + driver, "only.ada"],
                                 env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            output = run.stdout.decode(errors="replace")
            got = None
            if os.path.lexists("zorv.adc"):
                with open("zorv.adc", "rb") as f:
                    got = f.read()
            left = sorted(n for n in os.listdir(".") if n != "zorv.adc")
            if run.returncode == 0:
                ok = got == kept + new and output == ""
                first_success = after
            else:
                ok = run.returncode == 1 and output == message + "\n" and got == old
            ok = ok and left == others
            if not ok:
                bad += 1
                print("bad run: %s %s after %d bytes: status %d, %r, zorv.adc %r, files %r"
                      % (start, kind, after, run.returncode, output, got, left))
            if first_success is not None:
                break
        print('%s %s: failed below offset %s with "%s", bad runs: %d'
              % (start, kind, first_success, message, bad))
