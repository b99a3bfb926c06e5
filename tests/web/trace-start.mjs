// Where one start of the web build spends the page's main thread: records a browser trace of a first load
// (a fresh profile) or a later visit (the worker installed, the tab coming from another page of the site)
// and prints, from the navigation to the first title frame, every main-thread task of a millisecond or
// more with what it did, then the module's functions the browser compiled on their first call (all of them
// at once on a first load: none is compiled before it runs). With a build linked with function names
// (`--profiling-funcs`), the compile time is also given by the library the functions come from.
//   node trace-start.mjs first|later [TRACE.json]      # BOP42_WEB_DIR=DIR for another build
// The trace is kept at TRACE.json (default: a temporary file) for chrome://tracing or Perfetto.
import { readFileSync, mkdtempSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser } from './browser.mjs';
import { openPhone, phoneContext, TITLE_DRAWN, waitFor, webDir } from './game.mjs';
import { startServer } from './server.mjs';

const kind = process.argv[2];
if (kind !== 'first' && kind !== 'later') {
  console.error('usage: node trace-start.mjs first|later [TRACE.json]');
  process.exit(2);
}
const tracePath = process.argv[3] ?? path.join(mkdtempSync(path.join(os.tmpdir(), 'bop42-trace-')), 'trace.json');
const CATEGORIES = ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'v8.wasm',
                    'blink.user_timing', 'loading', 'gpu'];

const served = await startServer(webDir, 0, {}, { isolated: true });
const browser = await launchBrowser();
const titleDrawn = (page) => waitFor(page, 'the first title frame', TITLE_DRAWN, 60000);
let page;
if (kind === 'first') {
  // The browser's own first page comes first, so that the traced load is a new profile's, not the browser's.
  const warm = await phoneContext(browser);
  await titleDrawn((await openPhone(warm, served.url)).page);
  await warm.close();
  page = (await openPhone(await phoneContext(browser))).page;
} else {
  page = (await openPhone(await phoneContext(browser), served.url)).page;
  await titleDrawn(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(2000);  // the worker keeps the rest of the build
  // Two more visits first: the browser keeps the program's compiled code only once it has run it again.
  const rest = new URL('manifest.webmanifest', served.url).href;
  for (let visit = 0; visit < 2; ++visit) {
    await page.goto(rest);
    await page.goto(served.url);
    await titleDrawn(page);
  }
  await page.goto(rest);
}
await browser.startTracing(undefined, { path: tracePath, categories: CATEGORIES });
await page.goto(served.url);
await titleDrawn(page);
const firstFrameMs = await page.evaluate(() => window.bop42Page.firstFrameMs);
await browser.stopTracing();
await browser.close();
served.server.close();

const trace = JSON.parse(readFileSync(tracePath, 'utf8'));
const events = trace.traceEvents ?? trace;
const threadName = new Map();
for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threadName.set(`${e.pid}:${e.tid}`, e.args.name);
const navigation = events.filter((e) => e.name === 'navigationStart' && /^http/.test(e.args?.data?.documentLoaderURL ?? '')).at(-1);
const main = (e) => e.pid === navigation.pid && threadName.get(`${e.pid}:${e.tid}`) === 'CrRendererMain';
const at = (e) => (e.ts - navigation.ts) / 1000;
const within = (e) => e.ph === 'X' && main(e) && at(e) >= 0 && at(e) <= firstFrameMs;
const slices = events.filter(within);

console.log(`${kind === 'first' ? 'A first load' : 'A later visit'}: the first title frame at ${firstFrameMs.toFixed(0)} ms`);
console.log('\n| at | task | what it did (the longest parts) |\n|---|---|---|');
let busy = 0;
for (const task of slices.filter((e) => e.name === 'RunTask').sort((a, b) => a.ts - b.ts)) {
  busy += task.dur / 1000;
  if (task.dur < 1000) continue;
  const parts = slices.filter((e) => e !== task && e.ts >= task.ts && e.ts < task.ts + task.dur && e.dur >= 500 &&
                                    !/RunTask|RunMicrotasks|PerformMicrotaskCheckpoint|OnHandleReady|mojo/.test(e.name))
    .sort((a, b) => b.dur - a.dur).slice(0, 4)
    .map((e) => `${e.name}${e.args?.data?.url ? ` ${e.args.data.url.split('/').pop().split('?')[0] || 'the page'}` : ''} ${(e.dur / 1000).toFixed(1)}`);
  console.log(`| ${at(task).toFixed(0)} ms | ${(task.dur / 1000).toFixed(1)} ms | ${parts.join('; ')} |`);
}
console.log(`\nThe main thread was busy ${busy.toFixed(0)} of those ${firstFrameMs.toFixed(0)} ms.`);

const compiled = slices.filter((e) => e.name === 'wasm.CompileLazy');
const compileMs = compiled.reduce((sum, e) => sum + e.dur / 1000, 0);
console.log(`The module's functions compiled on their first call: ${compiled.length}, ${compileMs.toFixed(1)} ms.`);

// The function names of a module linked with them (wasm's "name" section), by index.
function functionNames(bytes) {
  const names = new Map();
  let at = 8;
  const leb = () => { let v = 0, shift = 0, b; do { b = bytes[at++]; v += (b & 0x7f) * 2 ** shift; shift += 7; } while (b & 0x80); return v; };
  while (at < bytes.length) {
    const id = bytes[at++], size = leb(), end = at + size;
    if (id === 0) {
      const nameLength = leb(), name = new TextDecoder().decode(bytes.subarray(at, at + nameLength));
      at += nameLength;
      while (name === 'name' && at < end) {
        const sub = bytes[at++], subSize = leb(), subEnd = at + subSize;
        if (sub === 1) {
          for (let n = leb(); n > 0; --n) {
            const index = leb(), length = leb();
            names.set(index, new TextDecoder().decode(bytes.subarray(at, at + length)));
            at += length;
          }
        }
        at = subEnd;
      }
    }
    at = end;
  }
  return names;
}
const names = functionNames(readFileSync(path.join(webDir, 'bop42.wasm')));
if (names.size > 0) {
  const library = (name) => {
    if (/sqlite|^(vdbe|btree|pager|yy|unix|resolve|select|where|walker)/i.test(name)) return 'SQLite';
    if (/^(mbedtls|aes|gcm)/.test(name)) return 'Mbed TLS';
    if (/^(inflate|adler32|crc32|zcalloc)/.test(name)) return 'zlib';
    if (name.includes('tinyxml2')) return 'tinyxml2';
    if (name.includes('nlohmann')) return 'nlohmann-json';
    if (name.startsWith('sprig::')) return 'the engine';
    if (name.startsWith('std::')) return 'libc++';
    return 'the game, libc and the rest';
  };
  const byLibrary = new Map();
  for (const e of compiled) {
    const which = library(names.get(e.args.func_index) ?? '');
    const sum = byLibrary.get(which) ?? { count: 0, ms: 0 };
    sum.count += 1;
    sum.ms += e.dur / 1000;
    byLibrary.set(which, sum);
  }
  for (const [which, sum] of [...byLibrary].sort((a, b) => b[1].ms - a[1].ms)) {
    console.log(`  ${which}: ${sum.count} functions, ${sum.ms.toFixed(1)} ms`);
  }
  const longest = [...compiled].sort((a, b) => b.dur - a.dur).slice(0, 5)
    .map((e) => `${(names.get(e.args.func_index) ?? `#${e.args.func_index}`).slice(0, 60)} ${(e.dur / 1000).toFixed(1)} ms`);
  console.log(`  the longest: ${longest.join('; ')}`);
}
console.log(`\nThe trace: ${tracePath}`);
