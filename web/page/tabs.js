// The bar of tabs: showing one, moving along them with the keyboard, and the changes made
// to a tab (new, rename, remove, exchange by dragging or Alt+arrow, sort). The page places a
// tab by its index in the state drawn; the server is told the tab's identity, taken when the
// person chose the tab, so a change meant for one tab never lands on another that took its
// place meanwhile.

import {$, counted, act} from './common.js';
import {album} from './album.js';
import {post} from './net.js';
import {askText} from './dialogs.js';

export function renderTabs() {
  const state = album();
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
  const selected = album().shown === index;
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
    const id = album().tabs[index].id;
    b.draggable = true;
    b.addEventListener('dblclick', () => renameTab(index));
    b.addEventListener('dragstart', (e) => { e.dataTransfer.setData('text/x-album-tab', String(id)); });
    b.addEventListener('dragover', (e) => { e.preventDefault(); b.classList.add('drop'); });
    b.addEventListener('dragleave', () => b.classList.remove('drop'));
    b.addEventListener('drop', (e) => {
      e.preventDefault();
      b.classList.remove('drop');
      const from = e.dataTransfer.getData('text/x-album-tab');
      if (from !== '' && Number(from) !== id) exchangeTabs(Number(from), id);
    });
  }
  return b;
}

// Left and right move along the tabs; Alt with them moves the tab itself (an exchange).
function tabKeys(e) {
  const index = Number(e.currentTarget.dataset.index);
  const last = album().tabs.length - 1;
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
    const tabs = album().tabs;
    if (index >= 0 && to >= 0 && to !== index) exchangeTabs(tabs[index].id, tabs[to].id).then(() => focusTab(to));
    return;
  }
  focusTab(to);
  showTab(to);
}

export function focusTab(index) {
  const b = $('tab-' + index);
  if (b) b.focus();
}

function focusPanel() {
  if (album().shown >= 0) $('grid').focus();
  else { const first = $('toc').querySelector('button'); if (first) first.focus(); }
}

export function showTab(index) {
  const state = album();
  if (state && state.shown === index) return Promise.resolve();
  const t = state.tabs[index];
  if (index >= 0 && !t) return Promise.resolve();
  return act(() => post('/api/show', {tab: index < 0 ? -1 : t.id}));
}

async function newTab() {
  const name = await askText('New tab', 'The name of the new category tab:', '');
  if (name === null || name.trim() === '') return;
  const r = await act(() => post('/api/tabs/new', {name: name.trim()}));
  if (r && r.tab >= 0) await showTab(album().tabs.findIndex((t) => t.id === r.tab));
}

async function renameTab(index) {
  const t = album().tabs[index];
  if (!t) return;
  const name = await askText('Rename tab', `A new name for the tab “${t.name}”:`, t.name);
  if (name === null || name.trim() === '' || name.trim() === t.name) return;
  await act(() => post('/api/tabs/rename', {tab: t.id, name: name.trim()}));
}

async function removeTab(index) {
  const t = album().tabs[index];
  if (!t) return;
  const what = counted(t.count, 'picture');
  const ok = await askText('Remove tab', `Remove the tab “${t.name}” and its ${what}? This cannot be undone.`);
  if (ok) await act(() => post('/api/tabs/remove', {tab: t.id}));
}

// `a` and `b` are the two tabs' identities.
function exchangeTabs(a, b) { return act(() => post('/api/tabs/exchange', {a, b})); }

export function wireTabs() {
  $('new-tab').addEventListener('click', newTab);
  $('sort-tabs').addEventListener('click', () => act(() => post('/api/tabs/sort', {})));
  $('rename-tab').addEventListener('click', () => renameTab(album().shown));
  $('remove-tab').addEventListener('click', () => removeTab(album().shown));
}
