// Zoom and pan of the large view's picture: the wheel, the keys + - 0 1 and the arrows while
// zoomed, a drag or a pinch of two fingers. A swipe of one finger while not zoomed is handed
// to `onSwipe(delta)` (+1 for the next picture, -1 for the one before).
//
// The scale is counted from the picture fitted to the view (1); "full size" is the scale at
// which one pixel of the picture is one pixel of the screen. The scale shown is kept in the
// picture's data-scale, for whoever reads it.

const MAX_SCALE = 8;
const STEP = 1.25;
const PAN = 60;        // pixels an arrow moves the picture
const SWIPE = 60;      // pixels a finger must travel to step

export function makeZoom(frame, img, onSwipe) {
  let scale = 1, x = 0, y = 0;
  const pointers = new Map();  // pointerId -> {x, y}
  let start = null;            // the gesture's beginning: {x, y, scale, tx, ty, dist}

  const fullSize = () => (img.clientWidth ? Math.max(1, img.naturalWidth / img.clientWidth) : 1);
  const limit = () => Math.max(MAX_SCALE, fullSize());

  function apply() {
    if (scale <= 1) { scale = 1; x = 0; y = 0; }
    img.style.transform = scale === 1 ? '' : `translate(${x}px, ${y}px) scale(${scale})`;
    img.dataset.scale = String(Math.round(scale * 1000) / 1000);
    frame.classList.toggle('zoomed', scale > 1);
  }

  // To `to`, keeping the point (cx, cy) of the frame (its centre when not given) in place.
  function zoomTo(to, cx, cy) {
    to = Math.min(limit(), Math.max(1, to));
    const r = frame.getBoundingClientRect();
    const px = (cx ?? r.left + r.width / 2) - (r.left + r.width / 2);
    const py = (cy ?? r.top + r.height / 2) - (r.top + r.height / 2);
    x = px - (px - x) * (to / scale);
    y = py - (py - y) * (to / scale);
    scale = to;
    apply();
  }

  function reset() { scale = 1; apply(); }

  frame.addEventListener('wheel', (e) => {
    e.preventDefault();
    zoomTo(scale * (e.deltaY < 0 ? STEP : 1 / STEP), e.clientX, e.clientY);
  }, {passive: false});

  frame.addEventListener('dblclick', (e) => {
    if (scale > 1) reset(); else zoomTo(fullSize() > 1 ? fullSize() : 2, e.clientX, e.clientY);
  });

  const distance = () => {
    const [a, b] = [...pointers.values()];
    return Math.hypot(a.x - b.x, a.y - b.y) || 1;
  };
  function begin() {
    const ps = [...pointers.values()];
    const cx = ps.reduce((s, p) => s + p.x, 0) / ps.length;
    const cy = ps.reduce((s, p) => s + p.y, 0) / ps.length;
    start = {x: cx, y: cy, scale, tx: x, ty: y, dist: ps.length > 1 ? distance() : 0, moved: false};
  }

  frame.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    pointers.set(e.pointerId, {x: e.clientX, y: e.clientY});
    try { frame.setPointerCapture(e.pointerId); } catch { /* a pointer the page made itself */ }
    begin();
  });
  frame.addEventListener('pointermove', (e) => {
    if (!pointers.has(e.pointerId) || !start) return;
    pointers.set(e.pointerId, {x: e.clientX, y: e.clientY});
    if (pointers.size > 1) {
      e.preventDefault();
      zoomTo(start.scale * distance() / start.dist, start.x, start.y);
      start.moved = true;
    } else if (scale > 1) {
      e.preventDefault();
      x = start.tx + (e.clientX - start.x);
      y = start.ty + (e.clientY - start.y);
      start.moved = true;
      apply();
    }
  });
  function end(e) {
    if (!pointers.has(e.pointerId)) return;
    const was = start;
    const one = pointers.size === 1;
    pointers.delete(e.pointerId);
    if (one && was && !was.moved && scale === 1 && e.type === 'pointerup') {
      const dx = e.clientX - was.x, dy = e.clientY - was.y;
      if (Math.abs(dx) >= SWIPE && Math.abs(dx) > 2 * Math.abs(dy)) onSwipe(dx < 0 ? 1 : -1);
    }
    if (pointers.size) begin(); else start = null;
  }
  frame.addEventListener('pointerup', end);
  frame.addEventListener('pointercancel', end);

  // A key of the large view; true when it was the zoom's.
  function key(e) {
    if (e.ctrlKey || e.metaKey || e.altKey) return false;
    const arrows = {ArrowLeft: [PAN, 0], ArrowRight: [-PAN, 0], ArrowUp: [0, PAN], ArrowDown: [0, -PAN]};
    if (e.key === '+' || e.key === '=') zoomTo(scale * STEP);
    else if (e.key === '-') zoomTo(scale / STEP);
    else if (e.key === '0') reset();
    else if (e.key === '1') zoomTo(fullSize() > 1 ? fullSize() : 2);
    else if (arrows[e.key] && scale > 1) { x += arrows[e.key][0]; y += arrows[e.key][1]; apply(); }
    else return false;
    return true;
  }

  apply();
  return {reset, key, zoomed: () => scale > 1};
}
