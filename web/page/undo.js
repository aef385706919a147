// Undo and redo of the page's changes: the buttons, Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y). The
// server keeps the steps, so every window on the album takes back the same changes.

import {$, act, toast} from './common.js';
import {album, onChange} from './album.js';
import {post} from './net.js';

async function replay(back) {
  const r = await act(() => post(back ? '/api/undo' : '/api/redo'));
  if (r && r.done) toast(r.done + '.');
}

function follow(state) {
  const undo = $('undo'), redo = $('redo');
  undo.disabled = !state.undo || !!state.readOnly;
  redo.disabled = !state.redo || !!state.readOnly;
  undo.title = state.undo ? `Undo ${state.undo} (Ctrl+Z)` : 'Nothing to undo';
  redo.title = state.redo ? `Redo ${state.redo} (Ctrl+Shift+Z)` : 'Nothing to redo';
}

function typing(e) {
  const t = e.target;
  return t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.isContentEditable);
}

export function wireUndo() {
  onChange(follow);
  $('undo').addEventListener('click', () => replay(true));
  $('redo').addEventListener('click', () => replay(false));
  document.addEventListener('keydown', (e) => {
    if (!(e.ctrlKey || e.metaKey) || e.altKey || typing(e) || document.querySelector('dialog[open]')) return;
    const k = e.key.toLowerCase();
    if (k === 'z' && !e.shiftKey) { e.preventDefault(); if (album() && album().undo) replay(true); }
    else if ((k === 'z' && e.shiftKey) || k === 'y') { e.preventDefault(); if (album() && album().redo) replay(false); }
  });
}
