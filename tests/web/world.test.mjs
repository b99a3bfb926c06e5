// The world board from the browser build, against a real bop42-server (SQLite) that serves the page too:
// a climb played in the page is signed and found on the board with the rank the server gives and the
// score the native program reaches on the same input; the board screen and a climb watched through
// ?watch=ID show in English and Chinese on a phone-sized page.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { dump, findNode, findUnder, frames, nativeRun, openPhone, pageNode, phoneContext, repoRoot, touch, waitFor, waitForFrames, waitForScene, webDir } from './game.mjs';

const serverExe = process.env.BOP42_SERVER ?? path.join(repoRoot, 'build/server/bop42-server');
const resources = path.join(repoRoot, 'Resources');
const worldScript = readFileSync(path.join(repoRoot, 'tests/e2e/scripts/world_tilt.txt'), 'utf8');
// Where the screenshots of the board and of a watched climb are kept for a look, when set.
const shots = process.env.BOP42_WORLD_SHOTS;

let browser;
let scratch;
let server;
let base;

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function board(query = 'limit=10') {
  const r = await fetch(`${base}/api/board?${query}`);
  assert.equal(r.status, 200);
  return (await r.json()).climbs;
}

before(async () => {
  assert.ok(existsSync(path.join(webDir, 'index.html')), `no web build in ${webDir} (run ./scripts/web.sh build)`);
  assert.ok(existsSync(serverExe), `no server at ${serverExe} (run ./scripts/build.sh)`);
  scratch = mkdtempSync(path.join(os.tmpdir(), 'bop42-world-'));
  const port = await freePort();
  base = `http://127.0.0.1:${port}`;
  server = spawn(serverExe, ['--port', String(port), '--db', `sqlite:${path.join(scratch, 'board.sqlite')}`, '--web', webDir, '--assets', resources], { stdio: ['ignore', 'ignore', 'pipe'] });
  server.stderr.on('data', () => {});
  for (let i = 0; i < 200; ++i) {
    try {
      if ((await fetch(`${base}/healthz`)).ok) break;
    } catch {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.kill();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// The score the settlement screen of a dump shows.
function settledScore(d) {
  const labels = [...(function* walk(n) { yield n; for (const c of n.children || []) yield* walk(c); })(d.tree)]
    .filter((n) => n.type === 'Label').map((n) => n.content);
  return Number(labels[labels.indexOf('SCORE') + 1]);
}

test('a climb played in the page is signed and ranked by the server with the native score', async () => {
  // A scripted page starts with an empty store: the tutorial, its climb (signed), then a restart into a
  // second climb, which ends with the name signed last; both go to the board. Where the dialog and the restart button stand,
  // and the second climb's score, come from the native program playing the same input.
  const dialogFrame = 2100;
  const endFrame = 4200;
  const native = (script, frames, name) => {
    const file = path.join(scratch, `${name}.txt`);
    writeFileSync(file, script);
    return nativeRun(['--size', '640x960', '--seed', '7', '--frames', String(frames), '--input', file, '--data-dir', path.join(scratch, name)], path.join(scratch, `${name}.json`));
  };
  const first = native(worldScript, dialogFrame, 'first');
  const dialog = findNode(first, 'SignDialog');
  assert.ok(dialog, `the name dialog is up at frame ${dialogFrame}`);
  const field = findUnder(dialog, (n) => n.type === 'EditBox');
  const ok = findUnder(dialog, (n) => n.type === 'MenuItemSprite' && n.children.some((c) => c.content.startsWith('comfirmBtn')));
  const restart = findUnder(first.tree, (n) => n.type === 'MenuItemSprite' && n.children.some((c) => c.content === 'restart.png'));
  // The second climb is steered like the first: the first's tilts and throws again, from its start on.
  const again = worldScript.split('\n').map((l) => l.match(/^(\d+) (tilt|tap) (.*)$/)).filter((m) => m && Number(m[1]) >= 900)
    .map((m) => `${Number(m[1]) + 1430} ${m[2]} ${m[3]}`).join('\n');
  const script = `${worldScript}\n${dialogFrame} tap ${field.screenX} ${field.screenY}\n${dialogFrame + 10} text Wén\n` +
    `${dialogFrame + 20} tap ${ok.screenX} ${ok.screenY}\n${dialogFrame + 100} tap ${restart.screenX} ${restart.screenY}\n` +
    `${again}\n${endFrame - 500} tilt 0.8\n`;
  const whole = native(script, endFrame, 'whole');
  const score = settledScore(whole);
  assert.ok(findNode(whole, 'GameSettleLayer'), 'the second climb ends on the settlement screen');

  const context = await phoneContext(browser, { width: 640, height: 960 });
  try {
    const input = encodeURIComponent(`data:text/plain;charset=utf-8,${encodeURIComponent(script)}`);
    const { page, errors } = await openPhone(context, `${base}/?seed=7&board&frames=${endFrame}&input=${input}`);
    await waitFor(page, 'the end of the scripted climbs', 'window.bop42 && window.bop42.done === true', 240000);
    // The second climb goes out as the run ends; its answer may come after the page's last frame.
    let climbs = [];
    for (let i = 0; i < 100 && climbs.filter((c) => c.name === 'Wén').length < 2; ++i) {
      climbs = await board();
      if (climbs.filter((c) => c.name === 'Wén').length < 2) await new Promise((r) => setTimeout(r, 100));
    }
    const mine = climbs.filter((c) => c.name === 'Wén');
    const scores = [settledScore(first), score].sort((a, b) => b - a);
    assert.deepEqual(mine.map((c) => [c.score, c.rank]), [[scores[0], 1], [scores[1], 2]],
      `the board holds both climbs of the page, scored as the native program scores them: ${JSON.stringify(climbs)}`);
    // A refusal is one of the board's answers (the browser notes every 4xx as a failed load), not a fault.
    assert.deepEqual(errors.filter((e) => !/status of 4\d\d/.test(e)), []);
  } finally {
    await context.close();
  }
});

for (const [locale, language, title, watching] of [['en-US', 'en', 'World Board', 'watching Wén'], ['zh-CN', 'zh', '世界排行榜', '正在观看 Wén']]) {
  test(`the board screen and a watched climb on a phone, in ${language}`, async () => {
    const climbs = await board();
    assert.ok(climbs.length > 0, 'the first case left a climb on the board');
    const context = await phoneContext(browser, { width: 390, height: 844, locale });
    try {
      const { page, errors } = await openPhone(context, `${base}/`);
      await waitForScene(page, 'GameStartLayer');
      await waitForFrames(page, (await frames(page)) + 60);
      const sign = findNode(await dump(page), 'WorldSign');
      await touch(page, sign.screenX, sign.screenY);
      await waitForScene(page, 'WorldBoardLayer');
      await waitFor(page, 'the board\'s rows', `(() => { const d = ${pageNode('WorldBoardLayer')}; return !!d && JSON.stringify(d).includes('"#1"'); })()`);
      await waitForFrames(page, (await frames(page)) + 60);  // past the fade in
      const shown = JSON.stringify(await dump(page));
      assert.ok(shown.includes(title), `the board's title in ${language}`);
      assert.ok(shown.includes('Wén'));
      if (shots) {
        mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: path.join(shots, `web-board-${language}-390x844.png`) });
      }

      const watch = await context.newPage();
      await watch.goto(`${base}/?watch=${climbs[0].id}`);
      await waitFor(watch, 'the watching banner', `(() => { const t = window.bop42 && window.bop42.dump(); return !!t && t.includes(${JSON.stringify(watching)}); })()`, 60000);
      await waitForFrames(watch, (await frames(watch)) + 240);
      if (shots) await watch.screenshot({ path: path.join(shots, `web-watch-${language}-390x844.png`) });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}
