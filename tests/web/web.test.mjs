// The web build in the system's headless Chromium, played as on a phone. The cases run in order on one
// browser profile: a first launch through the tutorial into a signed run, then a reload, hiding the page
// and the back gesture, and last a reload with the network gone.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import {
  comparePictures,
  DESIGN_WIDTH,
  dump,
  findNode,
  findUnder,
  differences,
  frames,
  holdTilt,
  nativeExe,
  nativeRun,
  nodes,
  openPhone,
  PAGE_DUMP,
  pageNode,
  phoneContext,
  repoRoot,
  setHidden,
  touch,
  unsealAtlas,
  waitFor,
  waitForFrames,
  waitForNode,
  waitForScene,
  webDir,
} from './game.mjs';
import { startServer } from './server.mjs';
// A climb recorded in the browser, judged by the native world board (its own file; it runs first).
import './worldboard.test.mjs';

const PLAYER = 'Wén42';

const worldScript = path.join(repoRoot, 'tests/e2e/scripts/world_tilt.txt');

// A player looks at a new screen for a moment before tapping it: a second of game time, past its fade in.
async function settle(page) {
  await waitForFrames(page, (await frames(page)) + 60);
}

// The title's green start button, on the sign hanging from the top of the screen: the player taps it.
async function touchStart(page) {
  await settle(page);
  const sign = findUnder((await dump(page)).tree, (n) => n.content === 'startTitle.png');
  assert.ok(sign, 'the title shows its start sign');
  await touch(page, sign.screenX, sign.screenY - 460);
}

// A page that goes while a save is still on its way to IndexedDB asks the player first; a player who
// reloads waits the moment that takes.
async function waitForSaved(page) {
  await waitFor(page, 'the saves to reach the browser\'s storage', 'window.bop42.saved === true', 10000);
}

let browser;
let served;
let scratch;

before(async () => {
  assert.ok(existsSync(path.join(webDir, 'index.html')), `no web build in ${webDir} (run ./scripts/web.sh build)`);
  assert.ok(existsSync(nativeExe), `no desktop program at ${nativeExe} (run ./scripts/build.sh)`);
  scratch = mkdtempSync(path.join(os.tmpdir(), 'bop42-web-'));
  served = await startServer(webDir, 0, { '/test-scripts/world_tilt.txt': worldScript });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  served?.server.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

test('the page loads without a console error and shows the title, like the native title frame', async () => {
  const context = await phoneContext(browser);
  try {
    const { page, errors } = await openPhone(context, served.url);
    await waitForFrames(page, 90);
    const d = await dump(page);
    assert.equal(d.scene, 'GameStartLayer');
    const size = await page.evaluate(() => {
      const c = document.querySelector('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, scrollable: document.scrollingElement.scrollHeight > innerHeight };
    });
    assert.equal(size.scrollable, false, 'the page scrolls');
    const shot = await page.locator('canvas').screenshot();
    const native = path.join(scratch, 'title.png');
    nativeRun(['--size', `${size.width}x${size.height}`, '--frames', '91', '--screenshot', `90:${native}`], path.join(scratch, 'title.json'));
    const picture = await comparePictures(context, readFileSync(native), shot);
    assert.deepEqual(picture.otherSize, picture.size, 'the canvas is the size of its drawing buffer');
    assert.ok(picture.spread > 0.05, `the native title frame is nearly one colour (${picture.spread})`);
    assert.ok(picture.difference < 0.06, `the browser's title differs from the native one by ${picture.difference}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a phone at devicePixelRatio 3 downloads only the art of its density, and its title is the native one', async () => {
  // 390 x 844 points at 3 pixels a point: a frame 1170 pixels wide, 1.83 pixels per design unit, the 2x art.
  const context = await phoneContext(browser, { deviceScaleFactor: 3 });
  try {
    const { page, errors } = await openPhone(context);
    const packs = [];
    page.on('request', (r) => { const file = new URL(r.url()).pathname; if (file.endsWith('.pack')) packs.push(path.basename(file)); });
    await page.goto(served.url);
    await waitForFrames(page, 90);
    const size = await page.evaluate(() => ({ width: document.querySelector('canvas').width, height: document.querySelector('canvas').height }));
    assert.deepEqual(size, { width: 1170, height: 2532 });
    const shot = await page.locator('canvas').screenshot();
    // The rest arrives while the title is shown.
    await waitFor(page, 'every group of files', `(() => { const e = performance.getEntriesByType('resource');
      return ['play@2x.pack', 'sound.pack'].every((p) => e.some((r) => new URL(r.name).pathname.endsWith('/' + p))); })()`);
    assert.deepEqual([...new Set(packs)].sort(), ['play@2x.pack', 'sound.pack', 'title-music.pack', 'title@2x.pack']);
    const native = path.join(scratch, 'title-dpr3.png');
    nativeRun(['--size', '1170x2532', '--frames', '91', '--screenshot', `90:${native}`], path.join(scratch, 'title-dpr3.json'));
    const picture = await comparePictures(context, readFileSync(native), shot);
    assert.ok(picture.difference < 0.06, `the browser's title differs from the native one by ${picture.difference}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the same seed and input script leave the same scene and store as a native headless run', async () => {
  const frameCount = 2400;
  const [width, height] = [640, 960];
  const native = nativeRun(
    ['--size', `${width}x${height}`, '--seed', '7', '--frames', String(frameCount), '--input', worldScript, '--data-dir', path.join(scratch, 'same-run')],
    path.join(scratch, 'same-run.json'),
  );
  assert.ok(findNode(native, 'SignDialog'), 'the native run ends on the settlement screen');
  const context = await phoneContext(browser, { width, height });
  try {
    const { page, errors } = await openPhone(context, `${served.url}?seed=7&input=test-scripts/world_tilt.txt&frames=${frameCount}`);
    await waitFor(page, 'the end of the scripted run', 'window.bop42 && window.bop42.done === true', 240000);
    const browserDump = await dump(page);
    const found = differences(native, browserDump);
    assert.deepEqual(found, [], found.map((d) => `${d.where}: native ${JSON.stringify(d.native)}, browser ${JSON.stringify(d.browser)}`).join('\n'));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The page decodes the pictures itself and the game uploads them as they are; a browser without
// createImageBitmap leaves the decoding of the PNGs to the program. Both must draw the same frames, to
// the pixel: a picture premultiplied, colour-converted or flipped on the way would show here.
test('the pictures the browser decoded draw the frames the program\'s own decoding draws', async () => {
  const cases = [
    { what: 'the title with the 2x art', frames: 91, deviceScaleFactor: 3, fromPage: /\/bg(@2x)?\.png$/ },
    { what: 'a climb', frames: 600, deviceScaleFactor: 1, fromPage: /\/bg(@2x)?\.png$/ },
  ];
  for (const { what, frames: frameCount, deviceScaleFactor, fromPage } of cases) {
    const shots = [];
    const labels = [];  // where each run drew text, in design units
    for (const browserDecodes of [true, false]) {
      const context = await phoneContext(browser, { deviceScaleFactor });
      try {
        if (!browserDecodes) await context.addInitScript(() => { delete window.createImageBitmap; });
        const { page, errors } = await openPhone(context, `${served.url}?seed=7&input=test-scripts/world_tilt.txt&frames=${frameCount}`);
        await waitFor(page, `the end of the scripted run (${what})`, 'window.bop42 && window.bop42.done === true', 120000);
        const taken = await page.evaluate(() => Module.sprigAssets.taken);
        if (browserDecodes) assert.ok(taken.some((p) => fromPage.test(p)), `${what}: nothing matching ${fromPage} came from the browser (${taken})`);
        else assert.deepEqual(taken.filter((p) => !p.endsWith('.pvr.ccz')), []);  // the atlases are the program's own opening either way
        shots.push(await page.locator('canvas').screenshot());
        for (const node of nodes((await dump(page)).tree)) if (node.type === 'Label' && node.visible) labels.push(node.screenBox);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    }
    const context = await phoneContext(browser);
    try {
      // The text is the browser's own drawing in both runs, and its edges are not always the same to the
      // last bit from one page to the next: what is compared is the pictures, so the labels are left out,
      // with the few units around each box that its shadow and its glyphs' edges reach.
      const width = shots[0].readUInt32BE(16), height = shots[0].readUInt32BE(20);  // the PNG's header
      const scale = width / DESIGN_WIDTH, reach = 6 * scale;
      const ignore = labels.map(([l, b, r, t]) => [l * scale - reach, height - t * scale - reach, r * scale + reach, height - b * scale + reach]);
      const picture = await comparePictures(context, shots[0], shots[1], { ignore });
      assert.equal(picture.difference, 0, `${what}: the browser's pictures draw a frame that differs by ${picture.difference}`);
    } finally {
      await context.close();
    }
  }
});

// The atlases that arrive after the title are opened by the page (the program's own code, in a copy of
// the module in a worker, off the main thread), and the game takes them instead of opening the files in
// a frame. The page must give the pixels the file holds, and nothing for a damaged file, which the game
// then opens itself and names.
test('the page opens the later atlases to the pixels they hold and the game takes them', async () => {
  const context = await phoneContext(browser);
  try {
    const { page, errors } = await openPhone(context, served.url);
    await waitForScene(page, 'GameStartLayer');
    await waitFor(page, 'the title taking the game objects atlas',
      "Module.sprigAssets.taken.some((p) => p.endsWith('/GameObject.pvr.ccz'))", 30000);
    const file = '/Resources/image/JumpGame/SettleLayer.pvr.ccz';
    // A phone's 3x settlement atlas is 25 MB of pixels: the copy's memory grows to hold it.
    const large = readFileSync(path.join(repoRoot, 'Resources/image/JumpGame/SettleLayer@3x.pvr.ccz'));
    const opened = await page.evaluate(async ({ file, large }) => {
      const assets = Module.sprigAssets;
      const sealed = Module.FS.readFile(file);
      const open = async (name, bytes) => {
        await assets.openAtlas(name, bytes);
        const p = assets.pictures[name];
        delete assets.pictures[name];
        if (!p) return null;
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', p.pixels));
        return { width: p.width, height: p.height, digest: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('') };
      };
      const damaged = sealed.slice();
      damaged[damaged.length - 100] ^= 1;
      const header = sealed.slice();
      header[8] ^= 1;  // the width: authenticated with the pixels
      return { sealed: Array.from(sealed), whole: await open('probe', sealed), damaged: await open('probe-damaged', damaged),
               header: await open('probe-header', header), large: await open('probe-large', new Uint8Array(large)) };
    }, { file, large: Array.from(large) });
    const expected = (sealed) => {
      const own = unsealAtlas(sealed);
      return { width: own.width, height: own.height, digest: createHash('sha256').update(own.pixels).digest('hex') };
    };
    assert.deepEqual(opened.whole, expected(Buffer.from(opened.sealed)));
    assert.deepEqual(opened.large, expected(large));
    assert.equal(opened.damaged, null);
    assert.equal(opened.header, null);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a score put together from pictures of its digits is the picture the canvas draws', async () => {
  const context = await phoneContext(browser);
  try {
    const { page, errors } = await openPhone(context, served.url);
    await waitForScene(page, 'GameStartLayer');
    // The page's own text drawing, as a label asks for it: without a box a label of digits may be put
    // together from its digits; the same text in a box of its own size is always drawn by the canvas.
    const result = await page.evaluate(() => {
      const utf8 = (s) => { const n = lengthBytesUTF8(s) + 1; const p = _malloc(n); stringToUTF8(s, p, n); return p; };
      const size = _malloc(8);
      const draw = (text, family, px, ink, box) => {
        const t = utf8(text), f = utf8(family);
        const p = _sprig_web_text(t, f, 0, 0, px, 0, 0, box ? box[0] : 0, box ? box[1] : 0, ink, 8192, size, size + 4);
        const w = HEAP32[size >> 2], h = HEAP32[(size >> 2) + 1];
        const bytes = HEAPU8.slice(p, p + w * h * 4);
        _free(p); _free(t); _free(f);
        // The program gives the clear pixels the ink (the canvas's come clear and black).
        for (let i = 0; i < bytes.length; i += 4) {
          if (bytes[i + 3] === 0) { bytes[i] = (ink >> 16) & 255; bytes[i + 1] = (ink >> 8) & 255; bytes[i + 2] = ink & 255; }
        }
        return { w, h, bytes };
      };
      const scores = ['0', '7', '15', '29', '111', '589', '1216', '4073', '10987', '222222', '9081726', '1234567890'];
      const wrong = [];
      for (const [family, px] of [['Helvetica Neue', 18.28125], ['Arial', 30.46875], ['Arial', 13.25390625], ['sans-serif', 55.5]]) {
        for (const ink of [0xffffff, 0x3a2a10]) {
          for (const score of scores) {
            const composed = draw(score, family, px, ink, null);
            const drawn = draw(score, family, px, ink, [composed.w, composed.h]);
            if (composed.w !== drawn.w || composed.h !== drawn.h || composed.bytes.some((b, i) => b !== drawn.bytes[i])) {
              wrong.push(`${score} in ${px}px ${family}, ink ${ink.toString(16)}`);
            }
          }
        }
      }
      const fonts = Object.values(SprigDigits.fonts).filter((f) => f.seen >= 2);
      return { wrong, fonts: fonts.length, putTogether: fonts.every((f) => f.same && f.pictureCount > 0) };
    });
    assert.deepEqual(result.wrong, [], 'labels of digits that differ from the canvas\'s drawing');
    assert.ok(result.fonts >= 8 && result.putTogether, `every font's digits were put together (${JSON.stringify(result)})`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the keys steer as on the desktop: a pair held as one key, answered at once, let go when the page hides', async () => {
  const context = await phoneContext(browser);
  try {
    const { page, errors } = await openPhone(context, served.url);
    await waitForScene(page, 'GameStartLayer');
    await touchStart(page);
    await waitForScene(page, 'HelpLayer1');
    await waitForNode(page, 'JumpHero');
    await settle(page);
    const heroX = async () => findNode(await dump(page), 'JumpHero').x;
    // Whether the hero's x changes over the next `count` frames.
    const moves = async (count = 12) => {
      const before = await heroX();
      await waitForFrames(page, (await frames(page)) + count);
      return (await heroX()) !== before;
    };
    const start = await heroX();
    assert.equal(await moves(), false, 'the hero drifts before any key');

    await page.keyboard.down('ArrowRight');
    await waitFor(page, 'the hero moving right', `(${pageNode('JumpHero')} || {}).x > ${start + 30}`);
    // D is the other key of the pair: the hero goes on while either is held, and stops when both are up.
    await page.keyboard.down('KeyD');
    await page.keyboard.up('ArrowRight');
    assert.equal(await moves(), true, 'letting go of the arrow while D is held stopped the hero');
    await page.keyboard.up('KeyD');
    await waitForFrames(page, (await frames(page)) + 2);
    assert.equal(await moves(), false, 'the hero goes on with both keys up');

    // A held while the page hides counts as let go: shown again, the hero stands.
    const before = await heroX();
    await page.keyboard.down('KeyA');
    await waitFor(page, 'the hero moving left', `(${pageNode('JumpHero')} || {}).x < ${before - 10}`);
    await setHidden(page, true);
    await page.waitForTimeout(200);
    await setHidden(page, false);
    await waitForFrames(page, (await frames(page)) + 2);
    assert.equal(await moves(), false, 'a key held into the hidden page still steers');
    await page.keyboard.up('KeyA');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

describe('a phone player', () => {
  let context;
  let page;
  let errors;

  before(async () => {
    context = await phoneContext(browser);
  });
  after(async () => {
    await context?.close();
  });

  test('first launch: touches and tilts through the three tutorial pages into a run, and signs the board', async () => {
    ({ page, errors } = await openPhone(context, served.url));
    await waitForScene(page, 'GameStartLayer');
    await touchStart(page);
    await waitForScene(page, 'HelpLayer1');
    await waitForNode(page, 'JumpHero');

    // Page one: a tilt to the left moves the hero left, and the page moves on.
    const heroBefore = findNode(await dump(page), 'JumpHero').x;
    await holdTilt(page, -0.8);
    await waitFor(page, 'the hero moving left', `(${pageNode('JumpHero')} || {}).x < ${heroBefore - 20}`);
    await waitForScene(page, 'HelpLayer2', 30000);
    await holdTilt(page, 0);

    // Page two: a tap throws the mouth at the monster (a bird or a crab); a player who misses taps again.
    const isMonster = (n) => n.type === 'Bird' || n.type === 'Crab';
    await waitFor(page, 'a monster', `(() => { const d = ${PAGE_DUMP}; if (!d) return false;
      const walk = (n) => n.type === 'Bird' || n.type === 'Crab' || (n.children || []).some(walk); return walk(d.tree); })()`);
    await settle(page);
    for (let attempt = 0; attempt < 12; ++attempt) {
      const monster = findUnder((await dump(page)).tree, isMonster);
      if (!monster) break;
      await touch(page, monster.screenX, monster.screenY);
      try {
        await waitForScene(page, 'HelpLayer3', 5000);
        break;
      } catch {
        // missed: the mouth comes back, and the player aims again
      }
    }
    await waitForScene(page, 'HelpLayer3', 10000);

    // Page three: the wing button, tapped again while the hero is still dropping in.
    await settle(page);
    for (let attempt = 0; attempt < 12; ++attempt) {
      const wing = findNode(await dump(page), 'MenuItemSprite');
      if (!wing) break;
      await touch(page, wing.screenX, wing.screenY);
      await page.waitForTimeout(500);
    }
    assert.equal(findNode(await dump(page), 'MenuItemSprite'), null, 'the wing button stayed');
    await waitForScene(page, 'GameMainLayer', 30000);

    // The run: the player lets the hero land on its first board, then holds the phone tilted right; the
    // hero moves right, and held there it climbs from board to board until it misses one. A run that
    // scores nothing (a hero tilted off its first board) earns no place: the player goes again.
    await waitForNode(page, 'JumpHero');
    await settle(page);
    const startX = findNode(await dump(page), 'JumpHero').x;
    await holdTilt(page, 0.9);
    await waitFor(page, 'the hero moving right', `(${pageNode('JumpHero')} || {}).x > ${startX + 20}`);
    const runs = [];
    for (let run = 1; ; ++run) {
      // Game time, not the wall clock, says how long a run and the pop-in may take: a slow machine
      // draws fewer frames a second, and the game plays them all the same.
      await waitForNode(page, 'GameSettleLayer', 300000);
      const settledAt = await frames(page);
      // The name dialog pops in 0.6 s after a run that earned a place; two seconds tell there is none.
      await waitFor(page, 'the name dialog, or two seconds of the settlement screen without it',
        `(${pageNode('SignDialog')} || {}).visible === true || window.bop42.frames > ${settledAt + 120}`, 120000);
      const signing = findNode(await dump(page), 'SignDialog');
      if (signing?.visible) break;
      runs.push(`run ${run}: settled at frame ${settledAt} with no name dialog`);
      assert.ok(run < 6, `no run earned a place on the board:\n${runs.join('\n')}`);
      const again = findUnder(findNode(await dump(page), 'GameSettleLayer'),
        (n) => n.type === 'MenuItemSprite' && n.children.some((c) => c.content === 'restart.png'));
      await touch(page, again.screenX, again.screenY);
      await waitFor(page, 'a new run', `${pageNode('GameSettleLayer')} === null`);
    }
    await holdTilt(page, 0);
    await settle(page);

    // The name goes through the page's own text input, as a phone keyboard types it.
    const dialog = findNode(await dump(page), 'SignDialog');
    const field = findUnder(dialog, (n) => n.type === 'EditBox');
    const ok = findUnder(dialog, (n) => n.type === 'MenuItemSprite' && n.children.some((c) => c.content.startsWith('comfirmBtn')));
    assert.ok(field && ok, 'the dialog has its name field and its OK button');
    await touch(page, field.screenX, field.screenY);
    await waitFor(page, 'the text input to take the keyboard', `document.activeElement && document.activeElement.tagName === 'INPUT'`);
    await page.keyboard.type(PLAYER);
    await page.waitForTimeout(100);
    await touch(page, ok.screenX, ok.screenY);
    await waitFor(page, 'the name on the board', `(${PAGE_DUMP} || { store: {} }).store.FirstNameKey === ${JSON.stringify(PLAYER)}`);
    // The board reaches IndexedDB a moment later; the reload in the next case shows it is really there.
    await waitForSaved(page);
    const store = (await dump(page)).store;
    assert.ok(Number(store.FirstScoreKey) > 0, `a score on the board: ${JSON.stringify(store)}`);
    assert.equal(store.ShowTipKey, 'false');
    // With no store file yet, a copy of the program in a worker ran a store before the game made its own.
    assert.equal(typeof (await page.evaluate(() => window.bop42.marks.storeRehearsed)), 'number', 'the store was not rehearsed');
    assert.deepEqual(errors, []);
  });

  test('reload: the title goes straight to the game, and the board still holds the name', async () => {
    assert.ok(page, 'the first launch ran');
    await waitForSaved(page);
    await page.reload();
    await waitForScene(page, 'GameStartLayer');
    const store = (await dump(page)).store;
    assert.equal(store.FirstNameKey, PLAYER);
    assert.equal(await page.evaluate(() => window.bop42.marks.storeRehearsed), undefined, 'a store with a file was rehearsed');
    await touchStart(page);
    const next = await waitFor(page, 'the title to give way', `(() => {
      const scene = (${PAGE_DUMP} || {}).scene;
      return scene !== 'GameStartLayer' && scene; })()`);
    assert.equal(await next.jsonValue(), 'GameMainLayer', 'the tutorial came again');
    assert.deepEqual(errors, []);
  });

  test('hiding the page stops the run and showing it goes on; the back gesture opens the pause menu', async () => {
    assert.ok(page, 'the first launch ran');
    await waitForNode(page, 'JumpHero');
    await setHidden(page, true);
    await page.waitForTimeout(200);
    const hiddenAt = { frames: await frames(page), hero: findNode(await dump(page), 'JumpHero') };
    await page.waitForTimeout(1000);
    assert.equal(await frames(page), hiddenAt.frames, 'frames went on while the page was hidden');
    assert.deepEqual(findNode(await dump(page), 'JumpHero'), hiddenAt.hero, 'the hero moved while the page was hidden');
    await setHidden(page, false);
    await waitForFrames(page, hiddenAt.frames + 30);

    const url = page.url();
    await page.goBack({ waitUntil: 'commit', timeout: 5000 }).catch(() => null);
    await waitForNode(page, 'GamePauseLayer', 10000);
    assert.equal(page.url(), url, 'the back gesture left the game');
    assert.deepEqual(errors, []);
  });

  test('offline after one visit: with the network gone a reload still starts the game', async () => {
    assert.ok(page, 'the first launch ran');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitFor(page, 'the service worker to control the page', 'navigator.serviceWorker.controller !== null', 15000);
    await context.setOffline(true);
    const closed = new Promise((resolve) => served.server.close(resolve));
    served.server.closeAllConnections?.();
    await closed;
    served = null;
    await waitForSaved(page);
    await page.reload();
    await waitForScene(page, 'GameStartLayer');
    await waitForFrames(page, 60);
    await touchStart(page);
    await waitForScene(page, 'GameMainLayer', 30000);
    assert.deepEqual(errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|net::/.test(e)), []);
  });
});
