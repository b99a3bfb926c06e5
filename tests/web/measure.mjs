// Measures the web build in the system's headless Chromium (SwiftShader WebGL) at a 390x844 phone:
// the time from the page's navigation to its first drawn title frame over five fresh loads, then, in a
// run entered through the tutorial with the phone held nearly level, 300 animation frames: the page's
// work per frame (the game steps, the WebGL calls, the saved files' check) and the interval between frames.
//   ./scripts/web.sh build && (cd tests/web && npm ci && node measure.mjs)
import { launchBrowser } from './browser.mjs';
import { startServer } from './server.mjs';
import { phoneContext, openPhone, waitForScene, waitForFrames, frames, touch, holdTilt, webDir } from './game.mjs';
const served = await startServer(webDir, 0, {});
const browser = await launchBrowser();
const firsts = [];
for (let i = 0; i < 5; ++i) {
  const context = await phoneContext(browser);
  const { page } = await openPhone(context, served.url);
  await waitForScene(page, 'GameStartLayer');
  firsts.push(await page.evaluate(() => window.bop42.firstFrameMs));
  await context.close();
}
firsts.sort((a, b) => a - b);
console.log('first title frame ms (5 fresh loads):', firsts.map((x) => x.toFixed(0)).join(' '), 'median', firsts[2].toFixed(0));
const context = await phoneContext(browser);
const { page } = await openPhone(context, served.url);
const settle = async (n = 60) => waitForFrames(page, (await frames(page)) + n);
await waitForScene(page, 'GameStartLayer'); await settle();
await touch(page, 210, 920);
await waitForScene(page, 'HelpLayer1'); await settle();
await holdTilt(page, -0.8);
await waitForScene(page, 'HelpLayer2', 30000);
await holdTilt(page, 0); await settle();
await touch(page, 320, 780);
await waitForScene(page, 'HelpLayer3', 30000); await settle();
await touch(page, 540, 100);
await waitForScene(page, 'GameMainLayer', 30000); await settle(60);
await holdTilt(page, 0.05);
const r = await page.evaluate(() => new Promise((resolve) => {
  const work = [], gaps = []; let last = performance.now(); const f0 = window.bop42.frames;
  const tick = (t) => { work.push(window.bop42.frameMs); gaps.push(t - last); last = t;
    if (work.length < 300) requestAnimationFrame(tick); else resolve({ work, gaps, steps: window.bop42.frames - f0 }); };
  requestAnimationFrame(tick);
}));
const stats = (a) => { const s = [...a].sort((x, y) => x - y); return { mean: (a.reduce((x, y) => x + y, 0) / a.length).toFixed(2), p50: s[Math.floor(s.length * 0.5)].toFixed(2), p95: s[Math.floor(s.length * 0.95)].toFixed(2) }; };
console.log('held run frames:', r.work.length, 'game steps', r.steps, 'work ms', JSON.stringify(stats(r.work)), 'rAF interval ms', JSON.stringify(stats(r.gaps.slice(1))));
await browser.close(); served.server.close();
