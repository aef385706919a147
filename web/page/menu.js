// At a phone's width the album's actions wait behind one menu button; choosing one closes it.

import {$} from './common.js';

function setOpen(open) {
  document.querySelector('header.bar').classList.toggle('menu-open', open);
  $('menu').setAttribute('aria-expanded', open ? 'true' : 'false');
}

export function wireMenu() {
  $('menu').addEventListener('click', () => setOpen($('menu').getAttribute('aria-expanded') !== 'true'));
  $('actions').addEventListener('click', (e) => { if (e.target.closest('button')) setOpen(false); });
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && $('menu').getAttribute('aria-expanded') === 'true') { setOpen(false); $('menu').focus(); }
  });
}
