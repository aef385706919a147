// Pictures put in order by touch: a finger resting on a picture lifts it (with the selection,
// when it is selected), a mark shows where it will land as the finger moves, and lifting the
// finger drops it there, before the picture under the finger or after it (the finger's side
// of the picture's middle); dropped onto a tab of the strip, it moves to that tab. A finger
// that moves before the picture lifts is a scroll or a swipe, left to the browser, and a
// second finger or the browser taking the touch over lets it go. The mouse has its own drag
// and drop; this is for touch screens and pens.

const HOLD = 450;   // milliseconds a finger rests before the picture lifts
const SLOP = 10;    // pixels a resting finger may wander
const EDGE = 56;    // pixels from the grid's top or bottom edge where it scrolls along
const SPEED = 12;   // pixels the grid scrolls a frame there

// `grid`: the pictures; `tabs`: the tab strip. `take(i)` gives the pictures a lift of picture
// i carries (a promise of [{pic, key}]), `count()` the shown tab's count; `drop(pictures,
// before)` puts them before picture `before` (-1: at the end); `toTab(pictures, tabIndex)`
// moves them to the strip's tab at that index.
export function wireLift(grid, tabs, {take, count, drop, toTab}) {
  let press = null;  // {id, x, y, index, timer}: a finger resting, not yet lifted
  let lift = null;   // {id, pictures, from, x, y, target, ghost, mark, frame}
  let quietUntil = 0;

  const indexAt = (el) => {
    const cell = el && el.closest && el.closest('.cell');
    return cell && cell.dataset.index !== undefined ? Number(cell.dataset.index) : -1;
  };

  function letGo() {
    if (press) clearTimeout(press.timer);
    press = null;
    if (!lift) return;
    cancelAnimationFrame(lift.frame);
    lift.ghost.remove();
    lift.mark.remove();
    for (const t of tabs.querySelectorAll('.tab.drop')) t.classList.remove('drop');
    for (const c of grid.querySelectorAll('.cell.lifted')) c.classList.remove('lifted');
    document.documentElement.classList.remove('lifting');
    lift = null;
  }

  async function begin(p) {
    const pictures = await take(p.index);
    if (press !== p || !pictures.length) return;
    press = null;
    const cell = grid.querySelector(`.cell[data-index="${p.index}"]`);
    const ghost = document.createElement('div');
    ghost.className = 'lift-ghost';
    ghost.setAttribute('aria-hidden', 'true');
    const img = cell && cell.querySelector('.thumb img');
    if (img) ghost.appendChild(img.cloneNode());
    if (pictures.length > 1) {
      const n = document.createElement('span');
      n.className = 'lift-count';
      n.textContent = String(pictures.length);
      ghost.appendChild(n);
    }
    const mark = document.createElement('div');
    mark.className = 'lift-mark';
    mark.hidden = true;
    document.body.append(ghost, mark);
    try { grid.setPointerCapture(p.id); } catch { /* the finger is already up */ }
    document.documentElement.classList.add('lifting');
    lift = {id: p.id, pictures, from: pictures.map((q) => q.pic), x: p.x, y: p.y, target: null, ghost, mark, frame: 0};
    if (navigator.vibrate) navigator.vibrate(15);
    follow();
    lift.frame = requestAnimationFrame(scrollAlong);
  }

  // Where the pictures would land with the finger where it is: {before} or {tab}.
  function aim() {
    const el = document.elementFromPoint(lift.x, lift.y);
    const tab = el && el.closest && el.closest('.tab:not(.contents-tab):not([aria-selected="true"])');
    if (tab && tabs.contains(tab)) return {tab: Number(tab.dataset.index), el: tab};
    const i = indexAt(el);
    if (i < 0) return grid.contains(el) ? lift.target : null;  // between pictures: as it was
    const r = el.closest('.cell').getBoundingClientRect();
    const after = lift.x > r.left + r.width / 2;
    const before = after ? (i + 1 < count() ? i + 1 : -1) : i;
    return {before, i, after};
  }

  function follow() {
    if (!lift) return;
    lift.ghost.style.transform = `translate(${lift.x}px, ${lift.y}px)`;
    for (const i of lift.from) {
      const c = grid.querySelector(`.cell[data-index="${i}"]`);
      if (c) c.classList.add('lifted');  // drawn anew, a cell loses it: given again here
    }
    const t = aim();
    lift.target = t;
    for (const el of tabs.querySelectorAll('.tab.drop')) if (!t || el !== t.el) el.classList.remove('drop');
    lift.mark.hidden = !t || t.tab !== undefined;
    if (!t) return;
    if (t.tab !== undefined) { t.el.classList.add('drop'); return; }
    const cell = grid.querySelector(`.cell[data-index="${t.i}"]`);
    if (!cell) { lift.mark.hidden = true; return; }
    const r = cell.getBoundingClientRect(), g = grid.getBoundingClientRect();
    const top = Math.max(r.top, g.top), bottom = Math.min(r.bottom, g.bottom);
    lift.mark.hidden = bottom <= top;
    lift.mark.style.transform = `translate(${(t.after ? r.right + 4 : r.left - 4) - 2}px, ${top}px)`;
    lift.mark.style.height = (bottom - top) + 'px';
  }

  function scrollAlong() {
    if (!lift) return;
    const g = grid.getBoundingClientRect();
    const inside = lift.x >= g.left && lift.x <= g.right;
    const step = !inside ? 0 : lift.y < g.top + EDGE && lift.y >= g.top ? -SPEED : lift.y > g.bottom - EDGE && lift.y <= g.bottom ? SPEED : 0;
    if (step) {
      grid.scrollTop += step;
      follow();
    }
    lift.frame = requestAnimationFrame(scrollAlong);
  }

  function finish() {
    const {pictures, from, target} = lift;
    letGo();
    quietUntil = Date.now() + 600;  // the click the browser may send after the finger is lifted
    if (!target) return;
    if (target.tab !== undefined) { toTab(pictures, target.tab); return; }
    const b = target.before;
    const last = count() - 1;
    // Where they are already: no change to make.
    if (from.includes(b)) return;
    if (from.length === 1 && (b === from[0] + 1 || (b === -1 && from[0] === last))) return;
    drop(pictures, b);
  }

  grid.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse') return;
    if (press || lift || !e.isPrimary) { letGo(); return; }  // a second finger: a pinch, not a lift
    const index = indexAt(e.target);
    if (index < 0 || e.target.closest('input, .remove')) return;
    const p = {id: e.pointerId, x: e.clientX, y: e.clientY, index, timer: 0};
    p.timer = setTimeout(() => begin(p), HOLD);
    press = p;
  });
  grid.addEventListener('pointermove', (e) => {
    if (press && e.pointerId === press.id && Math.hypot(e.clientX - press.x, e.clientY - press.y) > SLOP) letGo();
    if (!lift || e.pointerId !== lift.id) return;
    e.preventDefault();
    lift.x = e.clientX;
    lift.y = e.clientY;
    follow();
  });
  grid.addEventListener('pointerup', (e) => {
    if (lift && e.pointerId === lift.id) finish();
    else if (press && e.pointerId === press.id) letGo();
  });
  grid.addEventListener('pointercancel', letGo);
  // While a picture is lifted the finger moves it, not the page.
  grid.addEventListener('touchmove', (e) => { if (lift) e.preventDefault(); }, {passive: false});
  // Nor does the resting finger open the browser's menu or start its own drag.
  grid.addEventListener('contextmenu', (e) => { if (press || lift) e.preventDefault(); });
  grid.addEventListener('dragstart', (e) => {
    if (press || lift) { e.preventDefault(); e.stopPropagation(); }
  }, true);
  grid.addEventListener('click', (e) => {
    if (Date.now() < quietUntil) { e.preventDefault(); e.stopPropagation(); quietUntil = 0; }
  }, true);
}
