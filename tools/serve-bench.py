#!/usr/bin/python3
"""Time until the first screen's thumbnails are shown in a real browser (Debian's Chromium,
headless), on an album of the sample pictures in one tab: from the click on the tab to the
moment every thumbnail on screen is decoded. Cold: a new server (its thumbnail cache empty)
and a new browser. Warm: the same server again (its cache filled), with a new browser.

    serve-bench.py ALBUM_PROGRAM SAMPLES_DIR [RUNS]   -> JSON on standard output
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

import headless_chromium

MEASURE = """
const done = arguments[arguments.length - 1];
const tab = [...document.querySelectorAll('#tabs .tab')].find(t => t.querySelector('.name').textContent === 'All');
const start = performance.now();
tab.click();
const look = () => {
  const cells = [...document.querySelectorAll('#grid .cell')];
  const imgs = cells.map(c => c.querySelector('img'));
  if (cells.length && imgs.every(i => i && i.complete && i.naturalWidth > 0)) done([performance.now() - start, cells.length]);
  else if (performance.now() - start > 60000) done([-1, cells.length]);
  else requestAnimationFrame(look);
};
look();
"""


def browser():
    return headless_chromium.browser(1280, 860, 90)


def serve(program, album, cache):
    # A new thumbnail cache for each server: its first page is made from the picture files.
    p = subprocess.Popen([program, "serve", album], stdout=subprocess.PIPE, text=True,
                         env=dict(os.environ, XDG_CACHE_HOME=cache))
    url = re.search(r"http://\S+", p.stdout.readline()).group(0)
    return p, url


def once(url):
    d = browser()
    try:
        d.get(url)
        d.execute_script("return 1")
        import time
        for _ in range(300):
            if d.execute_script("return document.querySelectorAll('#tabs .tab').length > 1"):
                break
            time.sleep(0.02)
        ms, n = d.execute_async_script(MEASURE)
        # Back to the contents, so that the next browser starts where this one did.
        d.execute_script("document.querySelector('#tabs .tab').click()")
        time.sleep(0.3)
        return ms, n
    finally:
        d.quit()


def main():
    program, samples = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    folder = tempfile.mkdtemp(prefix="albb")
    try:
        shutil.copytree(samples, os.path.join(folder, "pictures"))
        album = os.path.join(folder, "all.alb")
        subprocess.run([program, "new", album], check=True, capture_output=True)
        pictures = sorted(os.path.join(r, f) for r, _, fs in os.walk(os.path.join(folder, "pictures")) for f in fs)
        subprocess.run([program, "add", album, "All", *pictures], check=True, capture_output=True)
        cold, warm = [], []
        for run in range(runs):
            server, url = serve(program, album, os.path.join(folder, f"cache{run}"))
            try:
                cold.append(once(url))
                warm.append(once(url))
            finally:
                server.send_signal(signal.SIGINT)
                server.wait(timeout=30)
        result = {
            "pictures": cold[0][1],
            "cold_ms_median": round(statistics.median(m for m, _ in cold), 1),
            "warm_ms_median": round(statistics.median(m for m, _ in warm), 1),
            "cold_ms": [round(m, 1) for m, _ in cold],
            "warm_ms": [round(m, 1) for m, _ in warm],
        }
        print(json.dumps(result))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
