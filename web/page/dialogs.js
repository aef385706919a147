// Dialogs: a question (with or without a text to type), the server's messages, and the
// keyboard kept inside whichever dialog is open.

import {$} from './common.js';

// Resolves with true (or the typed text when `value` is given) on OK, null on Cancel.
export async function askText(title, text, value) {
  const d = $('ask');
  $('ask-title').textContent = title;
  $('ask-text').textContent = text || '';
  const input = $('ask-input');
  input.hidden = value === undefined;
  input.value = value || '';
  return new Promise((resolve) => {
    const done = (ok) => {
      d.close();
      $('ask-form').onsubmit = null;
      $('ask-cancel').onclick = null;
      d.oncancel = null;
      resolve(ok ? (value === undefined ? true : input.value) : null);
    };
    $('ask-form').onsubmit = (e) => { e.preventDefault(); done(true); };
    $('ask-cancel').onclick = () => done(false);
    d.oncancel = (e) => { e.preventDefault(); done(false); };
    d.showModal();
    if (!input.hidden) { input.focus(); input.select(); } else $('ask-ok').focus();
  });
}

export function showMessages(messages) {
  const d = $('message');
  const first = messages[0];
  $('message-caption').textContent = first.caption;
  $('message-text').textContent = messages.map((m) => m.text).join('\n');
  $('message-text').style.whiteSpace = 'pre-line';
  d.showModal();
  $('message-ok').focus();
}

// Tab and Shift+Tab go round the controls of an open dialog instead of leaving it for the
// browser's own bar.
function keepTabInside(d, e) {
  const stops = [...d.querySelectorAll('button, input, a[href], [tabindex]')]
    .filter((el) => el.tabIndex >= 0 && !el.disabled && el.getClientRects().length);
  if (!stops.length) return;
  const first = stops[0], last = stops[stops.length - 1];
  const at = document.activeElement;
  if (e.shiftKey && (at === first || !d.contains(at))) { e.preventDefault(); last.focus(); }
  else if (!e.shiftKey && (at === last || !d.contains(at))) { e.preventDefault(); first.focus(); }
}

// A closed dialog gives the focus back to what had it; when that went away while the dialog
// was open (a tab removed from another window), `focusLost` puts the keyboard somewhere.
export function wireDialogs(focusLost) {
  $('message-ok').addEventListener('click', () => $('message').close());
  for (const d of document.querySelectorAll('dialog')) {
    d.addEventListener('keydown', (e) => { if (e.key === 'Tab') keepTabInside(d, e); });
    d.addEventListener('close', () => {
      if (document.querySelector('dialog[open]')) return;
      const at = document.activeElement;
      if (!at || at === document.body || d.contains(at)) focusLost();
    });
  }
}
