#!/usr/bin/python3
"""A cold tab of camera-size photographs filled in a real browser (Debian's Chromium, headless,
1280 x 900): the time from the click on the tab until every thumbnail of its first screen is
shown, and until every thumbnail of the tab has been shown, a screen at a time (the page moved
on by one screen as soon as the one shown is full). Cold: a new server with an empty thumbnail
cache, and a new browser; the photographs themselves are in the system's page cache after the
first run. The server's busy cores are its processor time over the wall time of the fill.
Beside it, the ceiling: a cold server asked for the whole tab at once without a browser (five
requests of 200 pictures at the same time), the most its workers make on this machine now,
while a caption is changed every 20 ms and each change's answer timed (SERVE_FILL_CEILING=0
leaves it out).

    serve-fill.py ALBUM_PROGRAM PHOTO_FOLDER [RUNS [COUNT]]   -> JSON on standard output

PHOTO_FOLDER holds the photographs (tools/make-photos.sh makes them); the first COUNT of them
by name (all by default) are linked into a folder "Photos" and imported as one tab.
"""
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import headless_chromium

# Fills the tab a screen at a time; answers [first screen ms, whole tab ms, pictures, screens].
FILL = """
const done = arguments[arguments.length - 1];
const grid = document.getElementById('grid');
const tab = [...document.querySelectorAll('#tabs .tab')].find(t => t.querySelector('.name').textContent === 'Photos');
const start = performance.now();
let first = -1, screens = 0, seen = new Set();
const shown = (c) => { const i = c.querySelector('img'); return c.querySelector('.badge') || (i && i.complete && i.naturalWidth > 0); };
tab.click();
// Every picture of the rows the screen shows now, when each is shown; else null.
const screenFull = () => {
  const count = Number((document.getElementById('tab-count').textContent.match(/[0-9,]+/) || ['0'])[0].replace(/,/g, ''));
  const cols = Number(grid.getAttribute('aria-colcount')), row = grid.querySelector('.row');
  if (!count || !cols || !row) return null;
  const rowH = parseFloat(row.style.height);
  const firstRow = Math.floor(grid.scrollTop / rowH);
  const lastRow = Math.min(Math.ceil(count / cols) - 1, Math.floor((grid.scrollTop + grid.clientHeight - 1) / rowH));
  const got = [];
  for (let r = firstRow; r <= lastRow; r++) for (let i = r * cols; i < Math.min(count, (r + 1) * cols); i++) {
    const cell = document.getElementById('cell-' + i);
    if (!cell || !shown(cell)) return null;
    got.push(i);
  }
  return {got, count};
};
const look = () => {
  const now = performance.now();
  if (now - start > 600000) return done([first, -1, seen.size, screens]);
  const full = screenFull();
  if (!full) return requestAnimationFrame(look);
  for (const i of full.got) seen.add(i);
  screens++;
  if (first < 0) first = now - start;
  if (seen.size >= full.count || grid.scrollTop + grid.clientHeight >= grid.scrollHeight - 1) return done([first, now - start, seen.size, screens]);
  grid.scrollTop = grid.scrollTop + grid.clientHeight;
  requestAnimationFrame(look);
};
look();
"""


def browser():
    return headless_chromium.browser(1280, 900, 660)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def once(program, album, cache):
    server = subprocess.Popen([program, "serve", album], stdout=subprocess.PIPE, text=True,
                              env=dict(os.environ, XDG_CACHE_HOME=cache))
    try:
        url = re.search(r"http://\S+", server.stdout.readline()).group(0)
        d = browser()
        try:
            d.get(url)
            for _ in range(500):
                if d.execute_script("return document.querySelectorAll('#tabs .tab').length > 1"):
                    break
                time.sleep(0.02)
            cpu, wall = cpu_seconds(server.pid), time.monotonic()
            first, whole, pictures, screens = d.execute_async_script(FILL)
            busy = (cpu_seconds(server.pid) - cpu) / (time.monotonic() - wall)
            return {"first_ms": round(first), "all_ms": round(whole), "pictures": pictures,
                    "screens": screens, "busy_cores": round(busy, 1)}
        finally:
            d.quit()
    finally:
        server.send_signal(signal.SIGINT)
        server.wait(timeout=60)


def ceiling(program, album, cache):
    server = subprocess.Popen([program, "serve", album], stdout=subprocess.PIPE, text=True,
                              env=dict(os.environ, XDG_CACHE_HOME=cache))
    try:
        url = re.search(r"http://\S+", server.stdout.readline()).group(0)
        base, token = url.split("/?token=")
        def call(path, body=None):
            headers = {"X-Album-Token": token, "Origin": base, "Content-Type": "application/json"}
            data = None if body is None else json.dumps(body).encode()
            with urllib.request.urlopen(urllib.request.Request(base + path, data, headers), timeout=600) as r:
                return r.read()
        state = json.loads(call("/api/state"))
        tab = next(t for t in state["tabs"] if t["name"] == "Photos")
        pictures = []
        for start in range(0, tab["count"], 500):
            pictures += json.loads(call(f"/api/tab?tab={tab['id']}&from={start}&count=500"))["pictures"]
        asks = [{"pic": p["i"], "key": p["key"], "prio": p["i"] % 200} for p in pictures]
        sizes = []
        def batch(part):
            sizes.append(len(call("/api/pictures", {"tab": tab["id"], "pictures": part})))
        # A caption edit every 20 ms meanwhile (each saves the album), timed to its answer.
        edits, making = [], threading.Event()
        def edit():
            n = 0
            while making.is_set():
                n += 1
                start = time.monotonic()
                call("/api/caption", {"tab": tab["id"], "pic": 0, "key": pictures[0]["key"], "text": f"edit {n}"})
                edits.append((time.monotonic() - start) * 1000)
                time.sleep(0.02)
        cpu, wall = cpu_seconds(server.pid), time.monotonic()
        making.set()
        editor = threading.Thread(target=edit)
        editor.start()
        threads = [threading.Thread(target=batch, args=(asks[i:i + 200],)) for i in range(0, len(asks), 200)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        seconds = time.monotonic() - wall
        making.clear()
        editor.join()
        edits.sort()
        return {"all_ms": round(seconds * 1000), "pictures": len(asks),
                "busy_cores": round((cpu_seconds(server.pid) - cpu) / seconds, 1),
                "edits": len(edits), "edit_median_ms": round(statistics.median(edits), 1),
                "edit_p99_ms": round(edits[min(len(edits) - 1, int(len(edits) * 0.99))], 1),
                "edit_worst_ms": round(edits[-1], 1)}
    finally:
        server.send_signal(signal.SIGINT)
        server.wait(timeout=60)


def main():
    program, photos = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    count = int(sys.argv[4]) if len(sys.argv) > 4 else None
    folder = tempfile.mkdtemp(prefix="albfill")
    try:
        tab = os.path.join(folder, "pictures", "Photos")
        os.makedirs(tab)
        for name in sorted(os.listdir(photos))[:count]:
            os.link(os.path.join(photos, name), os.path.join(tab, name))
        album = os.path.join(folder, "fill.alb")
        subprocess.run([program, "new", album], check=True, capture_output=True)
        subprocess.run([program, "import", album, os.path.join(folder, "pictures")], check=True, capture_output=True)
        results, ceilings = [], []
        for run in range(runs):
            results.append(once(program, album, os.path.join(folder, f"cache{run}")))
            if os.environ.get("SERVE_FILL_CEILING", "1") != "0":
                ceilings.append(ceiling(program, album, os.path.join(folder, f"ceiling{run}")))
        med = lambda rows, k: statistics.median(r[k] for r in rows) if rows else None
        print(json.dumps({"pictures": results[0]["pictures"], "cores": os.cpu_count(),
                          "first_ms_median": med(results, "first_ms"), "all_ms_median": med(results, "all_ms"),
                          "busy_cores_median": med(results, "busy_cores"),
                          "ceiling_all_ms_median": med(ceilings, "all_ms"),
                          "ceiling_busy_cores_median": med(ceilings, "busy_cores"),
                          "edit_p99_ms_median": med(ceilings, "edit_p99_ms"),
                          "runs": results, "ceilings": ceilings}))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
