// At a phone's width the album's actions fold into a menu behind one button, so that the
// header takes one row. The menu opens by click or keyboard; arrows move along it, Escape,
// Tab away or a click elsewhere close it, and choosing an action closes it first, so that a
// dialog the action opens gives the keyboard back to the menu's button.

import {$} from './common.js';

const phone = matchMedia('(max-width: 700px)');

function items() {
  return [...$('actions').querySelectorAll('button')].filter((b) => b.getClientRects().length && !b.disabled);
}

function isOpen() { return $('menu-button').getAttribute('aria-expanded') === 'true'; }

function openMenu() {
  $('menu-button').setAttribute('aria-expanded', 'true');
  $('actions').classList.add('open');
  const first = items()[0];
  if (first) first.focus();
}

// `back`: the keyboard returns to the menu's button.
function closeMenu(back) {
  if (!isOpen()) return;
  $('menu-button').setAttribute('aria-expanded', 'false');
  $('actions').classList.remove('open');
  if (back) $('menu-button').focus();
}

function menuKeys(e) {
  if (!phone.matches || !isOpen()) return;
  const all = items();
  const at = all.indexOf(document.activeElement);
  let to = null;
  if (e.key === 'ArrowDown') to = (at + 1) % all.length;
  else if (e.key === 'ArrowUp') to = (at - 1 + all.length) % all.length;
  else if (e.key === 'Home') to = 0;
  else if (e.key === 'End') to = all.length - 1;
  else if (e.key === 'Escape') { e.preventDefault(); e.stopPropagation(); closeMenu(true); return; }
  if (to === null || !all.length) return;
  e.preventDefault();
  all[to].focus();
}

export function wireMenu() {
  const button = $('menu-button'), actions = $('actions');
  button.addEventListener('click', () => { if (isOpen()) closeMenu(true); else openMenu(); });
  button.addEventListener('keydown', (e) => {
    if (e.key === 'ArrowDown' && phone.matches) { e.preventDefault(); openMenu(); }
    if (e.key === 'Escape' && isOpen()) { e.preventDefault(); e.stopPropagation(); closeMenu(true); }
  });
  actions.addEventListener('keydown', menuKeys);
  // Before the action's own handler: a dialog it opens finds the keyboard on the menu's button.
  actions.addEventListener('click', (e) => { if (e.target.closest('button') && isOpen()) closeMenu(true); }, true);
  document.addEventListener('pointerdown', (e) => {
    if (isOpen() && !actions.contains(e.target) && !button.contains(e.target)) closeMenu(false);
  });
  actions.addEventListener('focusout', (e) => {
    if (isOpen() && e.relatedTarget && !actions.contains(e.relatedTarget) && e.relatedTarget !== button) closeMenu(false);
  });
  phone.addEventListener('change', () => closeMenu(false));
  // Find all, from the menu: the search box's own answer to Enter.
  $('menu-find-all').addEventListener('click', () => $('search').requestSubmit());
}
