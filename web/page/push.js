// The server's pushes: every new state of the album, and the meter of a running job.

import {applyState, setSave, showSaveState} from './album.js';
import {showJob} from './jobs.js';

// The album's changes come over one WebSocket, which holds none of the browser's connections
// for pages. When it is lost the page tries again, soon at first, then every few seconds;
// each new channel begins with the whole state, so what was missed meanwhile is caught up.
let delay = 250;

export function listen() {
  let push;
  try {
    push = new WebSocket(`ws://${location.host}/api/push`);
  } catch (e) {
    lost();  // not even begun (the browser refused it): tried again all the same
    return;
  }
  push.onopen = () => { delay = 250; showSaveState(); };
  push.onmessage = (e) => {
    const m = JSON.parse(e.data);
    if (m.event === 'state') applyState(m.data);
    else if (m.event === 'job') showJob(m.data);
  };
  push.onclose = lost;
}

function lost() {
  setSave('bad', 'Connection to the album lost; trying again…');
  setTimeout(listen, delay);
  delay = Math.min(delay * 2, 4000);
}
