// The grid's thumbnails, asked for in batches: the pictures on screen and the screen below it
// in one request, each sent back as soon as the server has made it (records of a
// length-prefixed head and bytes, read from the answer's stream as they come), shown through
// object URLs that are revoked when their rows leave the screen. One request a picture would
// keep most of the server's workers idle: a browser has only six requests to one server in
// flight. One request runs at a time: a new one takes over what the one before still owes, so
// that the server ranks it all by the screen shown now and drops what is no longer wanted.

import {stream} from './net.js';

const MAX_BATCH = 200;     // pictures in one request (the server's bound)
const SOON_MS = 60;        // a request while another runs waits this long for more of the screen
const BUSY_MS = 500;       // after a busy server, the next request waits this long

// `tab:pic:key` -> {tab, pic, key, prio, img, fail, damaged, url, why, damage, batch}; img null
// for a picture of the screen ahead, not drawn yet.
const wanted = new Map();
const batches = new Set(); // {controller, owed: Set of names not yet answered, busy}
let timer = 0;

const nameOf = (tab, pic, key) => `${tab}:${pic}:${key}`;

// Shows the thumbnail of picture pic (of key) of tab in img once it is made, or calls fail
// with the server's reason when it cannot be shown; damaged, with what is wrong, when it
// shows only in part. prio: its distance from the screen's top.
export function showThumbnail(tab, pic, key, prio, img, fail, damaged = () => {}) {
  const w = wanted.get(nameOf(tab, pic, key));
  if (!w) {
    wanted.set(nameOf(tab, pic, key), {tab, pic, key, prio, img, fail, damaged, url: '', why: '', damage: '', batch: null});
    return;
  }
  // The cell was drawn again (a caption changed): the new image takes what the old one had.
  Object.assign(w, {prio, img, fail, damaged});
  if (w.url) img.src = w.url;
  else if (w.why) fail(w.why);
  if (w.url && w.damage) damaged(w.damage);
}

// After the grid is drawn, with the pictures of the screen ahead ({pic, key, prio}, of tab):
// what left both is forgotten (its object URL revoked, a request that only waits for such
// pictures given up), and what is new asked for.
export function settleThumbnails(tab, ahead) {
  const kept = new Set();
  for (const a of ahead) {
    const name = nameOf(tab, a.pic, a.key);
    kept.add(name);
    const w = wanted.get(name);
    if (!w) wanted.set(name, {tab, pic: a.pic, key: a.key, prio: a.prio, img: null, fail: null, damaged: null, url: '', why: '', damage: '', batch: null});
    else if (!shown(w)) w.prio = a.prio;
  }
  for (const [name, w] of wanted) {
    if (shown(w) || kept.has(name)) continue;
    if (w.url) URL.revokeObjectURL(w.url);
    wanted.delete(name);
  }
  for (const b of batches) {
    for (const name of b.owed) if (!wanted.has(name)) b.owed.delete(name);
    if (!b.owed.size) give(b);
  }
  if ([...wanted.values()].some((w) => !w.batch && !w.url && !w.why)) soon(batches.size ? SOON_MS : 0);
}

const shown = (w) => w.img !== null && w.img.isConnected;

function soon(ms) {
  if (timer) return;
  timer = setTimeout(() => { timer = 0; ask(); }, ms);
}

function give(b) {
  b.controller.abort();
  batches.delete(b);
  for (const name of b.owed) {
    const w = wanted.get(name);
    if (w && w.batch === b) w.batch = null;
  }
}

function ask() {
  let todo = [...wanted.values()].filter((w) => !w.url && !w.why);
  if (!todo.some((w) => !w.batch)) return;
  for (const b of [...batches]) give(b);
  // The pictures on screen first, nearest its top first; then the screen ahead.
  const tab = (todo.find(shown) || todo[0]).tab;
  todo = todo.filter((w) => w.tab === tab)
    .sort((a, b) => (shown(b) - shown(a)) || (a.prio - b.prio)).slice(0, MAX_BATCH);
  run(tab, todo);
}

async function run(tab, list) {
  const b = {controller: new AbortController(), owed: new Set(), busy: false};
  for (const w of list) { w.batch = b; b.owed.add(nameOf(w.tab, w.pic, w.key)); }
  batches.add(b);
  try {
    const res = await stream('/api/pictures', {tab, pictures: list.map((w) => ({pic: w.pic, key: w.key, prio: w.prio}))},
                             b.controller.signal);
    if (!res.ok) b.busy = true;
    else await readRecords(res.body, (head, bytes) => arrived(b, tab, head, bytes));
  } catch (e) {
    if (!b.controller.signal.aborted) b.busy = true;  // the server went away: asked for again
  }
  if (!batches.has(b)) return;  // given up
  batches.delete(b);
  for (const name of b.owed) {
    const w = wanted.get(name);
    if (w && w.batch === b) w.batch = null;
  }
  soon(b.busy ? BUSY_MS : 0);
}

function arrived(b, tab, head, bytes) {
  const name = nameOf(tab, head.pic, head.key);
  b.owed.delete(name);
  const w = wanted.get(name);
  if (!w || w.batch !== b) return;
  w.batch = null;
  if (head.status === 200) {
    w.url = URL.createObjectURL(new Blob([bytes], {type: head.type}));
    if (head.damage) w.damage = head.damage;
    if (w.img) {
      w.img.src = w.url;
      if (w.damage) w.damaged(w.damage);
    }
  } else if (head.status === 503) {
    b.busy = true;  // no verdict: asked for again later
  } else {
    w.why = head.error || 'The picture cannot be shown.';
    if (w.img) w.fail(w.why);
  }
}

// Calls each(head, bytes) for every record of the stream: a 4-byte length (most significant
// byte first), the head as JSON, a 4-byte length, the bytes.
async function readRecords(body, each) {
  const reader = body.getReader();
  const text = new TextDecoder();
  let parts = [], held = 0, need = 4;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) return;
    parts.push(value);
    held += value.length;
    if (held < need) continue;
    // Joined only when a record can be read, so that a large one is copied about once.
    let buf = parts.length === 1 ? parts[0] : new Uint8Array(held);
    if (parts.length > 1) { let at = 0; for (const p of parts) { buf.set(p, at); at += p.length; } }
    let at = 0;
    for (;;) {
      const left = buf.length - at;
      if (left < 4) { need = 4; break; }
      const view = new DataView(buf.buffer, buf.byteOffset + at, left);
      const headLength = view.getUint32(0);
      if (left < 8 + headLength) { need = 8 + headLength; break; }
      const length = view.getUint32(4 + headLength);
      if (left < 8 + headLength + length) { need = 8 + headLength + length; break; }
      const head = JSON.parse(text.decode(buf.subarray(at + 4, at + 4 + headLength)));
      each(head, buf.subarray(at + 8 + headLength, at + 8 + headLength + length));
      at += 8 + headLength + length;
    }
    const rest = buf.subarray(at);
    parts = rest.length ? [rest] : [];
    held = rest.length;
  }
}
