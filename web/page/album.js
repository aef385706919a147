// The album's state as the server last told it, and the line that says whether it is saved.
// The page keeps only what it fetched to draw; the parts that draw it follow every change.

import {$, counted} from './common.js';

let state = null;
const followers = [];
let catchUp = () => {};  // asks for the whole state
let catchingUp = false;
let missed = -1;  // the newest version of a state left out while catching up

// The state last told, null before the first answer.
export function album() { return state; }

export function shownTab() { return state && state.shown >= 0 ? state.tabs[state.shown] : null; }

// `follow(next, old, hadFocus)` runs after every newer state; `hadFocus` tells whether
// something in the page had the keyboard before it.
export function onChange(follow) { followers.push(follow); }

// `ask()` resolves with the whole state, for a state that came without the tabs of a list
// this page does not hold.
export function onStale(ask) { catchUp = ask; }

function askWhole() {
  if (catchingUp) return;
  catchingUp = true;
  catchUp().then((whole) => {
    catchingUp = false;
    if (!whole) return;
    applyState(whole);
    if (whole.version < missed) askWhole();  // a state left out meanwhile is newer
  }, () => { catchingUp = false; });
}

export function applyState(next) {
  const old = state;
  if (old && next.version < old.version) return;  // an answer overtaken by an event
  if (!next.tabs) {
    // A change that left the tabs as they were sends none: they are the ones held, when the
    // page holds that list; else the whole state is asked for.
    if (!old || old.tabsVersion !== next.tabsVersion) {
      missed = Math.max(missed, next.version);
      askWhole();
      return;
    }
    next.tabs = old.tabs;
  }
  const hadFocus = !!document.activeElement && document.activeElement !== document.body;
  state = next;
  document.title = next.album + ' — Album';
  $('album-name').textContent = next.album;
  $('album-facts').textContent = `${counted(next.tabs.length, 'tab')} · ${counted(next.pictures, 'picture')}`;
  showSaveState();
  for (const follow of followers) follow(next, old, hadFocus);
}

export function setSave(kind, text) {
  const s = $('save-state');
  s.className = 'save-state' + (kind === 'bad' ? ' bad' : kind === 'busy' ? ' busy' : '');
  s.textContent = text;
  s.dataset.kind = kind;
}

export function showSaveState() {
  if (!state) return;
  const saved = state.saved;
  if (state.readOnly) setSave('bad', 'Read-only: ' + state.readOnly);
  else if (!saved.ok) setSave('bad', saved.message);
  else if (saved.version > 0) setSave('ok', 'All changes saved');
  else setSave('ok', saved.message);
}
