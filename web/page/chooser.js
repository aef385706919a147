// The folder chooser: the server's listing of a folder inside the allowed roots, picked
// with the mouse or the keyboard, for pictures to add or an album to merge.

import {$, act, toast} from './common.js';
import {shownTab} from './album.js';
import {get, post} from './net.js';
import {showMessages} from './dialogs.js';

const chooser = {mode: 'pictures', path: '', listing: null, selected: new Set(), active: 0, resolve: null};
let browsing = 0;  // the last folder asked for wins, whichever answer comes first

// Resolves with {paths} or {folder} when chosen ({typed} for a path typed for pictures), null
// when cancelled.
export function openChooser(mode) {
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
  const result = folder ? {folder: chooser.path} : typed && chooser.mode === 'pictures' ? {typed} : {paths};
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
  const tab = shownTab().id;  // the tab chosen now, wherever it is when the choice is made
  const choice = await openChooser('pictures');
  if (!choice) return;
  // A typed folder is added whole: the server says what a typed path is.
  if (choice.typed) {
    const typed = await act(() => get('/api/path?path=' + encodeURIComponent(choice.typed)));
    if (!typed) return;
    if (typed.kind === 'folder') choice.folder = typed.path;
    else choice.paths = [typed.path];
    delete choice.typed;
  }
  const r = await act(() => post('/api/pictures/add', Object.assign({tab}, choice)));
  if (!r) return;
  if (r.messages && r.messages.length) showMessages(r.messages);
  const skipped = r.skipped && r.skipped.length ? ` ${r.skipped.length} skipped: ${r.skipped[0]}` : '';
  const already = r.summary ? ` ${r.summary}.` : '';
  toast(`${r.added} picture${r.added === 1 ? '' : 's'} added.${already}${skipped}`);
}

export function wireChooser() {
  $('add-pictures').addEventListener('click', addPictures);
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
}
