// The server's pushed events: every new state of the album, and the meter of a running job.

import {applyState, setSave, showSaveState} from './album.js';
import {showJob} from './jobs.js';

export function listen() {
  const events = new EventSource('/api/events');
  events.addEventListener('state', (e) => applyState(JSON.parse(e.data)));
  events.addEventListener('job', (e) => showJob(JSON.parse(e.data)));
  events.onerror = () => setSave('bad', 'Connection to the album lost; trying again…');
  events.onopen = () => showSaveState();
}
