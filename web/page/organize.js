// Organizing the shown tab's pictures: selecting several (click with Ctrl or Shift, Ctrl+A,
// Shift or Ctrl with the arrows and Space), moving or copying the selection to another tab
// (dragged onto the tab, or "Move to" / "Copy to" a tab named), removing it after one
// question that gives the count, putting pictures at another place (dragged onto a picture
// with the mouse or lifted by a finger resting on it, or Alt with an arrow), and sorting the
// tab by name or by the date taken. Pictures are named
// to the server by their place and key in the tab the person saw, so a change made meanwhile
// in another window is refused rather than applied to other pictures.

import {$, counted, act, toast} from './common.js';
import {album, onChange, shownTab} from './album.js';
import {post} from './net.js';
import {askText, showMessages} from './dialogs.js';
import {ensurePicture, drawGrid, focusedIndex, setFocus} from './grid.js';
import {wireLift} from './lift.js';

const chosen = new Map();  // index -> key, in the shown tab
let anchor = -1;            // where a Shift range starts
let seenTab = null, seenData = null;

export function isSelected(i) { return chosen.has(i); }

function clear() {
  chosen.clear();
  anchor = -1;
  showBar();
  drawGrid();
}

// What was selected goes when the tab's pictures change: their places are no longer the same.
function follow(next) {
  const tab = shownTab();
  const id = tab ? tab.id : null;
  if (id !== seenTab || next.dataVersion !== seenData) {
    chosen.clear();
    anchor = -1;
  }
  seenTab = id;
  seenData = next.dataVersion;
  showBar();
}

async function choose(i, on) {
  const pic = await ensurePicture(i);
  if (!pic) return;
  if (on) chosen.set(i, pic.key); else chosen.delete(i);
}

async function toggle(i) {
  anchor = i;  // at once: a Shift+click right after starts its range here
  await choose(i, !chosen.has(i));
  showBar();
  drawGrid();
}

async function range(to) {
  const from = anchor < 0 ? to : anchor;
  const [a, b] = from < to ? [from, to] : [to, from];
  chosen.clear();
  for (let i = a; i <= b; i++) await choose(i, true);
  showBar();
  drawGrid();
}

async function selectAll() {
  const tab = shownTab();
  if (!tab) return;
  for (let i = 0; i < tab.count; i++) await choose(i, true);
  anchor = 0;
  showBar();
  drawGrid();
}

function named() {
  return [...chosen.entries()].sort((x, y) => x[0] - y[0]).map(([pic, key]) => ({pic, key}));
}

function showBar() {
  const bar = $('selection-bar');
  if (!bar) return;
  bar.hidden = chosen.size === 0;
  $('selection-count').textContent = counted(chosen.size, 'picture') + ' selected';
  $('grid').setAttribute('aria-multiselectable', 'true');
}

// A tab of the album by name, without regard to case; null (and said so) when there is none.
function tabNamed(name) {
  const wanted = (name || '').trim().toLowerCase();
  const tab = album().tabs.find((t) => t.name.toLowerCase() === wanted);
  if (!tab && wanted) toast(`The album has no tab named “${name.trim()}”.`);
  return tab || null;
}

// The pictures (the selection unless named) moved or copied to the tab `toId`.
async function place(toId, copy, pictures = named()) {
  const tab = shownTab();
  if (!tab || !pictures.length) return;
  const r = await act(() => post(copy ? '/api/pictures/copy' : '/api/pictures/move', {tab: tab.id, pictures, to: toId}));
  if (!r) return;
  if (r.messages && r.messages.length) showMessages(r.messages);
  else toast(r.summary + '.');
}

async function placeAsked(copy) {
  if (!chosen.size) return;
  const others = album().tabs.filter((t) => t.id !== shownTab().id).map((t) => t.name);
  const name = await askText(copy ? 'Copy to' : 'Move to',
    `${copy ? 'Copy' : 'Move'} ${counted(chosen.size, 'picture')} to the tab named (${others.join(', ')}):`, '');
  if (name === null) return;
  const to = tabNamed(name);
  if (to) await place(to.id, copy);
}

async function removeChosen() {
  const tab = shownTab();
  if (!tab || !chosen.size) return;
  const n = chosen.size;
  const ok = await askText('Remove pictures', `Remove ${counted(n, 'picture')} from the tab “${tab.name}”?`);
  if (!ok) return;
  const r = await act(() => post('/api/pictures/remove-many', {tab: tab.id, pictures: named()}));
  if (r) toast(`${counted(r.removed, 'picture')} removed.`);
}

async function sortBy(by) {
  const tab = shownTab();
  if (!tab) return;
  const r = await act(() => post('/api/pictures/sort', {tab: tab.id, by}));
  if (r) toast(`Sorted by ${by}.`);
}

// Pictures put before picture `before` (-1: at the end).
async function reorder(pictures, before) {
  const tab = shownTab();
  let at = null;
  if (before >= 0) {
    const pic = await ensurePicture(before);
    if (!pic) return;
    at = {pic: before, key: pic.key};
  }
  await act(() => post('/api/pictures/reorder', {tab: tab.id, pictures, before: at}));
}

// Alt with an arrow: the picture the keyboard is on goes one place along.
async function nudge(step) {
  const tab = shownTab();
  const i = focusedIndex();
  const to = i + step;
  if (!tab || to < 0 || to >= tab.count) return;
  const pic = await ensurePicture(i);
  if (!pic) return;
  await reorder([{pic: i, key: pic.key}], step < 0 ? to : (to + 1 < tab.count ? to + 1 : -1));
  setFocus(to);
}

// What dragging picture i carries: the selection when it is selected, else the picture alone.
async function carried(i) {
  if (chosen.has(i)) return named();
  const pic = await ensurePicture(i);
  return pic ? [{pic: i, key: pic.key}] : [];
}

function cellOf(e) {
  const cell = e.target.closest && e.target.closest('.cell');
  return cell && cell.dataset.index !== undefined ? Number(cell.dataset.index) : -1;
}

function gridKeys(e) {
  if (e.target !== $('grid') || !shownTab()) return;
  const i = focusedIndex();
  if ((e.ctrlKey || e.metaKey) && (e.key === 'a' || e.key === 'A')) { e.preventDefault(); e.stopImmediatePropagation(); selectAll(); }
  else if (e.key === 'Escape' && chosen.size) { e.preventDefault(); e.stopImmediatePropagation(); clear(); }
  else if ((e.ctrlKey || e.metaKey) && e.key === ' ') { e.preventDefault(); e.stopImmediatePropagation(); toggle(i); }
  else if (e.key === 'Delete' && chosen.size) { e.preventDefault(); e.stopImmediatePropagation(); removeChosen(); }
  else if (e.altKey && (e.key === 'ArrowLeft' || e.key === 'ArrowRight')) {
    e.preventDefault(); e.stopImmediatePropagation(); nudge(e.key === 'ArrowLeft' ? -1 : 1);
  } else if (e.shiftKey && ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'].includes(e.key)) {
    // The grid moves the keyboard; the selection follows from where it started.
    if (anchor < 0) anchor = i;
    setTimeout(() => range(focusedIndex()), 0);
  }
}

export function wireOrganize() {
  onChange(follow);
  const grid = $('grid');
  grid.addEventListener('keydown', gridKeys, true);
  // Ctrl or Shift with a click selects instead of opening the picture.
  $('grid-space').addEventListener('click', (e) => {
    const i = cellOf(e);
    if (i < 0 || !(e.ctrlKey || e.metaKey || e.shiftKey)) return;
    e.stopPropagation();
    e.preventDefault();
    setFocus(i);
    if (e.shiftKey) range(i); else toggle(i);
  }, true);
  grid.addEventListener('dragstart', async (e) => {
    const i = cellOf(e);
    if (i < 0) return;
    const pictures = await carried(i);
    dragged = pictures;
    if (e.dataTransfer) e.dataTransfer.setData('text/x-album-pictures', JSON.stringify(pictures));
  });
  grid.addEventListener('dragover', (e) => { if (dragged.length && cellOf(e) >= 0) e.preventDefault(); });
  grid.addEventListener('drop', (e) => {
    const i = cellOf(e);
    if (!dragged.length || i < 0) return;
    e.preventDefault();
    const pictures = dragged;
    dragged = [];
    if (!pictures.some((p) => p.pic === i)) reorder(pictures, i);
  });
  const tabs = $('tabs');
  tabs.addEventListener('dragover', (e) => { if (dragged.length && e.target.closest('.tab:not(.contents-tab)')) e.preventDefault(); });
  tabs.addEventListener('drop', (e) => {
    const t = e.target.closest('.tab:not(.contents-tab)');
    if (!dragged.length || !t) return;
    e.preventDefault();
    const to = album().tabs[Number(t.dataset.index)];
    const tab = shownTab();
    const pictures = dragged;
    dragged = [];
    if (!to || !tab || to.id === tab.id) return;
    // Ctrl held while dropping copies; otherwise the pictures move.
    place(to.id, e.ctrlKey || e.metaKey, pictures);
  });
  wireLift(grid, tabs, {
    take: carried,
    count: () => (shownTab() ? shownTab().count : 0),
    drop: reorder,
    toTab: (pictures, index) => {
      const to = album().tabs[index], tab = shownTab();
      if (to && tab && to.id !== tab.id) place(to.id, false, pictures);
    },
  });
  $('move-to').addEventListener('click', () => placeAsked(false));
  $('copy-to').addEventListener('click', () => placeAsked(true));
  $('remove-chosen').addEventListener('click', removeChosen);
  $('clear-chosen').addEventListener('click', clear);
  $('sort-name').addEventListener('click', () => sortBy('name'));
  $('sort-date').addEventListener('click', () => sortBy('date'));
}

let dragged = [];
