// The large view of one picture, with the pictures before and after it a key away.

import {$, act} from './common.js';
import {shownTab} from './album.js';
import {post} from './net.js';
import {ensurePicture, pictureAt, setFocus, removePicture} from './grid.js';

let viewerIndex = -1;  // the picture shown, -1 when closed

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
    if (src) img.src = src; else img.removeAttribute('src');
  }
  // The parts that show more of the picture (its information) follow it.
  $('viewer').dispatchEvent(new CustomEvent('picture-shown', {detail: {tab: tab.id, pic: i, key: pic.key}}));
  $('viewer-prev').disabled = i === 0;
  $('viewer-next').disabled = i + 1 >= tab.count;
}

function stepViewer(delta) {
  const tab = shownTab();
  const to = viewerIndex + delta;
  if (!tab || to < 0 || to >= tab.count) return;
  setFocus(to);
  openViewer(to);
}

function closeViewer() {
  const d = $('viewer');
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

export function wireViewer() {
  $('viewer-close').addEventListener('click', closeViewer);
  $('viewer-prev').addEventListener('click', () => stepViewer(-1));
  $('viewer-next').addEventListener('click', () => stepViewer(1));
  $('viewer-remove').addEventListener('click', async () => {
    const i = viewerIndex;
    closeViewer();
    await removePicture(i);
  });
  $('viewer').addEventListener('cancel', (e) => { e.preventDefault(); closeViewer(); });
  $('viewer').addEventListener('keydown', (e) => {
    if (e.key === 'ArrowRight') { e.preventDefault(); stepViewer(1); }
    if (e.key === 'ArrowLeft') { e.preventDefault(); stepViewer(-1); }
  });
}
