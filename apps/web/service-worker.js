// Keeps a copy of the game so it starts offline after one visit. The build writes in its name and the
// size and SHA-256 of every file it serves (stage_web.py), so:
// - the cache is named after the build: a new build's worker starts a new cache and drops the old
//   ones, and an old copy is never served for ever;
// - only the game's own good answers are kept: a captive portal's page, an error page or a file of
//   another build never lands in the cache;
// - a request that names this build (the page asks for `bop42.wasm?build=<its build>`) is answered
//   from the cache at once when the file is kept: those bytes were checked against the build when
//   they were put there, so a later visit loads without waiting on the server;
// - anything else, and a file not kept yet, comes from the network first, asked to revalidate (a
//   server that sends only Last-Modified cannot leave a stale guess in the browser's cache); a failed
//   or non-OK answer falls back to the kept copy. The page itself always asks the network first: a new
//   build on the server is what the next visit loads, and its page names its own build;
// - nothing is downloaded twice on a first visit: the worker fetches nothing at install, the page puts
//   what it fetched before the worker took over into the same cache, and the worker then checks those
//   and fetches only the files still missing or wrong (the page itself, its icons).
const BUILD = '/*BUILD*/';
const CACHE = `bop42-${BUILD}`;
const FILES = {/*FILES*/};
const PAGE = 'index.html';

function fileName(url) {
  const u = new URL(url);
  const scope = new URL(self.registration.scope);
  if (u.origin !== scope.origin || !u.pathname.startsWith(scope.pathname)) return null;
  const name = u.pathname.slice(scope.pathname.length);
  return name === '' ? PAGE : name;
}

async function sha256(buffer) {
  const digest = await crypto.subtle.digest('SHA-256', buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Whether `response` is this build's `name`, byte for byte.
async function isOurs(name, response) {
  const want = FILES[name];
  if (!want || !response.ok || (response.type !== 'basic' && response.type !== 'default')) return false;
  const bytes = await response.clone().arrayBuffer();
  return bytes.byteLength === want.size && (await sha256(bytes)) === want.sha256;
}

async function keep(name, response) {
  if (!(await isOurs(name, response))) return;
  const cache = await caches.open(CACHE);
  await cache.put(name, response);
}

// Every file the page uses, or only `used` of them: the page names the packs of its own density.
async function fetchMissing(used) {
  const cache = await caches.open(CACHE);
  const names = Array.isArray(used) ? Object.keys(FILES).filter((n) => !n.startsWith('assets/') || used.includes(n))
    : Object.keys(FILES).filter((n) => !/@\dx\.pack$/.test(n));
  for (const name of names) {
    const copy = await cache.match(name);
    if (copy && (await isOurs(name, copy))) continue;
    // The page's copy came from a server that has another build by now: never answered as this one's.
    if (copy) await cache.delete(name);
    try {
      await keep(name, await fetch(name, { cache: 'no-cache' }));
    } catch {
      // offline: the next visit tries again
    }
  }
}

self.addEventListener('install', () => self.skipWaiting());

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('bop42-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page says when it has put its own downloads in the cache (or has none to put).
self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'bop42-loaded') event.waitUntil(fetchMissing(event.data.files));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const name = fileName(request.url);
  if (name === null || !(name in FILES)) return;
  event.respondWith((async () => {
    const kept = () => caches.open(CACHE).then((cache) => cache.match(name));
    if (new URL(request.url).searchParams.get('build') === BUILD) {
      const copy = await kept();
      if (copy) return copy;
    }
    let response;
    try {
      response = await fetch(request.url, { cache: 'no-cache', credentials: 'same-origin' });
    } catch (e) {
      const copy = await kept();
      if (copy) return copy;
      throw e;
    }
    if (!response.ok) return (await kept()) || response;
    event.waitUntil(keep(name, response.clone()).catch(() => {}));
    return response;
  })());
});
