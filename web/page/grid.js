// The shown tab's pictures: the pages of them fetched from the server, the grid that draws
// only the rows on screen, the keyboard in it, captions and removal.

import {$, counted, act, toast} from './common.js';
import {album, shownTab} from './album.js';
import {get, post} from './net.js';
import {askText} from './dialogs.js';
import {focusTab} from './tabs.js';
import {isSelected} from './organize.js';
import {showThumbnail, settleThumbnails} from './thumbs.js';

const PAGE_SIZE = 120;      // pictures fetched at once
const MIN_CELL = 190;       // the narrowest cell on a wide screen, in pixels
const MIN_CELL_PHONE = 140;
// The tallest space the grid draws, in pixels. Browsers cut an element's height (Chromium
// near 33.5 million pixels, Firefox near 17.9 million): a taller tab is scrolled in
// proportion, the scroll bar's whole run covering the whole tab.
const MAX_SPACE = 8000000;

const tabCache = new Map(); // tab identity -> {items: Map(index -> picture), loading}
let staleCache = new Map(); // the same from before the album last changed
let focusIndex = 0;         // the picture the keyboard is on, in the shown tab
let layout = {cols: 1, cellW: 200, rowH: 240, ratio: 1};  // ratio: the tab's pixels a scrolled pixel
let drawPending = false;
let open = () => {};        // what a click or Enter on a picture does

// `opener(i)` shows picture i large.
export function onOpen(opener) { open = opener; }

// Before the panel is drawn for a new state: what was fetched for an older album is kept
// only to stay on screen until the new pictures arrive (so nothing flickers), and the
// keyboard goes to the current picture when that changed.
export function followAlbum(next, old) {
  if (!old || old.dataVersion !== next.dataVersion) {
    staleCache = new Map(tabCache);
    tabCache.clear();
  }
  if (!old || old.shown !== next.shown) focusIndex = 0;
  if (next.current && next.current.tab === next.shown && currentMoved(next, old)) focusIndex = next.current.pic;
}

function currentMoved(next, old) {
  return !old || !old.current || old.current.pic !== next.current.pic || old.current.tab !== next.current.tab;
}

export function renderTabPage(old) {
  const state = album();
  const tab = shownTab();
  $('tab-title').textContent = tab.name;
  $('tab-count').textContent = counted(tab.count, 'picture');
  $('empty-tab').hidden = tab.count > 0;
  if (old && old.shown !== state.shown) {
    // Another tab: nothing of the one before stays on screen.
    $('grid-space').textContent = '';
    $('grid').scrollTop = 0;
  }
  layoutGrid();
  if (state.current && state.current.tab === state.shown && currentMoved(state, old)) scrollToPicture(state.current.pic);
  drawGrid();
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
  const tab = shownTab();
  const rows = tab ? Math.ceil(tab.count / cols) : 0;
  const full = rows * rowH + 12, space = Math.min(full, MAX_SPACE), view = grid.clientHeight;
  const ratio = full > space && space > view ? (full - view) / (space - view) : 1;
  layout = {cols, cellW, rowH, ratio};
  $('grid-space').style.height = space + 'px';
  grid.setAttribute('aria-rowcount', rows);
  grid.setAttribute('aria-colcount', cols);
}

// The top of the screen in the tab's own pixels (row r begins at r * rowH).
function viewTop() { return $('grid').scrollTop * layout.ratio; }

function visibleRange() {
  const grid = $('grid');
  const top = viewTop();
  const first = Math.max(0, Math.floor(top / layout.rowH) - 1);
  const last = Math.ceil((top + grid.clientHeight) / layout.rowH) + 1;
  const tab = shownTab();
  const count = tab ? tab.count : 0;
  return {from: first * layout.cols, to: Math.min(count, last * layout.cols),
          top: Math.floor(top / layout.rowH) * layout.cols};
}

function cacheFor(tabId) {
  let c = tabCache.get(tabId);
  if (!c) { c = {items: new Map(), loading: new Map()}; tabCache.set(tabId, c); }
  return c;
}

function loadPage(tabId, start) {
  const c = cacheFor(tabId);
  if (c.loading.has(start)) return c.loading.get(start);
  const version = album().dataVersion;
  const p = get(`/api/tab?tab=${tabId}&from=${start}&count=${PAGE_SIZE}`).then((page) => {
    const state = album();
    if (!state || state.dataVersion !== version || page.dataVersion !== version) return;
    for (const pic of page.pictures) c.items.set(pic.i, pic);
  }).catch((e) => toast(e.message));
  c.loading.set(start, p);
  return p;
}

export function drawGrid() {
  if (drawPending) return;
  drawPending = true;
  requestAnimationFrame(() => { drawPending = false; drawNow(); });
}

function drawNow() {
  const tab = shownTab();
  if (!tab) return;
  const range = visibleRange();
  const c = cacheFor(tab.id);
  const wanted = new Set();
  // The screen below is fetched ahead too, for its thumbnails to be made while this one is seen.
  const ahead = Math.min(tab.count, range.to + (range.to - range.from));
  for (let s = Math.floor(range.from / PAGE_SIZE) * PAGE_SIZE; s < ahead; s += PAGE_SIZE) {
    let complete = true;
    for (let i = s; i < Math.min(s + PAGE_SIZE, ahead); i++) if (i >= range.from && !c.items.has(i)) { complete = false; break; }
    if (!complete) wanted.add(s);
  }
  for (const s of wanted) loadPage(tab.id, s).then(() => drawGrid());
  const space = $('grid-space');
  // Where the drawn rows stand in the space: their place in the tab less what the scroll in
  // proportion put above the screen.
  const shift = viewTop() - $('grid').scrollTop;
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
    row.style.top = (r * layout.rowH - shift) + 'px';
    row.style.height = layout.rowH + 'px';
    for (let k = 0; k < layout.cols; k++) {
      const i = r * layout.cols + k;
      let cell = row.children[k];
      if (i >= tab.count) { if (cell) cell.remove(); continue; }
      const stale = staleCache.get(tab.id);
      const pic = c.items.get(i) || (stale ? stale.items.get(i) : undefined);
      if (!cell) { cell = document.createElement('div'); row.appendChild(cell); }
      fillCell(cell, tab.id, i, pic, range.top);
    }
    while (row.children.length > Math.min(layout.cols, tab.count - r * layout.cols)) row.lastChild.remove();
  }
  for (const row of [...space.children]) if (!keep.has(row.dataset.row)) row.remove();
  const next = [];
  for (let i = range.to; i < ahead; i++) {
    const pic = c.items.get(i);
    if (pic && !pic.missing) next.push({pic: i, key: pic.key, prio: i - range.top});
  }
  settleThumbnails(tab.id, next);
  const grid = $('grid');
  const focused = $('cell-' + focusIndex);
  if (focused) grid.setAttribute('aria-activedescendant', focused.id);
  else grid.removeAttribute('aria-activedescendant');
}

function fillCell(cell, tabId, i, pic, top) {
  const state = album();
  const key = pic ? `${tabId}:${i}:${pic.key}:${pic.caption}:${pic.missing}` : `${tabId}:${i}:-`;
  const isCurrent = state.current && state.current.tab === state.shown && state.current.pic === i;
  const chosen = isSelected(i);
  cell.className = 'cell' + (i === focusIndex ? ' focus' : '') + (isCurrent ? ' current' : '') + (chosen ? ' selected' : '');
  cell.draggable = true;
  cell.style.width = (layout.cellW - 16) + 'px';
  cell.id = 'cell-' + i;
  cell.setAttribute('role', 'gridcell');
  cell.setAttribute('aria-colindex', (i % layout.cols) + 1);
  cell.setAttribute('aria-selected', isCurrent || chosen ? 'true' : 'false');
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
    thumb.appendChild(img);
    const fail = (why) => { img.remove(); markUndecodable(cell, thumb, why); };
    const damaged = (why) => badgeCell(cell, thumb, 'damaged', why, true);
    showThumbnail(tabId, i, pic.key, Math.max(0, i - top), img, fail, damaged);
    img.addEventListener('error', () => fail('The picture cannot be shown.'));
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
  cell.addEventListener('click', () => { setFocus(i); open(i); });
}

// A picture whose file is there but cannot be shown (damaged, or no format read): a badge and
// the server's reason in its box, as the printed frame says it, instead of a grey box that
// looks like one still loading. A busy server is no verdict: its pictures are asked for again.
function markUndecodable(cell, thumb, why) {
  badgeCell(cell, thumb, 'cannot be shown', why, false);
}

// The badge of a picture that cannot be shown whole, with the reason in its box: alone, or
// over the part shown of a picture that decodes only in part (a file cut short or garbled,
// the rest grey: "damaged").
function badgeCell(cell, thumb, label, why, overPicture) {
  if (!cell.isConnected || thumb.parentNode !== cell || cell.querySelector('.badge')) return;
  const badge = document.createElement('span');
  badge.className = 'badge';
  badge.textContent = label;
  badge.title = why;
  cell.appendChild(badge);
  const reason = document.createElement('div');
  reason.className = overPicture ? 'why over-picture' : 'why';
  reason.textContent = why;
  thumb.appendChild(reason);
  cell.setAttribute('aria-label', (cell.getAttribute('aria-label') || '') + ', ' + why);
}

// Picture i of the shown tab when it was fetched.
export function pictureAt(i) {
  const tab = shownTab();
  const c = tab ? tabCache.get(tab.id) : undefined;
  return c ? c.items.get(i) : undefined;
}

export async function ensurePicture(i) {
  if (pictureAt(i)) return pictureAt(i);
  const tab = shownTab();
  if (!tab) return undefined;
  await loadPage(tab.id, Math.floor(i / PAGE_SIZE) * PAGE_SIZE);
  return pictureAt(i);
}

// The picture the keyboard is on, in the shown tab.
export function focusedIndex() { return focusIndex; }

export function setFocus(i) {
  const tab = shownTab();
  if (!tab || !tab.count) return;
  focusIndex = Math.max(0, Math.min(i, tab.count - 1));
  scrollToPicture(focusIndex);
  drawGrid();
}

// The keyboard to picture i, shown, even when the layout is not drawn yet.
export function goTo(i) {
  focusIndex = i;
  layoutGrid();
  scrollToPicture(i);
  drawGrid();
}

function scrollToPicture(i) {
  const grid = $('grid');
  const row = Math.floor(i / layout.cols);
  const top = row * layout.rowH, now = viewTop();
  // In the scroll's own pixels, rounded so that the whole row is on screen.
  if (top < now) grid.scrollTop = Math.floor(top / layout.ratio);
  else if (top + layout.rowH > now + grid.clientHeight) {
    grid.scrollTop = Math.min(grid.scrollHeight - grid.clientHeight,
                              Math.ceil((top + layout.rowH - grid.clientHeight) / layout.ratio));
  }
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
    if (e.key === 'ArrowUp' && focusIndex < cols) { focusTab(album().shown); return; }
    setFocus(focusIndex + moves[e.key]);
  } else if (e.key === 'Home') { e.preventDefault(); setFocus(0); }
  else if (e.key === 'End') { e.preventDefault(); setFocus(tab.count - 1); }
  else if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); open(focusIndex); }
  else if (e.key === 'F2') { e.preventDefault(); editCaption(focusIndex); }
  else if (e.key === 'Delete') { e.preventDefault(); removePicture(focusIndex); }
}

async function editCaption(i) {
  const pic = await ensurePicture(i);
  const cell = $('cell-' + i);
  if (!pic || !cell) return;
  const tabId = shownTab().id;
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
      await act(() => post('/api/caption', {tab: tabId, pic: i, key: pic.key, text}));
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

export async function removePicture(i) {
  const pic = await ensurePicture(i);
  if (!pic) return;
  const tab = shownTab();
  const ok = await askText('Remove picture', `Remove ${pic.name} from the tab “${tab.name}”?`);
  if (!ok) return;
  await act(() => post('/api/pictures/remove', {tab: tab.id, pic: i, key: pic.key}));
}

export function wireGrid() {
  const grid = $('grid');
  grid.addEventListener('scroll', drawGrid, {passive: true});
  grid.addEventListener('keydown', gridKeys);
  window.addEventListener('resize', () => { if (shownTab()) { layoutGrid(); drawGrid(); } });
}
