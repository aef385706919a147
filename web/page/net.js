// Talking to the server: reads, and changes whose answer carries the album's new state.

import {album, applyState, setSave, showSaveState} from './album.js';

// The page's token: from its address at first, then from the server's first answer.
let token = new URLSearchParams(location.search).get('token') || '';

export function takeToken(given) { if (!token) token = given; }

// A refused request; one that named what another window changed meanwhile (a tab removed
// since) carries the album's state, and the page draws it at once.
function refusal(res, body) {
  if (body.state) applyState(body.state);
  return new Error(body.error || ('The server answered ' + res.status));
}

export async function get(path) {
  const res = await fetch(path, {credentials: 'same-origin', headers: {'X-Album-Token': token}});
  const body = await res.json().catch(() => ({error: 'The server gave no answer.'}));
  if (!res.ok) throw refusal(res, body);
  return body;
}

export async function post(path, body) {
  setSave('busy', 'Saving…');
  const res = await fetch(path, {
    method: 'POST', credentials: 'same-origin',
    headers: {'Content-Type': 'application/json', 'X-Album-Token': token},
    body: JSON.stringify(body || {}),
  });
  const reply = await res.json().catch(() => ({error: 'The server gave no answer.'}));
  if (!res.ok) {
    showSaveState();
    throw refusal(res, reply);
  }
  if (reply.state) applyState(reply.state);
  const state = album();
  if ('saved' in reply && !(reply.saved && state && state.readOnly))
    setSave(reply.saved ? 'ok' : 'bad', reply.saved ? 'All changes saved' : reply.saveMessage);
  else showSaveState();
  return reply;
}

// A POST whose answer is read as it comes (the Response itself, its body a stream).
export function stream(path, body, signal) {
  return fetch(path, {
    method: 'POST', credentials: 'same-origin', signal,
    headers: {'Content-Type': 'application/json', 'X-Album-Token': token},
    body: JSON.stringify(body),
  });
}
