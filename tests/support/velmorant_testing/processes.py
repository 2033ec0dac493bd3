"""Child processes and what /proc tells about them.

die_with_parent and enter_namespaces run in a child between fork and exec (preexec_fn):
a test killed by its runner leaves nothing behind, and a screensaver can live in a private
network namespace, where its single-instance guard (an abstract unix socket) meets no other.
"""
import ctypes
import os
import select
import signal
import subprocess
import time

from velmorant_testing.cases import Failure, check


def die_with_parent():
    """Runs in each child before exec: SIGKILL it when this script dies, so a test
    killed by its runner leaves no X server or screensaver behind."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def enter_namespaces(pid):
    """Runs in a child before exec: joins the user and network namespaces of process
    `pid` (made by `unshare`), so the child's abstract sockets live there."""
    libc = ctypes.CDLL(None, use_errno=True)
    for kind, flag in (("user", 0x10000000), ("net", 0x40000000)):
        fd = os.open("/proc/%d/ns/%s" % (pid, kind), os.O_RDONLY)
        try:
            if libc.setns(fd, flag) != 0:
                os._exit(126)
        finally:
            os.close(fd)


def start_namespace():
    """A process that holds a private user and network namespace, returned once the
    namespace exists; children join it with enter_namespaces(its pid)."""
    holder = subprocess.Popen(
        ["unshare", "--user", "--map-root-user", "--net", "sleep", "3600"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
    ours = os.readlink("/proc/self/ns/net")
    deadline = time.monotonic() + 10
    while True:
        try:
            if os.readlink("/proc/%d/ns/net" % holder.pid) != ours:
                return holder
        except OSError:
            pass
        check(holder.poll() is None, "unshare could not make a namespace")
        check(time.monotonic() < deadline, "no private namespace within 10 s")
        time.sleep(0.01)


def run_queue_delay(pid):
    """Seconds the main thread of `pid` has waited for a CPU so far; None if unknown."""
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[1]) / 1e9
    except (OSError, IndexError, ValueError):
        return None


def cpu_seconds(pid):
    """User + system CPU time of `pid` (all its threads) so far, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main_thread_use(pid):
    """The CPU seconds of the main thread of `pid` so far, and how often it has given up the
    processor (slept or waited)."""
    task = "/proc/%d/task/%d/" % (pid, pid)
    with open(task + "stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    seconds = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    with open(task + "status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return seconds, int(line.split()[1])
    raise Failure("no voluntary_ctxt_switches for %d" % pid)


def preloaded(env, library, **settings):
    """`env` with `library` preloaded (LD_PRELOAD) and `settings` added. A sanitizer build's
    runtime wants to come first in the library list; the preloaded library does, so ASan is
    told not to mind."""
    env = dict(env, LD_PRELOAD=library, **settings)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"),
                                                 "verify_asan_link_order=0"]))
    return env


def kill_all(procs, limit=5):
    """Kills every process of `procs` still running and waits up to `limit` seconds for each;
    one that outlives that is left to the kernel (a teardown never raises for it)."""
    for proc in procs:
        if proc.poll() is None:
            proc.kill()
            try:
                proc.wait(timeout=limit)
            except subprocess.TimeoutExpired:
                pass


def main_thread_state(pid):
    """The state letter of the main thread of `pid` (R, S, D, Z, ...); None if gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def main_thread_ended_within(proc, limit):
    """Seconds until the process's main thread has exited (its /proc entry is a zombie or
    gone), or None after `limit`. The kernel may take longer on a busy machine to take down
    the other threads (the GL driver's) and report the exit, so this is what shows how
    promptly the process itself reacted."""
    start = time.monotonic()
    while time.monotonic() - start <= limit:
        if main_thread_state(proc.pid) in ("Z", "X", None):
            return time.monotonic() - start
        time.sleep(0.005)
    return None


def stderr_lines(proc, deadline):
    """The complete lines (bytes) a process writes on standard error (a pipe), as they come,
    until it closes the stream or the monotonic clock reaches `deadline`."""
    buffered = b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([proc.stderr], [], [], 1)
        if not ready:
            continue
        chunk = os.read(proc.stderr.fileno(), 65536)
        if not chunk:
            return
        buffered += chunk
        *lines, buffered = buffered.split(b"\n")
        for line in lines:
            yield line


def read_line(proc, timeout, what):
    """One line of a child's standard output (a pipe), waited for at most `timeout` seconds
    in all: a line the child leaves unfinished fails at the deadline, and one cut short by
    the child's end fails at once. Bytes after the line are kept for the next call."""
    deadline = time.monotonic() + timeout
    pending = getattr(proc, "pending_stdout", b"")
    while b"\n" not in pending:
        left = deadline - time.monotonic()
        ready, _, _ = select.select([proc.stdout], [], [], max(left, 0))
        if not ready:
            proc.pending_stdout = pending
            raise Failure("no %s within %ds%s" % (what, timeout, " (got %r)" % pending.decode(
                errors="replace") if pending else ""))
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            proc.pending_stdout = pending
            raise Failure("%s: the program ended%s" % (what, " after %r" % pending.decode(
                errors="replace") if pending else ""))
        pending += chunk
    line, _, proc.pending_stdout = pending.partition(b"\n")
    return line.decode(errors="replace").strip()
