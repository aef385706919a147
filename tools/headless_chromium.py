"""Debian's Chromium, headless, driven by selenium: the one way the benchmarks open a page."""

import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def browser(width, height, script_timeout):
    """A fresh browser (a profile folder of its own) with a window of width x height."""
    o = webdriver.ChromeOptions()
    for a in ["--headless=new", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
              "--disable-sync", "--no-first-run", "--disable-dev-shm-usage", f"--window-size={width},{height}",
              f"--user-data-dir={tempfile.mkdtemp(prefix='chrome-')}"] + (["--no-sandbox"] if os.geteuid() == 0 else []):
        o.add_argument(a)
    o.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    d = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"), options=o)
    d.set_script_timeout(script_timeout)
    return d
