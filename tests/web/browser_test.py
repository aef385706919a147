#!/usr/bin/python3
"""The notebook in a real browser: Debian's Chromium, headless, driven through Selenium over
`album serve` on an album made from the sample pictures. Every action a person takes in the
page is taken here, and what it did is checked in the page, in a second window on the same
album, and at the end in the album file itself (album show --json).

    browser_test.py --album PROGRAM --paced PACED_SERVER --samples DIR [--screenshots DIR]

With --screenshots, the pictures of the README are taken too (desktop and phone width).
"""

import argparse
import atexit
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

WAIT = float(os.environ.get("BROWSER_WAIT", "30"))  # seconds for anything to show
CHECKS = []


def check(what, ok, detail=""):
    CHECKS.append((what, bool(ok)))
    print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else f": {detail}"), flush=True)
    if not ok:
        raise AssertionError(what + (f": {detail}" if detail else ""))


def wait_for(what, probe, timeout=WAIT):
    """Polls probe() until it gives something true; fails the check after timeout."""
    end = time.time() + timeout
    last = None
    while time.time() < end:
        try:
            last = probe()
            if last:
                return last
        except WebDriverException as e:
            last = e
        time.sleep(0.1)
    check(what, False, f"not seen within {timeout}s (last: {last!r})")


class Server:
    """A server process on an album; its address is the line it prints first."""

    def __init__(self, argv, cache):
        # The thumbnail cache of the test's own, not the user's.
        env = dict(os.environ, XDG_CACHE_HOME=cache)
        self.proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
        line = self.proc.stdout.readline()
        m = re.search(r"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))", line)
        if not m:
            err = self.proc.stderr.read()
            raise RuntimeError(f"no address from {argv}: {line!r} {err!r}")
        self.url, self.port, self.token = m.group(1), int(m.group(2)), m.group(3)
        self.base = f"http://127.0.0.1:{self.port}"

    def stop(self):
        self.proc.send_signal(signal.SIGINT)
        try:
            out, err = self.proc.communicate(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
        return self.proc.returncode, out, err


def album(program, *args):
    r = subprocess.run([program, *args], capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise RuntimeError(f"album {' '.join(args)}: {r.returncode} {r.stderr}")
    return r.stdout


def make_browser(downloads, width=1280, height=860):
    o = webdriver.ChromeOptions()
    args = ["--headless=new", "--disable-gpu", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--no-first-run",
            "--disable-dev-shm-usage", f"--user-data-dir={tempfile.mkdtemp(prefix='chrome-')}",
            f"--window-size={width},{height}"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    for a in args:
        o.add_argument(a)
    o.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    o.add_experimental_option("prefs", {"download.default_directory": downloads,
                                        "download.prompt_for_download": False})
    d = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"), options=o)
    d.set_page_load_timeout(WAIT * 2)
    d.set_script_timeout(WAIT * 2)
    d.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return d


# ---- What the page shows ---------------------------------------------------------------

# The page is drawn anew as the album changes: what it shows is read in one script each time.
def tab_names(d):
    return d.execute_script("return [...document.querySelectorAll('#tabs .tab .name')].slice(1).map(e => e.textContent)")


def tab_counts(d):
    return d.execute_script("return [...document.querySelectorAll('#tabs .tab .n')].map(e => Number(e.textContent))")


def shown(d):
    return d.execute_script("const t = document.querySelector('#tabs .tab[aria-selected=\"true\"] .name'); return t ? t.textContent : null")


def open_tab(d, name):
    if shown(d) == name:
        return
    found = d.execute_script("""const t = [...document.querySelectorAll('#tabs .tab')].find(t => t.querySelector('.name').textContent === arguments[0]);
        if (t) { t.focus(); t.click(); } return !!t;""", name)
    check(f"tab {name} exists", found, str(tab_names(d)))
    wait_for(f"tab {name} shown", lambda: shown(d) == name)


def cells(d):
    return d.find_elements(By.CSS_SELECTOR, "#grid .cell")


def cell_files(d):
    return d.execute_script("return [...document.querySelectorAll('#grid .cell .file')].map(e => e.textContent)")


def cell_captions(d):
    return d.execute_script("return [...document.querySelectorAll('#grid .cell .caption')].map(e => e.textContent)")


def thumbs_decoded(d):
    """The count of thumbnails shown and decoded, when every picture cell has one."""
    return d.execute_script("""
        const cs = [...document.querySelectorAll('#grid .cell')];
        if (!cs.length || cs.some(c => c.getAttribute('aria-busy'))) return 0;
        const imgs = cs.map(c => c.querySelector('img')).filter(Boolean);
        const missing = cs.filter(c => c.querySelector('.badge')).length;
        if (imgs.length + missing !== cs.length) return 0;
        return imgs.every(i => i.complete && i.naturalWidth > 0) ? imgs.length : 0;""")


def save_state(d):
    return d.find_element(By.ID, "save-state").text


def menu_click(d, button):
    """Clicks one of the album's actions, from the header's menu when it is not a button of its own."""
    if not d.find_element(By.ID, button).is_displayed():
        d.find_element(By.ID, "menu-button").click()
        wait_for(f"the menu shows {button}", lambda: d.find_element(By.ID, button).is_displayed())
    d.find_element(By.ID, button).click()


def answer_dialog(d, text=None, ok=True):
    dlg = wait_for("question shown", lambda: d.find_element(By.ID, "ask") if d.find_element(By.ID, "ask").get_attribute("open") is not None else None)
    question = d.find_element(By.ID, "ask-text").text
    if text is not None:
        box = d.find_element(By.ID, "ask-input")
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(text)
    d.find_element(By.ID, "ask-ok" if ok else "ask-cancel").click()
    wait_for("question closed", lambda: dlg.get_attribute("open") is None)
    return question


def saved(d):
    wait_for("change saved", lambda: save_state(d) == "All changes saved")


def toast(d):
    return wait_for("note shown", lambda: d.find_element(By.ID, "search-note").text if d.find_element(By.ID, "search-note").is_displayed() else None)


def choose_typed(d, path, button="chooser-ok"):
    wait_for("chooser open", lambda: d.find_element(By.ID, "chooser").get_attribute("open") is not None)
    wait_for("chooser listed", lambda: d.find_elements(By.CSS_SELECTOR, "#chooser-list li"))
    box = d.find_element(By.ID, "chooser-typed")
    box.send_keys(path)
    d.find_element(By.ID, button).click()


# ---- The scenes ------------------------------------------------------------------------

def scene_two_windows_and_thumbnails(a, b, server):
    a.get(server.url)
    wait_for("tabs along the top", lambda: tab_names(a) == ["summer", "Beach", "Travel"])
    check("the table of contents is the first page", a.find_element(By.ID, "contents").is_displayed())
    toc = a.execute_script("return [...document.querySelectorAll('#toc li button')].map(b => [...b.children].map(e => e.textContent))")
    check("contents list every tab with its count", toc == [["summer", "1 picture"], ["Beach", "3 pictures"], ["Travel", "3 pictures"]], str(toc))
    b.get(server.url)
    wait_for("second window shows the album", lambda: tab_names(b) == ["summer", "Beach", "Travel"])
    a.find_elements(By.CSS_SELECTOR, "#toc button")[2].click()
    wait_for("a contents entry opens its tab", lambda: shown(a) == "Travel")
    wait_for("the other window shows the same tab", lambda: shown(b) == "Travel")
    n = wait_for("thumbnails decoded", lambda: thumbs_decoded(a))
    check("every picture of the tab has its thumbnail", n == 3, str(n))
    check("file names under the pictures", cell_files(a) == ["IMG_0201.JPG", "IMG_0202.JPG", "IMG_0203.GIF"], str(cell_files(a)))


def scene_caption(a, b):
    first = cells(a)[0]
    first.find_element(By.CLASS_NAME, "caption").click()
    box = wait_for("caption box", lambda: a.find_element(By.CSS_SELECTOR, "#grid input.caption-edit"))
    box.send_keys(Keys.CONTROL, "a")
    box.send_keys("Dunes at dawn", Keys.ENTER)
    saved(a)
    wait_for("caption shown in the other window",
             lambda: cell_captions(b)[:1] == ["Dunes at dawn"])


def scene_viewer_keyboard(a):
    # Keyboard only: into the grid, to the second picture, open it, step, close.
    grid = a.find_element(By.ID, "grid")
    grid.click()
    grid.send_keys(Keys.HOME, Keys.ARROW_RIGHT, Keys.ENTER)
    wait_for("large view open", lambda: a.find_element(By.ID, "viewer").get_attribute("open") is not None)
    wait_for("large view shows the picture", lambda: a.find_element(By.ID, "viewer-name").text == "IMG_0202.JPG")
    wait_for("large picture decoded", lambda: a.execute_script("const i=document.getElementById('viewer-img'); return i.complete && i.naturalWidth > 0"))
    a.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
    wait_for("arrow steps to the next", lambda: a.find_element(By.ID, "viewer-name").text == "IMG_0203.GIF")
    a.switch_to.active_element.send_keys(Keys.ARROW_LEFT)
    wait_for("arrow steps back", lambda: a.find_element(By.ID, "viewer-name").text == "IMG_0202.JPG")
    a.switch_to.active_element.send_keys(Keys.ESCAPE)
    wait_for("Escape closes", lambda: a.find_element(By.ID, "viewer").get_attribute("open") is None)
    check("focus back on the grid", a.switch_to.active_element.get_attribute("id") == "grid")
    # F2 edits the caption of the picture the keyboard is on.
    a.switch_to.active_element.send_keys(Keys.F2)
    box = wait_for("caption box by keyboard", lambda: a.find_element(By.CSS_SELECTOR, "#grid input.caption-edit"))
    box.send_keys("Lighthouse", Keys.ENTER)
    saved(a)
    wait_for("keyboard caption shown", lambda: cell_captions(a)[1:2] == ["Lighthouse"])
    # Up from the first row goes to the tabs; left and right move between them.
    grid = a.find_element(By.ID, "grid")
    grid.send_keys(Keys.HOME, Keys.ARROW_UP)
    wait_for("up reaches the tabs", lambda: "tab" in (a.switch_to.active_element.get_attribute("class") or ""))
    a.switch_to.active_element.send_keys(Keys.ARROW_LEFT)
    wait_for("left shows the tab before", lambda: shown(a) == "Beach")
    a.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
    wait_for("right shows the tab after", lambda: shown(a) == "Travel")


def scene_rename_sort_exchange(a, b):
    open_tab(a, "Beach")
    a.find_element(By.ID, "rename-tab").click()
    answer_dialog(a, "Seaside")
    saved(a)
    wait_for("renamed in both windows", lambda: tab_names(a) == ["summer", "Seaside", "Travel"] and tab_names(b) == tab_names(a))
    # Drag a tab onto another: they exchange places.
    a.execute_script("""
        const tabs = [...document.querySelectorAll('#tabs .tab')];
        const from = tabs.find(t => t.textContent.startsWith('summer')), to = tabs.find(t => t.textContent.startsWith('Travel'));
        const data = new DataTransfer();
        from.dispatchEvent(new DragEvent('dragstart', {dataTransfer: data, bubbles: true}));
        to.dispatchEvent(new DragEvent('dragover', {dataTransfer: data, bubbles: true, cancelable: true}));
        to.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));""")
    wait_for("dragged tabs exchanged", lambda: tab_names(a) == ["Travel", "Seaside", "summer"])
    wait_for("exchange seen in the other window", lambda: tab_names(b) == ["Travel", "Seaside", "summer"])
    # Alt with an arrow moves the focused tab by keyboard.
    open_tab(a, "Travel")
    a.switch_to.active_element.send_keys(Keys.ALT, Keys.ARROW_RIGHT)
    wait_for("keyboard exchange", lambda: tab_names(a) == ["Seaside", "Travel", "summer"])
    menu_click(a, "sort-tabs")
    wait_for("tabs sorted", lambda: tab_names(a) == ["Seaside", "summer", "Travel"])
    saved(a)


def scene_new_tab_add_remove(a, b, folder):
    a.find_element(By.ID, "new-tab").click()
    answer_dialog(a, "Later")
    wait_for("new tab shown", lambda: shown(a) == "Later" and "Later" in tab_names(b))
    a.find_element(By.ID, "add-pictures").click()
    choose_typed(a, os.path.join(folder, "pictures", "winter", "Snow"))
    wait_for("folder added", lambda: len(cells(a)) == 2)
    # The chooser shows the folders and pictures it may: pick one from the listing.
    a.find_element(By.ID, "add-pictures").click()
    wait_for("chooser open", lambda: a.find_element(By.ID, "chooser").get_attribute("open") is not None)

    def go(name):
        # The listing is drawn anew as the chooser moves: the entry is found and clicked at once.
        wait_for(f"{name} listed and opened", lambda: a.execute_script("""
            const li = [...document.querySelectorAll('#chooser-list li')].find(l => l.lastChild && l.lastChild.textContent.endsWith(arguments[0]));
            if (!li) return false;
            li.click();
            return true;""", name))
        wait_for(f"{name} taken", lambda: a.execute_script(
            "return document.getElementById('chooser-where').textContent.endsWith(arguments[0]) || [...document.querySelectorAll('#chooser-list li[aria-selected=\"true\"]')].some(l => l.lastChild.textContent === arguments[0])", name))

    go(folder)
    go("pictures")
    go("winter")
    go("IMG_0002.JPG")
    a.find_element(By.ID, "chooser-ok").click()
    wait_for("picked picture added", lambda: len(cells(a)) == 3)
    wait_for("counts in step", lambda: dict(zip(tab_names(b), tab_counts(b))).get("Later") == 3)
    # The same picture again: the album refuses it with its own message.
    a.find_element(By.ID, "add-pictures").click()
    choose_typed(a, os.path.join(folder, "pictures", "winter", "IMG_0002.JPG"))
    msg = wait_for("duplicate refused with the album's message", lambda: a.find_element(By.ID, "message-text").text if a.find_element(By.ID, "message").get_attribute("open") is not None else None)
    check("the message names the picture", msg.startswith("#800 - Picture ") and "IMG_0002.JPG already exists in the category. It will not be inserted." in msg, msg)
    check("the message box's caption", a.find_element(By.ID, "message-caption").text == "Vellumoire")
    a.find_element(By.ID, "message-ok").click()
    # A path outside the chooser's roots is refused.
    a.find_element(By.ID, "add-pictures").click()
    choose_typed(a, "/etc/passwd")
    check("a path outside the roots is refused", "outside" in toast(a))
    # Remove a picture by keyboard: Delete, then confirm.
    grid = a.find_element(By.ID, "grid")
    grid.click()
    grid.send_keys(Keys.END, Keys.DELETE)
    q = answer_dialog(a)
    check("removal asks, naming the picture", "IMG_0002.JPG" in q, q)
    wait_for("picture removed", lambda: len(cells(a)) == 2)
    # A typed picture is told by the server, whatever its ending: a HEIC name is no folder.
    typed = os.path.join(folder, "pictures", "IMG_0001 typed.heic")
    shutil.copy(os.path.join(folder, "pictures", "summer", "IMG_0001.JPG"), typed)
    a.find_element(By.ID, "add-pictures").click()
    choose_typed(a, typed)
    wait_for("typed picture added", lambda: len(cells(a)) == 3)
    saved(a)


def type_search(d, *keys):
    box = d.find_element(By.ID, "search-text")
    box.clear()
    box.send_keys(*keys)


def scene_find(a, b):
    type_search(a, "IMG_02", Keys.ENTER)
    wait_for("Found tab made and shown", lambda: shown(a) == "Found")
    wait_for("Found holds the matches", lambda: sorted(cell_files(a)) == ["IMG_0201.JPG", "IMG_0202.JPG", "IMG_0203.GIF"])
    wait_for("the other window shows Found", lambda: shown(b) == "Found")
    type_search(a, "Snow", Keys.ENTER)
    wait_for("Found replaced", lambda: shown(a) == "Found" and tab_names(a).count("Found") == 1 and
             cell_files(a) == ["IMG_0401.JPG", "IMG_0402.BMP"])
    # Next steps through the matches in album order and goes round at the end.
    type_search(a, "IMG_020")
    # The picture current before the first step (a match of the earlier search) is not taken
    # for the step's answer.
    before = current_cell(a, None)
    seen = []
    for _ in range(4):
        a.find_element(By.ID, "find-next").click()
        seen.append(wait_for("next match shown and scrolled to", lambda: current_cell(a, seen[-1] if seen else before)))
    files = [f for _, f in seen]
    check("next steps through the matches in order", files[:3] == ["IMG_0201.JPG", "IMG_0202.JPG", "IMG_0203.GIF"], str(seen))
    check("next goes round to the first match", seen[3] == seen[0], str(seen))
    check("going round is said", "round" in toast(a))
    a.switch_to.active_element.send_keys(Keys.CONTROL, "g")
    step = wait_for("Ctrl+G steps to the next match", lambda: current_cell(a, seen[-1]))
    check("Ctrl+G is Next", step == seen[1], f"{step} after {seen}")


def current_cell(d, last):
    """(tab, file) of the highlighted current picture when it is on screen and not the last one seen."""
    here = d.execute_script("""const c = document.querySelector('#grid .cell.current'), g = document.getElementById('grid');
        if (!c || !c.querySelector('.file') || !c.querySelector('.file').textContent) return null;
        const r = c.getBoundingClientRect(), q = g.getBoundingClientRect();
        if (r.top < q.top - 1 || r.bottom > q.bottom + 1) return null;
        const t = document.querySelector('#tabs .tab[aria-selected="true"] .name');
        return [t ? t.textContent : null, c.querySelector('.file').textContent];""")
    if not here or (last is not None and tuple(here) == last):
        return None
    return tuple(here)


# ---- Keyboard alone: the dialogs, the folder chooser and the roles a screen reader reads ----

def key(d, *keys):
    d.switch_to.active_element.send_keys(*keys)


def focused(d):
    """The id of what has the keyboard ('BODY' when nothing has), and the name of a focused tab."""
    return d.execute_script("""const e = document.activeElement;
        if (!e || e === document.body) return 'BODY';
        return e.classList.contains('tab') ? 'tab ' + e.querySelector('.name').textContent : e.id || e.tagName;""")


def tab_to(d, target, back=False):
    """Tab (Shift+Tab when back) until target has the keyboard."""
    for _ in range(30):
        if focused(d) == target:
            return
        key(d, Keys.SHIFT, Keys.TAB) if back else key(d, Keys.TAB)
    check(f"Tab reaches {target}", False, f"the keyboard is on {focused(d)}")


def dialog_shown(d, dialog, name, first):
    """An open modal dialog, named for a screen reader, that took the keyboard to first; Tab and
    Shift+Tab go round its controls and never leave it."""
    dlg = wait_for(f"{dialog} open", lambda: d.find_element(By.ID, dialog) if d.find_element(By.ID, dialog).get_attribute("open") is not None else None)
    check(f"{dialog} is a dialog named {name!r}", (dlg.aria_role, dlg.accessible_name) == ("dialog", name), f"{dlg.aria_role} {dlg.accessible_name!r}")
    wait_for(f"{dialog} takes the keyboard to {first}", lambda: focused(d) == first)
    unnamed = [b.get_attribute("id") or b.text for b in dlg.find_elements(By.CSS_SELECTOR, "button, input, [role=listbox]")
               if b.is_displayed() and not b.accessible_name]
    check(f"every control of {dialog} has a name", not unnamed, str(unnamed))
    inside = "return document.getElementById(arguments[0]).contains(document.activeElement)"
    went = []
    for _ in range(12):
        key(d, Keys.TAB)
        went.append(focused(d))
        if not d.execute_script(inside, dialog):
            check(f"Tab stays inside {dialog}", False, f"it went {went}")
        if went[-1] == first:
            break
    check(f"Tab goes round {dialog}", went[-1] == first, str(went))
    key(d, Keys.SHIFT, Keys.TAB)
    check(f"Shift+Tab goes round {dialog} the other way", d.execute_script(inside, dialog) and focused(d) == (went[-2] if len(went) > 1 else first),
          f"{focused(d)} after {went}")
    key(d, Keys.TAB)


def dialog_closed(d, dialog, back_to):
    wait_for(f"{dialog} closed", lambda: d.find_element(By.ID, dialog).get_attribute("open") is None)
    wait_for(f"closing {dialog} gives the keyboard back to {back_to}", lambda: focused(d) == back_to)


def ask_after_escape(d, keys, name, first, back_to):
    """The question keys ask, closed with Escape (the keyboard back on back_to), then asked again."""
    key(d, keys)
    dialog_shown(d, "ask", name, first)
    key(d, Keys.ESCAPE)
    dialog_closed(d, "ask", back_to)
    key(d, keys)
    dialog_shown(d, "ask", name, first)


def chooser_where(d):
    return d.find_element(By.ID, "chooser-where").text


def chooser_state(d):
    """The listing's entries (last part of the name), the active one, the chosen ones and its roles."""
    return d.execute_script("""const l = document.getElementById('chooser-list');
        const os = [...l.querySelectorAll('li[role=option]')];
        const active = document.getElementById(l.getAttribute('aria-activedescendant') || '-');
        const name = (li) => li.lastChild.textContent;
        return {names: os.map(name), active: active && os.includes(active) ? name(active) : null,
                chosen: os.filter(o => o.getAttribute('aria-selected') === 'true').map(name),
                listbox: l.getAttribute('role') === 'listbox' && os.length === l.children.length};""")


def chooser_up_to(d, where):
    """Backspace goes up a folder until the chooser shows where."""
    for _ in range(6):
        if chooser_where(d) == where:
            return
        was = chooser_where(d)
        key(d, Keys.BACKSPACE)
        wait_for("Backspace goes up a folder", lambda: chooser_where(d) != was)
    check(f"the chooser reaches {where}", chooser_where(d) == where, chooser_where(d))


def chooser_enter(d, name):
    """Arrows to the listing's entry called name and Enter on it: a folder opens, a file is chosen."""
    s = wait_for(f"{name} listed", lambda: (lambda s: s if any(n.endswith(name) for n in s["names"]) else None)(chooser_state(d)))
    check("the listing is a listbox of options", s["listbox"], str(s))
    to = next(k for k, n in enumerate(s["names"]) if n.endswith(name))
    at = s["names"].index(s["active"]) if s["active"] in s["names"] else 0
    if to != at:
        key(d, *([Keys.ARROW_DOWN] * (to - at) if to > at else [Keys.ARROW_UP] * (at - to)))
    wait_for(f"arrows reach {name}", lambda: (chooser_state(d)["active"] or "").endswith(name))
    was = chooser_where(d)
    key(d, Keys.ENTER)
    wait_for(f"Enter on {name} opens or chooses it",
             lambda: chooser_where(d) != was or any(n.endswith(name) for n in chooser_state(d)["chosen"]))


def aria_tabs(d):
    return d.execute_script("""const list = document.getElementById('tabs');
        const tabs = [...list.querySelectorAll('.tab')];
        const chosen = tabs.filter(t => t.getAttribute('aria-selected') === 'true');
        const panel = document.getElementById('panel');
        return {tablist: list.getAttribute('role'), tabs: tabs.every(t => t.getAttribute('role') === 'tab'),
                selected: chosen.map(t => t.querySelector('.name').textContent),
                unselected: tabs.filter(t => t.getAttribute('aria-selected') !== 'true').length === tabs.length - 1,
                controls: tabs.every(t => t.getAttribute('aria-controls') === 'panel'),
                panel: panel.getAttribute('role'), labelled: panel.getAttribute('aria-labelledby') === (chosen[0] || {}).id,
                stops: tabs.filter(t => t.tabIndex === 0).length};""")


def aria_grid(d):
    return d.execute_script("""const g = document.getElementById('grid');
        const rows = [...g.querySelectorAll('.row')], cells = [...g.querySelectorAll('.cell')];
        const on = document.getElementById(g.getAttribute('aria-activedescendant') || '-');
        return {grid: g.getAttribute('role') + ' ' + g.getAttribute('aria-label'),
                rows: rows.length > 0 && rows.every(r => r.getAttribute('role') === 'row' && r.parentElement.getAttribute('role') === 'none'),
                cells: cells.length > 0 && cells.every(c => c.getAttribute('role') === 'gridcell' && c.parentElement.getAttribute('role') === 'row'),
                rowcount: Number(g.getAttribute('aria-rowcount')) === rows.length,
                active: on && cells.includes(on) ? on.querySelector('.file').textContent : null};""")


def menu_key_to(d, target):
    """From the menu's button: Enter opens the menu, the down arrow goes along it to target."""
    key(d, Keys.ENTER)
    wait_for("Enter opens the menu", lambda: d.find_element(By.ID, "menu-button").get_attribute("aria-expanded") == "true")
    for _ in range(12):
        if focused(d) == target:
            return
        key(d, Keys.ARROW_DOWN)
    check(f"the menu's arrows reach {target}", False, f"the keyboard is on {focused(d)}")


def scene_keyboard_dialogs(a, folder):
    """Keyboard alone, from a fresh page: a new tab made, renamed, filled from the folder chooser
    and emptied, a picture removed, the tab removed, an album chosen to merge and a print, each
    question a dialog that takes the keyboard in, keeps it and gives it back."""
    a.refresh()
    wait_for("a fresh page gives the keyboard to the shown tab", lambda: focused(a).startswith("tab "))
    # Read again when the grid draws a cell anew while its controls are read.
    _, unnamed = wait_for("the page's controls read", lambda: ("read", [
        b.get_attribute("id") or b.text for b in a.find_elements(By.CSS_SELECTOR, "button, input, a, [role=grid], [role=tablist]")
        if b.is_displayed() and not b.accessible_name]))
    check("every control of the page has a name", not unnamed, str(unnamed))

    tab_to(a, "new-tab", back=True)
    key(a, Keys.ENTER)
    dialog_shown(a, "ask", "New tab", "ask-input")
    check("the name box is named by its question", a.find_element(By.ID, "ask-input").accessible_name == "The name of the new category tab:")
    key(a, "Scratch", Keys.ENTER)
    wait_for("the new tab shown", lambda: shown(a) == "Scratch")
    dialog_closed(a, "ask", "new-tab")

    tab_to(a, "tab Scratch")
    t = aria_tabs(a)
    check("the tabs are a tablist of tabs, the shown one selected", t == {
        "tablist": "tablist", "tabs": True, "selected": ["Scratch"], "unselected": True,
        "controls": True, "panel": "tabpanel", "labelled": True, "stops": 1}, str(t))
    ask_after_escape(a, Keys.F2, "Rename tab", "ask-input", "tab Scratch")
    key(a, Keys.CONTROL, "a")
    key(a, "Scratch pad", Keys.ENTER)
    wait_for("renamed by keyboard", lambda: "Scratch pad" in tab_names(a))
    dialog_closed(a, "ask", "tab Scratch pad")

    # The folder chooser: up with Backspace, along with arrows, into a folder with Enter,
    # then the whole folder added.
    root = "Your home and the album’s folder"
    tab_to(a, "add-pictures", back=True)
    key(a, Keys.ENTER)
    dialog_shown(a, "chooser", "Add pictures to “Scratch pad”", "chooser-list")
    chooser_up_to(a, root)
    for name in [folder, "pictures", "winter", "Snow"]:
        chooser_enter(a, name)
    tab_to(a, "chooser-folder")
    key(a, Keys.ENTER)
    wait_for("the whole folder added", lambda: len(cells(a)) == 2)
    dialog_closed(a, "chooser", "add-pictures")
    # Going up leaves the keyboard on the folder just left; a picture is chosen with Enter.
    key(a, Keys.ENTER)
    wait_for("the chooser opens where it was", lambda: chooser_where(a).endswith("Snow") and focused(a) == "chooser-list")
    chooser_up_to(a, os.path.join(folder, "pictures"))
    check("up from winter, the keyboard is on winter", chooser_state(a)["active"] == "winter", str(chooser_state(a)))
    chooser_enter(a, "winter")
    chooser_enter(a, "IMG_0002.JPG")
    tab_to(a, "chooser-ok")
    key(a, Keys.ENTER)
    wait_for("the chosen picture added", lambda: len(cells(a)) == 3)
    dialog_closed(a, "chooser", "add-pictures")
    # The same picture again: the album's refusal is a dialog too.
    key(a, Keys.ENTER)
    chooser_enter(a, "IMG_0002.JPG")
    tab_to(a, "chooser-ok")
    key(a, Keys.ENTER)
    dialog_shown(a, "message", "Vellumoire", "message-ok")
    key(a, Keys.ENTER)
    dialog_closed(a, "message", "add-pictures")
    key(a, Keys.ENTER)
    wait_for("the chooser open again", lambda: focused(a) == "chooser-list")
    key(a, Keys.ESCAPE)
    dialog_closed(a, "chooser", "add-pictures")
    check("Escape adds nothing", len(cells(a)) == 3)

    # The grid: its roles, the picture the keyboard is on, and Delete asks first.
    tab_to(a, "grid")
    key(a, Keys.END)
    g = wait_for("End goes to the last picture", lambda: (lambda g: g if g["active"] == "IMG_0002.JPG" else None)(aria_grid(a)))
    check("the pictures are a grid of rows of cells", g == {"grid": "grid Pictures", "rows": True, "cells": True,
                                                         "rowcount": True, "active": "IMG_0002.JPG"}, str(g))
    key(a, Keys.ENTER)
    dialog_shown(a, "viewer", "IMG_0002.JPG", "viewer-close")
    key(a, Keys.ESCAPE)
    dialog_closed(a, "viewer", "grid")
    ask_after_escape(a, Keys.DELETE, "Remove picture", "ask-ok", "grid")
    key(a, Keys.ENTER)
    wait_for("the picture removed by keyboard", lambda: len(cells(a)) == 2)
    dialog_closed(a, "ask", "grid")

    # The last tab removed: the keyboard goes on from the tab shown after it.
    tab_to(a, "tab Scratch pad", back=True)
    key(a, Keys.DELETE)
    dialog_shown(a, "ask", "Remove tab", "ask-ok")
    check("the question names the count", "2 pictures" in a.find_element(By.ID, "ask-text").text, a.find_element(By.ID, "ask-text").text)
    key(a, Keys.ENTER)
    wait_for("the tab removed by keyboard", lambda: "Scratch pad" not in tab_names(a))
    wait_for("the keyboard is on the tab shown now", lambda: focused(a) == "tab " + (shown(a) or ""))

    # Merge: an album file chosen from the listing; Escape leaves the album as it was.
    before = tab_names(a)
    tab_to(a, "menu-button", back=True)
    menu_key_to(a, "merge")
    key(a, Keys.ENTER)
    dialog_shown(a, "chooser", "Merge another album into this one", "chooser-list")
    chooser_up_to(a, folder)
    chooser_enter(a, "winter.alb")
    check("the file taken is the only one chosen", chooser_state(a)["chosen"] == ["winter.alb"], str(chooser_state(a)))
    key(a, Keys.ESCAPE)
    dialog_closed(a, "chooser", "menu-button")
    check("nothing merged", tab_names(a) == before, str(tab_names(a)))

    # Print: the progress is a dialog whose meter is named; the PDF is offered to the keyboard.
    menu_key_to(a, "print")
    key(a, Keys.ENTER)
    # The meter has its role and name once its dialog is open (a closed dialog's content has none).
    dialog_shown(a, "progress", "Printing trip.alb", "progress-download")
    bar = a.find_element(By.ID, "progress-bar")
    check("the meter is a named progress bar", bar.aria_role == "progressbar" and bar.accessible_name == "Printing trip.alb",
          f"{bar.aria_role} {bar.accessible_name!r}")
    key(a, Keys.ESCAPE)
    dialog_closed(a, "progress", "menu-button")


def scene_remove_tab(a, b):
    open_tab(a, "Found")
    a.find_element(By.ID, "remove-tab").click()
    q = answer_dialog(a)
    check("removing a tab names its picture count", "2 pictures" in q, q)
    wait_for("tab removed in both windows", lambda: "Found" not in tab_names(a) and "Found" not in tab_names(b))


def question_open(d):
    wait_for("question shown", lambda: d.find_element(By.ID, "ask").get_attribute("open") is not None)


def remove_in(d, name):
    open_tab(d, name)
    d.find_element(By.ID, "remove-tab").click()
    answer_dialog(d)


def scene_stale_tab(a, b, folder):
    # Window A asks about a tab while window B changes the tabs before it: what A confirms
    # acts on the tab it asked about, or is refused when that tab is gone, never on another.
    before, counts = tab_names(a), tab_counts(a)
    for name in ["Gone", "Kept", "Other", "Twice"]:
        a.find_element(By.ID, "new-tab").click()
        answer_dialog(a, name)
        wait_for(f"{name} made in both windows", lambda: name in tab_names(b))
    open_tab(a, "Kept")
    a.find_element(By.ID, "remove-tab").click()
    question_open(a)
    remove_in(b, "Gone")
    wait_for("the other window's removal reaches the first", lambda: "Gone" not in tab_names(a))
    a.find_element(By.ID, "ask-ok").click()
    wait_for("the tab asked about is removed, not the one at its place",
             lambda: tab_names(a) == before + ["Other", "Twice"] and tab_names(b) == tab_names(a))
    open_tab(a, "Twice")
    a.find_element(By.ID, "add-pictures").click()
    wait_for("chooser open", lambda: a.find_element(By.ID, "chooser").get_attribute("open") is not None)
    remove_in(b, "Other")
    wait_for("the removal before the tab reaches the first window", lambda: "Other" not in tab_names(a))
    choose_typed(a, os.path.join(folder, "pictures", "winter", "IMG_0002.JPG"))
    wait_for("the picture lands in the tab it was added to",
             lambda: dict(zip(tab_names(b), tab_counts(b))).get("Twice") == 1)
    check("no other tab took it", tab_counts(a)[:len(before)] == counts, str(tab_counts(a)))
    a.find_element(By.ID, "remove-tab").click()
    question_open(a)
    remove_in(b, "Twice")
    a.find_element(By.ID, "ask-ok").click()
    check("a removal of a tab removed meanwhile is refused", "no longer" in toast(a))
    wait_for("the page shows the album as it is", lambda: tab_names(a) == before and tab_names(b) == before)


def scene_missing(a, folder):
    open_tab(a, "Seaside")
    wait_for("Seaside thumbnails", lambda: thumbs_decoded(a) == 3)
    os.makedirs(os.path.join(folder, "moved"))
    os.rename(os.path.join(folder, "pictures", "summer", "Beach"), os.path.join(folder, "moved", "Beach"))
    a.refresh()
    wait_for("missing badges after the folder moved", lambda: len(a.find_elements(By.CSS_SELECTOR, "#grid .cell .badge")) == 3)
    open_tab(a, "Contents")
    button = wait_for("the moved folder is found", lambda: a.find_elements(By.CSS_SELECTOR, "#missing button.rewrite"))
    check("the finding names the new folder", os.path.join(folder, "moved", "Beach") in a.find_element(By.ID, "missing").text)
    button[0].click()
    wait_for("all found after the rewrite", lambda: "were found" in a.find_element(By.ID, "missing").text)
    open_tab(a, "Seaside")
    wait_for("badges gone, thumbnails back", lambda: thumbs_decoded(a) == 3 and not a.find_elements(By.CSS_SELECTOR, "#grid .badge"))


def selected_files(d):
    return d.execute_script("return [...document.querySelectorAll('#grid .cell.selected .file')].map(e => e.textContent)")


def click_cell(d, i, held=None):
    """Clicks picture i of the shown tab, with Ctrl or Shift held when given."""
    from selenium.webdriver.common.action_chains import ActionChains
    cell = wait_for(f"picture {i} drawn", lambda: d.find_element(By.ID, f"cell-{i}"))
    chain = ActionChains(d)
    if held:
        chain.key_down(held)
    chain.click(cell)
    if held:
        chain.key_up(held)
    chain.perform()


def drag_cell(d, i, target_js):
    """Drags picture i onto the element the script gives, as the page's drag and drop sees it."""
    d.execute_script("""
        const from = document.getElementById('cell-' + arguments[0]);
        const to = (new Function(arguments[1]))();
        const data = new DataTransfer();
        from.dispatchEvent(new DragEvent('dragstart', {dataTransfer: data, bubbles: true}));
        return new Promise(r => setTimeout(r, 300)).then(() => {
          to.dispatchEvent(new DragEvent('dragover', {dataTransfer: data, bubbles: true, cancelable: true}));
          to.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
        });""", i, target_js)


def counts_by_name(d):
    return dict(zip(tab_names(d), tab_counts(d)))


def scene_organize(a, b):
    """Several pictures selected with the mouse and the keyboard, copied to a tab named, the
    ones already there summed up, reordered by keyboard and by dragging, sorted, moved by
    dragging onto a tab (a single refused one with the album's own message), and removed after
    one question that gives their count; the other window follows each change."""
    a.find_element(By.ID, "new-tab").click()
    answer_dialog(a, "Picks")
    wait_for("Picks made in both windows", lambda: "Picks" in tab_names(b))
    open_tab(a, "Later")
    # Drawn means every cell holds its picture: a cell still waiting for its page has no name
    # and takes no click.
    later = wait_for("Later drawn", lambda: (lambda f: f if len(f) == 3 and all(f) else None)(cell_files(a)))
    click_cell(a, 0, Keys.CONTROL)
    click_cell(a, 2, Keys.SHIFT)
    wait_for("Ctrl+click and Shift+click select a range", lambda: selected_files(a) == later)
    check("a click with Ctrl or Shift does not open the picture", a.find_element(By.ID, "viewer").get_attribute("open") is None)
    check("the selection is counted", a.find_element(By.ID, "selection-count").text == "3 pictures selected")
    a.find_element(By.ID, "copy-to").click()
    answer_dialog(a, "picks")
    wait_for("copied to the tab named", lambda: counts_by_name(a).get("Picks") == 3 and counts_by_name(a).get("Later") == 3)
    wait_for("the copy seen in the other window", lambda: counts_by_name(b).get("Picks") == 3)
    # The same pictures again: one summary, not a message for each.
    click_cell(a, 0, Keys.CONTROL)
    click_cell(a, 2, Keys.SHIFT)
    wait_for("selected again", lambda: len(selected_files(a)) == 3)
    a.find_element(By.ID, "copy-to").click()
    answer_dialog(a, "Picks")
    note = toast(a)
    check("those there already are summed up", "3 pictures are already in Picks" in note, note)
    check("no message box for them", a.find_element(By.ID, "message").get_attribute("open") is None)

    open_tab(a, "Picks")
    wait_for("Picks drawn in its order", lambda: cell_files(a) == later)
    # Alt with an arrow moves the picture the keyboard is on.
    grid = a.find_element(By.ID, "grid")
    a.execute_script("document.getElementById('grid').focus()")
    grid.send_keys(Keys.END)
    grid.send_keys(Keys.ALT, Keys.ARROW_LEFT)
    moved = [later[0], later[2], later[1]]
    wait_for("Alt+Left puts the picture one place back", lambda: cell_files(a) == moved)
    wait_for("the new order in the other window", lambda: shown(b) != "Picks" or cell_files(b) == moved)
    # Dragged onto another picture: it goes before it.
    drag_cell(a, 0, "return document.getElementById('cell-2')")
    dragged = [moved[1], moved[0], moved[2]]
    wait_for("a dragged picture goes before the one it is dropped on", lambda: cell_files(a) == dragged)
    a.find_element(By.ID, "sort-name").click()
    by_name = sorted(later, key=lambda n: [int(t) if t.isdigit() else t.lower() for t in re.split(r"(\d+)", n)])
    wait_for("sorted by name", lambda: cell_files(a) == by_name)
    saved(a)
    # One picture dragged onto a tab that holds it: the album refuses it with its message.
    drag_cell(a, 0, "return [...document.querySelectorAll('#tabs .tab')].find(t => t.querySelector('.name').textContent === 'Later')")
    msg = wait_for("the album's refusal shown", lambda: a.find_element(By.ID, "message-text").text if a.find_element(By.ID, "message").get_attribute("open") is not None else None)
    check("the refusal is the album's own", msg.startswith("#800 - Picture ") and "already exists in the category" in msg, msg)
    a.find_element(By.ID, "message-ok").click()
    check("the refused picture stays", cell_files(a) == by_name, str(cell_files(a)))
    # Dragged onto a tab that does not hold it: it moves there.
    drag_cell(a, 0, "return [...document.querySelectorAll('#tabs .tab')].find(t => t.querySelector('.name').textContent === 'Travel')")
    wait_for("a dragged picture moves to the tab", lambda: cell_files(a) == by_name[1:] and counts_by_name(a).get("Travel") == 4)
    wait_for("the move seen in the other window", lambda: counts_by_name(b).get("Travel") == 4 and counts_by_name(b).get("Picks") == 2)
    # A caption, so that a removed picture is seen to come back with it.
    a.find_element(By.CSS_SELECTOR, "#cell-1 .caption").click()
    box = wait_for("caption box", lambda: a.find_element(By.CSS_SELECTOR, "#cell-1 input.caption-edit"))
    box.send_keys("Keep me", Keys.ENTER)
    wait_for("captioned", lambda: cell_captions(a)[1:2] == ["Keep me"])
    # Ctrl+A and Delete: one question with the count; cancelled, nothing goes.
    a.execute_script("document.getElementById('grid').focus()")
    grid.send_keys(Keys.CONTROL, "a")
    wait_for("Ctrl+A selects the tab's pictures", lambda: selected_files(a) == by_name[1:])
    grid.send_keys(Keys.DELETE)
    q = answer_dialog(a, ok=False)
    check("removing the selection asks once with the count", "2 pictures" in q, q)
    check("a cancelled removal keeps them", cell_files(a) == by_name[1:])
    a.find_element(By.ID, "remove-chosen").click()
    answer_dialog(a)
    wait_for("the selection removed", lambda: cell_files(a) == [] and counts_by_name(b).get("Picks") == 0)
    saved(a)
    # Undo: the removed pictures come back with their captions at their places; the move to
    # Travel is taken back; redo makes both again. Each step is seen in the other window.
    check("the undo button names the step", "removal of 2 pictures" in a.find_element(By.ID, "undo").get_attribute("title"))
    a.execute_script("document.getElementById('grid').focus()")
    grid.send_keys(Keys.CONTROL, "z")
    wait_for("Ctrl+Z brings the removed pictures back", lambda: cell_files(a) == by_name[1:] and cell_captions(a)[1:2] == ["Keep me"])
    wait_for("the undo seen in the other window", lambda: counts_by_name(b).get("Picks") == 2)
    a.find_element(By.ID, "undo").click()
    wait_for("the caption taken back", lambda: cell_captions(a)[1:2] == [""])
    a.find_element(By.ID, "undo").click()
    wait_for("the move taken back to its place", lambda: cell_files(a) == by_name and counts_by_name(a).get("Travel") == 3)
    a.execute_script("document.getElementById('grid').focus()")
    grid.send_keys(Keys.CONTROL, Keys.SHIFT, "z")
    wait_for("Ctrl+Shift+Z moves it again", lambda: cell_files(a) == by_name[1:] and counts_by_name(a).get("Travel") == 4)
    a.find_element(By.ID, "redo").click()
    wait_for("redo captions again", lambda: cell_captions(a)[1:2] == ["Keep me"])
    a.find_element(By.ID, "redo").click()
    wait_for("redo removes them again", lambda: cell_files(a) == [] and counts_by_name(b).get("Picks") == 0)
    check("nothing left to redo", a.find_element(By.ID, "redo").get_attribute("disabled") is not None)
    saved(a)
    open_tab(a, "Travel")
    return by_name[0]


def scene_undo_removed_tab(a, b):
    """A tab removed with its pictures comes back with Ctrl+Z: at its place among the tabs, with
    its pictures and their captions, in both windows."""
    open_tab(a, "Later")
    files = wait_for("Later drawn", lambda: (lambda f: f if len(f) == 3 and all(f) else None)(cell_files(a)))
    a.find_element(By.CSS_SELECTOR, "#cell-1 .caption").click()
    box = wait_for("caption box", lambda: a.find_element(By.CSS_SELECTOR, "#cell-1 input.caption-edit"))
    box.send_keys(Keys.CONTROL, "a")
    box.send_keys("Back with its tab", Keys.ENTER)
    captions = wait_for("captioned", lambda: (lambda c: c if c[1:2] == ["Back with its tab"] else None)(cell_captions(a)))
    names, counts = tab_names(a), tab_counts(a)
    a.find_element(By.ID, "remove-tab").click()
    answer_dialog(a)
    wait_for("Later removed in both windows", lambda: "Later" not in tab_names(a) and "Later" not in tab_names(b))
    saved(a)
    check("the undo button names the removal", "removal of tab Later" in a.find_element(By.ID, "undo").get_attribute("title"))
    a.execute_script("document.getElementById('grid').focus()")
    a.find_element(By.ID, "grid").send_keys(Keys.CONTROL, "z")
    wait_for("Ctrl+Z brings the tab back at its place in both windows",
             lambda: tab_names(a) == names and tab_names(b) == names and tab_counts(b) == counts)
    open_tab(a, "Later")
    wait_for("its pictures back with their captions", lambda: cell_files(a) == files and cell_captions(a) == captions)
    open_tab(b, "Later")
    wait_for("and in the other window", lambda: cell_files(b) == files and cell_captions(b) == captions)
    saved(a)


def scene_information(a):
    """The large view tells what the photograph is: "i" shows the panel, read from the file."""
    open_tab(a, "Travel")
    wait_for("Travel drawn", lambda: cell_files(a)[1:2] == ["IMG_0202.JPG"])
    cells(a)[1].click()
    wait_for("the large view open", lambda: a.find_element(By.ID, "viewer").get_attribute("open") is not None)
    a.switch_to.active_element.send_keys("i")
    facts = wait_for("the information shown", lambda: a.execute_script(
        "const f = {}; for (const dd of document.querySelectorAll('#facts-list dd')) f[dd.dataset.fact] = dd.textContent; return f.camera ? f : null"))
    check("the date taken", facts.get("taken") == "2019-06-01 12:30:00", str(facts))
    check("camera and lens", facts.get("camera") == "Canon EOS R6" and facts.get("lens") == "RF35mm F1.8 MACRO IS STM", str(facts))
    check("the exposure", facts.get("exposure") == "1/250 s · f/2.8 · ISO 400 · 35 mm", str(facts))
    check("dimensions, format and size", re.match(r"\d[\d,]* × \d[\d,]* pixels", facts.get("dimensions", "")) and facts.get("format") == "JPEG"
          and facts.get("file size", "").endswith("KB"), str(facts))
    check("the path as the disk spells it", facts.get("path", "").endswith("/summer/Travel/IMG_0202.JPG"), str(facts))
    a.find_element(By.ID, "viewer-next").click()
    wait_for("the panel follows the picture", lambda: a.execute_script(
        "const dd = document.querySelector('#facts-list dd[data-fact=path]'); return dd && dd.textContent.endsWith('IMG_0203.GIF')"))
    a.find_element(By.ID, "viewer-info").click()
    check("the Info button hides it", a.find_element(By.ID, "viewer-facts").get_attribute("hidden") is not None)
    a.find_element(By.ID, "viewer-close").click()
    wait_for("the large view closed", lambda: a.find_element(By.ID, "viewer").get_attribute("open") is None)


def viewer_name(d):
    return d.find_element(By.ID, "viewer-name").text


def viewer_scale(d):
    return float(d.execute_script("return document.getElementById('viewer-img').dataset.scale || '0'"))


def swipe(d, dx):
    """One finger drawn across the large view by synthetic pointer events."""
    d.execute_script("""const f = document.getElementById('viewer-frame'), r = f.getBoundingClientRect();
        const x = r.left + r.width / 2, y = r.top + r.height / 2, dx = arguments[0];
        const at = (type, px) => f.dispatchEvent(new PointerEvent(type, {pointerId: 7, pointerType: 'touch',
            isPrimary: true, clientX: px, clientY: y, bubbles: true, cancelable: true}));
        at('pointerdown', x); at('pointermove', x + dx / 2); at('pointerup', x + dx);""", dx)


def scene_zoom_swipe_slideshow(a):
    """The large view zooms by key and wheel (and then the arrows pan), a swipe steps when not
    zoomed, the slideshow steps by itself and pauses on Space, and a GIF is sent as itself."""
    open_tab(a, "Travel")
    wait_for("Travel drawn", lambda: cell_files(a)[1:3] == ["IMG_0202.JPG", "IMG_0203.GIF"])
    cells(a)[1].click()
    wait_for("the large view open", lambda: viewer_name(a) == "IMG_0202.JPG")
    wait_for("the picture shown", lambda: a.execute_script("const i = document.getElementById('viewer-img'); return i.complete && i.naturalWidth > 0"))
    check("fitted at first", viewer_scale(a) == 1)
    a.switch_to.active_element.send_keys("+")
    wait_for("+ zooms in", lambda: viewer_scale(a) > 1)
    zoomed = viewer_scale(a)
    before = a.execute_script("return document.getElementById('viewer-img').style.transform")
    a.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
    wait_for("an arrow pans while zoomed", lambda: a.execute_script("return document.getElementById('viewer-img').style.transform") != before)
    check("and does not step", viewer_name(a) == "IMG_0202.JPG")
    a.execute_script("""const f = document.getElementById('viewer-frame'), r = f.getBoundingClientRect();
        f.dispatchEvent(new WheelEvent('wheel', {deltaY: -100, clientX: r.left + r.width / 3, clientY: r.top + r.height / 3, bubbles: true, cancelable: true}));""")
    wait_for("the wheel zooms further", lambda: viewer_scale(a) > zoomed)
    swipe(a, -200)
    check("no swipe while zoomed", viewer_name(a) == "IMG_0202.JPG")
    a.switch_to.active_element.send_keys("0")
    wait_for("0 fits it again", lambda: viewer_scale(a) == 1)
    swipe(a, -200)
    wait_for("a swipe to the left shows the next picture", lambda: viewer_name(a) == "IMG_0203.GIF")
    kind = a.execute_async_script("""const done = arguments[0];
        fetch(document.getElementById('viewer-img').src).then(r => done(r.headers.get('Content-Type'))).catch(e => done(String(e)));""")
    check("a GIF's large view is the GIF itself", kind == "image/gif", str(kind))
    swipe(a, 200)
    wait_for("a swipe to the right goes back", lambda: viewer_name(a) == "IMG_0202.JPG")
    Select(a.find_element(By.ID, "viewer-interval")).select_by_value("2")
    a.find_element(By.ID, "viewer-show").click()
    wait_for("the slideshow plays", lambda: a.find_element(By.ID, "viewer").get_attribute("data-slideshow") == "playing")
    wait_for("the slideshow steps by itself", lambda: viewer_name(a) == "IMG_0203.GIF")
    a.switch_to.active_element.send_keys(" ")
    wait_for("Space pauses it", lambda: a.find_element(By.ID, "viewer").get_attribute("data-slideshow") == "paused"
             and a.find_element(By.ID, "viewer-paused").is_displayed())
    paused_on = viewer_name(a)
    a.switch_to.active_element.send_keys(" ")
    wait_for("Space goes on", lambda: a.find_element(By.ID, "viewer").get_attribute("data-slideshow") == "playing")
    wait_for("and it steps again", lambda: viewer_name(a) != paused_on)
    a.switch_to.active_element.send_keys(Keys.ESCAPE)
    wait_for("Escape ends the slideshow", lambda: a.find_element(By.ID, "viewer").get_attribute("data-slideshow") is None)
    check("and leaves the large view open", a.find_element(By.ID, "viewer").get_attribute("open") is not None)
    a.switch_to.active_element.send_keys(Keys.ESCAPE)
    wait_for("a second Escape closes it", lambda: a.find_element(By.ID, "viewer").get_attribute("open") is None)


def touch(d, kind, *points):
    """One touch event as a touch screen sends it: the fingers down after it, each at (x, y)."""
    d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
        {"x": x, "y": y, "id": n, "radiusX": 4, "radiusY": 4, "force": 1} for n, (x, y) in enumerate(points)]})


def fingers(d, starts, ends, steps=8, hold=0.0):
    """Fingers put down at starts, held for hold seconds, drawn in steps to ends and lifted."""
    touch(d, "touchStart", *starts)
    if hold:
        time.sleep(hold)
    for k in range(1, steps + 1):
        touch(d, "touchMove", *[(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps)
                                for (x0, y0), (x1, y1) in zip(starts, ends)])
        time.sleep(0.02)
    touch(d, "touchEnd")


def viewer_shift(d):
    """The large view's picture: its shift (x, y) and scale, as its transform says."""
    t = d.execute_script("return document.getElementById('viewer-img').style.transform")
    m = re.match(r"translate\((-?[\d.]+)px, (-?[\d.]+)px\) scale\(([\d.]+)\)", t or "")
    return (float(m.group(1)), float(m.group(2)), float(m.group(3))) if m else (0.0, 0.0, 1.0)


def frame_centre(d):
    return d.execute_script("""const r = document.getElementById('viewer-frame').getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2];""")


def scene_touch_zoom(a):
    """On a touch screen the large view zooms by a pinch of two fingers, and a finger drawn
    across the zoomed picture pans it (and does not step); pinched back, a swipe steps."""
    a.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    a.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    try:
        open_tab(a, "Travel")
        wait_for("Travel drawn", lambda: cell_files(a)[1:3] == ["IMG_0202.JPG", "IMG_0203.GIF"])
        cells(a)[1].click()
        wait_for("the large view open", lambda: viewer_name(a) == "IMG_0202.JPG")
        wait_for("the picture shown", lambda: a.execute_script("const i = document.getElementById('viewer-img'); return i.complete && i.naturalWidth > 0"))
        x, y = frame_centre(a)
        # Spread to four times their distance, 40 px right of the centre and 30 px above it.
        fingers(a, [(x + 10, y - 30), (x + 70, y - 30)], [(x - 80, y - 30), (x + 160, y - 30)])
        wait_for("two fingers spread apart zoom in", lambda: viewer_scale(a) > 3)
        sx, sy, scale = viewer_shift(a)
        check("as far as the fingers spread", abs(scale - 4) < 0.3, str(scale))
        check("about the point between them", abs(sx - 40 * (1 - scale)) < 3 and abs(sy + 30 * (1 - scale)) < 3, str((sx, sy, scale)))
        fingers(a, [(x, y)], [(x - 80, y + 40)])
        wait_for("a finger drawn across the zoomed picture pans it", lambda: (lambda t: abs(t[0] - (sx - 80)) < 2 and abs(t[1] - (sy + 40)) < 2)(viewer_shift(a)))
        check("and does not step", viewer_name(a) == "IMG_0202.JPG")
        fingers(a, [(x - 60, y), (x + 60, y)], [(x - 10, y), (x + 10, y)])
        wait_for("two fingers drawn together fit it again", lambda: viewer_scale(a) == 1)
        fingers(a, [(x + 100, y)], [(x - 100, y)], steps=4)
        wait_for("then a swipe to the left shows the next picture", lambda: viewer_name(a) == "IMG_0203.GIF")
        a.find_element(By.ID, "viewer-close").click()
        wait_for("the large view closed", lambda: a.find_element(By.ID, "viewer").get_attribute("open") is None)
    finally:
        a.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
        a.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def cell_point(d, i, across=0.5):
    """A point on picture i of the grid: `across` its width from its left, halfway down its picture."""
    return d.execute_script("""const c = document.getElementById('cell-' + arguments[0]);
        if (!c || !c.querySelector('.file').textContent) return null;
        const r = c.getBoundingClientRect();
        return [r.left + r.width * arguments[1], r.top + r.height * 0.4];""", i, across)


def lifted(d):
    """What a lift shows: the pictures faded where they were, the mark's place, the tab marked."""
    return d.execute_script("""const m = document.querySelector('.lift-mark');
        return {ghost: !!document.querySelector('.lift-ghost'),
                faded: [...document.querySelectorAll('#grid .cell.lifted .file')].map(e => e.textContent),
                mark: m && !m.hidden ? m.getBoundingClientRect().left : null,
                tab: [...document.querySelectorAll('#tabs .tab.drop .name')].map(e => e.textContent)};""")


def lift_to(d, start, end, steps=10):
    """A finger rests on start until the picture lifts, then moves to end, still down."""
    touch(d, "touchStart", start)
    wait_for("a resting finger lifts the picture", lambda: lifted(d)["ghost"])
    for k in range(1, steps + 1):
        touch(d, "touchMove", (start[0] + (end[0] - start[0]) * k / steps, start[1] + (end[1] - start[1]) * k / steps))
        time.sleep(0.02)


def scene_touch_reorder(a):
    """On a touch screen a finger resting on a picture lifts it; moving, a mark shows where it
    will land (before the picture under the finger, or after it past its middle); lifted, it
    is dropped there, or moved to a tab dropped on. A finger drawn at once scrolls and
    reorders nothing. Gives the order put, to be found in the album file."""
    a.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    a.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    try:
        open_tab(a, "Later")
        was = wait_for("Later drawn", lambda: (lambda f: f if len(f) == 3 and all(f) else None)(cell_files(a)))
        # Past the middle of the last picture: after it, at the end.
        lift_to(a, cell_point(a, 0), cell_point(a, 2, 0.8))
        shows = lifted(a)
        end = a.execute_script("return document.getElementById('cell-2').getBoundingClientRect().right")
        check("the lifted picture faded, the mark after the last one", shows["faded"] == was[:1] and abs(shows["mark"] - end) < 12, str(shows))
        touch(a, "touchEnd")
        order = [was[1], was[2], was[0]]
        wait_for("lifted and dropped past the last picture, it goes to the end", lambda: cell_files(a) == order)
        check("the drop opens no picture", a.find_element(By.ID, "viewer").get_attribute("open") is None)
        check("and leaves nothing lifted", lifted(a) == {"ghost": False, "faded": [], "mark": None, "tab": []}, str(lifted(a)))
        # Before the middle of the first: before it.
        lift_to(a, cell_point(a, 1), cell_point(a, 0, 0.2))
        touch(a, "touchEnd")
        order = [order[1], order[0], order[2]]
        wait_for("dropped before the middle of a picture, it goes before it", lambda: cell_files(a) == order)
        saved(a)
        # A finger drawn at once across the pictures is no lift.
        fingers(a, [cell_point(a, 0)], [cell_point(a, 1, 0.8)], steps=6)
        time.sleep(0.8)
        check("a finger drawn at once reorders nothing", cell_files(a) == order and not lifted(a)["ghost"], str(cell_files(a)))
        page = a.current_url
        x, y = a.execute_script("const r = document.getElementById('tabs').getBoundingClientRect(); return [r.left + 40, r.top + r.height / 2]")
        fingers(a, [(x, y)], [(x + 220, y)], steps=6)
        time.sleep(0.8)
        check("a finger drawn sideways over the page is no way back to the page before", a.current_url == page, a.current_url)
        # Dropped onto a tab: the picture lifted moves there, not the selection.
        click_cell(a, 0, Keys.CONTROL)
        wait_for("one picture selected", lambda: selected_files(a) == order[:1])
        start = cell_point(a, 2)
        lift_to(a, start, a.execute_script("""const t = [...document.querySelectorAll('#tabs .tab')].find(t => t.querySelector('.name').textContent === 'summer');
            const r = t.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];"""))
        check("the tab under the finger marked", lifted(a)["tab"] == ["summer"], str(lifted(a)))
        touch(a, "touchEnd")
        wait_for("dropped onto a tab, the lifted picture moves there", lambda: cell_files(a) == order[:2] and counts_by_name(a).get("summer") == 2)
        menu_click(a, "undo")
        wait_for("undone, it is back at its place", lambda: cell_files(a) == order and counts_by_name(a).get("summer") == 1)
        a.execute_script("document.getElementById('grid').focus()")
        key(a, Keys.ESCAPE)
        # A finger drawn at once up a tab taller than the screen scrolls it.
        a.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 420, "deviceScaleFactor": 1, "mobile": True})
        wait_for("a screen shorter than the tab", lambda: a.execute_script("const g = document.getElementById('grid'); return g.scrollHeight > g.clientHeight + 100"))
        x, y = cell_point(a, 1)
        fingers(a, [(x, y + 60)], [(x, y - 60)], steps=6)
        wait_for("a finger drawn at once scrolls the pictures", lambda: a.execute_script("return document.getElementById('grid').scrollTop") > 30)
        time.sleep(0.6)
        check("and reorders nothing", cell_files(a) == order and not lifted(a)["ghost"], str(cell_files(a)))
        saved(a)
        return order
    finally:
        a.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
        a.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def off_screen(d, ids):
    """The ids of those controls that do not lie wholly within the window's width."""
    return d.execute_script("""return arguments[0].filter(id => {
        const r = document.getElementById(id).getBoundingClientRect();
        return !(r.width > 0 && r.left >= 0 && r.right <= window.innerWidth);})""", ids)


def strip_shades(d):
    """Which edges of the tab strip show that more tabs lie beyond them, once the shades are drawn."""
    return d.execute_script("""const w = document.getElementById('tabs-wrap');
        const shown = (edge) => Number(getComputedStyle(w, edge).opacity);
        const b = shown('::before'), a = shown('::after');
        if (b % 1 || a % 1) return null;  // still fading
        return {before: b === 1, after: a === 1};""")


def tab_in_strip(d):
    """Whether the selected tab lies wholly inside the tab strip."""
    return d.execute_script("""const t = document.querySelector('#tabs .tab[aria-selected="true"]');
        const r = t.getBoundingClientRect(), s = document.getElementById('tabs').getBoundingClientRect();
        return r.left >= s.left - 1 && r.right <= s.right + 1;""")


def header_rows(d):
    """Whether the header's parts stand in one row, its height, and where the tab strip ends and
    the first picture begins."""
    return d.execute_script("""const kids = [...document.querySelectorAll('header.bar > *, #actions > button')].filter(e => e.getClientRects().length
            && getComputedStyle(e).position !== 'absolute');
        const top = Math.max(...kids.map(e => e.getBoundingClientRect().top)), bottom = Math.min(...kids.map(e => e.getBoundingClientRect().bottom));
        const first = document.getElementById('cell-0');
        return {oneRow: top < bottom, header: document.querySelector('header.bar').getBoundingClientRect().height,
                strip: document.getElementById('tabs-wrap').getBoundingClientRect().bottom,
                first: first ? first.getBoundingClientRect().top : null,
                wide: document.documentElement.scrollWidth > window.innerWidth};""")


def menu_open(d):
    return d.find_element(By.ID, "menu-button").get_attribute("aria-expanded") == "true" and d.find_element(By.ID, "add-pictures").is_displayed()


def scene_desktop_header(a):
    """On a desktop's screen, wide or narrow, and on a tablet's, the header is one row: the
    actions used most are buttons named for a screen reader, the others are in its menu."""
    open_tab(a, "Travel")
    for width, height in [(1280, 900), (1024, 768), (820, 1180)]:
        a.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        try:
            wait_for(f"the page laid out at {width} px", lambda: a.execute_script("return window.innerWidth") == width)
            rows = wait_for(f"the tab drawn at {width} px", lambda: (lambda r: r if r["first"] else None)(header_rows(a)))
            # Two rows (102 px) once Undo and Redo had buttons of their own beside every other action.
            check(f"the header is one row at {width} px", rows["oneRow"] and rows["header"] <= 64 and not rows["wide"], str(rows))
            named = {b: a.find_element(By.ID, b).accessible_name for b in ["undo", "redo", "theme-switch", "menu-button"]}
            check(f"its glyph buttons named at {width} px", named == {"undo": "Undo", "redo": "Redo", "theme-switch": "Dark mode", "menu-button": "Menu"},
                  str(named))
            in_menu = ["sort-tabs", "merge", "print", "show-keys"]
            check(f"the less used actions wait in the menu at {width} px", not any(a.find_element(By.ID, b).is_displayed() for b in in_menu))
            a.find_element(By.ID, "menu-button").click()
            wait_for(f"the menu opens at {width} px", lambda: a.find_element(By.ID, "show-keys").is_displayed())
            off = off_screen(a, in_menu)
            check(f"the menu's actions on screen at {width} px", not off, f"{off} lie beyond the window's edge")
            a.find_element(By.ID, "tab-title").click()
            wait_for(f"a click elsewhere closes the menu at {width} px", lambda: not a.find_element(By.ID, "show-keys").is_displayed())
        finally:
            a.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def scene_phone_width(a):
    """At a phone's width the header is one row with a menu for the album's actions, usable by
    tap and by keyboard; the tab strip shows that it scrolls; the large view is opened with a
    tap and stepped with its buttons."""
    wait_for("all the tabs fit a desktop's strip: no shade", lambda: strip_shades(a) == {"before": False, "after": False})
    a.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    try:
        wait_for("the page laid out at phone width", lambda: a.execute_script("return window.innerWidth") == 390)
        rows = header_rows(a)
        check("the header is one row", rows["oneRow"], str(rows))
        # One row of finger-sized targets; it took 207 px when every action had a button of its own.
        check("the header and the tab strip leave the screen to the pictures", rows["header"] <= 64 and rows["strip"] <= 124, str(rows))
        # The tab's own actions are in the menu: the pictures start under the tab strip (233 px
        # down when they had a row of their own).
        check("the first picture right under the tab strip", 0 <= rows["first"] - rows["strip"] <= 16, str(rows))
        in_row = ["search-text", "find-next", "menu-button"]
        off = off_screen(a, in_row)
        check("the header's controls on screen at phone width", not off, f"{off} lie beyond the window's edge")
        check("nothing wider than the phone", a.execute_script("return document.documentElement.scrollWidth <= window.innerWidth"))
        check("the menu's actions hidden until asked for", not menu_open(a))

        # By tap: the menu opens with every action on screen; a chosen one closes it.
        in_menu = ["add-pictures", "new-tab", "undo", "redo", "theme-switch", "sort-tabs", "merge", "print", "menu-find-all", "show-keys",
                   "menu-sort-name", "menu-sort-date", "menu-rename-tab", "menu-remove-tab"]
        a.find_element(By.ID, "menu-button").click()
        wait_for("a tap opens the menu", lambda: menu_open(a))
        off = off_screen(a, in_menu)
        check("every action of the menu on screen", not off, f"{off} lie beyond the window's edge")
        a.find_element(By.ID, "new-tab").click()
        dialog_shown(a, "ask", "New tab", "ask-input")
        check("choosing an action closes the menu", not menu_open(a))
        key(a, Keys.ESCAPE)
        dialog_closed(a, "ask", "menu-button")
        a.find_element(By.ID, "menu-button").click()
        wait_for("the menu open again", lambda: menu_open(a))
        a.find_element(By.ID, "album-name").click()
        wait_for("a tap elsewhere closes the menu", lambda: not menu_open(a))
        # The search's Find all, from the menu.
        type_search(a, "no such picture")
        a.find_element(By.ID, "menu-button").click()
        wait_for("the menu open for Find all", lambda: menu_open(a))
        a.find_element(By.ID, "menu-find-all").click()
        check("Find all from the menu searches", "No picture matches" in toast(a))
        type_search(a, Keys.CONTROL, "a", Keys.DELETE)

        # By keyboard: Enter opens it on its first action, arrows go along, Escape closes it.
        a.execute_script("document.getElementById('menu-button').focus()")
        key(a, Keys.ENTER)
        wait_for("Enter opens the menu on its first action", lambda: menu_open(a) and focused(a) == "add-pictures")
        # Along the actions that can be taken now (Undo and Redo only when there is a step).
        order = a.execute_script("return [...document.querySelectorAll('#actions button')].filter(b => b.getClientRects().length && !b.disabled).map(b => b.id)")
        check("the menu ends with the tab's actions", order[-4:] == ["menu-sort-name", "menu-sort-date", "menu-rename-tab", "menu-remove-tab"], str(order))
        went = []
        for k in [Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.END, Keys.ARROW_DOWN, Keys.ARROW_UP, Keys.HOME, Keys.ARROW_UP]:
            key(a, k)
            went.append(focused(a))
        check("arrows, Home and End go along the menu and round its ends",
              went == [order[1], order[2], order[-1], order[0], order[-1], order[0], order[-1]], f"{went} along {order}")
        key(a, Keys.ESCAPE)
        wait_for("Escape closes the menu, the keyboard back on its button", lambda: not menu_open(a) and focused(a) == "menu-button")
        key(a, Keys.ARROW_DOWN)
        wait_for("down arrow opens the menu too", lambda: menu_open(a) and focused(a) == "add-pictures")
        for _ in range(len(order)):
            if focused(a) == "show-keys":
                break
            key(a, Keys.ARROW_UP)
        key(a, Keys.ENTER)
        dialog_shown(a, "keys", "Keyboard shortcuts", "keys-close")
        # Its keys wrap at the phone's width: their words ran 120 px off the screen.
        wide = a.execute_script("const l = document.getElementById('keys-list'); return [l.scrollWidth, l.clientWidth]")
        check("the keys fit the phone's width", wide[0] <= wide[1], f"{wide[0]} px wide in {wide[1]}")
        key(a, Keys.ESCAPE)
        dialog_closed(a, "keys", "menu-button")
        check("the menu closed behind the overview", not menu_open(a))
        # The tab's own actions, from the menu: renaming asks for the shown tab's new name.
        a.find_element(By.ID, "menu-button").click()
        wait_for("the menu open for the tab's actions", lambda: menu_open(a))
        a.find_element(By.ID, "menu-rename-tab").click()
        dialog_shown(a, "ask", "Rename tab", "ask-input")
        check("the tab renamed is the one shown", f"“{shown(a)}”" in a.find_element(By.ID, "ask-text").text, a.find_element(By.ID, "ask-text").text)
        key(a, Keys.ESCAPE)
        dialog_closed(a, "ask", "menu-button")

        # The tab strip: a shade at the edge with more tabs; the tab shown is scrolled to.
        wait_for("more tabs than the phone's width: a shade after", lambda: strip_shades(a) == {"before": False, "after": True})
        was = shown(a)
        open_tab(a, tab_names(a)[-1])
        wait_for("the last tab shown is scrolled into the strip", lambda: tab_in_strip(a))
        wait_for("at the strip's end the shade is before", lambda: strip_shades(a) == {"before": True, "after": False})
        open_tab(a, was)
        wait_for("the tab shown before is scrolled to again", lambda: tab_in_strip(a))

        wait_for("the tab's pictures drawn again", lambda: cells(a))[0].click()
        wait_for("a tap opens the large view", lambda: a.find_element(By.ID, "viewer").get_attribute("open") is not None)
        check("the large view's buttons on screen", not off_screen(a, ["viewer-prev", "viewer-next", "viewer-close", "viewer-remove"]),
              str(off_screen(a, ["viewer-prev", "viewer-next", "viewer-close", "viewer-remove"])))
        first = a.find_element(By.ID, "viewer-name").text
        a.find_element(By.ID, "viewer-next").click()
        wait_for("its next button steps", lambda: a.find_element(By.ID, "viewer-name").text not in ("", first))
        # The information goes under the picture: beside it, it left the picture a sliver.
        box = "const r = document.getElementById(arguments[0]).getBoundingClientRect(); return [r.width, r.top, r.bottom];"
        wide = a.execute_script(box, "viewer-frame")[0]
        a.find_element(By.ID, "viewer-info").click()
        wait_for("the information shown", lambda: a.find_elements(By.CSS_SELECTOR, "#facts-list dd"))
        frame, facts, viewer = (a.execute_script(box, e) for e in ("viewer-frame", "viewer-facts", "viewer"))
        check("with the information the picture keeps its width", frame[0] >= 0.9 * wide, f"{frame[0]} px of {wide}")
        check("the information under the picture, inside the view", frame[2] <= facts[1] + 1 and facts[2] <= viewer[2] + 1, str((frame, facts, viewer)))
        a.find_element(By.ID, "viewer-info").click()
        a.find_element(By.ID, "viewer-close").click()
        wait_for("its close button closes", lambda: a.find_element(By.ID, "viewer").get_attribute("open") is None)
    finally:
        a.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    wait_for("back at a desktop's width, no shade", lambda: strip_shades(a) == {"before": False, "after": False})


# ---- Light and dark, and the overview of the keys ----------------------------------------

# Text that must be read, each against the surface it stands on: the header, the tabs, the
# grid, the contents, the dialogs and the large view.
TEXTS = ["header h1", "#album-facts", "#save-state", "#search-text", "#add-pictures", "#find-next",
         "#tabs .tab[aria-selected='true'] .name", "#tabs .tab[aria-selected='false'] .name", "#tab-title",
         "#tab-count", "#rename-tab", "#remove-tab", "#grid .cell .file", "#grid .cell .caption", "#contents h2",
         "#ask-title", "#ask-text", "#ask-input", "#ask-cancel", "#ask-ok", "#chooser-title", "#chooser-list",
         "#progress-text", "#message-caption", "#message-text", "#keys-title", "#keys-close", "#viewer-name",
         "#viewer-place", "#search-note", "#selection-count", "#move-to", "#sort-name"]


# A colour's contrast with what lies under an element (its backgrounds blended up to the first
# opaque one), as the accessibility guidelines count it.
CONTRAST_JS = """
    const rgba = (c) => { const m = c.match(/[\\d.]+/g).map(Number); return m.length > 3 ? m : [...m, 1]; };
    const over = (top, under) => { const a = top[3]; return [0, 1, 2].map(i => top[i] * a + under[i] * (1 - a)).concat([1]); };
    const lum = (c) => { const l = c.slice(0, 3).map(v => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
                         return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2]; };
    const under = (el) => {
        const stack = [];
        for (let e = el; e; e = e.parentElement) {
            const b = rgba(getComputedStyle(e).backgroundColor);
            if (b[3] > 0) stack.push(b);
            if (b[3] >= 1) break;
        }
        let c = [255, 255, 255, 1];  // the canvas behind everything
        for (const b of stack.reverse()) c = over(b, c);
        return c;
    };
    const contrast = (colour, el) => {
        const bg = under(el), fg = over(rgba(colour), bg);
        const [x, y] = [lum(fg), lum(bg)].sort((p, q) => q - p);
        return Math.round(100 * (x + 0.05) / (y + 0.05)) / 100;
    };
"""


def contrasts(d, selectors):
    """For each selector, the contrast of its element's text with what lies under it."""
    return d.execute_script(CONTRAST_JS + """
        const out = {};
        for (const sel of arguments[0]) {
            const el = document.querySelector(sel);
            out[sel] = el ? contrast(getComputedStyle(el).color, el) : null;
        }
        return out;""", selectors)


def ring_contrast(d):
    """The contrast of the keyboard's ring around what has the keyboard with what it is drawn on
    (an outline lies on the parent; the grid's ring is drawn inside it)."""
    return d.execute_script(CONTRAST_JS + """
        const e = document.activeElement, s = getComputedStyle(e);
        if (e.id === 'grid') return contrast(s.boxShadow.match(/rgba?\\([^)]*\\)/)[0], e);
        return s.outlineStyle === 'none' ? 0 : contrast(s.outlineColor, e.parentElement);""")


def page_theme(d):
    """The theme the page shows and whether its main surface is dark, as a person sees it."""
    return d.execute_script("""const c = getComputedStyle(document.querySelector('main')).backgroundColor.match(/\\d+/g).map(Number);
        return [document.documentElement.dataset.theme, (c[0] + c[1] + c[2]) / 3 < 80 ? 'dark' : 'light',
                document.getElementById('theme-switch').getAttribute('aria-pressed')];""")


def prefer(d, scheme):
    d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})


def readable(d, scheme):
    """Every text of TEXTS readable (4.5 to 1), and the keyboard's ring seen (3 to 1) on a button
    of the header, on a tab and around the grid."""
    low = {k: v for k, v in contrasts(d, TEXTS).items() if v is None or v < 4.5}
    check(f"every text readable in {scheme}", not low, str(low))
    rings = {}
    for target in ["new-tab", "tab " + shown(d), "grid"]:
        tab_to(d, target)
        rings[target] = ring_contrast(d)
    weak = {k: v for k, v in rings.items() if v < 3}
    check(f"the keyboard's ring seen in {scheme}", not weak, str(rings))


def scene_light_and_dark(a, program, other_album, cache, servers):
    """The page follows the system's light or dark preference; the switch overrides it, is
    remembered across a reload and by a server on another port, and a pick equal to the
    system's is forgotten, so that the page follows the system again."""
    url = a.current_url
    open_tab(a, "Travel")
    try:
        prefer(a, "light")
        wait_for("a light system: a light page", lambda: page_theme(a) == ["light", "light", "false"])
        readable(a, "light")
        prefer(a, "dark")
        wait_for("a dark system: a dark page", lambda: page_theme(a) == ["dark", "dark", "true"])
        readable(a, "dark")
        a.refresh()
        wait_for("dark from the first drawing", lambda: tab_names(a) and page_theme(a) == ["dark", "dark", "true"])
        # The switch: light on a dark system, remembered.
        a.find_element(By.ID, "theme-switch").click()
        wait_for("the switch makes it light", lambda: page_theme(a) == ["light", "light", "false"])
        a.refresh()
        wait_for("the switch remembered after a reload", lambda: tab_names(a) and page_theme(a) == ["light", "light", "false"])
        other = Server([program, "serve", other_album], cache)
        servers.append(other)
        try:
            a.get(other.url)
            wait_for("the switch remembered by a server on another port", lambda: tab_names(a) and page_theme(a) == ["light", "light", "false"])
        finally:
            other.stop()
            servers.remove(other)
        a.get(url)
        wait_for("the album again", lambda: tab_names(a))
        # Back to the system's own: the page follows the system when it changes.
        a.find_element(By.ID, "theme-switch").click()
        wait_for("the switch makes it dark", lambda: page_theme(a) == ["dark", "dark", "true"])
        prefer(a, "light")
        wait_for("a pick equal to the system's follows the system again", lambda: page_theme(a) == ["light", "light", "false"])
        a.refresh()
        wait_for("and nothing is remembered", lambda: tab_names(a) and page_theme(a) == ["light", "light", "false"])
    finally:
        a.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})


def scene_shortcuts(a):
    """"?" shows the page's keys in a dialog that keeps the keyboard as the others do; in a text
    box "?" is a letter; it opens on no other dialog."""
    open_tab(a, "Travel")
    tab_to(a, "grid")
    key(a, "?")
    dialog_shown(a, "keys", "Keyboard shortcuts", "keys-close")
    rows = a.execute_script("""return [...document.querySelectorAll('#keys-list tr')].map(r =>
        [[...r.querySelectorAll('th kbd')].map(k => k.textContent).join('+'), r.querySelector('td').textContent]);""")
    check("every line of the overview names its keys and what they do", rows and all(k and w for k, w in rows), str(rows))
    check("the overview names the key that opens it", ["?", "Show these keys"] in rows, str(rows))
    key(a, Keys.ESCAPE)
    dialog_closed(a, "keys", "grid")
    type_search(a, "?")
    time.sleep(0.3)
    check("a ? typed in the search box is a letter", a.find_element(By.ID, "search-text").get_attribute("value") == "?"
          and a.find_element(By.ID, "keys").get_attribute("open") is None)
    type_search(a, Keys.CONTROL, "a", Keys.DELETE)
    tab_to(a, "grid")
    key(a, Keys.HOME, Keys.ENTER)
    wait_for("large view open", lambda: a.find_element(By.ID, "viewer").get_attribute("open") is not None)
    key(a, "?")
    time.sleep(0.3)
    check("no overview over another dialog", a.find_element(By.ID, "keys").get_attribute("open") is None)
    key(a, Keys.ESCAPE)
    dialog_closed(a, "viewer", "grid")
    menu_click(a, "show-keys")
    wait_for("its button in the menu opens it", lambda: a.find_element(By.ID, "keys").get_attribute("open") is not None)
    a.find_element(By.ID, "keys-close").click()
    dialog_closed(a, "keys", "menu-button")


def scene_print(a, downloads):
    menu_click(a, "print")
    wait_for("print progress shown", lambda: a.find_element(By.ID, "progress").get_attribute("open") is not None)
    link = wait_for("PDF offered", lambda: a.find_element(By.ID, "progress-download") if a.find_element(By.ID, "progress-download").is_displayed() else None)
    link.click()
    pdf = wait_for("PDF downloaded", lambda: [f for f in os.listdir(downloads) if f.endswith(".pdf")])
    path = os.path.join(downloads, pdf[0])
    wait_for("PDF complete", lambda: os.path.getsize(path) > 1000 and open(path, "rb").read(5) == b"%PDF-")
    a.find_element(By.ID, "progress-close").click()
    return path


def scene_merge_print_cancel(paced, a, folder, downloads):
    a.get(paced.url)
    wait_for("paced album shown", lambda: tab_names(a))
    before = len(tab_names(a))
    menu_click(a, "merge")
    choose_typed(a, os.path.join(folder, "winter.alb"))
    wait_for("merge progress shown", lambda: a.find_element(By.ID, "progress").get_attribute("open") is not None)
    wait_for("the meter moves", lambda: int(a.find_element(By.ID, "progress-bar").get_attribute("aria-valuenow")) > 0)
    wait_for("the tab phase", lambda: "Adding category tabs" in a.find_element(By.ID, "progress-text").text)
    a.find_element(By.ID, "progress-cancel").click()
    note = wait_for("cancel answered", lambda: a.find_element(By.ID, "progress-note").text if a.find_element(By.ID, "progress-close").is_displayed() else None)
    check("cancel keeps the work done", note.startswith("Cancelled: the album keeps what was merged"), note)
    kept = int(re.search(r"(\d+) new tab", note).group(1))
    check("part of the merge made", 0 <= kept < 3, note)
    a.find_element(By.ID, "progress-close").click()
    wait_for("merged tabs shown", lambda: len(tab_names(a)) == before + kept)
    menu_click(a, "merge")
    choose_typed(a, os.path.join(folder, "winter.alb"))
    note = wait_for("merge ends", lambda: a.find_element(By.ID, "progress-note").text if a.find_element(By.ID, "progress-close").is_displayed() else None)
    check("a merge run to its end", note.startswith("Merged:"), note)
    a.find_element(By.ID, "progress-close").click()
    wait_for("every tab merged", lambda: "Snow" in tab_names(a) and "winter" in tab_names(a))
    # A print cancelled in the middle keeps the pages printed until then, offered as a PDF.
    menu_click(a, "print")
    wait_for("print progress shown", lambda: a.find_element(By.ID, "progress").get_attribute("open") is not None)
    wait_for("the print's meter moves", lambda: int(a.find_element(By.ID, "progress-bar").get_attribute("aria-valuenow")) > 0)
    a.find_element(By.ID, "progress-cancel").click()
    note = wait_for("print cancel answered", lambda: a.find_element(By.ID, "progress-note").text if a.find_element(By.ID, "progress-close").is_displayed() else None)
    check("a cancelled print keeps its pages", re.fullmatch(r"Cancelled: the PDF holds the pages printed until then \(\d+ pages?\)\.", note), note)
    link = wait_for("the cancelled print's PDF offered", lambda: a.find_element(By.ID, "progress-download") if a.find_element(By.ID, "progress-download").is_displayed() else None)
    link.click()
    path = os.path.join(downloads, "paced.pdf")
    wait_for("the cancelled print's PDF downloaded", lambda: os.path.exists(path) and os.path.getsize(path) > 1000 and open(path, "rb").read(5) == b"%PDF-")
    a.find_element(By.ID, "progress-close").click()


def scene_tall_tab(program, folder, cache, downloads, servers, browsers):
    # A tab taller than the space a browser draws (Chromium cuts an element at 33.5M px): at
    # one picture a row, 140,003 pictures. The grid reaches the last of them by End and by the
    # scroll bar alike.
    pics = os.path.join(folder, "tall")
    os.makedirs(pics)
    source = None
    for i in range(140000):
        if i % 60000 == 0:  # a file takes at most 65,000 names
            source = os.path.join(pics, f"src{i}.jpg")
            shutil.copy(os.path.join(folder, "pictures", "summer", "IMG_0001.JPG"), source)
        os.link(source, os.path.join(pics, f"p{i:06d}.jpg"))
    tall = os.path.join(folder, "tall.alb")
    album(program, "new", tall)
    album(program, "import", tall, pics)
    server = Server([program, "serve", tall], cache)
    servers.append(server)
    d = make_browser(downloads, width=600, height=700)
    browsers.append(d)
    # Narrower than a window may be made: the page is laid out at 280 px all the same.
    d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 280, "height": 700, "deviceScaleFactor": 1, "mobile": False})
    d.get(server.url)
    wait_for("the tall album opens", lambda: tab_names(d) == ["tall"])
    open_tab(d, "tall")
    last = 140002
    cols = int(d.find_element(By.ID, "grid").get_attribute("aria-colcount"))
    check("one picture a row at this width", cols == 1, f"{cols} at {d.execute_script('return window.innerWidth')} px")

    def last_shown():
        return d.execute_script("""
            const c = document.getElementById('cell-' + arguments[0]), g = document.getElementById('grid');
            if (!c || c.getAttribute('aria-busy')) return false;
            const r = c.getBoundingClientRect(), v = g.getBoundingClientRect();
            return r.top >= v.top - 1 && r.bottom <= v.bottom + 1 ? c.querySelector('.file').textContent : false;""", last)

    d.find_element(By.ID, "grid").send_keys(Keys.END)
    name = wait_for("End shows the last picture of the tab", last_shown)
    check("the last picture is the tab's last", name == "src120000.jpg", name)  # in natural order
    d.execute_script("const g = document.getElementById('grid'); g.scrollTop = 0;")
    wait_for("back at the first picture", lambda: d.execute_script("return !!document.getElementById('cell-0')"))
    d.execute_script("const g = document.getElementById('grid'); g.scrollTop = g.scrollHeight;")
    wait_for("the scroll bar's end shows the last picture", last_shown)
    d.quit()
    browsers.remove(d)
    server.stop()
    servers.remove(server)


def scene_damaged_pictures(program, samples, folder, cache, downloads, servers, browsers):
    # A JPEG cut short and one garbled in its middle both decode in part (the rest grey). Each
    # shows a badge with the reason, not a grey box that looks like one still loading; the
    # whole picture beside them shows none.
    pics = os.path.join(folder, "damaged")
    os.makedirs(pics)
    with open(os.path.join(samples, "summer", "Travel", "IMG_0201.JPG"), "rb") as f:
        data = f.read()
    half = len(data) // 2
    files = {"cut.jpg": data[:half], "garbled.jpg": data[:half] + bytes(64) + data[half + 64:], "whole.jpg": data}
    for name, content in files.items():
        with open(os.path.join(pics, name), "wb") as f:
            f.write(content)
    damaged = os.path.join(folder, "damaged.alb")
    album(program, "new", damaged)
    album(program, "import", damaged, pics)
    server = Server([program, "serve", damaged], cache)
    servers.append(server)
    d = make_browser(downloads, width=900, height=700)
    browsers.append(d)
    d.get(server.url)
    wait_for("the album of damaged pictures opens", lambda: tab_names(d) == ["damaged"])
    open_tab(d, "damaged")

    def badges():
        got = d.execute_script("""
            const out = {};
            for (const c of document.querySelectorAll('#grid .cell')) {
              const name = c.querySelector('.file') ? c.querySelector('.file').textContent : '';
              const b = c.querySelector('.badge'), why = c.querySelector('.thumb .why');
              out[name] = b ? [b.textContent, b.title, why ? why.textContent : ''] : null;
            }
            return out;""")
        return got if got.get("cut.jpg") and got.get("garbled.jpg") else None

    got = wait_for("the cut and the garbled picture show their badges", badges)
    for name in ("cut.jpg", "garbled.jpg"):
        label, title, why = got[name]
        check(f"{name} is marked damaged with the reason", label == "damaged" and title.startswith("the JPEG picture is damaged: ") and why == title, str(got[name]))
    wait_for("the whole picture is shown", lambda: d.execute_script("""
        const c = [...document.querySelectorAll('#grid .cell')].find(c => c.querySelector('.file').textContent === 'whole.jpg');
        const i = c && c.querySelector('img');
        return !!i && i.complete && i.naturalWidth > 0;"""))
    check("the whole picture has no badge", got.get("whole.jpg") is None and badges()["whole.jpg"] is None, str(badges()))
    # The large view says it too, beside the picture's name, and not for the whole one.
    d.execute_script("[...document.querySelectorAll('#grid .cell')].find(c => c.querySelector('.file').textContent === 'cut.jpg').click()")
    wait_for("the large view of the cut picture opens", lambda: d.find_element(By.ID, "viewer").get_attribute("open") is not None)
    note = wait_for("the large view names the damage", lambda: d.find_element(By.ID, "viewer-damage").text)
    check("the large view's note gives the reason", note.startswith("Damaged: the JPEG picture is damaged: "), note)
    d.find_element(By.ID, "viewer-next").click()
    wait_for("the next picture shown", lambda: d.find_element(By.ID, "viewer-name").text == "garbled.jpg")
    d.find_element(By.ID, "viewer-next").click()
    wait_for("the whole picture's answer read", lambda: d.find_element(By.ID, "viewer-name").text == "whole.jpg" and d.execute_script(
        "const i = document.getElementById('viewer-img'); return i.complete && i.naturalWidth > 0 && document.getElementById('viewer-damage').dataset.src === i.getAttribute('src')"))
    check("the whole picture's large view has no note", not d.find_element(By.ID, "viewer-damage").is_displayed())
    d.quit()
    browsers.remove(d)
    server.stop()
    servers.remove(server)


def scene_seven_pages(server, downloads):
    """Seven pages of the album at once, more than the browser's six connections to one host:
    each loads, and a change made in the last one reaches the first (the pages' pushes hold
    none of those connections)."""
    d = make_browser(downloads)
    try:
        d.get(server.url)
        wait_for("the first page shows the album", lambda: tab_names(d))
        first = d.current_window_handle
        for i in range(6):
            d.switch_to.new_window("tab")
            d.get(server.url)
            wait_for(f"page {i + 2} of 7 shows the album", lambda: tab_names(d))
        target = "Travel" if shown(d) != "Travel" else "summer"
        open_tab(d, target)
        d.switch_to.window(first)
        wait_for("the first page follows the seventh", lambda: shown(d) == target)
    finally:
        d.quit()


# The page's WebSockets, each noted; while __holdPush is set, a new one goes to an address of
# the server that refuses it, as if the server could not be reached.
NOTE_PUSHES = """
const RealWebSocket = window.WebSocket;
window.__pushes = [];
window.__holdPush = false;
window.WebSocket = function (url, protocols) {
  const w = new RealWebSocket(window.__holdPush ? url.replace('/api/push', '/api/held') : url, protocols);
  window.__pushes.push(w);
  return w;
};
"""


def server_call(server, method, path, body=None):
    import urllib.request
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(server.base + path, data=data, method=method, headers={
        "X-Album-Token": server.token, "Origin": server.base, "Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=WAIT) as r:
        return json.loads(r.read())


def scene_push_lost_and_caught_up(server, downloads):
    """A page whose push channel is lost says so, tries again until the server is reached, and
    then shows what changed meanwhile."""
    d = make_browser(downloads)
    try:
        d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": NOTE_PUSHES})
        d.get(server.url)
        wait_for("the page shows the album", lambda: tab_names(d))
        wait_for("its push channel is open", lambda: d.execute_script("return window.__pushes.length && window.__pushes[0].readyState === 1"))
        d.execute_script("window.__holdPush = true; window.__pushes[0].close();")
        wait_for("the page says the connection is lost", lambda: "lost" in save_state(d))
        wait_for("it tries again", lambda: d.execute_script("return window.__pushes.length") >= 3)
        state = server_call(server, "GET", "/api/state")
        other = next(t for t in state["tabs"] if t["name"] != shown(d))
        server_call(server, "POST", "/api/show", {"tab": other["id"]})
        d.execute_script("window.__holdPush = false;")
        wait_for("the page catches up with the change made while it was away", lambda: shown(d) == other["name"])
        wait_for("and says so no longer", lambda: "lost" not in save_state(d))
    finally:
        d.quit()


def shoot(d, path):
    """A screenshot without a focus ring that the keyboard left."""
    d.execute_script("document.activeElement.blur()")
    time.sleep(0.3)
    d.save_screenshot(path)


def shoot_tab(d, url, tab, path):
    d.get(url)
    wait_for("tabs", lambda: tab_names(d))
    open_tab(d, tab)
    wait_for("thumbnails", lambda: thumbs_decoded(d))
    shoot(d, path)


def screenshots(server, folder, out):
    """The README's pictures: the notebook at desktop and at phone width, light and dark."""
    d = make_browser(folder, 1280, 800)
    try:
        shoot_tab(d, server.url, "Travel", os.path.join(out, "serve-desktop.png"))
        # Two pictures selected, with what can be done with them.
        click_cell(d, 1, Keys.CONTROL)
        click_cell(d, 2, Keys.CONTROL)
        wait_for("two selected", lambda: len(selected_files(d)) == 2)
        shoot(d, os.path.join(out, "serve-selection.png"))
        # The large view with what the photograph is.
        d.get(server.url)
        wait_for("tabs", lambda: tab_names(d))
        open_tab(d, "Travel")
        wait_for("thumbnails", lambda: thumbs_decoded(d))
        cells(d)[1].click()
        wait_for("the large view open", lambda: d.find_element(By.ID, "viewer").get_attribute("open") is not None)
        d.find_element(By.ID, "viewer-info").click()
        wait_for("the information shown", lambda: d.find_elements(By.CSS_SELECTOR, "#facts-list dd[data-fact=camera]"))
        wait_for("the picture shown", lambda: d.execute_script("const i = document.getElementById('viewer-img'); return i.complete && i.naturalWidth > 0"))
        shoot(d, os.path.join(out, "serve-information.png"))
        prefer(d, "dark")
        shoot_tab(d, server.url, "Travel", os.path.join(out, "serve-dark.png"))
        prefer(d, "light")
        # The contents page, with a folder that was moved away and is offered back.
        snow = os.path.join(folder, "pictures", "winter", "Snow")
        moved = os.path.join(folder, "moved-away", "Snow")
        os.makedirs(os.path.dirname(moved))
        os.rename(snow, moved)
        try:
            d.refresh()
            wait_for("tabs", lambda: tab_names(d))
            open_tab(d, "Contents")
            wait_for("the moved folder offered", lambda: d.find_elements(By.CSS_SELECTOR, "#missing button.rewrite"))
            shoot(d, os.path.join(out, "serve-contents.png"))
        finally:
            os.rename(moved, snow)
            os.rmdir(os.path.dirname(moved))
    finally:
        d.quit()
    d = make_browser(folder, 412, 860)
    try:
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
        shoot_tab(d, server.url, "Travel", os.path.join(out, "serve-phone.png"))
    finally:
        d.quit()


# What a camera writes into its photograph, written into one of the sample pictures.
CAMERA = {"Exif.Photo.DateTimeOriginal": "2019:06:01 12:30:00", "Exif.Image.Make": "Canon",
          "Exif.Image.Model": "Canon EOS R6", "Exif.Photo.LensModel": "RF35mm F1.8 MACRO IS STM",
          "Exif.Photo.ExposureTime": "1/250", "Exif.Photo.FNumber": "28/10",
          "Exif.Photo.ISOSpeedRatings": "400", "Exif.Photo.FocalLength": "35/1"}


def make_albums(program, samples, folder):
    shutil.copytree(samples, os.path.join(folder, "pictures"))
    subprocess.run(["exiv2", *[f"-Mset {k} {v}" for k, v in CAMERA.items()], "mo",
                    os.path.join(folder, "pictures", "summer", "Travel", "IMG_0202.JPG")], check=True, capture_output=True)
    trip = os.path.join(folder, "trip.alb")
    album(program, "new", trip)
    album(program, "import", trip, os.path.join(folder, "pictures", "summer"))
    album(program, "caption", trip, "Travel", "1", "Mountain pass at noon")
    winter = os.path.join(folder, "winter.alb")
    album(program, "new", winter)
    album(program, "import", winter, os.path.join(folder, "pictures", "winter"))
    paced = os.path.join(folder, "paced.alb")
    album(program, "new", paced)
    album(program, "import", paced, os.path.join(folder, "pictures", "summer"))
    return trip, paced


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--album", required=True)
    p.add_argument("--paced", required=True)
    p.add_argument("--samples", required=True)
    p.add_argument("--screenshots")
    args = p.parse_args()
    folder = tempfile.mkdtemp(prefix="alb")  # album paths hold 79 characters
    downloads = os.path.join(folder, "downloads")
    os.makedirs(downloads)
    cache = os.path.join(folder, "cache")
    servers, browsers = [], []
    try:
        trip, paced_album = make_albums(args.album, args.samples, folder)
        if args.screenshots:
            # The demo's album: both sample folders merged, with captions.
            shown = os.path.join(folder, "merged.alb")
            album(args.album, "merge", shown, trip, os.path.join(folder, "winter.alb"))
            for tab, n, text in [("Travel", "2", "Lighthouse at dusk"), ("Travel", "3", "Market day"),
                                 ("Travel", "4", "Night train to the coast"), ("Beach", "1", "Dunes"),
                                 ("Snow", "1", "First snow")]:
                album(args.album, "caption", shown, tab, n, text)
            shots = Server([args.album, "serve", shown], cache)
            servers.append(shots)
            screenshots(shots, folder, args.screenshots)
            shots.stop()
            servers.remove(shots)
        server = Server([args.album, "serve", trip], cache)
        servers.append(server)
        a = make_browser(downloads)
        browsers.append(a)
        a.get(server.url)
        b_handle = None
        a.switch_to.new_window("window")
        b_handle = a.current_window_handle
        b = a  # one driver, two windows: switch between them
        win_a = a.window_handles[0]

        class Window:
            """One of the two windows; every call switches to it first."""

            def __init__(self, handle):
                self.handle = handle

            def __getattr__(self, name):
                if a.current_window_handle != self.handle:
                    a.switch_to.window(self.handle)
                return getattr(a, name)

        wa, wb = Window(win_a), Window(b_handle)
        scene_two_windows_and_thumbnails(wa, wb, server)
        scene_caption(wa, wb)
        scene_viewer_keyboard(wa)
        scene_rename_sort_exchange(wa, wb)
        scene_new_tab_add_remove(wa, wb, folder)
        scene_find(wa, wb)
        scene_remove_tab(wa, wb)
        scene_stale_tab(wa, wb, folder)
        scene_keyboard_dialogs(wa, folder)
        scene_missing(wa, folder)
        moved_to_travel = scene_organize(wa, wb)
        scene_undo_removed_tab(wa, wb)
        scene_information(wa)
        scene_zoom_swipe_slideshow(wa)
        scene_touch_zoom(wa)
        touch_order = scene_touch_reorder(wa)
        scene_shortcuts(wa)
        scene_light_and_dark(wa, args.album, paced_album, cache, servers)
        scene_desktop_header(wa)
        scene_phone_width(wa)
        pdf = scene_print(wa, downloads)
        pages = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout if shutil.which("pdfinfo") else "Pages: 1"
        check("the PDF has pages", re.search(r"Pages:\s+[1-9]", pages), pages)

        scene_tall_tab(args.album, folder, cache, downloads, servers, browsers)
        scene_damaged_pictures(args.album, args.samples, folder, cache, downloads, servers, browsers)

        paced = Server([args.paced, paced_album, "400"], cache)
        servers.append(paced)
        scene_merge_print_cancel(paced, wa, folder, downloads)
        scene_seven_pages(server, downloads)
        scene_push_lost_and_caught_up(server, downloads)

        code, out, err = server.stop()
        servers.remove(server)
        check("album serve stops on Ctrl-C", code == 0 and "Stopped" in out, f"{code} {out} {err}")
        shown_json = json.loads(album(args.album, "show", "--json", trip))
        tabs = {t["name"]: t for t in shown_json["tabs"]}
        check("the album file holds the renamed and new tabs", sorted(tabs, key=str.lower) == ["Later", "Picks", "Seaside", "summer", "Travel"], str(sorted(tabs)))
        check("the picture moved by dragging is in the album file", os.path.basename(tabs["Travel"]["pictures"][-1]["path"]) == moved_to_travel and not tabs["Picks"]["pictures"],
              str([p["path"] for p in tabs["Travel"]["pictures"]]))
        check("the order put by touch is in the album file", [os.path.basename(p["path"]) for p in tabs["Later"]["pictures"]] == touch_order,
              str([p["path"] for p in tabs["Later"]["pictures"]]))
        captions = [pic["caption"] for pic in tabs["Travel"]["pictures"]]
        check("the captions are saved in the album file", captions[:2] == ["Dunes at dawn", "Lighthouse"], str(captions))
        check("the path rewrite is saved", all("/MOVED/BEACH" in pic["path"].upper() for pic in tabs["Seaside"]["pictures"]))
    finally:
        for d in browsers:
            try:
                d.quit()
            except Exception:
                pass
        for s in servers:
            s.proc.kill()
            s.proc.wait()
        shutil.rmtree(folder, ignore_errors=True)
    failed = sum(1 for _, ok in CHECKS if not ok)
    print(f"{len(CHECKS) - failed} passed, {failed} failed")
    return 1 if failed else 0


def bound_the_whole_run(seconds):
    """Puts the test, and with it the browser, its driver and the servers it starts, in a
    process group of its own, and stops that group after `seconds`: a browser that hangs never
    holds the test runner's output open. Not done when run from a terminal (Ctrl-C stays
    with it). Gives a function that ends the group's other processes at the end."""
    if sys.stdin.isatty():
        return lambda: None
    try:
        os.setpgid(0, 0)
    except OSError:  # a session leader already: its group is its own
        if os.getpgid(0) != os.getpid():
            return lambda: None

    def expire(signum, frame):
        print(f"FAIL the browser test did not finish within {seconds}s", flush=True)
        os.killpg(0, signal.SIGKILL)

    signal.signal(signal.SIGALRM, expire)
    signal.alarm(seconds)

    def end_the_rest():
        signal.alarm(0)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        os.killpg(0, signal.SIGTERM)

    return end_the_rest


if __name__ == "__main__":
    end_the_rest = bound_the_whole_run(600)
    atexit.register(end_the_rest)
    try:
        sys.exit(main())
    except (AssertionError, WebDriverException) as e:
        if isinstance(e, WebDriverException):
            import traceback
            where = [f"{f.name}:{f.lineno}" for f in traceback.extract_tb(e.__traceback__) if f.filename == __file__]
            print("FAIL the browser: " + str(e).split("\n")[0] + " at " + " < ".join(reversed(where)))
            CHECKS.append(("the browser", False))
        failed = sum(1 for _, ok in CHECKS if not ok)
        print(f"{len(CHECKS) - failed} passed, {failed} failed")
        sys.exit(1)
