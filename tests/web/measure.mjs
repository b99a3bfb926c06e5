// Measures the web build beside plain pages, in one run of the system's headless Chromium (SwiftShader
// WebGL) at a 390x844 phone, and prints the table of docs/performance.md. The plain page does the same
// work with nothing of the game: it fetches the pictures the title draws (the interface atlas, written
// as a PNG, and the title's PNGs, at the density of a DPR 1 phone) and the title frame the native program
// draws, decodes and uploads each to WebGL, and draws the frame; while the game climbs it draws that
// frame every frame. Two more plain pages show how near any build of the game can come: one runs the
// game's runtime script and module before it draws (its first load), one draws as many moving quads as a
// climbing frame does, in the game's three WebGL calls (its work per frame).
//   ./scripts/web.sh build && ./scripts/build.sh && (cd tests/web && npm ci && node measure.mjs)
// Figures: navigation to the first drawn title frame (a fresh browser profile for each first load; in one
// profile, five later visits from another page of the site and five reloads of the running page), the
// bytes on the wire before that frame (as server.mjs sends them: the build's brotli copies, which
// Chromium accepts), and the page's work per animation frame over 300 frames.
// The atlas is opened with the build's key (BOP42_ATLAS_KEY, else the native build's CMakeCache.txt).
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchBrowser } from './browser.mjs';
import { frames, holdTilt, nativeRun, openPhone, phoneContext, playThroughTheTutorial, repoRoot, TITLE_DRAWN, unsealAtlas, waitFor, waitForFrames, waitForScene, webDir } from './game.mjs';
import { startServer } from './server.mjs';

const [W, H] = [390, 844];
const FIRST_LOADS = 3;
const LATER_LOADS = 5;

// The title's pictures as a plain page would serve them: every PNG of the title's group as it is, the
// sealed atlas opened (unsealAtlas) and written as a PNG of the same pixels.
function png({ width, height, pixels }) {
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'latin1');
    data.copy(out, 8);
    out.writeUInt32BE(zlib.crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);  // 8-bit RGBA
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) pixels.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const plainDir = mkdtempSync(path.join(os.tmpdir(), 'bop42-plain-'));
nativeRun(['--size', `${W}x${H}`, '--frames', '91', '--screenshot', `90:${path.join(plainDir, 'title.png')}`], path.join(plainDir, 'title.json'));
const titleGroup = JSON.parse(readFileSync(path.join(webDir, 'assets.json'), 'utf8')).groups.find((g) => g.name === 'title').densities['1'];
const pictures = [];
for (const file of titleGroup.files) {
  const source = path.join(repoRoot, file.path.replace(/^\//, ''));
  const name = path.basename(file.path).replace(/\.pvr\.ccz$/, '.png');
  if (file.path.endsWith('.pvr.ccz')) writeFileSync(path.join(plainDir, name), png(unsealAtlas(readFileSync(source))));
  else if (file.path.endsWith('.png')) writeFileSync(path.join(plainDir, name), readFileSync(source));
  else continue;
  pictures.push(name);
}
pictures.push('title.png');  // the frame it draws, last
// What the plain pages share: the canvas at the phone's size, WebGL asked for as the game asks for it, a
// picture's upload, and the frames timed from the first one drawn.
const plainPage = (script) => `<!doctype html>
<meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;background:#000}canvas{display:block}</style>
<canvas id="c" width="${W}" height="${H}"></canvas>
<script>
window.plain = { firstFrameMs: null, work: [] };
const webgl = () => document.getElementById('c').getContext('webgl', { alpha: false, antialias: false, depth: false, preserveDrawingBuffer: true });
const linked = (gl, vertex, fragment) => {
  const program = gl.createProgram();
  for (const [type, text] of [[gl.VERTEX_SHADER, vertex], [gl.FRAGMENT_SHADER, fragment]]) {
    const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); gl.attachShader(program, s);
  }
  return program;
};
const upload = (gl, picture) => {
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, picture);
};
const timed = (draw) => {
  draw();
  window.plain.firstFrameMs = performance.now();
  const tick = () => { const t = performance.now(); draw(); window.plain.work.push(performance.now() - t); requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
};
${script}
</script>
`;
// The title's pictures fetched, decoded, uploaded and drawn, once `first` (the text of a promise, if any)
// is done too.
const picturesPage = (first = '') => plainPage(`const pictures = ${JSON.stringify(pictures)};
Promise.all([${first ? `${first}, ` : ''}...pictures.map((name) => fetch(name, { cache: 'no-cache' }).then((r) => r.blob()).then((b) => createImageBitmap(b)))]).then((done) => {
  const decoded = done.slice(${first ? 1 : 0});
  const gl = webgl();
  const program = linked(gl, 'attribute vec2 p; varying vec2 uv; void main() { uv = vec2(p.x, 1.0 - p.y) * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }',
    'precision mediump float; uniform sampler2D t; varying vec2 uv; void main() { gl_FragColor = texture2D(t, uv); }');
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  for (const picture of decoded) upload(gl, picture);
  timed(() => { gl.clear(gl.COLOR_BUFFER_BIT); gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4); });
});`);
writeFileSync(path.join(plainDir, 'index.html'), picturesPage());
// The least a frame that moves sprites does in WebGL, with nothing of the game: a clear, the frame's
// quads written into a kept buffer (as many as a climbing frame of the game draws, 24 bytes a vertex as
// the game's are, each moved a little every frame) and one draw. It is what the game's climbing frame
// asks of WebGL, so beside the one-picture page it shows how near any frame of moving sprites can come.
writeFileSync(path.join(plainDir, 'quads.html'), plainPage(`const quads = Number(new URLSearchParams(location.search).get('quads'));
fetch('title.png', { cache: 'no-cache' }).then((r) => r.blob()).then((b) => createImageBitmap(b)).then((picture) => {
  const gl = webgl();
  const program = linked(gl, 'attribute vec2 p; attribute vec2 t; attribute vec4 c; varying vec2 uv; varying vec4 k; void main() { uv = t; k = c; gl_Position = vec4(p, 0, 1); }',
    'precision mediump float; uniform sampler2D s; varying vec2 uv; varying vec4 k; void main() { gl_FragColor = texture2D(s, uv) * k; }');
  gl.bindAttribLocation(program, 0, 'p'); gl.bindAttribLocation(program, 1, 't'); gl.bindAttribLocation(program, 2, 'c');
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
  const bytes = new ArrayBuffer(quads * 4 * 24), floats = new Float32Array(bytes), colours = new Uint8Array(bytes);
  const indices = new Uint16Array(quads * 6);
  for (let q = 0; q < quads; ++q) {
    indices.set([0, 1, 2, 2, 1, 3].map((i) => q * 4 + i), q * 6);
    for (let v = 0; v < 4; ++v) { floats.set([0, 0, v & 1, v >> 1], (q * 4 + v) * 6); colours.fill(255, (q * 4 + v) * 24 + 16, (q * 4 + v) * 24 + 20); }
  }
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, bytes.byteLength * 2, gl.DYNAMIC_DRAW);
  gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, indices, gl.STATIC_DRAW);
  for (const [at, size, type, normalised, offset] of [[0, 2, gl.FLOAT, false, 0], [1, 2, gl.FLOAT, false, 8], [2, 4, gl.UNSIGNED_BYTE, true, 16]]) {
    gl.enableVertexAttribArray(at);
    gl.vertexAttribPointer(at, size, type, normalised, 24, offset);
  }
  upload(gl, picture);
  let frame = 0;
  timed(() => {
    ++frame;
    for (let q = 0; q < quads; ++q) {
      const x = -0.9 + (q % 8) * 0.22 + 0.02 * Math.sin((frame + q) / 30), y = 0.9 - Math.floor(q / 8) * 0.22 - (frame % 120) / 600;
      for (let v = 0; v < 4; ++v) { floats[(q * 4 + v) * 6] = x + (v & 1) * 0.2; floats[(q * 4 + v) * 6 + 1] = y - (v >> 1) * 0.2; }
    }
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, bytes);
    gl.drawElements(gl.TRIANGLES, quads * 6, gl.UNSIGNED_SHORT, 0);
  });
});`));

// The plain page with the program brought in first: the game's runtime script and module, run as the
// game's page runs them (main is not called), before the pictures are drawn. Beside the plain page it
// shows what starting a program of this size costs before it draws anything.
for (const file of ['bop42.js', 'bop42.wasm']) {
  for (const copy of ['', '.br', '.gz']) {
    try { writeFileSync(path.join(plainDir, file + copy), readFileSync(path.join(webDir, file + copy))); } catch { /* no such copy */ }
  }
}
writeFileSync(path.join(plainDir, 'program.html'), picturesPage(`new Promise((resolve) => {
  window.Module = { canvas: document.getElementById('c'), print() {}, printErr() {}, onRuntimeInitialized: resolve };
  const script = document.createElement('script');
  script.src = 'bop42.js';
  document.body.appendChild(script);
})`));

// Both pages are served cross-origin isolated: their performance.now() then steps by 5 µs, not 100 µs.
const game = await startServer(webDir, 0, {}, { isolated: true });
const plain = await startServer(plainDir, 0, {}, { isolated: true });
const browser = await launchBrowser();

// One navigation: the first drawn title frame and the bytes asked for before it.
async function load(page, served, which, url = served.url) {
  const from = served.requests.length;
  await page.goto(url);
  const test = which === 'game' ? TITLE_DRAWN : 'window.plain.firstFrameMs !== null';
  await waitFor(page, `the first ${which} frame`, test, 60000);
  const { first, origin, steps } = await page.evaluate((w) => {
    const b = window.bop42Page || window.bop42;
    return { first: w === 'game' ? b.firstFrameMs : window.plain.firstFrameMs, origin: performance.timeOrigin,
             steps: w === 'game' ? { ...b.marks, 'title pack': b.arrivedMs.title } : {} };
  }, which);
  const bytes = served.requests.slice(from).filter((r) => r.done !== null && r.done <= origin + first).reduce((sum, r) => sum + r.bytes, 0);
  return { first, bytes, steps };
}

const results = Object.fromEntries(['game', 'plain', 'program'].map((w) => [w, { firsts: [], laters: [], reloads: [], bytes: [], firstSteps: [], laterSteps: [] }]));
for (let i = 0; i < FIRST_LOADS; ++i) {
  for (const [which, served, url] of [['game', game], ['plain', plain], ['program', plain, new URL('program.html', plain.url).href]]) {
    const context = await phoneContext(browser);
    const { page } = await openPhone(context);
    const r = await load(page, served, which, url);
    results[which].firsts.push(r.first);
    results[which].bytes.push(r.bytes);
    results[which].firstSteps.push(r.steps);
    await context.close();
  }
}
for (const [which, served] of [['game', game], ['plain', plain]]) {
  const context = await phoneContext(browser);
  const { page } = await openPhone(context);
  await load(page, served, which);
  if (which === 'game') await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(2000);  // the rest of the files and the worker's copies, as a player lingering
  // A later visit: the tab was on another page of the site, as a player comes back to the game (the
  // game's own page is not torn down inside the navigation being timed).
  for (let i = 0; i < LATER_LOADS; ++i) {
    await page.goto(new URL(which === 'game' ? 'manifest.webmanifest' : 'title.json', served.url).href);
    const r = await load(page, served, which);
    results[which].laters.push(r.first);
    results[which].laterSteps.push(r.steps);
  }
  // A reload: the running page is torn down inside the navigation.
  for (let i = 0; i < LATER_LOADS; ++i) results[which].reloads.push((await load(page, served, which)).first);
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
  await playThroughTheTutorial(page); await settle(60);
  await holdTilt(page, 0.05);
  isolatedPages.push(await page.evaluate(() => window.crossOriginIsolated));
  const work = await page.evaluate(() => new Promise((resolve) => {
    const out = [];
    const tick = () => { out.push(window.bop42.frameMs); if (out.length < 300) requestAnimationFrame(tick); else resolve(out); };
    requestAnimationFrame(tick);
  }));
  // Then how many quads its frames draw, from the bytes of their vertex uploads (24 bytes a vertex), once
  // the timed frames are done: the count is watched only after them.
  const quads = await page.evaluate(() => new Promise((resolve) => {
    const seen = [];
    const kinds = [window.WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean).map((k) => k.prototype);
    const kept = kinds.map((k) => k.bufferSubData);
    kinds.forEach((k, i) => { k.bufferSubData = function (target, offset, data, ...rest) { seen.push(rest.length ? rest[1] ?? data.byteLength - (rest[0] ?? 0) : data.byteLength); return kept[i].call(this, target, offset, data, ...rest); }; });
    let left = 60;
    const tick = () => {
      if (--left > 0) { requestAnimationFrame(tick); return; }
      kinds.forEach((k, i) => { k.bufferSubData = kept[i]; });
      resolve(Math.round(seen.reduce((a, b) => a + b, 0) / Math.max(seen.length, 1) / 96));
    };
    requestAnimationFrame(tick);
  }));
  await context.close();
  return { work, quads };
}
async function plainWork(which = '') {
  const context = await phoneContext(browser);
  const { page } = await openPhone(context, new URL(which, plain.url).href);
  await waitFor(page, 'the plain page drawing 360 frames', 'window.plain.work.length >= 360', 60000);
  isolatedPages.push(await page.evaluate(() => window.crossOriginIsolated));
  const work = await page.evaluate(() => window.plain.work.slice(60, 360));
  await context.close();
  return work;
}
const { work: gameWork, quads: climbingQuads } = await climbingWork();
const plainFrames = await plainWork();
const quadFrames = await plainWork(`quads.html?quads=${climbingQuads}`);

await browser.close();
game.server.close();
plain.server.close();
rmSync(plainDir, { recursive: true, force: true });

const sorted = (a) => [...a].sort((x, y) => x - y);
const median = (a) => sorted(a)[Math.floor(a.length / 2)];
const mean = (a) => a.reduce((x, y) => x + y, 0) / a.length;
const p95 = (a) => sorted(a)[Math.floor(a.length * 0.95)];
const range = (a) => `${sorted(a)[0].toFixed(0)}–${sorted(a).at(-1).toFixed(0)} ms`;
// Two decimals: the goals are set at 1.5 times the plain page, and one decimal reads 1.46 and 1.54 alike.
const ratio = (a, b) => (b > 0 ? `${(a / b).toFixed(2)}×` : '—');
const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
const g = results.game, p = results.plain;
// When the page's steps were done (window.bop42Page.marks and the title pack's arrival), medians.
const steps = (all) => ['program', 'runtime', 'title pack', 'saves', 'main'].map((k) => `${median(all.map((s) => s[k])).toFixed(0)}`).join(' / ') + ' ms';
const rows = [
  ['navigation to the first drawn title frame, later visits (median, range)', `${median(g.laters).toFixed(0)} ms (${range(g.laters)})`, `${median(p.laters).toFixed(0)} ms (${range(p.laters)})`, ratio(median(g.laters), median(p.laters))],
  ['the same, reloading the running page', `${median(g.reloads).toFixed(0)} ms (${range(g.reloads)})`, `${median(p.reloads).toFixed(0)} ms (${range(p.reloads)})`, ratio(median(g.reloads), median(p.reloads))],
  ['the same, a first load in a new browser profile', `${median(g.firsts).toFixed(0)} ms (${range(g.firsts)})`, `${median(p.firsts).toFixed(0)} ms (${range(p.firsts)})`, ratio(median(g.firsts), median(p.firsts))],
  ['the plain page with the game\'s runtime script and module run first (main not called), a first load', '—', `${median(results.program.firsts).toFixed(0)} ms (${range(results.program.firsts)})`,
    ratio(median(results.program.firsts), median(p.firsts))],
  ["later visits, when the page's steps were done: program run / runtime ready / title pack in / saves read / main returned (medians)", steps(g.laterSteps), '—', '—'],
  ['the same, first loads', steps(g.firstSteps), '—', '—'],
  ['bytes on the wire before the first title frame (as sent: brotli)', mb(median(g.bytes)), mb(median(p.bytes)), ratio(median(g.bytes), median(p.bytes))],
  ['page work per frame while climbing: median / mean / p95', [median, mean, p95].map((f) => f(gameWork).toFixed(2)).join(' / ') + ' ms',
    [median, mean, p95].map((f) => f(plainFrames).toFixed(2)).join(' / ') + ' ms',
    [median, mean, p95].map((f) => ratio(f(gameWork), f(plainFrames))).join(' / ')],
  [`the plain page drawing ${climbingQuads} moving quads in the game's three WebGL calls (a clear, one vertex upload, one draw): median / mean / p95, and its ratio to the one-picture page`,
    '—', [median, mean, p95].map((f) => f(quadFrames).toFixed(2)).join(' / ') + ' ms',
    [median, mean, p95].map((f) => ratio(f(quadFrames), f(plainFrames))).join(' / ')],
  ['page work per frame while climbing: the largest', `${Math.max(...gameWork).toFixed(2)} ms`, `${Math.max(...plainFrames).toFixed(2)} ms`, '—'],
];
console.log('| figure | Bop42 | plain page | ratio |');
console.log('|---|---|---|---|');
for (const row of rows) console.log(`| ${row.join(' | ')} |`);
if (!isolatedPages.every(Boolean)) console.log('the frame work was timed in 0.1 ms steps: a page was not cross-origin isolated');
