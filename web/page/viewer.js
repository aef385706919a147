// The large view of one picture, with the pictures before and after it a key away.

import {$, act} from './common.js';
import {shownTab} from './album.js';
import {post} from './net.js';
import {ensurePicture, pictureAt, setFocus, removePicture} from './grid.js';
import {makeZoom} from './zoom.js';

let viewerIndex = -1;  // the picture shown, -1 when closed
let zoom = null;
// The slideshow: its timer while it plays, and whether it runs at all (playing or paused).
let showTimer = 0;
let showOn = false;

export async function openViewer(i) {
  const d = $('viewer');
  viewerIndex = i;
  await showInViewer(i);  // first, so that the dialog opens named for its picture
  if (viewerIndex !== i) return;
  if (!pictureAt(i)) { if (!d.open) viewerIndex = -1; return; }  // its answer said why
  if (!d.open) {
    d.showModal();
    $('viewer-close').focus();  // not Remove: Enter or Space must not start a removal
  }
  const pic = pictureAt(i);
  if (pic) act(() => post('/api/current', {tab: shownTab().id, pic: i, key: pic.key}));
}

async function showInViewer(i) {
  const tab = shownTab();
  const pic = await ensurePicture(i);
  if (!pic || viewerIndex !== i) return;
  $('viewer-place').textContent = `${tab.name} · ${(i + 1).toLocaleString('en-US')} of ${tab.count.toLocaleString('en-US')}`;
  $('viewer-name').textContent = pic.name;
  $('viewer-caption').textContent = pic.caption;
  const img = $('viewer-img');
  img.alt = pic.name;
  const src = pic.missing ? '' : `/api/picture?tab=${tab.id}&pic=${i}&key=${pic.key}&large=1`;
  if (img.getAttribute('src') !== src) {
    if (zoom) zoom.reset();
    $('viewer-damage').hidden = true;
    if (src) img.src = src; else img.removeAttribute('src');
  }
  // The parts that show more of the picture (its information) follow it.
  $('viewer').dispatchEvent(new CustomEvent('picture-shown', {detail: {tab: tab.id, pic: i, key: pic.key}}));
  $('viewer-prev').disabled = i === 0;
  $('viewer-next').disabled = i + 1 >= tab.count;
}

function stepViewer(delta, wrap = false) {
  const tab = shownTab();
  if (!tab || viewerIndex < 0) return;
  let to = viewerIndex + delta;
  if (wrap && tab.count) to = (to + tab.count) % tab.count;
  if (to < 0 || to >= tab.count) return;
  setFocus(to);
  openViewer(to);
}

function showState() {
  const d = $('viewer');
  if (showOn) d.dataset.slideshow = showTimer ? 'playing' : 'paused';
  else delete d.dataset.slideshow;
  $('viewer-show').textContent = showOn ? 'End slideshow' : 'Slideshow';
  $('viewer-show').setAttribute('aria-pressed', showOn ? 'true' : 'false');
  $('viewer-paused').hidden = !(showOn && !showTimer);
}

function playShow() {
  clearInterval(showTimer);
  const seconds = Number($('viewer-interval').value) || 4;
  showTimer = setInterval(() => stepViewer(1, true), seconds * 1000);
  showState();
}

function pauseShow() {
  clearInterval(showTimer);
  showTimer = 0;
  showState();
}

function startShow() {
  if (viewerIndex < 0) return;
  showOn = true;
  if (zoom) zoom.reset();
  const d = $('viewer');
  if (d.requestFullscreen && !document.fullscreenElement) d.requestFullscreen().catch(() => {});
  $('viewer-frame').focus();  // Space pauses; it must not press a button
  playShow();
}

function endShow() {
  if (!showOn) return;
  showOn = false;
  pauseShow();
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
}

function closeViewer() {
  const d = $('viewer');
  endShow();
  viewerIndex = -1;
  if (d.open) d.close();
  if (shownTab()) $('grid').focus();
}

// After a change of the album: the view closes when its picture is gone, or shows what is
// at its place now.
export function followViewer() {
  if (viewerIndex < 0) return;
  const tab = shownTab();
  if (!tab || viewerIndex >= tab.count) closeViewer();
  else showInViewer(viewerIndex);
}

// A picture shown only in part: what is wrong with it, from its answer's X-Picture-Damage
// header (read from the answer the browser keeps), beside its name.
async function noteDamage() {
  const img = $('viewer-img'), src = img.getAttribute('src');
  if (!src) return;
  let why = '';
  try {
    const res = await fetch(src, {credentials: 'same-origin', cache: 'force-cache'});
    why = res.ok ? res.headers.get('X-Picture-Damage') || '' : '';
    if (res.body) res.body.cancel().catch(() => {});
  } catch (e) {
    return;
  }
  if (img.getAttribute('src') !== src) return;
  const note = $('viewer-damage');
  note.textContent = why ? 'Damaged: ' + why : '';
  note.hidden = !why;
  note.dataset.src = src;  // the picture whose answer was read
}

export function wireViewer() {
  zoom = makeZoom($('viewer-frame'), $('viewer-img'), (delta) => stepViewer(delta));
  $('viewer-img').addEventListener('load', noteDamage);
  $('viewer-show').addEventListener('click', () => (showOn ? endShow() : startShow()));
  $('viewer-interval').addEventListener('change', () => { if (showTimer) playShow(); });
  // Leaving full screen (the browser's own Escape) ends the slideshow too.
  document.addEventListener('fullscreenchange', () => { if (!document.fullscreenElement) endShow(); });
  $('viewer-close').addEventListener('click', closeViewer);
  $('viewer-prev').addEventListener('click', () => stepViewer(-1));
  $('viewer-next').addEventListener('click', () => stepViewer(1));
  $('viewer-remove').addEventListener('click', async () => {
    const i = viewerIndex;
    closeViewer();
    await removePicture(i);
  });
  $('viewer').addEventListener('cancel', (e) => {
    e.preventDefault();
    if (showOn) endShow(); else closeViewer();
  });
  $('viewer').addEventListener('keydown', (e) => {
    if (e.target.tagName === 'SELECT') return;
    if (zoom.key(e)) { e.preventDefault(); return; }
    const plain = !e.ctrlKey && !e.metaKey && !e.altKey;
    if (e.key === 'ArrowRight') { e.preventDefault(); stepViewer(1, showOn); }
    if (e.key === 'ArrowLeft') { e.preventDefault(); stepViewer(-1, showOn); }
    if ((e.key === 's' || e.key === 'S') && plain) { e.preventDefault(); if (showOn) endShow(); else startShow(); }
    if (e.key === ' ' && showOn && plain) { e.preventDefault(); if (showTimer) pauseShow(); else playShow(); }
  });
}
