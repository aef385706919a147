// The page's colours: light or dark after the system's preference, until the person picks
// one with the switch. The pick is remembered by the browser: in a cookie, which every
// server on this computer shares whatever its port (a server takes a free port each time it
// starts), and in the page's own storage when cookies are refused.

const NAME = 'album_theme';
const YEAR = 365 * 24 * 3600;
const system = matchMedia('(prefers-color-scheme: dark)');

function remembered() {
  const m = document.cookie.match(/(?:^|;\s*)album_theme=(dark|light)(?:;|$)/);
  if (m) return m[1];
  try {
    const v = localStorage.getItem(NAME);
    return v === 'dark' || v === 'light' ? v : null;
  } catch {
    return null;  // storage refused: the system's preference
  }
}

let picked = remembered();

function systemTheme() { return system.matches ? 'dark' : 'light'; }

// 'dark' or 'light': the one shown now.
export function theme() { return picked || systemTheme(); }

// A pick equal to the system's preference is forgotten, so that the page follows the system
// again when it changes.
function remember(next) {
  picked = next === systemTheme() ? null : next;
  document.cookie = picked ? `${NAME}=${picked}; Path=/; Max-Age=${YEAR}; SameSite=Strict`
                           : `${NAME}=; Path=/; Max-Age=0; SameSite=Strict`;
  try {
    if (picked) localStorage.setItem(NAME, picked); else localStorage.removeItem(NAME);
  } catch {
    // Not kept past this page; the cookie may still keep it.
  }
}

function apply() {
  const t = theme();
  document.documentElement.dataset.theme = t;
  const b = document.getElementById('theme-switch');
  if (b) b.setAttribute('aria-pressed', t === 'dark' ? 'true' : 'false');
}

apply();
system.addEventListener('change', apply);
// A pick made in another window of this server.
window.addEventListener('storage', (e) => { if (e.key === NAME) { picked = remembered(); apply(); } });

export function wireTheme() {
  apply();
  document.getElementById('theme-switch').addEventListener('click', () => {
    remember(theme() === 'dark' ? 'light' : 'dark');
    apply();
  });
}
