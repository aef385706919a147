// Finding pictures by their text: all matches gathered into the Found tab, or the next one.

import {$, act, toast} from './common.js';
import {post} from './net.js';
import {goTo} from './grid.js';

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
  goTo(r.pic);
}

export function wireFinding() {
  $('search').addEventListener('submit', findAll);
  $('find-next').addEventListener('click', findNext);
  document.addEventListener('keydown', (e) => {
    if ((e.ctrlKey || e.metaKey) && e.key === 'g') { e.preventDefault(); findNext(); }
    if ((e.ctrlKey || e.metaKey) && e.key === 'f' && !document.querySelector('dialog[open]')) {
      e.preventDefault(); $('search-text').focus();
    }
  });
}
