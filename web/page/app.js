// The notebook in a browser. Everything shown comes from the server, which holds the album:
// the page keeps only what it fetched to draw (and drops it when the album changes) and what
// a person is doing right now (a caption being typed, a dialog that is open).
'use strict';

const $ = (id) => document.getElementById(id);
const PAGE_SIZE = 120;      // pictures fetched at once
const MIN_CELL = 190;       // the narrowest cell on a wide screen, in pixels
const MIN_CELL_PHONE = 140;

let token = new URLSearchParams(location.search).get('token') || '';
let state = null;           // the album's state as the server last told it
const tabCache = new Map(); // tab index -> {items: Map(index -> picture), loading}
let staleCache = new Map();  // the same from before the album last changed
let focusIndex = 0;         // the picture the keyboard is on, in the shown tab
let layout = {cols: 1, cellW: 200, rowH: 240};
let viewerIndex = -1;       // the picture the large view shows, -1 when closed
let currentJob = null;

// ---- Talking to the server --------------------------------------------------------------

async function get(path) {
  const res = await fetch(path, {credentials: 'same-origin', headers: {'X-Album-Token': token}});
  const body = await res.json().catch(() => ({error: 'The server gave no answer.'}));
  if (!res.ok) throw new Error(body.error || ('The server answered ' + res.status));
  return body;
}

async function post(path, body) {
  setSave('busy', 'Saving…');
  const res = await fetch(path, {
    method: 'POST', credentials: 'same-origin',
    headers: {'Content-Type': 'application/json', 'X-Album-Token': token},
    body: JSON.stringify(body || {}),
  });
  const reply = await res.json().catch(() => ({error: 'The server gave no answer.'}));
  if (!res.ok) {
    showSaveState();
    throw new Error(reply.error || ('The server answered ' + res.status));
  }
  if (reply.state) applyState(reply.state);
  if ('saved' in reply && !(reply.saved && state && state.readOnly))
    setSave(reply.saved ? 'ok' : 'bad', reply.saved ? 'All changes saved' : reply.saveMessage);
  else showSaveState();
  return reply;
}

function toast(text) {
  const t = $('search-note');
  t.textContent = text;
  t.hidden = false;
  clearTimeout(toast.timer);
  toast.timer = setTimeout(() => { t.hidden = true; }, 4000);
}

async function act(work) {
  try { return await work(); } catch (e) { toast(e.message); return null; }
}

// "1 picture", "12 pictures", "100,000 pictures".
function counted(n, what) {
  return n === 1 ? `1 ${what}` : `${n.toLocaleString('en-US')} ${what}s`;
}

function setSave(kind, text) {
  const s = $('save-state');
  s.className = 'save-state' + (kind === 'bad' ? ' bad' : kind === 'busy' ? ' busy' : '');
  s.textContent = text;
  s.dataset.kind = kind;
}

function showSaveState() {
  if (!state) return;
  const saved = state.saved;
  if (state.readOnly) setSave('bad', 'Read-only: ' + state.readOnly);
  else if (!saved.ok) setSave('bad', saved.message);
  else if (saved.version > 0) setSave('ok', 'All changes saved');
  else setSave('ok', saved.message);
}

// ---- The album's state -------------------------------------------------------------------

function applyState(next) {
  const old = state;
  if (old && next.version < old.version) return;  // an answer overtaken by an event
  const hadFocus = document.activeElement && document.activeElement !== document.body;
  state = next;
  if (!old || old.dataVersion !== next.dataVersion) {
    // What was drawn stays on screen until the new pictures arrive, so nothing flickers.
    staleCache = new Map(tabCache);
    tabCache.clear();
  }
  document.title = next.album + ' — Album';
  $('album-name').textContent = next.album;
  const n = next.tabs.length;
  $('album-facts').textContent = `${counted(n, 'tab')} · ${counted(next.pictures, 'picture')}`;
  showSaveState();
  renderTabs();
  if (!old || old.shown !== next.shown) focusIndex = 0;
  if (next.current && next.current.tab === next.shown && (!old || !old.current ||
      old.current.pic !== next.current.pic || old.current.tab !== next.current.tab)) {
    focusIndex = next.current.pic;
  }
  renderPanel(old);
  if (viewerIndex >= 0) {
    if (next.shown < 0 || viewerIndex >= shownTab().count) closeViewer();
    else showInViewer(viewerIndex);
  }
  // What had the keyboard may be gone or hidden now (a removed tab, the tab page when the
  // contents come back): the keyboard goes on from the tab shown.
  if (hadFocus && document.activeElement === document.body && !document.querySelector('dialog[open]')) focusTab(next.shown);
}

function shownTab() { return state && state.shown >= 0 ? state.tabs[state.shown] : null; }

// The album's changes come over one WebSocket, which holds none of the browser's connections
// for pages. When it is lost the page tries again, soon at first, then every few seconds;
// each new channel begins with the whole state, so what was missed meanwhile is caught up.
let pushDelay = 250;
function listen() {
  const push = new WebSocket(`ws://${location.host}/api/push`);
  push.onopen = () => { pushDelay = 250; showSaveState(); };
  push.onmessage = (e) => {
    const m = JSON.parse(e.data);
    if (m.event === 'state') applyState(m.data);
    else if (m.event === 'job') showJob(m.data);
  };
  push.onclose = () => {
    setSave('bad', 'Connection to the album lost; trying again…');
    setTimeout(listen, pushDelay);
    pushDelay = Math.min(pushDelay * 2, 4000);
  };
}

// ---- Tabs --------------------------------------------------------------------------------

function renderTabs() {
  const bar = $('tabs');
  const focused = document.activeElement && document.activeElement.classList.contains('tab')
    ? Number(document.activeElement.dataset.index) : null;
  bar.textContent = '';
  bar.appendChild(tabButton(-1, 'Contents', null, false));
  state.tabs.forEach((t, i) => bar.appendChild(tabButton(i, t.name, t.count, t.found)));
  const chosen = bar.querySelector('[aria-selected="true"]');
  if (focused !== null) {
    // A removed tab hands the focus to the tab shown now.
    const again = bar.querySelector(`[data-index="${focused}"]`) || chosen;
    if (again) again.focus();
  }
  if (chosen) chosen.scrollIntoView({block: 'nearest', inline: 'nearest'});
}

function tabButton(index, name, count, found) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = 'tab' + (index < 0 ? ' contents-tab' : '') + (found ? ' found' : '');
  b.setAttribute('role', 'tab');
  b.id = 'tab-' + index;
  b.dataset.index = index;
  const selected = state.shown === index;
  b.setAttribute('aria-selected', selected ? 'true' : 'false');
  b.setAttribute('aria-controls', 'panel');
  b.tabIndex = selected ? 0 : -1;
  const label = document.createElement('span');
  label.className = 'name';
  label.textContent = name;
  b.appendChild(label);
  if (count !== null) {
    const n = document.createElement('span');
    n.className = 'n';
    n.textContent = count.toLocaleString('en-US');
    n.setAttribute('aria-label', counted(count, 'picture'));
    b.appendChild(n);
  }
  b.addEventListener('click', () => showTab(index));
  b.addEventListener('keydown', tabKeys);
  if (index >= 0) {
    b.draggable = true;
    b.addEventListener('dblclick', () => renameTab(index));
    b.addEventListener('dragstart', (e) => { e.dataTransfer.setData('text/x-album-tab', String(index)); });
    b.addEventListener('dragover', (e) => { e.preventDefault(); b.classList.add('drop'); });
    b.addEventListener('dragleave', () => b.classList.remove('drop'));
    b.addEventListener('drop', (e) => {
      e.preventDefault();
      b.classList.remove('drop');
      const from = Number(e.dataTransfer.getData('text/x-album-tab'));
      if (!Number.isNaN(from) && from !== index) exchangeTabs(from, index);
    });
  }
  return b;
}

// Left and right move along the tabs; Alt with them moves the tab itself (an exchange).
function tabKeys(e) {
  const index = Number(e.currentTarget.dataset.index);
  const last = state.tabs.length - 1;
  let to = null;
  if (e.key === 'ArrowRight') to = Math.min(index + 1, last);
  else if (e.key === 'ArrowLeft') to = Math.max(index - 1, -1);
  else if (e.key === 'Home') to = -1;
  else if (e.key === 'End') to = last;
  else if (e.key === 'F2' && index >= 0) { e.preventDefault(); renameTab(index); return; }
  else if (e.key === 'Delete' && index >= 0) { e.preventDefault(); removeTab(index); return; }
  else if (e.key === 'ArrowDown') { e.preventDefault(); focusPanel(); return; }
  if (to === null) return;
  e.preventDefault();
  if (e.altKey) {
    if (index >= 0 && to >= 0 && to !== index) exchangeTabs(index, to).then(() => focusTab(to));
    return;
  }
  focusTab(to);
  showTab(to);
}

function focusTab(index) {
  const b = $('tab-' + index);
  if (b) b.focus();
}

function focusPanel() {
  if (state.shown >= 0) $('grid').focus();
  else { const first = $('toc').querySelector('button'); if (first) first.focus(); }
}

function showTab(index) {
  if (state && state.shown === index) return Promise.resolve();
  return act(() => post('/api/show', {tab: index}));
}

async function askText(title, text, value) {
  const d = $('ask');
  $('ask-title').textContent = title;
  $('ask-text').textContent = text || '';
  const input = $('ask-input');
  input.hidden = value === undefined;
  input.value = value || '';
  return new Promise((resolve) => {
    const done = (ok) => {
      d.close();
      $('ask-form').onsubmit = null;
      $('ask-cancel').onclick = null;
      d.oncancel = null;
      resolve(ok ? (value === undefined ? true : input.value) : null);
    };
    $('ask-form').onsubmit = (e) => { e.preventDefault(); done(true); };
    $('ask-cancel').onclick = () => done(false);
    d.oncancel = (e) => { e.preventDefault(); done(false); };
    d.showModal();
    if (!input.hidden) { input.focus(); input.select(); } else $('ask-ok').focus();
  });
}

async function newTab() {
  const name = await askText('New tab', 'The name of the new category tab:', '');
  if (name === null || name.trim() === '') return;
  const r = await act(() => post('/api/tabs/new', {name: name.trim()}));
  if (r && r.tab >= 0) await showTab(r.tab);
}

async function renameTab(index) {
  const t = state.tabs[index];
  if (!t) return;
  const name = await askText('Rename tab', `A new name for the tab “${t.name}”:`, t.name);
  if (name === null || name.trim() === '' || name.trim() === t.name) return;
  await act(() => post('/api/tabs/rename', {tab: index, name: name.trim()}));
}

async function removeTab(index) {
  const t = state.tabs[index];
  if (!t) return;
  const what = counted(t.count, 'picture');
  const ok = await askText('Remove tab', `Remove the tab “${t.name}” and its ${what}? This cannot be undone.`);
  if (ok) await act(() => post('/api/tabs/remove', {tab: index}));
}

function exchangeTabs(a, b) { return act(() => post('/api/tabs/exchange', {a, b})); }

// ---- The panel: contents or a tab's pictures --------------------------------------------

function renderPanel(old) {
  const tab = shownTab();
  $('contents').hidden = !!tab;
  $('tab-page').hidden = !tab;
  $('panel').setAttribute('aria-labelledby', 'tab-' + state.shown);
  if (!tab) { renderContents(old); return; }
  $('tab-title').textContent = tab.name;
  $('tab-count').textContent = counted(tab.count, 'picture');
  $('empty-tab').hidden = tab.count > 0;
  if (old && old.shown !== state.shown) {
    // Another tab: nothing of the one before stays on screen.
    $('grid-space').textContent = '';
    $('grid').scrollTop = 0;
  }
  layoutGrid();
  if (state.current && state.current.tab === state.shown &&
      (!old || !old.current || old.current.pic !== state.current.pic || old.current.tab !== state.current.tab)) {
    scrollToPicture(state.current.pic);
  }
  drawGrid();
}

function renderContents(old) {
  const toc = $('toc');
  toc.textContent = '';
  state.tabs.forEach((t, i) => {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.type = 'button';
    const name = document.createElement('span');
    name.textContent = t.name;
    const count = document.createElement('span');
    count.className = 'count';
    count.textContent = counted(t.count, 'picture');
    b.append(name, count);
    b.addEventListener('click', () => showTab(i));
    b.addEventListener('keydown', (e) => {
      const items = [...toc.querySelectorAll('button')];
      const at = items.indexOf(b);
      if (e.key === 'ArrowDown' && at + 1 < items.length) { e.preventDefault(); items[at + 1].focus(); }
      if (e.key === 'ArrowUp') { e.preventDefault(); if (at > 0) items[at - 1].focus(); else focusTab(-1); }
    });
    li.appendChild(b);
    toc.appendChild(li);
  });
  if (!state.tabs.length) {
    const li = document.createElement('li');
    li.className = 'empty';
    li.textContent = 'The album has no tabs yet. Make one with New tab.';
    toc.appendChild(li);
  }
  if (!old || old.dataVersion !== state.dataVersion || old.shown !== state.shown) loadMissing();
}

async function loadMissing() {
  const box = $('missing');
  const m = await act(() => get('/api/missing'));
  if (!m) return;
  box.textContent = '';
  if (!m.missing) {
    const p = document.createElement('p');
    p.className = 'ok';
    p.textContent = m.total ? `All ${m.total} pictures were found.` : '';
    box.appendChild(p);
    return;
  }
  const h = document.createElement('h2');
  h.textContent = `${m.missing} of ${m.total} pictures cannot be found`;
  box.appendChild(h);
  for (const f of m.folders) {
    const div = document.createElement('div');
    div.className = 'folder';
    const p = document.createElement('p');
    const code = document.createElement('code');
    code.textContent = f.dir;
    p.append(code, document.createTextNode(` — ${f.missing} missing` + (f.folderThere ? '' : '; the folder is gone')));
    div.appendChild(p);
    if (f.foundIn) {
      const q = document.createElement('p');
      const where = document.createElement('code');
      where.textContent = f.foundIn;
      q.append('Their files are in ', where, '.');
      div.appendChild(q);
      if (f.from) {
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'primary rewrite';
        b.textContent = 'Point the album there';
        b.title = `Rewrite ${f.from} as ${f.to} in every picture path`;
        b.addEventListener('click', () => act(async () => {
          await post('/api/rewrite', {from: f.from, to: f.to});
          toast('The picture paths were rewritten.');
        }));
        div.appendChild(b);
      } else {
        const r = document.createElement('p');
        r.textContent = 'A rewrite of this folder would also change the paths of other pictures, so none is offered.';
        div.appendChild(r);
      }
    } else {
      const q = document.createElement('p');
      q.textContent = 'No folder beside the album holds them.';
      div.appendChild(q);
    }
    box.appendChild(div);
  }
}

// The grid shows only the rows on screen (and a few around them): a tab of 100,000 pictures
// sends the first screen's pictures, not the whole tab.
function layoutGrid() {
  const grid = $('grid');
  const width = grid.clientWidth - 16;
  const min = window.innerWidth < 700 ? MIN_CELL_PHONE : MIN_CELL;
  const cols = Math.max(1, Math.floor(width / min));
  const cellW = Math.floor(width / cols);
  const rowH = Math.round((cellW - 16) * 0.78) + 66;
  layout = {cols, cellW, rowH};
  const tab = shownTab();
  const rows = tab ? Math.ceil(tab.count / cols) : 0;
  $('grid-space').style.height = (rows * rowH + 12) + 'px';
  grid.setAttribute('aria-rowcount', rows);
  grid.setAttribute('aria-colcount', cols);
}

function visibleRange() {
  const grid = $('grid');
  const first = Math.max(0, Math.floor(grid.scrollTop / layout.rowH) - 1);
  const last = Math.ceil((grid.scrollTop + grid.clientHeight) / layout.rowH) + 1;
  const tab = shownTab();
  const count = tab ? tab.count : 0;
  return {from: first * layout.cols, to: Math.min(count, last * layout.cols),
          top: Math.floor(grid.scrollTop / layout.rowH) * layout.cols};
}

function cacheFor(tabIndex) {
  let c = tabCache.get(tabIndex);
  if (!c) { c = {items: new Map(), loading: new Map()}; tabCache.set(tabIndex, c); }
  return c;
}

function loadPage(tabIndex, start) {
  const c = cacheFor(tabIndex);
  if (c.loading.has(start)) return c.loading.get(start);
  const version = state.dataVersion;
  const p = get(`/api/tab?tab=${tabIndex}&from=${start}&count=${PAGE_SIZE}`).then((page) => {
    if (!state || state.dataVersion !== version || page.dataVersion !== version) return;
    for (const pic of page.pictures) c.items.set(pic.i, pic);
  }).catch((e) => toast(e.message));
  c.loading.set(start, p);
  return p;
}

let drawPending = false;
function drawGrid() {
  if (drawPending) return;
  drawPending = true;
  requestAnimationFrame(() => { drawPending = false; drawNow(); });
}

function drawNow() {
  const tab = shownTab();
  if (!tab) return;
  const tabIndex = state.shown;
  const range = visibleRange();
  const c = cacheFor(tabIndex);
  const wanted = new Set();
  for (let s = Math.floor(range.from / PAGE_SIZE) * PAGE_SIZE; s < range.to; s += PAGE_SIZE) {
    let complete = true;
    for (let i = s; i < Math.min(s + PAGE_SIZE, range.to); i++) if (i >= range.from && !c.items.has(i)) { complete = false; break; }
    if (!complete) wanted.add(s);
  }
  for (const s of wanted) loadPage(tabIndex, s).then(() => drawGrid());
  const space = $('grid-space');
  const keep = new Set();
  const firstRow = Math.floor(range.from / layout.cols);
  const lastRow = Math.ceil(range.to / layout.cols);
  for (let r = firstRow; r < lastRow; r++) {
    keep.add(String(r));
    let row = space.querySelector(`.row[data-row="${r}"]`);
    if (!row) {
      row = document.createElement('div');
      row.className = 'row';
      row.dataset.row = r;
      row.setAttribute('role', 'row');
      row.setAttribute('aria-rowindex', r + 1);
      space.appendChild(row);
    }
    row.style.top = (r * layout.rowH) + 'px';
    row.style.height = layout.rowH + 'px';
    for (let k = 0; k < layout.cols; k++) {
      const i = r * layout.cols + k;
      let cell = row.children[k];
      if (i >= tab.count) { if (cell) cell.remove(); continue; }
      const stale = staleCache.get(tabIndex);
      const pic = c.items.get(i) || (stale ? stale.items.get(i) : undefined);
      if (!cell) { cell = document.createElement('div'); row.appendChild(cell); }
      fillCell(cell, tabIndex, i, pic, range.top);
    }
    while (row.children.length > Math.min(layout.cols, tab.count - r * layout.cols)) row.lastChild.remove();
  }
  for (const row of [...space.children]) if (!keep.has(row.dataset.row)) row.remove();
  const grid = $('grid');
  const focused = $('cell-' + focusIndex);
  if (focused) grid.setAttribute('aria-activedescendant', focused.id);
  else grid.removeAttribute('aria-activedescendant');
}

function fillCell(cell, tabIndex, i, pic, top) {
  const key = pic ? `${tabIndex}:${i}:${pic.key}:${pic.caption}:${pic.missing}` : `${tabIndex}:${i}:-`;
  const isCurrent = state.current && state.current.tab === tabIndex && state.current.pic === i;
  cell.className = 'cell' + (i === focusIndex ? ' focus' : '') + (isCurrent ? ' current' : '');
  cell.style.width = (layout.cellW - 16) + 'px';
  cell.id = 'cell-' + i;
  cell.setAttribute('role', 'gridcell');
  cell.setAttribute('aria-colindex', (i % layout.cols) + 1);
  cell.setAttribute('aria-selected', isCurrent ? 'true' : 'false');
  if (cell.dataset.key === key) return;
  if (cell.querySelector('input.caption-edit')) return;  // someone is typing in it
  cell.dataset.key = key;
  cell.dataset.index = i;
  cell.textContent = '';
  const thumb = document.createElement('div');
  thumb.className = 'thumb';
  cell.appendChild(thumb);
  const label = document.createElement('div');
  label.className = 'label';
  const file = document.createElement('div');
  file.className = 'file';
  const caption = document.createElement('div');
  caption.className = 'caption';
  label.append(file, caption);
  cell.appendChild(label);
  if (!pic) { cell.setAttribute('aria-busy', 'true'); return; }
  cell.removeAttribute('aria-busy');
  file.textContent = pic.name;
  file.title = pic.path;
  caption.textContent = pic.caption;
  caption.title = 'Click to edit the caption (F2)';
  cell.setAttribute('aria-label', pic.name + (pic.caption ? ', ' + pic.caption : '') + (pic.missing ? ', file missing' : ''));
  if (pic.missing) {
    const badge = document.createElement('span');
    badge.className = 'badge';
    badge.textContent = 'missing';
    badge.title = 'The file ' + pic.path + ' cannot be found';
    cell.appendChild(badge);
  } else {
    const img = document.createElement('img');
    img.alt = pic.name;
    img.decoding = 'async';
    img.src = `/api/picture?tab=${tabIndex}&pic=${i}&key=${pic.key}&prio=${Math.max(0, i - top)}`;
    img.addEventListener('error', () => img.remove());
    thumb.appendChild(img);
  }
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.className = 'remove';
  remove.textContent = '✕';
  remove.tabIndex = -1;
  remove.setAttribute('aria-label', 'Remove ' + pic.name);
  remove.addEventListener('click', (e) => { e.stopPropagation(); removePicture(i); });
  cell.appendChild(remove);
  caption.addEventListener('click', (e) => { e.stopPropagation(); editCaption(i); });
  cell.addEventListener('click', () => { setFocus(i); openViewer(i); });
}

function pictureAt(i) {
  const c = tabCache.get(state.shown);
  return c ? c.items.get(i) : undefined;
}

async function ensurePicture(i) {
  if (pictureAt(i)) return pictureAt(i);
  await loadPage(state.shown, Math.floor(i / PAGE_SIZE) * PAGE_SIZE);
  return pictureAt(i);
}

function setFocus(i) {
  const tab = shownTab();
  if (!tab || !tab.count) return;
  focusIndex = Math.max(0, Math.min(i, tab.count - 1));
  scrollToPicture(focusIndex);
  drawGrid();
}

function scrollToPicture(i) {
  const grid = $('grid');
  const row = Math.floor(i / layout.cols);
  const top = row * layout.rowH;
  if (top < grid.scrollTop) grid.scrollTop = top;
  else if (top + layout.rowH > grid.scrollTop + grid.clientHeight) grid.scrollTop = top + layout.rowH - grid.clientHeight;
}

function gridKeys(e) {
  if (e.target !== $('grid')) return;
  const tab = shownTab();
  if (!tab || !tab.count) return;
  const cols = layout.cols;
  const perScreen = Math.max(1, Math.floor($('grid').clientHeight / layout.rowH)) * cols;
  const moves = {ArrowRight: 1, ArrowLeft: -1, ArrowDown: cols, ArrowUp: -cols, PageDown: perScreen, PageUp: -perScreen};
  if (e.key in moves) {
    e.preventDefault();
    if (e.key === 'ArrowUp' && focusIndex < cols) { focusTab(state.shown); return; }
    setFocus(focusIndex + moves[e.key]);
  } else if (e.key === 'Home') { e.preventDefault(); setFocus(0); }
  else if (e.key === 'End') { e.preventDefault(); setFocus(tab.count - 1); }
  else if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); openViewer(focusIndex); }
  else if (e.key === 'F2') { e.preventDefault(); editCaption(focusIndex); }
  else if (e.key === 'Delete') { e.preventDefault(); removePicture(focusIndex); }
}

async function editCaption(i) {
  const pic = await ensurePicture(i);
  const cell = $('cell-' + i);
  if (!pic || !cell) return;
  const caption = cell.querySelector('.caption');
  const input = document.createElement('input');
  input.className = 'caption-edit';
  input.value = pic.caption;
  input.setAttribute('aria-label', 'Caption of ' + pic.name);
  caption.replaceWith(input);
  input.focus();
  input.select();
  let finished = false;
  const finish = async (save) => {
    if (finished) return;
    finished = true;
    const text = input.value;
    input.remove();
    cell.dataset.key = '';
    if (save && text !== pic.caption) {
      await act(() => post('/api/caption', {tab: state.shown, pic: i, key: pic.key, text}));
    } else drawGrid();
    $('grid').focus();
  };
  input.addEventListener('keydown', (e) => {
    e.stopPropagation();
    if (e.key === 'Enter') { e.preventDefault(); finish(true); }
    if (e.key === 'Escape') { e.preventDefault(); finish(false); }
  });
  input.addEventListener('blur', () => finish(true));
  input.addEventListener('click', (e) => e.stopPropagation());
}

async function removePicture(i) {
  const pic = await ensurePicture(i);
  if (!pic) return;
  const ok = await askText('Remove picture', `Remove ${pic.name} from the tab “${shownTab().name}”?`);
  if (!ok) return;
  await act(() => post('/api/pictures/remove', {tab: state.shown, pic: i, key: pic.key}));
}

// ---- The large view ----------------------------------------------------------------------

async function openViewer(i) {
  const d = $('viewer');
  viewerIndex = i;
  await showInViewer(i);  // first, so that the dialog opens named for its picture
  if (viewerIndex !== i) return;
  if (!pictureAt(i)) { if (!d.open) viewerIndex = -1; return; }  // its answer said why
  if (!d.open) {
    d.showModal();
    $('viewer-close').focus();  // not Remove: Enter or Space must not start a removal
  }
  const pic = pictureAt(i);
  if (pic) act(() => post('/api/current', {tab: state.shown, pic: i, key: pic.key}));
}

async function showInViewer(i) {
  const tab = shownTab();
  const pic = await ensurePicture(i);
  if (!pic || viewerIndex !== i) return;
  $('viewer-place').textContent = `${tab.name} · ${(i + 1).toLocaleString('en-US')} of ${tab.count.toLocaleString('en-US')}`;
  $('viewer-name').textContent = pic.name;
  $('viewer-caption').textContent = pic.caption;
  const img = $('viewer-img');
  img.alt = pic.name;
  const src = pic.missing ? '' : `/api/picture?tab=${state.shown}&pic=${i}&key=${pic.key}&large=1`;
  if (img.getAttribute('src') !== src) {
    if (src) img.src = src; else img.removeAttribute('src');
  }
  $('viewer-prev').disabled = i === 0;
  $('viewer-next').disabled = i + 1 >= tab.count;
}

function stepViewer(delta) {
  const tab = shownTab();
  const to = viewerIndex + delta;
  if (!tab || to < 0 || to >= tab.count) return;
  setFocus(to);
  openViewer(to);
}

function closeViewer() {
  const d = $('viewer');
  viewerIndex = -1;
  if (d.open) d.close();
  if (shownTab()) $('grid').focus();
}

// ---- Finding -----------------------------------------------------------------------------

async function findAll(e) {
  e.preventDefault();
  const text = $('search-text').value.trim();
  if (!text) { $('search-text').focus(); return; }
  const r = await act(() => post('/api/find', {text}));
  if (!r) return;
  toast(r.count ? `${r.count} picture${r.count === 1 ? '' : 's'} gathered into the Found tab.` : `No picture matches “${text}”.`);
}

async function findNext() {
  const text = $('search-text').value.trim();
  if (!text) { $('search-text').focus(); return; }
  const r = await act(() => post('/api/next', {text}));
  if (!r) return;
  if (!r.found) { toast(`No picture matches “${text}”.`); return; }
  if (r.wrapped) toast('Went round to the first match again.');
  focusIndex = r.pic;
  layoutGrid();
  scrollToPicture(r.pic);
  drawGrid();
}

// ---- The folder chooser ------------------------------------------------------------------

const chooser = {mode: 'pictures', path: '', listing: null, selected: new Set(), active: 0, resolve: null};

function openChooser(mode) {
  chooser.mode = mode;
  chooser.selected = new Set();
  $('chooser-title').textContent = mode === 'album' ? 'Merge another album into this one' : `Add pictures to “${shownTab().name}”`;
  $('chooser-folder').hidden = mode === 'album';
  $('chooser-ok').textContent = mode === 'album' ? 'Merge' : 'Add selected';
  $('chooser-typed').placeholder = mode === 'album' ? '/home/you/albums/trip.alb' : '/home/you/Pictures/beach.jpg';
  $('chooser-typed').value = '';
  const d = $('chooser');
  chooser.listing = null;
  drawChooser();
  d.showModal();
  browse(chooser.path || '');
  return new Promise((resolve) => { chooser.resolve = resolve; });
}

let browsing = 0;  // the last folder asked for wins, whichever answer comes first
// `left` is the folder just left by going up: the listing puts the keyboard on it again.
async function browse(path, left) {
  const mine = ++browsing;
  const listing = await act(() => get('/api/folders?path=' + encodeURIComponent(path)));
  if (!listing || mine !== browsing) return;
  chooser.path = listing.path;
  chooser.listing = listing;
  chooser.selected = new Set();
  chooser.active = Math.max(0, listing.folders.indexOf(left));
  $('chooser-where').textContent = listing.path || 'Your home and the album’s folder';
  $('chooser-up').disabled = listing.up === null && listing.path === '';
  drawChooser();
  $('chooser-list').focus();
}

function chooserEntries() {
  const l = chooser.listing;
  if (!l) return [];
  const files = chooser.mode === 'album' ? l.albums : l.pictures;
  return [...l.folders.map((p) => ({path: p, folder: true})), ...files.map((p) => ({path: p, folder: false}))];
}

function drawChooser() {
  const list = $('chooser-list');
  list.textContent = '';
  const entries = chooserEntries();
  entries.forEach((entry, k) => {
    const li = document.createElement('li');
    li.setAttribute('role', 'option');
    li.id = 'choice-' + k;
    li.dataset.path = entry.path;
    li.setAttribute('aria-selected', chooser.selected.has(entry.path) ? 'true' : 'false');
    if (k === chooser.active) li.classList.add('active');
    const kind = document.createElement('span');
    kind.className = 'kind' + (entry.folder ? ' folder' : '');
    kind.textContent = entry.folder ? 'folder' : (chooser.mode === 'album' ? 'album' : 'picture');
    const name = document.createElement('span');
    name.textContent = chooser.path === '' ? entry.path : entry.path.slice(entry.path.lastIndexOf('/') + 1);
    li.append(kind, name);
    li.addEventListener('click', () => { chooser.active = k; pick(entry); });
    li.addEventListener('dblclick', () => { if (!entry.folder) { chooser.selected = new Set([entry.path]); finishChooser(); } });
    list.appendChild(li);
  });
  if (!entries.length) {
    const li = document.createElement('li');
    li.setAttribute('role', 'none');
    li.textContent = !chooser.listing ? 'Looking…' : chooser.mode === 'album' ? 'No album files here.' : 'No pictures here.';
    list.appendChild(li);
  }
  if (entries.length) list.setAttribute('aria-activedescendant', 'choice-' + chooser.active);
  else list.removeAttribute('aria-activedescendant');
}

function pick(entry) {
  if (entry.folder) { browse(entry.path); return; }
  if (chooser.mode === 'album') chooser.selected = new Set([entry.path]);
  else if (chooser.selected.has(entry.path)) chooser.selected.delete(entry.path);
  else chooser.selected.add(entry.path);
  drawChooser();
}

function chooserKeys(e) {
  const entries = chooserEntries();
  if (!entries.length) return;
  if (e.key === 'ArrowDown') { e.preventDefault(); chooser.active = Math.min(chooser.active + 1, entries.length - 1); }
  else if (e.key === 'ArrowUp') { e.preventDefault(); chooser.active = Math.max(chooser.active - 1, 0); }
  else if (e.key === 'Home') { e.preventDefault(); chooser.active = 0; }
  else if (e.key === 'End') { e.preventDefault(); chooser.active = entries.length - 1; }
  else if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); pick(entries[chooser.active]); return; }
  else if (e.key === 'Backspace') { e.preventDefault(); $('chooser-up').click(); return; }
  else return;
  drawChooser();
  const li = $('choice-' + chooser.active);
  if (li) li.scrollIntoView({block: 'nearest'});
}

function finishChooser(folder) {
  const typed = $('chooser-typed').value.trim();
  const paths = typed ? [typed] : [...chooser.selected];
  const result = folder ? {folder: chooser.path} : {paths};
  if (!folder && !paths.length) { toast('Choose a file first.'); return; }
  if (folder && !chooser.path) { toast('Open a folder first.'); return; }
  $('chooser').close();
  if (chooser.resolve) chooser.resolve(result);
  chooser.resolve = null;
}

function cancelChooser() {
  $('chooser').close();
  if (chooser.resolve) chooser.resolve(null);
  chooser.resolve = null;
}

async function addPictures() {
  if (!shownTab()) { toast('Open the tab to add pictures to first.'); return; }
  const tab = state.shown;
  const choice = await openChooser('pictures');
  if (!choice) return;
  // A typed folder is added whole.
  if (choice.paths && choice.paths.length === 1 && !/\.(jpe?g|png|bmp|gif)$/i.test(choice.paths[0])) {
    choice.folder = choice.paths[0];
    delete choice.paths;
  }
  const r = await act(() => post('/api/pictures/add', Object.assign({tab}, choice)));
  if (!r) return;
  if (r.messages && r.messages.length) showMessages(r.messages);
  const skipped = r.skipped && r.skipped.length ? ` ${r.skipped.length} skipped: ${r.skipped[0]}` : '';
  toast(`${r.added} picture${r.added === 1 ? '' : 's'} added.${skipped}`);
}

function showMessages(messages) {
  const d = $('message');
  const first = messages[0];
  $('message-caption').textContent = first.caption;
  $('message-text').textContent = messages.map((m) => m.text).join('\n');
  $('message-text').style.whiteSpace = 'pre-line';
  d.showModal();
  $('message-ok').focus();
}

// ---- Merge and print, with the album's meter ---------------------------------------------

async function merge() {
  const choice = await openChooser('album');
  if (!choice || !choice.paths || !choice.paths.length) return;
  const r = await act(() => post('/api/merge', {path: choice.paths[0]}));
  if (r) startJob(r.job, 'Merging ' + choice.paths[0].slice(choice.paths[0].lastIndexOf('/') + 1));
}

async function print() {
  const r = await act(() => post('/api/print', {}));
  if (r) startJob(r.job, 'Printing ' + state.album);
}

function startJob(job, title) {
  currentJob = job.id;
  $('progress-title').textContent = title;
  $('progress-download').hidden = true;
  $('progress-cancel').hidden = false;
  $('progress-cancel').disabled = false;
  $('progress-close').hidden = true;
  $('progress-note').textContent = '';
  $('progress').showModal();
  $('progress-cancel').focus();
  showJob(job);
  // The events carry the meter; a look now and then covers a lost connection.
  const poll = async () => {
    if (currentJob !== job.id) return;
    const j = await get('/api/job?id=' + job.id).catch(() => null);
    if (j) showJob(j);
    if (j && j.state === 'running') setTimeout(poll, 1000);
  };
  setTimeout(poll, 1000);
}

function showJob(job) {
  if (job.id !== currentJob) return;
  const pct = job.total > 0 ? Math.round(100 * job.done / job.total) : (job.state === 'running' ? 0 : 100);
  const bar = $('progress-bar');
  bar.style.width = pct + '%';
  bar.setAttribute('aria-valuenow', pct);
  $('progress-text').textContent = [job.text, job.message].filter(Boolean).join(' — ') || 'Starting…';
  if (job.state === 'running') return;
  $('progress-cancel').hidden = true;
  $('progress-close').hidden = false;
  const r = job.result || {};
  let note;
  if (job.state === 'failed') note = r.error || 'The work failed.';
  else if (job.kind === 'merge') {
    note = `${r.newTabs} new tab${r.newTabs === 1 ? '' : 's'}, ${r.newPictures} new picture${r.newPictures === 1 ? '' : 's'}.`;
    if (r.cancelled) note = 'Cancelled: the album keeps what was merged until then: ' + note;
    else note = 'Merged: ' + note;
    if (r.warning) note += ' ' + r.warning;
  } else {
    note = `${r.pages} page${r.pages === 1 ? '' : 's'} printed.`;
    if (r.cancelled) note = 'Cancelled: the PDF holds the pages printed until then (' + note + ')';
    const a = $('progress-download');
    a.href = '/api/pdf?id=' + job.id;
    a.setAttribute('download', state.album.replace(/\.[^.]*$/, '') + '.pdf');
    a.hidden = false;
    a.focus();
  }
  $('progress-note').textContent = note;
  if (job.kind !== 'print' || job.state === 'failed') $('progress-close').focus();
}

// ---- Dialogs -----------------------------------------------------------------------------

// Tab and Shift+Tab go round the controls of an open dialog instead of leaving it for the
// browser's own bar.
function keepTabInside(d, e) {
  const stops = [...d.querySelectorAll('button, input, a[href], [tabindex]')]
    .filter((el) => el.tabIndex >= 0 && !el.disabled && el.getClientRects().length);
  if (!stops.length) return;
  const first = stops[0], last = stops[stops.length - 1];
  const at = document.activeElement;
  if (e.shiftKey && (at === first || !d.contains(at))) { e.preventDefault(); last.focus(); }
  else if (!e.shiftKey && (at === last || !d.contains(at))) { e.preventDefault(); first.focus(); }
}

// A closed dialog gives the focus back to what had it; when that went away while the dialog
// was open (a tab removed from another window), the keyboard goes on from the tab shown.
function afterDialog(d) {
  if (document.querySelector('dialog[open]') || !state) return;
  const at = document.activeElement;
  if (!at || at === document.body || d.contains(at)) focusTab(state.shown);
}

// ---- Start -------------------------------------------------------------------------------

function wire() {
  $('search').addEventListener('submit', findAll);
  $('find-next').addEventListener('click', findNext);
  $('new-tab').addEventListener('click', newTab);
  $('sort-tabs').addEventListener('click', () => act(() => post('/api/tabs/sort', {})));
  $('add-pictures').addEventListener('click', addPictures);
  $('merge').addEventListener('click', merge);
  $('print').addEventListener('click', print);
  $('rename-tab').addEventListener('click', () => renameTab(state.shown));
  $('remove-tab').addEventListener('click', () => removeTab(state.shown));
  const grid = $('grid');
  grid.addEventListener('scroll', drawGrid, {passive: true});
  grid.addEventListener('keydown', gridKeys);
  window.addEventListener('resize', () => { if (shownTab()) { layoutGrid(); drawGrid(); } });
  $('viewer-close').addEventListener('click', closeViewer);
  $('viewer-prev').addEventListener('click', () => stepViewer(-1));
  $('viewer-next').addEventListener('click', () => stepViewer(1));
  $('viewer-remove').addEventListener('click', async () => {
    const i = viewerIndex;
    closeViewer();
    await removePicture(i);
  });
  $('viewer').addEventListener('cancel', (e) => { e.preventDefault(); closeViewer(); });
  $('viewer').addEventListener('keydown', (e) => {
    if (e.key === 'ArrowRight') { e.preventDefault(); stepViewer(1); }
    if (e.key === 'ArrowLeft') { e.preventDefault(); stepViewer(-1); }
  });
  $('chooser-up').addEventListener('click', () => {
    const l = chooser.listing;
    browse(l && l.up !== null ? l.up : '', l ? l.path : undefined);
  });
  $('chooser-list').addEventListener('keydown', chooserKeys);
  $('chooser-cancel').addEventListener('click', cancelChooser);
  $('chooser').addEventListener('cancel', (e) => { e.preventDefault(); cancelChooser(); });
  $('chooser-ok').addEventListener('click', () => finishChooser(false));
  $('chooser-folder').addEventListener('click', () => finishChooser(true));
  $('chooser-typed').addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); finishChooser(false); } });
  $('progress-cancel').addEventListener('click', () => {
    $('progress-cancel').disabled = true;
    $('progress-note').textContent = 'Cancelling after the step in progress…';
    act(() => post('/api/job/cancel', {id: currentJob}));
  });
  $('progress-close').addEventListener('click', () => { $('progress').close(); currentJob = null; });
  $('progress').addEventListener('cancel', (e) => { if (!$('progress-close').hidden) { currentJob = null; } else e.preventDefault(); });
  $('message-ok').addEventListener('click', () => $('message').close());
  for (const d of document.querySelectorAll('dialog')) {
    d.addEventListener('keydown', (e) => { if (e.key === 'Tab') keepTabInside(d, e); });
    d.addEventListener('close', () => afterDialog(d));
  }
  document.addEventListener('keydown', (e) => {
    if ((e.ctrlKey || e.metaKey) && e.key === 'g') { e.preventDefault(); findNext(); }
    if ((e.ctrlKey || e.metaKey) && e.key === 'f' && !document.querySelector('dialog[open]')) {
      e.preventDefault(); $('search-text').focus();
    }
  });
}

async function start() {
  wire();
  const first = await act(() => get('/api/state'));
  if (!first) return;
  if (!token) token = first.token;
  // The address keeps no token once the page holds it.
  if (location.search) history.replaceState(null, '', location.pathname);
  applyState(first);
  listen();
  focusTab(state.shown);
}

document.addEventListener('DOMContentLoaded', start);
