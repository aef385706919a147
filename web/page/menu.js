// The header's menu, behind one button. On a wide screen it holds the actions used less often
// (the others are buttons of their own, so that the header takes one row); at a phone's width
// it holds every action of the album and of the tab shown. The menu opens by click or
// keyboard; arrows move along it, Escape, Tab away or a click elsewhere close it, and choosing
// an action closes it first, so that a dialog the action opens gives the keyboard back to the
// menu's button.

import {$} from './common.js';

const phone = matchMedia('(max-width: 700px)');

// The menu's actions as they stand now: on a phone the whole toolbar, else its hidden part.
function items() {
  const menu = phone.matches ? $('actions') : $('more-actions');
  return [...menu.querySelectorAll('button')].filter((b) => b.getClientRects().length && !b.disabled);
}

function isOpen() { return $('menu-button').getAttribute('aria-expanded') === 'true'; }

function openMenu() {
  // The tab's actions only while a tab is shown (not the contents).
  for (const g of $('actions').querySelectorAll('.tab-actions')) g.hidden = $('tab-page').hidden;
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
  if (!isOpen()) return;
  const all = items();
  const at = all.indexOf(document.activeElement);
  if (at < 0 && e.key !== 'Escape') return;  // a button of the toolbar itself, on a wide screen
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

function inMenu(el) {
  return el && (phone.matches ? $('actions') : $('more-actions')).contains(el);
}

export function wireMenu() {
  const button = $('menu-button'), actions = $('actions');
  button.addEventListener('click', () => { if (isOpen()) closeMenu(true); else openMenu(); });
  button.addEventListener('keydown', (e) => {
    if (e.key === 'ArrowDown') { e.preventDefault(); openMenu(); }
    if (e.key === 'Escape' && isOpen()) { e.preventDefault(); e.stopPropagation(); closeMenu(true); }
  });
  actions.addEventListener('keydown', menuKeys);
  // Before the action's own handler: a dialog it opens finds the keyboard on the menu's button.
  actions.addEventListener('click', (e) => { if (inMenu(e.target.closest('button')) && isOpen()) closeMenu(true); }, true);
  document.addEventListener('pointerdown', (e) => {
    if (isOpen() && !inMenu(e.target) && !button.contains(e.target)) closeMenu(false);
  });
  // The keyboard gone elsewhere than the menu and its button closes it.
  const away = (e) => {
    if (isOpen() && e.relatedTarget && !inMenu(e.relatedTarget) && e.relatedTarget !== button) closeMenu(false);
  };
  actions.addEventListener('focusout', away);
  button.addEventListener('focusout', away);
  phone.addEventListener('change', () => closeMenu(false));
  // Find all, from the menu: the search box's own answer to Enter.
  $('menu-find-all').addEventListener('click', () => $('search').requestSubmit());
  // The tab's actions, from the menu: those of the tab's own row.
  for (const b of actions.querySelectorAll('[data-for]')) b.addEventListener('click', () => $(b.dataset.for).click());
}
