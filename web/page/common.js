// Small helpers of every part of the page: elements by id, counted words, the passing note.

export const $ = (id) => document.getElementById(id);

// "1 picture", "12 pictures", "100,000 pictures".
export function counted(n, what) {
  return n === 1 ? `1 ${what}` : `${n.toLocaleString('en-US')} ${what}s`;
}

let toastTimer = 0;

export function toast(text) {
  const t = $('search-note');
  t.textContent = text;
  t.hidden = false;
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => { t.hidden = true; }, 4000);
}

// Runs an action; a failure is told in the passing note, and the answer is null.
export async function act(work) {
  try { return await work(); } catch (e) { toast(e.message); return null; }
}
