// Measures the web build beside plain pages, in one run of the system's headless Chromium (SwiftShader
// WebGL) at a 390x844 phone, and prints the table of docs/performance.md. The plain page does the same
// work with nothing of the game: it fetches the title frame the native program draws (a PNG), decodes
// it, uploads it to WebGL and draws it; while the game climbs it draws that picture every frame.
//   ./scripts/web.sh build && ./scripts/build.sh && (cd tests/web && npm ci && node measure.mjs)
// Figures: navigation to the first drawn title frame (a fresh browser profile for each first load; five
// reloads in one profile for the later loads), the bytes on the wire before that frame (gzip, as
// server.mjs sends the build's .gz copies), and the page's work per animation frame over 300 frames.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchBrowser } from './browser.mjs';
import { frames, holdTilt, nativeRun, openPhone, phoneContext, touch, waitFor, waitForFrames, waitForScene, webDir } from './game.mjs';
import { startServer } from './server.mjs';

const [W, H] = [390, 844];
const FIRST_LOADS = 3;
const LATER_LOADS = 5;

const plainDir = mkdtempSync(path.join(os.tmpdir(), 'bop42-plain-'));
nativeRun(['--size', `${W}x${H}`, '--frames', '91', '--screenshot', `90:${path.join(plainDir, 'title.png')}`], path.join(plainDir, 'title.json'));
writeFileSync(path.join(plainDir, 'index.html'), `<!doctype html>
<meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;background:#000}canvas{display:block}</style>
<canvas id="c" width="${W}" height="${H}"></canvas>
<script>
window.plain = { firstFrameMs: null, work: [] };
fetch('title.png', { cache: 'no-cache' }).then((r) => r.blob()).then((b) => createImageBitmap(b)).then((picture) => {
  const gl = document.getElementById('c').getContext('webgl', { alpha: false, antialias: false, depth: false, preserveDrawingBuffer: true });
  const shader = (type, text) => { const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s; };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER, 'attribute vec2 p; varying vec2 uv; void main() { uv = vec2(p.x, 1.0 - p.y) * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }'));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER, 'precision mediump float; uniform sampler2D t; varying vec2 uv; void main() { gl_FragColor = texture2D(t, uv); }'));
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, picture);
  const draw = () => { gl.clear(gl.COLOR_BUFFER_BIT); gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4); };
  draw();
  window.plain.firstFrameMs = performance.now();
  const tick = () => { const t = performance.now(); draw(); window.plain.work.push(performance.now() - t); requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
});
</script>
`);

// Both pages are served cross-origin isolated: their performance.now() then steps by 5 µs, not 100 µs.
const game = await startServer(webDir, 0, {}, { isolated: true });
const plain = await startServer(plainDir, 0, {}, { isolated: true });
const browser = await launchBrowser();

// One navigation: the first drawn title frame and the bytes asked for before it.
async function load(page, served, which) {
  const from = served.requests.length;
  await page.goto(served.url);
  const test = which === 'game' ? '((b) => b && b.firstFrameMs !== null)(window.bop42Page || window.bop42)' : 'window.plain.firstFrameMs !== null';
  await waitFor(page, `the first ${which} frame`, test, 60000);
  const { first, origin } = await page.evaluate((w) => ({
    first: w === 'game' ? (window.bop42Page || window.bop42).firstFrameMs : window.plain.firstFrameMs, origin: performance.timeOrigin }), which);
  const bytes = served.requests.slice(from).filter((r) => r.done !== null && r.done <= origin + first).reduce((sum, r) => sum + r.bytes, 0);
  return { first, bytes };
}

const results = { game: { firsts: [], laters: [], bytes: [] }, plain: { firsts: [], laters: [], bytes: [] } };
for (let i = 0; i < FIRST_LOADS; ++i) {
  for (const [which, served] of [['game', game], ['plain', plain]]) {
    const context = await phoneContext(browser);
    const { page } = await openPhone(context);
    const r = await load(page, served, which);
    results[which].firsts.push(r.first);
    results[which].bytes.push(r.bytes);
    await context.close();
  }
}
for (const [which, served] of [['game', game], ['plain', plain]]) {
  const context = await phoneContext(browser);
  const { page } = await openPhone(context);
  await load(page, served, which);
  if (which === 'game') await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(2000);  // the rest of the files and the worker's copies, as a player lingering
  for (let i = 0; i < LATER_LOADS; ++i) results[which].laters.push((await load(page, served, which)).first);
  await context.close();
}

// Page work per frame: the game climbing (entered through the tutorial, the phone nearly level), and
// the plain page drawing its picture.
const isolatedPages = [];
async function climbingWork() {
  const context = await phoneContext(browser);
  const { page } = await openPhone(context, game.url);
  const settle = async (n = 60) => waitForFrames(page, (await frames(page)) + n);
  await waitForScene(page, 'GameStartLayer'); await settle();
  await touch(page, 210, 920);
  await waitForScene(page, 'HelpLayer1', 30000); await settle();
  await holdTilt(page, -0.8);
  await waitForScene(page, 'HelpLayer2', 30000);
  await holdTilt(page, 0); await settle();
  await touch(page, 320, 780);
  await waitForScene(page, 'HelpLayer3', 30000); await settle();
  await touch(page, 540, 100);
  await waitForScene(page, 'GameMainLayer', 30000); await settle(60);
  await holdTilt(page, 0.05);
  isolatedPages.push(await page.evaluate(() => window.crossOriginIsolated));
  const work = await page.evaluate(() => new Promise((resolve) => {
    const out = [];
    const tick = () => { out.push(window.bop42.frameMs); if (out.length < 300) requestAnimationFrame(tick); else resolve(out); };
    requestAnimationFrame(tick);
  }));
  await context.close();
  return work;
}
async function plainWork() {
  const context = await phoneContext(browser);
  const { page } = await openPhone(context, plain.url);
  await waitFor(page, 'the plain page drawing 360 frames', 'window.plain.work.length >= 360', 60000);
  isolatedPages.push(await page.evaluate(() => window.crossOriginIsolated));
  const work = await page.evaluate(() => window.plain.work.slice(60, 360));
  await context.close();
  return work;
}
const gameWork = await climbingWork();
const plainFrames = await plainWork();

await browser.close();
game.server.close();
plain.server.close();
rmSync(plainDir, { recursive: true, force: true });

const sorted = (a) => [...a].sort((x, y) => x - y);
const median = (a) => sorted(a)[Math.floor(a.length / 2)];
const mean = (a) => a.reduce((x, y) => x + y, 0) / a.length;
const p95 = (a) => sorted(a)[Math.floor(a.length * 0.95)];
const range = (a) => `${sorted(a)[0].toFixed(0)}–${sorted(a).at(-1).toFixed(0)} ms`;
const ratio = (a, b) => (b > 0 ? `${(a / b).toFixed(1)}×` : '—');
const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
const g = results.game, p = results.plain;
const rows = [
  ['navigation to the first drawn title frame, later loads (median, range)', `${median(g.laters).toFixed(0)} ms (${range(g.laters)})`, `${median(p.laters).toFixed(0)} ms (${range(p.laters)})`, ratio(median(g.laters), median(p.laters))],
  ['the same, a first load in a new browser profile', `${median(g.firsts).toFixed(0)} ms (${range(g.firsts)})`, `${median(p.firsts).toFixed(0)} ms (${range(p.firsts)})`, ratio(median(g.firsts), median(p.firsts))],
  ['bytes on the wire before the first title frame (gzip)', mb(median(g.bytes)), mb(median(p.bytes)), ratio(median(g.bytes), median(p.bytes))],
  ['page work per frame while climbing: median / mean / p95', [median, mean, p95].map((f) => f(gameWork).toFixed(2)).join(' / ') + ' ms',
    [median, mean, p95].map((f) => f(plainFrames).toFixed(2)).join(' / ') + ' ms',
    [median, mean, p95].map((f) => ratio(f(gameWork), f(plainFrames))).join(' / ')],
  ['page work per frame while climbing: the largest', `${Math.max(...gameWork).toFixed(2)} ms`, `${Math.max(...plainFrames).toFixed(2)} ms`, '—'],
];
console.log('| figure | Bop42 | plain page | ratio |');
console.log('|---|---|---|---|');
for (const row of rows) console.log(`| ${row.join(' | ')} |`);
if (!isolatedPages.every(Boolean)) console.log('the frame work was timed in 0.1 ms steps: a page was not cross-origin isolated');
