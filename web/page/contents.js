// The Table of Contents: every tab with its count, and the pictures whose files cannot be
// found, with the folder that holds them now when one beside the album does.

import {$, counted, act, toast} from './common.js';
import {album} from './album.js';
import {get, post} from './net.js';
import {showTab, focusTab} from './tabs.js';

export function renderContents(old) {
  const state = album();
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
  for (const f of m.folders) box.appendChild(missingFolder(f));
  if (m.looked) {
    const p = document.createElement('p');
    p.className = 'looked';
    p.textContent = m.looked;
    box.appendChild(p);
  }
}

function missingFolder(f) {
  const div = document.createElement('div');
  div.className = 'folder';
  const p = document.createElement('p');
  const code = document.createElement('code');
  code.textContent = f.dir;
  p.append(code, document.createTextNode(` — ${f.missing} missing` + (f.folderThere ? '' : '; the folder is gone')));
  div.appendChild(p);
  if (!f.foundIn) {
    const q = document.createElement('p');
    q.textContent = 'No folder looked in holds them.';
    div.appendChild(q);
    return div;
  }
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
  return div;
}
