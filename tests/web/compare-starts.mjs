// Compares how two or more web builds start, in one run of the system's headless Chromium: later loads
// of each build in turn (each in its own profile with its worker installed, so one build's load never
// follows its own), then first loads in fresh profiles, and prints the medians of when each step of the
// start was done. A change to the start is judged against the build before it this way, on the same
// machine in the same minutes, where measure.mjs's figures move by more than the change.
//   node compare-starts.mjs BUILD_DIR BUILD_DIR...
// BOP42_COMPARE_LOADS sets the later loads of each build (default 10), BOP42_COMPARE_FIRST_LOADS the first
// loads (default 3), BOP42_COMPARE_SCALE the phone's device pixels per CSS pixel (default 1: the 1x art;
// 2 and 3 read the 2x art, as most phones in players' hands do).
import { launchBrowser } from './browser.mjs';
import { openPhone, phoneContext, TITLE_DRAWN, waitFor } from './game.mjs';
import { startServer } from './server.mjs';

const dirs = process.argv.slice(2);
if (dirs.length < 2) {
  console.error('usage: node compare-starts.mjs BUILD_DIR BUILD_DIR...');
  process.exit(2);
}
const LOADS = Number(process.env.BOP42_COMPARE_LOADS ?? 10);
const FIRST_LOADS = Number(process.env.BOP42_COMPARE_FIRST_LOADS ?? 3);
const SCALE = Number(process.env.BOP42_COMPARE_SCALE ?? 1);
const STEPS = ['program', 'runtime', 'saves', 'main'];

const browser = await launchBrowser();
const servers = await Promise.all(dirs.map((dir) => startServer(dir, 0, {}, { isolated: true })));
const phone = () => phoneContext(browser, { deviceScaleFactor: SCALE });
const started = async (page) => {
  await waitFor(page, 'the first title frame', TITLE_DRAWN, 60000);
  return page.evaluate(() => { const b = window.bop42Page || window.bop42; return { first: b.firstFrameMs, ...b.marks }; });
};
// Between its loads a build's tab rests on a file of its own that runs nothing (the manifest), so
// the old page's frames do not run into the next load.
const rest = (page, server) => page.goto(new URL('manifest.webmanifest', server.url).href);

const tabs = [];
for (const server of servers) {
  const { page } = await openPhone(await phone(), server.url);
  await started(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(2500);  // the worker keeps the rest of the build
  await rest(page, server);
  tabs.push(page);
}
const later = dirs.map(() => []);
for (let i = 0; i < LOADS; ++i) {
  for (const [k, server] of servers.entries()) {
    await tabs[k].goto(server.url);
    later[k].push(await started(tabs[k]));
    await rest(tabs[k], server);
  }
}
const first = dirs.map(() => []);
for (let i = 0; i < FIRST_LOADS; ++i) {
  for (const [k, server] of servers.entries()) {
    const context = await phone();
    const { page } = await openPhone(context, server.url);
    first[k].push(await started(page));
    await context.close();
  }
}
await browser.close();
for (const s of servers) s.server.close();

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
// main's own time is from the saves (its start) to its return.
const row = (loads) => [median(loads.map((l) => l.first)), ...STEPS.map((s) => median(loads.map((l) => l[s]))),
  median(loads.map((l) => l.main - l.saves))].map((ms) => ms.toFixed(0)).join(' | ');
console.log(`Medians in ms from the navigation, at a 390x844 phone of ${SCALE} device pixels per CSS pixel`);
console.log(`(${LOADS} later loads and ${FIRST_LOADS} first loads of each build, taken in turn).`);
console.log('');
console.log('| build | loads | first title frame | program run | runtime ready | saves read | main returned | main took |');
console.log('|---|---|---|---|---|---|---|---|');
for (const [k, dir] of dirs.entries()) {
  console.log(`| ${dir} | later | ${row(later[k])} |`);
  console.log(`| ${dir} | first | ${row(first[k])} |`);
}
