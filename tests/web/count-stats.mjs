// Counts the page's file system lookups (FS.stat and FS.lstat) before the first drawn title frame, by
// folder, the failing ones apart: each failing one is a thrown error in the page.
//   ./scripts/web.sh build && (cd tests/web && npm ci && node count-stats.mjs)   # BOP42_WEB_DIR for another build
import { launchBrowser } from './browser.mjs';
import { openPhone, phoneContext, TITLE_DRAWN, waitFor, webDir } from './game.mjs';
import { startServer } from './server.mjs';

const served = await startServer(webDir, 0, {}, { isolated: true });
const browser = await launchBrowser();
const context = await phoneContext(browser);
// The program's script declares FS as a global: the setter wraps its lookups as soon as it is made.
await context.addInitScript(() => {
  window.lookups = [];
  let fs;
  Object.defineProperty(window, 'FS', { configurable: true, get() { return fs; }, set(v) {
    fs = v;
    for (const name of ['stat', 'lstat']) {
      const call = v[name];
      v[name] = function (path) {
        if (window.bop42Page && window.bop42Page.firstFrameMs !== null) return call.apply(this, arguments);
        let found = false;
        try { const st = call.apply(this, arguments); found = true; return st; } finally { window.lookups.push({ path: String(path), found }); }
      };
    }
  } });
});
const { page } = await openPhone(context);
await page.goto(served.url);
await waitFor(page, 'the first title frame', TITLE_DRAWN, 60000);
const lookups = await page.evaluate(() => window.lookups);
await browser.close();
served.server.close();

const byFolder = new Map();
for (const { path, found } of lookups) {
  const folder = path.replace(/\/[^/]*$/, '') || '/';
  const row = byFolder.get(folder) ?? { all: 0, failed: 0 };
  row.all += 1;
  if (!found) row.failed += 1;
  byFolder.set(folder, row);
}
console.log('| folder | lookups | failing |');
console.log('|---|---|---|');
for (const [folder, row] of [...byFolder].sort((a, b) => b[1].all - a[1].all)) console.log(`| ${folder} | ${row.all} | ${row.failed} |`);
console.log(`| all | ${lookups.length} | ${lookups.filter((l) => !l.found).length} |`);
