// A climb played in the browser build is judged by the native world board: the page plays one climb
// (?climb) from an input script and records it (?record), and a bop42-server started for the test
// replays the recording natively and must reach the score the page's settlement screen shows.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { dump, nativeExe, nodes, openPhone, phoneContext, repoRoot, waitFor, webDir } from './game.mjs';
import { startServer } from './server.mjs';

const serverExe = process.env.BOP42_SERVER ?? path.join(path.dirname(path.dirname(path.dirname(nativeExe))), 'server/bop42-server');
const climbScript = path.join(repoRoot, 'tests/server/climb_input.txt');

// The score on the settlement screen: the label after the heads-up display's "SCORE".
function settledScore(tree) {
  const labels = [...nodes(tree)].filter((n) => n.type === 'Label').map((n) => n.content);
  return Number(labels[labels.indexOf('SCORE') + 1]);
}

// bop42-server on a free port and a fresh SQLite board; resolves to its base URL once it listens.
function startBoard(dir) {
  const proc = spawn(serverExe, ['--port', '0', '--db', `sqlite:${path.join(dir, 'board.sqlite')}`, '--verifiers', '1'], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  return new Promise((resolve, reject) => {
    let seen = '';
    proc.stderr.on('data', (chunk) => {
      seen += chunk;
      const m = /SERVER: listening on [0-9.]+:(\d+)/.exec(seen);
      if (m) resolve({ proc, url: `http://127.0.0.1:${m[1]}` });
    });
    proc.on('exit', (code) => reject(new Error(`bop42-server stopped (${code}): ${seen}`)));
  });
}

test('a climb recorded in the browser is accepted by the native server with the page\'s score', async (t) => {
  if (!existsSync(serverExe)) {
    t.skip(`no bop42-server at ${serverExe}`);
    return;
  }
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'bop42-board-'));
  const served = await startServer(webDir, 0, { '/test-scripts/climb_input.txt': climbScript });
  const browser = await launchBrowser();
  let board;
  try {
    const context = await phoneContext(browser, { width: 640, height: 960 });
    const { page, errors } = await openPhone(context, `${served.url}?climb&record&seed=7&input=test-scripts/climb_input.txt&frames=3000`);
    await waitFor(page, 'the end of the scripted climb', 'window.bop42 && window.bop42.done === true', 240000);
    const score = settledScore((await dump(page)).tree);
    const recording = await page.evaluate(() => new TextDecoder().decode(window.Module.FS.readFile('/record.txt')));
    assert.deepEqual(errors, []);
    await context.close();
    assert.ok(score > 0, 'the climb scored');
    const version = /^# version (.*)$/m.exec(recording)?.[1];
    assert.equal(version, execFileSync(nativeExe, ['--version']).toString().trim(), 'the page and the program are one version');

    board = await startBoard(scratch);
    const answer = await fetch(`${board.url}/api/climbs`, {
      method: 'POST',
      body: JSON.stringify({ version, seed: 7, input: recording, name: 'web' }),
    });
    const body = await answer.json();
    assert.equal(answer.status, 200, JSON.stringify(body));
    assert.equal(body.accepted, true);
    assert.equal(body.score, score);
  } finally {
    board?.proc.kill();
    await browser.close();
    served.server.close();
    rmSync(scratch, { recursive: true, force: true });
  }
});
