// The information panel of the large view: what the photograph is (date taken, camera and
// lens, exposure, dimensions, file size, format, the path as the disk spells it), read by the
// server from the picture's file. "i" or the Info button shows and hides it.

import {$} from './common.js';
import {get} from './net.js';

let shownFor = null;  // {tab, pic, key} of the picture the view shows
let asked = 0;

function sizeText(bytes) {
  if (bytes >= 1024 * 1024) return (bytes / (1024 * 1024)).toFixed(1) + ' MB';
  if (bytes >= 1024) return Math.round(bytes / 1024) + ' KB';
  return bytes + ' bytes';
}

function rows(f) {
  const exposure = [f.exposure, f.aperture, f.iso, f.focalLength].filter(Boolean).join(' · ');
  return [
    ['Taken', f.taken],
    ['Camera', f.camera],
    ['Lens', f.lens],
    ['Exposure', exposure],
    ['Dimensions', f.width ? `${f.width.toLocaleString('en-US')} × ${f.height.toLocaleString('en-US')} pixels` : ''],
    ['File size', f.size !== undefined ? sizeText(f.size) : ''],
    ['Format', f.format],
    ['Changed', f.modified],
    ['Path', f.path],
  ];
}

async function fill() {
  const panel = $('viewer-facts');
  if (panel.hidden || !shownFor) return;
  const which = ++asked;
  const {tab, pic, key} = shownFor;
  let f;
  try {
    f = await get(`/api/facts?tab=${tab}&pic=${pic}&key=${key}`);
  } catch (e) {
    f = {readable: false, why: e.message};
  }
  if (which !== asked) return;  // another picture was shown meanwhile
  const list = $('facts-list');
  list.textContent = '';
  if (!f.readable) {
    const p = document.createElement('p');
    p.textContent = 'The file cannot be read: ' + f.why;
    list.appendChild(p);
    return;
  }
  for (const [name, value] of rows(f)) {
    if (!value) continue;
    const dt = document.createElement('dt');
    dt.textContent = name;
    const dd = document.createElement('dd');
    dd.textContent = value;
    dd.dataset.fact = name.toLowerCase();
    list.append(dt, dd);
  }
}

function toggle() {
  const panel = $('viewer-facts');
  panel.hidden = !panel.hidden;
  $('viewer-info').setAttribute('aria-pressed', panel.hidden ? 'false' : 'true');
  fill();
}

export function wireInfo() {
  $('viewer-info').addEventListener('click', toggle);
  $('viewer').addEventListener('keydown', (e) => {
    if ((e.key === 'i' || e.key === 'I') && !e.ctrlKey && !e.metaKey && !e.altKey) { e.preventDefault(); toggle(); }
  });
  $('viewer').addEventListener('picture-shown', (e) => { shownFor = e.detail; fill(); });
}
