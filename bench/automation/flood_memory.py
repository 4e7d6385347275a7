#!/usr/bin/env python3
"""The memory of `korvex serve` under hostile clients, as a timed command.

Phases, with the server's resident memory (VmRSS) sampled every 0.25 s:
  flood    CLIENTS connections pipeline notifications for SECONDS and never read
  objects  one client creates 100 000 objects (the per-connection cap) and disconnects
  after    idle, every connection gone
Usage: bench/automation/flood_memory.py BUILD_DIR [SECONDS] [CLIENTS]
"""
import json, os, socket, subprocess, sys, tempfile, threading, time

build = sys.argv[1]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5
clients = int(sys.argv[3]) if len(sys.argv) > 3 else 8
folder = tempfile.mkdtemp(prefix="korvex-flood-")
os.chmod(folder, 0o700)
path = os.path.join(folder, "k.sock")
server = subprocess.Popen([os.path.join(build, "bin", "korvex"), "serve", "--socket", path],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def rss_mib():
    with open(f"/proc/{server.pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def connect():
    s = socket.socket(socket.AF_UNIX)
    s.connect(path)
    return s


for _ in range(100):
    if os.path.exists(path):
        break
    time.sleep(0.05)
print(f"start   rss {rss_mib():7.1f} MiB")

stop = threading.Event()
sent = [0] * clients
line = (json.dumps({"jsonrpc": "2.0", "method": "Korvex.Nothing", "params": {"pad": "x" * 64}}) + "\n").encode()
batch = line * 1000


def flood(i):
    s = connect()
    s.settimeout(0.2)
    while not stop.is_set():
        try:
            sent[i] += s.send(batch)
        except (socket.timeout, BlockingIOError):
            pass
        except OSError:
            break
    s.close()


threads = [threading.Thread(target=flood, args=(i,)) for i in range(clients)]
for t in threads:
    t.start()
peak = 0.0
end = time.time() + seconds
while time.time() < end:
    peak = max(peak, rss_mib())
    time.sleep(0.25)
stop.set()
for t in threads:
    t.join()
print(f"flood   rss peak {peak:7.1f} MiB   {clients} clients sent {sum(sent) / 2**20:.0f} MiB of notifications in {seconds:g} s")

time.sleep(1.0)
print(f"        rss {rss_mib():7.1f} MiB one second after the flood's disconnects")
s = connect()
f = s.makefile("rwb")
create = (json.dumps({"jsonrpc": "2.0", "id": 1, "method": "Korvex.Create", "params": {"class": "Korvex.CadPoint"}}) + "\n").encode()
made = 0
for _ in range(100):
    f.write(create * 1000)
    f.flush()
    for _ in range(1000):
        if "result" in json.loads(f.readline()):
            made += 1
held = rss_mib()
f.close()
s.close()
time.sleep(1.0)
print(f"objects rss {held:7.1f} MiB holding {made} objects; {rss_mib():7.1f} MiB one second after the disconnect")
time.sleep(1.0)
print(f"after   rss {rss_mib():7.1f} MiB")
server.terminate()
server.wait()
