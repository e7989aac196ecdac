"""Runs a command that writes into a FIFO, reading the FIFO meanwhile.

    read_fifo.py FIFO OUT [--close-after N] -- COMMAND ARGS...

Copies what comes through FIFO into the file OUT while COMMAND runs, and
exits with COMMAND's status (its standard streams are this script's; a
command ended by a signal gives 128 + the signal's number, as a shell
does). With --close-after N the reader goes away after N bytes, so that
the writer's later writes fail. The FIFO is open before the command starts,
so a command that never opens it does not hold the script up.
"""

import os
import selectors
import subprocess
import sys


def main(argv):
    if "--" not in argv:
        sys.exit("usage: read_fifo.py FIFO OUT [--close-after N] -- COMMAND ARGS...")
    split = argv.index("--")
    opts, command = argv[:split], argv[split + 1:]
    fifo, out = opts[0], opts[1]
    close_after = int(opts[3]) if len(opts) > 3 and opts[2] == "--close-after" else None

    # Read and write: the open does not wait for a writer, and the command's
    # own open does not wait for a reader.
    fd = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
    proc = subprocess.Popen(command)
    done = os.pidfd_open(proc.pid)
    received = bytearray()
    sel = selectors.DefaultSelector()
    sel.register(fd, selectors.EVENT_READ)
    sel.register(done, selectors.EVENT_READ)

    def drain():
        while fd is not None:
            want = 65536 if close_after is None else close_after - len(received)
            if want <= 0:
                return True
            try:
                chunk = os.read(fd, want)
            except BlockingIOError:
                return False
            if not chunk:
                return False
            received.extend(chunk)
        return False

    finished = False
    while not finished:
        for key, _ in sel.select():
            if key.fd == done:
                finished = True
            elif fd is not None and drain():
                # Enough: the reader goes away.
                sel.unregister(fd)
                os.close(fd)
                fd = None
    if fd is not None:
        drain()
        os.close(fd)
    status = proc.wait()
    with open(out, "wb") as f:
        f.write(received)
    sys.exit(128 - status if status < 0 else status)


if __name__ == "__main__":
    main(sys.argv[1:])
