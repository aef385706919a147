// The tab strip shows where it scrolls: a shade at each edge with more tabs beyond it. The
// strip is watched, not told: its scrolling, its size and its tabs drawn anew each keep the
// shades true.

import {$} from './common.js';

function showEdges() {
  const strip = $('tabs'), wrap = $('tabs-wrap');
  const left = strip.scrollLeft;
  const beyond = strip.scrollWidth - strip.clientWidth - left;
  // A pixel's slack: a zoomed page scrolls by fractions.
  wrap.classList.toggle('more-before', left > 1);
  wrap.classList.toggle('more-after', beyond > 1);
}

export function wireOverflow() {
  const strip = $('tabs');
  strip.addEventListener('scroll', showEdges, {passive: true});
  new ResizeObserver(showEdges).observe(strip);
  new MutationObserver(showEdges).observe(strip, {childList: true, subtree: true, characterData: true});
  // A wheel turned over the strip moves it along, as a mouse without a sideways wheel needs.
  strip.addEventListener('wheel', (e) => {
    if (e.deltaY === 0 || Math.abs(e.deltaX) > Math.abs(e.deltaY) || strip.scrollWidth <= strip.clientWidth) return;
    e.preventDefault();
    strip.scrollLeft += e.deltaY;
  }, {passive: false});
  showEdges();
}
