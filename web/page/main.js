// The notebook in a browser. Everything shown comes from the server, which holds the album:
// the page keeps only what it fetched to draw (and drops it when the album changes) and what
// a person is doing right now (a caption being typed, a dialog that is open). Each part of
// the page is a module of its own; this one starts them and draws each new state.

import {$, act} from './common.js';
import {album, onChange, onStale, applyState, shownTab} from './album.js';
import {get, takeToken} from './net.js';
import {listen} from './push.js';
import {renderTabs, focusTab, wireTabs} from './tabs.js';
import {renderContents} from './contents.js';
import {followAlbum, renderTabPage, onOpen, wireGrid} from './grid.js';
import {openViewer, followViewer, wireViewer} from './viewer.js';
import {wireTheme} from './theme.js';
import {wireMenu} from './menu.js';
import {wireOverflow} from './overflow.js';
import {wireShortcuts} from './shortcuts.js';
import {wireFinding} from './finding.js';
import {wireChooser} from './chooser.js';
import {wireJobs} from './jobs.js';
import {wireDialogs} from './dialogs.js';
import {wireOrganize} from './organize.js';
import {wireInfo} from './info.js';
import {wireUndo} from './undo.js';

// The panel under the tabs: the contents, or the shown tab's pictures.
function renderPanel(old) {
  const tab = shownTab();
  $('contents').hidden = !!tab;
  $('tab-page').hidden = !tab;
  $('panel').setAttribute('aria-labelledby', 'tab-' + album().shown);
  if (tab) renderTabPage(old); else renderContents(old);
}

function follow(next, old, hadFocus) {
  followAlbum(next, old);
  renderTabs();
  renderPanel(old);
  followViewer();
  // What had the keyboard may be gone or hidden now (a removed tab, the tab page when the
  // contents come back): the keyboard goes on from the tab shown.
  if (hadFocus && document.activeElement === document.body && !document.querySelector('dialog[open]')) focusTab(next.shown);
}

async function start() {
  onChange(follow);
  onStale(() => get('/api/state').catch(() => null));
  onOpen(openViewer);
  wireTabs();
  wireGrid();
  wireOrganize();
  wireInfo();
  wireUndo();
  wireMenu();
  wireViewer();
  wireFinding();
  wireChooser();
  wireJobs();
  wireTheme();
  wireOverflow();
  wireShortcuts();
  wireDialogs(() => { if (album()) focusTab(album().shown); });
  const first = await act(() => get('/api/state'));
  if (!first) return;
  takeToken(first.token);
  // The address keeps no token once the page holds it.
  if (location.search) history.replaceState(null, '', location.pathname);
  applyState(first);
  listen();
  focusTab(album().shown);
}

start();
