// The overview of the page's keys, opened with "?" (or its button) wherever no text is being
// typed and no other dialog is open. It is a dialog as the others are: Escape closes it and
// the keyboard goes back to where it was.

import {$} from './common.js';

// Each part of the page with its keys: [keys, what they do]. "A / B" are two keys doing the
// same; "A+B" is a chord.
const PARTS = [
  ['Anywhere', [
    ['?', 'Show these keys'],
    ['Ctrl+F', 'Go to the search box'],
    ['Enter', 'In the search box: gather every match into the Found tab'],
    ['Ctrl+G', 'Go to the next match'],
    ['Ctrl+Z', 'Take the last change back'],
    ['Ctrl+Shift+Z / Ctrl+Y', 'Make the change taken back again'],
    ['Tab / Shift+Tab', 'Move between the parts of the page'],
    ['Escape', 'Close the dialog or the large view, or answer Cancel'],
  ]],
  ['Tabs', [
    ['← / →', 'Show the tab before or after'],
    ['Home / End', 'Show the contents or the last tab'],
    ['Alt+← / Alt+→', 'Move the tab along the strip'],
    ['F2', 'Rename the tab'],
    ['Delete', 'Remove the tab (after a question)'],
    ['↓', 'Go into the tab’s pictures'],
  ]],
  ['Pictures', [
    ['← / → / ↑ / ↓', 'Move between the pictures; ↑ from the first row goes to the tabs'],
    ['Page Up / Page Down', 'Move by a screen'],
    ['Home / End', 'Go to the first or the last picture'],
    ['Enter / Space', 'Show the picture large'],
    ['F2', 'Edit the caption; Enter keeps it, Escape leaves it as it was'],
    ['Delete', 'Remove the picture, or the pictures selected (after a question)'],
    ['Shift+← / Shift+→ / Shift+↑ / Shift+↓', 'Select from here along'],
    ['Ctrl+Space', 'Select the picture, or leave it out'],
    ['Ctrl+A', 'Select every picture of the tab'],
    ['Escape', 'Clear the selection'],
    ['Alt+← / Alt+→', 'Move the picture one place along'],
  ]],
  ['Large view', [
    ['← / →', 'The picture before or after'],
    ['+ / -', 'Zoom in or out (the wheel and a pinch too)'],
    ['1', 'Full size'],
    ['0', 'Fit the picture to the view'],
    ['← / → / ↑ / ↓', 'While zoomed: move the picture'],
    ['I', 'Show or hide what the photograph is (date, camera, exposure, file)'],
    ['S', 'Start or end the slideshow'],
    ['Space', 'In the slideshow: pause or go on'],
    ['Escape', 'End the slideshow, or back to the pictures'],
  ]],
  ['Table of Contents', [
    ['↑ / ↓', 'Move along the tabs listed'],
    ['Enter', 'Show the tab'],
  ]],
  ['Choosing files', [
    ['↑ / ↓ / Home / End', 'Move along the folder’s entries'],
    ['Enter / Space', 'Open a folder, or choose a file'],
    ['Backspace', 'Up one folder'],
  ]],
];

// "Alt+← / Alt+→" as keys: each key a <kbd>, chords joined by "+", choices by "or".
function keysOf(text) {
  const span = document.createElement('span');
  text.split(' / ').forEach((choice, i) => {
    if (i) span.append(' or ');
    (choice === '+' ? ['+'] : choice.split('+')).forEach((k, j) => {
      if (j) span.append('+');
      const kbd = document.createElement('kbd');
      kbd.textContent = k;
      span.appendChild(kbd);
    });
  });
  return span;
}

function fillList() {
  const list = $('keys-list');
  if (list.childElementCount) return;
  for (const [part, rows] of PARTS) {
    const section = document.createElement('section');
    const h = document.createElement('h4');
    h.textContent = part;
    const table = document.createElement('table');
    for (const [keys, what] of rows) {
      const tr = table.insertRow();
      const th = document.createElement('th');
      th.scope = 'row';
      th.appendChild(keysOf(keys));
      const td = document.createElement('td');
      td.textContent = what;
      tr.append(th, td);
    }
    section.append(h, table);
    list.appendChild(section);
  }
}

export function openShortcuts() {
  const d = $('keys');
  if (d.open || document.querySelector('dialog[open]')) return;
  fillList();
  d.showModal();
  $('keys-list').scrollTop = 0;
  $('keys-close').focus();
}

// Keys typed into a text: "?" is a letter there.
function typing(el) {
  return el && (el.isContentEditable || el.tagName === 'TEXTAREA' || el.tagName === 'SELECT' ||
                (el.tagName === 'INPUT' && !['button', 'checkbox', 'radio'].includes(el.type)));
}

export function wireShortcuts() {
  $('show-keys').addEventListener('click', openShortcuts);
  $('keys-close').addEventListener('click', () => $('keys').close());
  document.addEventListener('keydown', (e) => {
    if (e.key !== '?' || e.ctrlKey || e.metaKey || e.altKey || e.defaultPrevented || typing(e.target)) return;
    e.preventDefault();
    openShortcuts();
  });
}
