// The longest frames of a first visit, screen by screen: a player opens the game in a new browser
// profile, taps Start on the title, goes through the tutorial, climbs with the phone tilted until the
// hero falls, and looks at the settlement. For each screen: the largest of the game's own work in an
// animation frame (window.bop42.frameMs: the frame's steps, its drawing and the saved files' check),
// and the longest time from one animation frame to the next, which is what the player sees stand
// still: it also holds whatever else the page's main thread did between them. Printed for two players
// at two densities: one who taps Start as soon as the title is up, one who looks at the title for two
// and a half seconds first.
//   ./scripts/web.sh build && (cd tests/web && npm ci && node frame-stalls.mjs)
//   BOP42_WEB_DIR=DIR node frame-stalls.mjs      # another build's folder
import { launchBrowser } from './browser.mjs';
import { frames, holdTilt, openPhone, PAGE_DUMP, phoneContext, playThroughTheTutorial, waitFor, waitForFrames, waitForScene, webDir } from './game.mjs';
import { startServer } from './server.mjs';

const LONG_MS = 8;  // half a 60 Hz frame: on a phone slower than this machine, such a frame is a dropped one

const game = await startServer(webDir, 0, {}, { isolated: true });
const browser = await launchBrowser();

async function visit(density, titleFrames) {
  const context = await phoneContext(browser, { deviceScaleFactor: density });
  // Every animation frame's work, kept with the screen the player was on.
  await context.addInitScript(() => {
    window.__frames = [];
    window.__screen = 'title';
    const tick = (at) => {
      if (window.bop42) window.__frames.push([window.bop42.frameMs, window.__screen, at]);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const { page, errors } = await openPhone(context, game.url);
  const on = (screen) => page.evaluate((s) => { window.__screen = s; }, screen);
  const settle = async (n = 60) => waitForFrames(page, (await frames(page)) + n);
  await waitForScene(page, 'GameStartLayer', 60000);
  await settle(titleFrames);
  const screens = { start: 'title: the tap on Start', tutorial: 'tutorial', 'into the game': 'tutorial: into the game', climb: 'climb' };
  await playThroughTheTutorial(page, (step) => on(screens[step]));
  await holdTilt(page, 0.6);
  await waitFor(page, 'the settlement', `(() => { const d = ${PAGE_DUMP}; return !!d && JSON.stringify(d.tree).includes('"GameSettleLayer"'); })()`, 120000);
  await on('settlement'); await settle(120);
  const recorded = await page.evaluate(() => window.__frames);
  await context.close();
  if (errors.length) console.log(`${density}x, titleFrames ${titleFrames}: the page went wrong: ${errors.join("; ")}`);
  const byScreen = new Map();
  recorded.forEach(([ms, screen, at], i) => {
    const s = byScreen.get(screen) ?? { frames: 0, largest: 0, long: 0, gap: 0 };
    s.frames += 1;
    s.largest = Math.max(s.largest, ms);
    s.long += ms > LONG_MS ? 1 : 0;
    if (i > 0) s.gap = Math.max(s.gap, at - recorded[i - 1][2]);
    byScreen.set(screen, s);
  });
  return byScreen;
}

const players = [['taps Start at once', 1], ['looks at the title 2.5 s', 150]];
console.log(`| density | player | screen | frames | the largest frame | over ${LONG_MS} ms | the longest from frame to frame |`);
console.log('|---|---|---|---|---|---|---|');
for (const density of [1, 3]) {
  for (const [player, titleFrames] of players) {
    for (const [screen, s] of await visit(density, titleFrames)) {
      console.log(`| ${density}x | ${player} | ${screen} | ${s.frames} | ${s.largest.toFixed(1)} ms | ${s.long} | ${s.gap.toFixed(0)} ms |`);
    }
  }
}
await browser.close();
game.server.close();
