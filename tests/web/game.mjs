// What the browser tests do to the game's page, the way a phone player does it: touches at on-screen
// positions given in design units (640 wide, origin bottom-left, as in an --input script), the motion
// sensor's devicemotion events, the keyboard into the page's text input, hiding the page, the back gesture.
// The page exposes `window.bop42`: `frames` (game frames stepped so far), `dump()` (the scene graph and the
// store as `--dump` writes them), `saved` (every change to the store has reached IndexedDB), `done` (a run
// given `frames=N` has stopped). It reads `?seed=N` as --seed, `?input=URL` as --input and `?frames=N` as
// --frames.
import { execFileSync } from 'node:child_process';
import { createDecipheriv } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.BOP42_WEB_DIR ?? path.join(repoRoot, 'build-web');
export const nativeExe = process.env.BOP42_EXE ?? path.join(repoRoot, 'build/apps/desktop/bop42');
export const DESIGN_WIDTH = 640;
export const GRAVITY = 9.80665;

// What went wrong on `page` from now on: every console error, uncaught exception, and picture the game
// could not find (a screen drawn before its atlas arrived shows a hole where it would be).
export function collectErrors(page) {
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
    else if (m.text().startsWith('ATLAS: no frame named')) errors.push(`game: ${m.text()}`);
  });
  page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  return errors;
}

// A fresh phone-shaped tab with touch; what went wrong on it is kept in `errors` (collectErrors).
export async function openPhone(context, url) {
  const page = await context.newPage();
  const errors = collectErrors(page);
  if (url) await page.goto(url);
  return { page, errors };
}

export function phoneContext(browser, { width = 390, height = 844, locale = 'en-US', ...rest } = {}) {
  return browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, hasTouch: true, isMobile: false, locale, ...rest });
}

// In-page: the page has drawn the game's first title frame (window.bop42Page is there from the page's start).
export const TITLE_DRAWN = 'window.bop42Page && window.bop42Page.firstFrameMs !== null';

// In-page: the running game's dump as an object, or null before the run has started.
export const PAGE_DUMP = '(() => { const t = window.bop42 && window.bop42.dump(); return t ? JSON.parse(t) : null; })()';

// In-page: the first node of `type` in the running game's tree, or null.
export function pageNode(type) {
  return `(() => { const d = ${PAGE_DUMP}; if (!d) return null;
    const walk = (n) => n.type === ${JSON.stringify(type)} ? n : (n.children || []).map(walk).find(Boolean) || null;
    return walk(d.tree); })()`;
}

export async function waitFor(page, what, test, timeout = 30000) {
  try {
    return await page.waitForFunction(test, null, { timeout, polling: 50 });
  } catch (e) {
    let scene = 'unknown';
    try {
      scene = (await page.evaluate(PAGE_DUMP))?.scene;
      // BOP42_WEB_ARTIFACTS=DIR keeps what the page showed when a wait ran out.
      const dir = process.env.BOP42_WEB_ARTIFACTS;
      if (dir) {
        const name = what.replace(/[^A-Za-z0-9]+/g, '-');
        await page.screenshot({ path: path.join(dir, `${name}.png`) });
        writeFileSync(path.join(dir, `${name}.json`), (await page.evaluate(() => window.bop42 && window.bop42.dump())) ?? 'null');
      }
    } catch {
      // the page is gone
    }
    throw new Error(`waited ${timeout} ms for ${what} (scene ${scene}): ${e.message.split('\n')[0]}`);
  }
}

export async function waitForFrames(page, n, timeout = 30000) {
  await waitFor(page, `${n} frames`, `window.bop42 && window.bop42.frames >= ${n}`, timeout);
}

export async function frames(page) {
  return page.evaluate(() => window.bop42.frames);
}

export async function dump(page) {
  return JSON.parse(await page.evaluate(() => window.bop42.dump()));
}

// Every node of a dumped tree, depth first.
export function* nodes(tree) {
  yield tree;
  for (const child of tree.children ?? []) yield* nodes(child);
}

export function findNode(d, type) {
  for (const n of nodes(d.tree)) if (n.type === type) return n;
  return null;
}

// The first node under `root` (a dumped node) for which `test` holds, or null.
export function findUnder(root, test) {
  for (const n of nodes(root)) if (test(n)) return n;
  return null;
}

// Waits until the running scene's tree holds a node of `type` (a layer, a dialog, the hero).
export async function waitForNode(page, type, timeout = 30000) {
  await waitFor(page, `a ${type}`, `${pageNode(type)} !== null`, timeout);
}

export async function waitForScene(page, scene, timeout = 30000) {
  await waitFor(page, `scene ${scene}`, `(${PAGE_DUMP} || {}).scene === ${JSON.stringify(scene)}`, timeout);
}

// Design units to the page's CSS pixels, through the canvas's place on the page.
export async function toPage(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return { left: r.left, bottom: r.bottom, width: r.width };
  });
  const scale = box.width / DESIGN_WIDTH;
  return { x: box.left + x * scale, y: box.bottom - y * scale };
}

// A finger on the screen: down, held for `holdMs` as a real tap is (a few frames), and up again.
const touchSessions = new WeakMap();
export async function touch(page, x, y, holdMs = 80) {
  const p = await toPage(page, x, y);
  let cdp = touchSessions.get(page);
  if (!cdp) {
    cdp = await page.context().newCDPSession(page);
    touchSessions.set(page, cdp);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
  await page.waitForTimeout(holdMs);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Holds the phone tilted: `ax` in g along the screen's width, positive to the right, as the engine reads
// it. The page hears what an Android phone's browser sends, 60 times a second: acceleration including
// gravity in m/s², which reads x < 0 when the right edge goes down.
export async function holdTilt(page, ax) {
  await page.evaluate(
    ({ ax, g }) => {
      clearInterval(window.__bop42Tilt);
      const send = () =>
        window.dispatchEvent(
          new DeviceMotionEvent('devicemotion', {
            accelerationIncludingGravity: { x: -ax * g, y: 0, z: g * Math.sqrt(Math.max(0, 1 - ax * ax)) },
            acceleration: { x: 0, y: 0, z: 0 },
            rotationRate: { alpha: 0, beta: 0, gamma: 0 },
            interval: 16,
          }),
        );
      send();
      window.__bop42Tilt = setInterval(send, 16);
    },
    { ax, g: GRAVITY },
  );
}

// From the title into a climb as a first-time player goes: the mouth shot at the start sign, then the
// tutorial's three pages (tilted left, a tap on the monster, the wings), each looked at for a second.
// `at(step)` hears each step as it comes: 'start', 'tutorial', 'into the game', 'climb'.
export async function playThroughTheTutorial(page, at = async () => {}) {
  const settle = async () => waitForFrames(page, (await frames(page)) + 60);
  await at('start');
  await touch(page, 210, 920);
  await waitForScene(page, 'HelpLayer1', 30000); await at('tutorial'); await settle();
  await holdTilt(page, -0.8);
  await waitForScene(page, 'HelpLayer2', 30000);
  await holdTilt(page, 0); await settle();
  await touch(page, 320, 780);
  await waitForScene(page, 'HelpLayer3', 30000); await settle();
  await at('into the game');
  await touch(page, 540, 100);
  await waitForScene(page, 'GameMainLayer', 30000); await at('climb');
}

// Hides or shows the page as a phone does when the player switches apps.
export async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// A native headless run of the desktop program; returns its dump (and writes its screenshots).
export function nativeRun(args, dumpFile) {
  execFileSync(nativeExe, ['--headless', ...args, '--dump', dumpFile], { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, LANG: 'en_US.UTF-8' } });
  return JSON.parse(readFileSync(dumpFile, 'utf8'));
}

// The mean difference of two PNG pictures of the same size, 0 (alike) to 1, and how much the first
// varies at all (its mean distance from its own average colour), measured in a blank page's canvas.
// `ignore`: rectangles [left, top, right, bottom] in the pictures' pixels left out of the difference.
export async function comparePictures(context, pngA, pngB, { ignore = [] } = {}) {
  const page = await context.newPage();
  try {
    return await page.evaluate(
      async ({ a, b, ignore }) => {
        const load = (data) =>
          new Promise((resolve, reject) => {
            const img = new Image();
            img.onload = () => resolve(img);
            img.onerror = () => reject(new Error('a picture did not decode'));
            img.src = `data:image/png;base64,${data}`;
          });
        const [ia, ib] = await Promise.all([load(a), load(b)]);
        const w = ia.width, h = ia.height;
        const pixels = (img) => {
          const c = document.createElement('canvas');
          c.width = w;
          c.height = h;
          const ctx = c.getContext('2d');
          ctx.drawImage(img, 0, 0, w, h);
          return ctx.getImageData(0, 0, w, h).data;
        };
        const pa = pixels(ia), pb = pixels(ib);
        const left = new Uint8Array(w * h);
        for (const [x0, y0, x1, y1] of ignore) {
          for (let y = Math.max(0, Math.floor(y0)); y < Math.min(h, Math.ceil(y1)); ++y) {
            left.fill(1, y * w + Math.max(0, Math.floor(x0)), y * w + Math.min(w, Math.ceil(x1)));
          }
        }
        let diff = 0, compared = 0;
        const mean = [0, 0, 0];
        for (let i = 0; i < pa.length; i += 4) {
          if (left[i / 4]) continue;
          ++compared;
          for (let k = 0; k < 3; ++k) {
            diff += Math.abs(pa[i + k] - pb[i + k]);
            mean[k] += pa[i + k];
          }
        }
        const n = Math.max(1, compared);
        for (let k = 0; k < 3; ++k) mean[k] /= n;
        let spread = 0;
        for (let i = 0; i < pa.length; i += 4) if (!left[i / 4]) for (let k = 0; k < 3; ++k) spread += Math.abs(pa[i + k] - mean[k]);
        return { size: [w, h], otherSize: [ib.width, ib.height], difference: diff / (n * 3 * 255), spread: spread / (n * 3 * 255) };
      },
      { a: pngA.toString('base64'), b: pngB.toString('base64'), ignore },
    );
  } finally {
    await page.close();
  }
}

// Both sides read a label's request by the engine's one TextLayout (the font size, the box, the
// alignment), but each measures its text with its own font engine (Pango with the system's fonts, the
// browser's canvas): a label's place and size may differ by the few units that measuring gives, no more.
const TEXT_PLACED = new Set(['x', 'y', 'screenX', 'screenY', 'width', 'height', 'screenBox']);
export const LABEL_SLACK = 3;  // design units

export function differences(a, b, limit = 20, where = '', out = [], slack = 0) {
  if (out.length >= limit) return out;
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) {
    out.push({ where, native: a, browser: b });
  } else if (a && typeof a === 'object') {
    for (const k of new Set([...Object.keys(a), ...Object.keys(b)])) {
      const measured = a.type === 'Label' && b.type === 'Label' && TEXT_PLACED.has(k) ? LABEL_SLACK : slack;
      const label = a[k] && typeof a[k] === 'object' && a[k].type ? `(${a[k].type})` : '';
      differences(a[k], b[k], limit, `${where}/${k}${label}`, out, measured);
    }
  } else if (typeof a === 'number' ? Math.abs(a - b) > slack : a !== b) {
    out.push({ where, native: a, browser: b });
  }
  return out;
}

// A sealed atlas opened as the program opens it: AES-128-GCM over the zlib'd RGBA rows, its 20-byte
// header authenticated, with the build's key (BOP42_ATLAS_KEY, else the native build's CMakeCache.txt).
function atlasKey() {
  const text = process.env.BOP42_ATLAS_KEY ??
    readFileSync(path.resolve(nativeExe, '../../../CMakeCache.txt'), 'utf8').match(/^BOP42_ATLAS_KEY:STRING=(.*)$/m)[1];
  const key = Buffer.alloc(16);
  text.split(',').forEach((part, i) => key.writeUInt32BE(Number(part) >>> 0, i * 4));
  return key;
}
export function unsealAtlas(sealed) {
  const header = sealed.subarray(0, 20);
  const [width, height, size] = [header.readUInt32LE(8), header.readUInt32LE(12), header.readUInt32LE(16)];
  const decipher = createDecipheriv('aes-128-gcm', atlasKey(), sealed.subarray(20, 32));
  decipher.setAAD(header);
  decipher.setAuthTag(sealed.subarray(32, 48));
  const pixels = zlib.inflateSync(Buffer.concat([decipher.update(sealed.subarray(48, 48 + size)), decipher.final()]));
  return { width, height, pixels };
}
