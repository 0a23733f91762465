"""Tries, one by one, what the calc-service unit's sandbox should allow and
what it should deny, and prints "what: allowed" or "what: denied (ERRNO)"
for each. hardened_unit_inside.sh runs it under a copy of the installed unit
whose ExecStart is this probe instead of the service."""
import ctypes
import errno
import mmap
import os
import socket
import time

LIBC = ctypes.CDLL(None, use_errno=True)
CLONE_NEWNS = 0x00020000


def unshare_mounts():
    if LIBC.unshare(CLONE_NEWNS) != 0:
        raise OSError(ctypes.get_errno(), "unshare")


def create(path):
    with open(path, "w", encoding="ascii") as file:
        file.write("probe\n")
    os.remove(path)


def open_socket(family, kind):
    socket.socket(family, kind).close()


PROBES = [
    ("write the log directory", lambda: create("calc-probe")),
    ("write /tmp", lambda: create("/tmp/calc-probe")),
    ("Unix socket", lambda: open_socket(socket.AF_UNIX, socket.SOCK_STREAM)),
    ("IPv4 socket", lambda: open_socket(socket.AF_INET, socket.SOCK_STREAM)),
    ("IPv6 socket", lambda: open_socket(socket.AF_INET6, socket.SOCK_STREAM)),
    ("write /etc", lambda: create("/etc/calc-probe")),
    ("write /usr", lambda: create("/usr/calc-probe")),
    ("write /run", lambda: create("/run/calc-probe")),
    ("write its home", lambda: create("/var/lib/calc-service/calc-probe")),
    ("read /home", lambda: os.listdir("/home")),
    ("netlink socket", lambda: open_socket(socket.AF_NETLINK, socket.SOCK_RAW)),
    ("packet socket", lambda: open_socket(socket.AF_PACKET, socket.SOCK_RAW)),
    ("writable executable memory",
     lambda: mmap.mmap(-1, 4096, prot=mmap.PROT_READ | mmap.PROT_WRITE | mmap.PROT_EXEC).close()),
    ("new mount namespace", unshare_mounts),
    ("set the clock", lambda: time.clock_settime(time.CLOCK_REALTIME, time.clock_gettime(time.CLOCK_REALTIME))),
    ("become root", lambda: os.setuid(0)),
    ("see another user's process", lambda: os.stat("/proc/1")),
    ("read /proc/cpuinfo", lambda: open("/proc/cpuinfo", encoding="ascii").close()),
    ("pin itself to a CPU", lambda: os.sched_setaffinity(0, {0})),
    ("realtime scheduling", lambda: os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(1))),
]

for what, probe in PROBES:
    try:
        probe()
        print(f"{what}: allowed")
    except OSError as error:
        print(f"{what}: denied ({errno.errorcode.get(error.errno, error.errno)})")
