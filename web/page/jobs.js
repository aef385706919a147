// Merge and print: the work the server does in the background, followed in the album's
// meter until it is done, cancelled or failed.

import {$, act} from './common.js';
import {album} from './album.js';
import {get, post} from './net.js';
import {openChooser} from './chooser.js';

let currentJob = null;  // the id of the job the meter follows

async function merge() {
  const choice = await openChooser('album');
  if (!choice || !choice.paths || !choice.paths.length) return;
  const r = await act(() => post('/api/merge', {path: choice.paths[0]}));
  if (r) startJob(r.job, 'Merging ' + choice.paths[0].slice(choice.paths[0].lastIndexOf('/') + 1));
}

async function print() {
  const r = await act(() => post('/api/print', {}));
  if (r) startJob(r.job, 'Printing ' + album().album);
}

function startJob(job, title) {
  currentJob = job.id;
  $('progress-title').textContent = title;
  $('progress-download').hidden = true;
  $('progress-cancel').hidden = false;
  $('progress-cancel').disabled = false;
  $('progress-close').hidden = true;
  $('progress-note').textContent = '';
  $('progress').showModal();
  $('progress-cancel').focus();
  showJob(job);
  // The events carry the meter; a look now and then covers a lost connection.
  const poll = async () => {
    if (currentJob !== job.id) return;
    const j = await get('/api/job?id=' + job.id).catch(() => null);
    if (j) showJob(j);
    if (j && j.state === 'running') setTimeout(poll, 1000);
  };
  setTimeout(poll, 1000);
}

// A job's state, told by an event or a look; the meter shows only the job it follows.
export function showJob(job) {
  if (job.id !== currentJob) return;
  const pct = job.total > 0 ? Math.round(100 * job.done / job.total) : (job.state === 'running' ? 0 : 100);
  const bar = $('progress-bar');
  bar.style.width = pct + '%';
  bar.setAttribute('aria-valuenow', pct);
  $('progress-text').textContent = [job.text, job.message].filter(Boolean).join(' — ') || 'Starting…';
  if (job.state === 'running') return;
  $('progress-cancel').hidden = true;
  $('progress-close').hidden = false;
  $('progress-note').textContent = jobNote(job);
  if (job.kind !== 'print' || job.state === 'failed') $('progress-close').focus();
}

function jobNote(job) {
  const r = job.result || {};
  if (job.state === 'failed') return r.error || 'The work failed.';
  if (job.kind === 'merge') {
    let note = `${r.newTabs} new tab${r.newTabs === 1 ? '' : 's'}, ${r.newPictures} new picture${r.newPictures === 1 ? '' : 's'}.`;
    if (r.cancelled) note = 'Cancelled: the album keeps what was merged until then: ' + note;
    else note = 'Merged: ' + note;
    if (r.warning) note += ' ' + r.warning;
    return note;
  }
  const pages = `${r.pages} page${r.pages === 1 ? '' : 's'}`;
  const note = r.cancelled ? `Cancelled: the PDF holds the pages printed until then (${pages}).` : `${pages} printed.`;
  const a = $('progress-download');
  a.href = '/api/pdf?id=' + job.id;
  a.setAttribute('download', album().album.replace(/\.[^.]*$/, '') + '.pdf');
  a.hidden = false;
  a.focus();
  return note;
}

export function wireJobs() {
  $('merge').addEventListener('click', merge);
  $('print').addEventListener('click', print);
  $('progress-cancel').addEventListener('click', () => {
    $('progress-cancel').disabled = true;
    $('progress-note').textContent = 'Cancelling after the step in progress…';
    act(() => post('/api/job/cancel', {id: currentJob}));
  });
  $('progress-close').addEventListener('click', () => { $('progress').close(); currentJob = null; });
  $('progress').addEventListener('cancel', (e) => { if (!$('progress-close').hidden) { currentJob = null; } else e.preventDefault(); });
}
