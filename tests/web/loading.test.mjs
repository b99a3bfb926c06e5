// How the page comes in over the network: its downloads (brotli copies, progress, a failure named with a
// retry, a start that fails saying why), the service worker (one download per file on a first visit, the
// kept game when the server misbehaves, a cache named after the build) and a slow first visit. Each case
// has its own browser profile and its own server, so what one kept never helps another.
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { dump, findUnder, frames, openPhone, PAGE_DUMP, pageNode, phoneContext, repoRoot, TITLE_DRAWN, touch, waitFor, waitForFrames, waitForNode, waitForScene, webDir } from './game.mjs';
import { startServer } from './server.mjs';

let browser;
let scratch;
const servers = [];

before(async () => {
  assert.ok(existsSync(path.join(webDir, 'assets.json')), `no web build in ${webDir} (run ./scripts/web.sh build)`);
  scratch = mkdtempSync(path.join(os.tmpdir(), 'bop42-loading-'));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  for (const s of servers) s.server.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function serve(dir, options) {
  const served = await startServer(dir, 0, {}, options);
  servers.push(served);
  return served;
}

const manifest = () => JSON.parse(readFileSync(path.join(webDir, 'assets.json'), 'utf8'));

// What the page's status line says, and whether its retry button shows.
async function statusOf(page) {
  return page.evaluate(() => ({
    line: document.getElementById('status-line').textContent,
    shown: getComputedStyle(document.getElementById('status')).display !== 'none',
    retry: !document.getElementById('status-retry').hidden,
  }));
}

// Like waitFor, for a test that answers through a promise (waitForFunction takes a promise for true).
async function waitForAnswer(page, what, test, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await page.evaluate(test)) return;
    if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${what}`);
    await page.waitForTimeout(100);
  }
}

// The page's own service worker controls it and its cache holds every file of the build.
async function waitForKeptGame(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor(page, 'the service worker to control the page', 'navigator.serviceWorker.controller !== null', 15000);
  const build = manifest().build;
  await waitForAnswer(page, 'every file in the cache', `(async () => {
    const cache = await caches.open('bop42-${build}');
    const names = ['index.html', 'bop42.js', 'bop42.wasm', 'assets.json', ${manifest().groups.map((g) => JSON.stringify(g.url)).join(', ')}];
    for (const n of names) if (!(await cache.match(n))) return false;
    return true; })()`, 30000);
}

for (const failing of ['bop42.wasm', 'assets/title.pack']) {
  test(`a failed download of ${failing} says so with a retry button, and the retry starts the game`, async () => {
    let broken = true;
    const served = await serve(webDir, {
      answer: (name, req, res) => {
        if (!broken || name !== `/${failing}`) return false;
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('gone');
        return true;
      },
    });
    const context = await phoneContext(browser);
    try {
      const { page } = await openPhone(context, served.url);
      await waitFor(page, 'the failure on the page', `(() => { const b = document.getElementById('status-retry'); return b && !b.hidden; })()`);
      const failed = await statusOf(page);
      assert.ok(failed.shown && failed.retry, JSON.stringify(failed));
      assert.match(failed.line, new RegExp(`could not be downloaded \\(${failing.replace('.', '\\.')}: HTTP 404`));
      broken = false;
      await page.click('#status-retry');
      await waitForScene(page, 'GameStartLayer');
      await waitForFrames(page, 30);
      const done = await statusOf(page);
      assert.equal(done.shown, false, `the status still shows: ${done.line}`);
    } finally {
      await context.close();
    }
  });
}

// A new page whose downloads go at the given line's pace (bytes per second, latency in ms).
async function pageOnASlowLine(context, line) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, ...line });
  return page;
}

test('while the files come the page shows how far they are', async () => {
  const served = await serve(webDir);
  const context = await phoneContext(browser);
  try {
    // A slow line, so the progress can be read before the title.
    const page = await pageOnASlowLine(context, { latency: 100, downloadThroughput: 400 * 1024, uploadThroughput: 100 * 1024 });
    await page.goto(served.url);
    // The mark comes only once the start has taken long enough for a player to wonder.
    await waitFor(page, 'a progress figure on the page', `getComputedStyle(document.getElementById('status')).display !== 'none' &&
      /Loading… [1-9][0-9]?%/.test(document.getElementById('status-line').textContent)`, 20000);
    const bar = await page.evaluate(() => parseFloat(document.getElementById('status-bar').style.width));
    assert.ok(bar > 0 && bar < 100, `the bar is at ${bar}%`);
  } finally {
    await context.close();
  }
});

test('a browser that takes brotli gets the brotli copies, the program too, and the game starts', async () => {
  const served = await serve(webDir);
  const context = await phoneContext(browser);
  try {
    const { page, errors } = await openPhone(context, served.url);
    await waitForScene(page, 'GameStartLayer');
    const program = served.requests.filter((r) => r.path === '/bop42.wasm');
    assert.ok(program.length > 0, 'the program was never asked for');
    const copy = statSync(path.join(webDir, 'bop42.wasm.br')).size;
    for (const r of program) assert.deepEqual([r.encoding, r.bytes], ['br', copy]);
    const plain = served.requests.filter((r) => existsSync(path.join(webDir, r.path + '.br')) && r.encoding !== 'br');
    assert.deepEqual(plain.map((r) => r.path), [], 'sent without their brotli copy');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a start that fails shows its reason on the page instead of "Loading…"', async () => {
  const served = await serve(webDir);
  const context = await phoneContext(browser);
  try {
    const { page } = await openPhone(context, `${served.url}?size=0x0`);
    await waitFor(page, 'the reason on the page', `/could not start/.test(document.getElementById('status-line').textContent)`);
    const { line, shown } = await statusOf(page);
    assert.ok(shown);
    assert.match(line, /size/i);
    assert.doesNotMatch(line, /Loading/);
  } finally {
    await context.close();
  }
});

test('a first visit from a no-store server downloads each file once and keeps them all', async () => {
  const served = await serve(webDir, { cacheControl: 'no-store' });
  const context = await phoneContext(browser);
  try {
    const { page, errors } = await openPhone(context, served.url);
    await waitForScene(page, 'GameStartLayer');
    await waitForKeptGame(page);
    const counts = {};
    for (const r of served.requests) counts[r.path] = (counts[r.path] ?? 0) + 1;
    // The page's shell (the document, its boot script, the icon the browser asks for itself) comes before
    // the worker can take anything over, so the worker fetches those few kilobytes again; nothing else.
    const shell = ['/index.html', '/boot.js', '/icon.svg'];
    const twice = Object.entries(counts).filter(([p, n]) => n > 1 && !shell.includes(p));
    assert.deepEqual(twice, [], `downloaded more than once: ${JSON.stringify(counts)}`);
    for (const p of shell) assert.ok((counts[p] ?? 0) <= 2, JSON.stringify(counts));
    const again = served.requests.filter((r, i) => served.requests.findIndex((q) => q.path === r.path) !== i);
    const againBytes = again.reduce((sum, r) => sum + r.bytes, 0);
    assert.ok(againBytes < 20 * 1024, `${againBytes} bytes downloaded twice: ${again.map((r) => r.path).join(', ')}`);
    const names = await page.evaluate(() => caches.keys());
    assert.deepEqual(names, [`bop42-${manifest().build}`]);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a later visit takes the build\'s files from the kept copy and asks the server only for the page', async () => {
  const served = await serve(webDir);
  const context = await phoneContext(browser);
  try {
    const { page, errors } = await openPhone(context, served.url);
    await waitForScene(page, 'GameStartLayer');
    await waitForKeptGame(page);
    const from = served.requests.length;
    await page.reload();
    await waitForScene(page, 'GameStartLayer');
    await waitForFrames(page, (await frames(page)) + 30);
    const asked = served.requests.slice(from).map((r) => r.path);
    const kept = ['/boot.js', '/bop42.js', '/bop42.wasm', '/assets.json', ...manifest().groups.map((g) => `/${g.url}`)];
    assert.deepEqual(asked.filter((p) => kept.includes(p)), [], `asked the server for: ${asked.join(', ')}`);
    assert.ok(asked.includes('/index.html'), `the page itself came from the kept copy: ${asked.join(', ')}`);
    // A page of another build never gets this build's copies: its files come from the server.
    const before = served.requests.length;
    assert.ok(await page.evaluate(() => fetch('assets.json?build=0123456789abcdef').then((r) => r.ok)));
    assert.deepEqual(served.requests.slice(before).map((r) => r.path), ['/assets.json']);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('after a visit, a server answering 503 or a captive portal still gets the kept game', async () => {
  let mode = 'good';
  const portal = '<!doctype html><title>Sign in to the Wi-Fi</title><p>Sign in to the Wi-Fi';
  const served = await serve(webDir, {
    answer: (name, req, res) => {
      if (mode === 'down') {
        res.writeHead(503, { 'Content-Type': 'text/html' }).end('<h1>down for a deploy</h1>');
        return true;
      }
      if (mode === 'portal') {
        res.writeHead(200, { 'Content-Type': 'text/html', 'Cache-Control': 'no-store' }).end(portal);
        return true;
      }
      return false;
    },
  });
  const context = await phoneContext(browser);
  try {
    const { page } = await openPhone(context, served.url);
    await waitForScene(page, 'GameStartLayer');
    await waitForKeptGame(page);

    mode = 'down';
    await page.reload();
    await waitFor(page, 'the kept title while the server answers 503', `(${PAGE_DUMP} || {}).scene === 'GameStartLayer'`);

    // Behind the portal the player sees its page (it has to sign in), but it is never kept as the game.
    mode = 'portal';
    await page.reload();
    await waitFor(page, 'the portal\'s page', `document.title === 'Sign in to the Wi-Fi'`);
    await context.setOffline(true);
    await page.reload();
    await waitFor(page, 'the kept title offline after the portal', `(${PAGE_DUMP} || {}).scene === 'GameStartLayer'`);
  } finally {
    await context.close();
  }
});

test('a new build replaces the kept one on the next visit', async () => {
  const dir = path.join(scratch, 'next-build');
  cpSync(webDir, dir, { recursive: true, filter: (src) => !/CMakeFiles|sound-cache|\.a$/.test(src) });
  const served = await serve(dir);
  const context = await phoneContext(browser);
  try {
    const { page } = await openPhone(context, served.url);
    await waitForScene(page, 'GameStartLayer');
    await waitForKeptGame(page);
    const first = manifest().build;

    // The next build: a changed page, staged the way the build stages it.
    writeFileSync(path.join(dir, 'index.html'), readFileSync(path.join(dir, 'index.html'), 'utf8').replace('<title>Bop42</title>', '<title>Bop42, the next build</title>'));
    execFileSync('python3', [path.join(repoRoot, 'apps/web/stage_web.py'), '--resources', path.join(repoRoot, 'Resources'),
      '--groups', path.join(repoRoot, 'apps/web/asset-groups.json'), '--worker', path.join(repoRoot, 'apps/web/service-worker.js'),
      '--out', dir, '--cache', path.join(webDir, 'sound-cache')], { stdio: 'pipe' });
    const next = JSON.parse(readFileSync(path.join(dir, 'assets.json'), 'utf8')).build;
    assert.notEqual(next, first);

    await page.reload();
    await waitForScene(page, 'GameStartLayer');
    await waitForAnswer(page, 'the old cache to go', `caches.keys().then((k) => k.length === 1 && k[0] === 'bop42-${next}')`, 30000);
    assert.equal(await page.title(), 'Bop42, the next build');
  } finally {
    await context.close();
  }
});

test('a start tapped before the game\'s pictures have arrived waits on the title with a progress bar', async () => {
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  const served = await serve(webDir, {
    answer: async (name) => {
      if (name === '/assets/play.pack') await released;  // the pictures are on a slow way
      return false;
    },
  });
  const context = await phoneContext(browser);
  try {
    const { page, errors } = await openPhone(context, served.url);
    await waitForScene(page, 'GameStartLayer');
    await waitForFrames(page, (await frames(page)) + 60);
    const sign = findUnder((await dump(page)).tree, (n) => n.content === 'startTitle.png');
    await touch(page, sign.screenX, sign.screenY - 460);
    await waitForNode(page, 'PlayFilesGate');
    await waitForFrames(page, (await frames(page)) + 60);
    assert.equal((await dump(page)).scene, 'GameStartLayer', 'the title gave way before the pictures came');
    release();
    await waitForScene(page, 'HelpLayer1');
    assert.equal(await page.evaluate(pageNode('PlayFilesGate')), null);
    assert.deepEqual(errors, []);
  } finally {
    release();
    await context.close();
  }
});

test('a first visit on a slow line shows the title before the music has arrived', async () => {
  const served = await serve(webDir);
  const context = await phoneContext(browser);
  try {
    // 1.6 Mbit/s down, 750 kbit/s up, 150 ms: a slow phone connection.
    const page = await pageOnASlowLine(context, { latency: 150, downloadThroughput: 200 * 1024, uploadThroughput: 94 * 1024 });
    await page.goto(served.url);
    await waitFor(page, 'the first title frame', TITLE_DRAWN, 60000);
    const at = await page.evaluate(() => ({ first: window.bop42Page.firstFrameMs, arrived: { ...window.bop42Page.arrivedMs } }));
    assert.ok(at.arrived.title < at.first, JSON.stringify(at));
    assert.equal(at.arrived['title-music'], undefined, `the music came before the title: ${JSON.stringify(at)}`);
    await waitFor(page, 'the title music', `window.bop42Page.arrivedMs['title-music'] !== undefined`, 60000);
  } finally {
    await context.close();
  }
});
