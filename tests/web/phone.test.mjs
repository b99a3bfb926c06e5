// The web build on phones as they really behave: a finger's touch activates the page only when it lifts,
// iOS asks for the motion sensor only inside a tap, a page cannot close itself, storage can be full.
// Each case opens a fresh profile in a browser that, like a phone's, starts sound only after an
// activation, and reads the page without giving it one (phone.mjs).
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { nativeRun, repoRoot, webDir } from './game.mjs';
import { findIn, launchPhoneBrowser, nodesOf, PHONES, phoneContext, Player } from './phone.mjs';
import { startServer } from './server.mjs';

const worldScript = path.join(repoRoot, 'tests/e2e/scripts/world_tilt.txt');

let browser;
let served;

before(async () => {
  assert.ok(existsSync(path.join(webDir, 'index.html')), `no web build in ${webDir} (run ./scripts/web.sh build)`);
  served = await startServer(webDir, 0);
  browser = await launchPhoneBrowser();
});

after(async () => {
  await browser?.close();
  served?.server.close();
});

// A fresh profile at `shape`; `play` gets the player on the title screen.
async function onTitle(shape, play, options = {}) {
  const context = await phoneContext(browser, shape, options.context);
  try {
    const player = await Player.open(context, served.url, options);
    await player.waitForScene('GameStartLayer');
    await player.waitForFrames(60);
    await play(player, context);
    return player;
  } finally {
    await context.close();
  }
}

const AUDIO_STATE = 'window.SprigAudio && SprigAudio.audio && SprigAudio.audio.ctx ? SprigAudio.audio.ctx.state : "none"';

describe('sound', () => {
  for (const [name, shape] of [['phone', PHONES.phone], ['small phone', PHONES.small]]) {
    test(`starts on the first tap, when the finger lifts (${name})`, async () => {
      await onTitle(shape, async (player) => {
        assert.equal(await player.read('navigator.userActivation.hasBeenActive'), false, 'the test tool activated the page');
        assert.notEqual(await player.read(AUDIO_STATE), 'running', 'sound ran before any touch');
        await player.tap(320, 120);
        await player.waitFor('the sound to run', `${AUDIO_STATE} === "running"`, 5000);
        await player.waitFor('the title music to play', 'SprigAudio.audio.music && SprigAudio.audio.music.source !== null', 5000);
        assert.equal(await player.read('devicePixelRatio'), shape.dpr, 'the touches changed the pixel ratio');
        assert.deepEqual(player.errors, []);
      });
    });
  }
});

describe('the exit menu in a browser tab', () => {
  test('offers no quit, and continue takes the player back to a live title', async () => {
    await onTitle(PHONES.phone, async (player) => {
      await player.page.goBack({ waitUntil: 'commit', timeout: 5000 }).catch(() => null);
      await player.waitFor('the exit menu', `(() => { const d = window.bop42 && JSON.parse(window.bop42.dump());
        const walk = (n) => n.type === 'EndGameMenuLayer' || (n.children || []).some(walk); return d && walk(d.tree); })()`, 10000);
      await player.settle();
      const menu = findIn((await player.dump()).tree, (n) => n.type === 'EndGameMenuLayer');
      const images = [...(function* walk(n) { if (n.content) yield n.content; for (const c of n.children ?? []) yield* walk(c); })(menu)];
      assert.ok(!images.includes('exitIcon.png'), `the exit menu offers a quit the page cannot do: ${images.join(', ')}`);
      const go = findIn(menu, (n) => n.type === 'MenuItemSprite' && n.children.some((c) => c.content === 'continue.png'));
      assert.ok(go, 'the exit menu has its continue button');
      await player.tap(go.screenX, go.screenY);
      await player.waitFor('the exit menu to go', `(() => { const d = JSON.parse(window.bop42.dump());
        const walk = (n) => n.type === 'EndGameMenuLayer' || (n.children || []).some(walk); return !walk(d.tree); })()`, 5000);
      const at = await player.frames();
      await player.waitForFrames(at + 30, 5000);
      assert.equal((await player.dump()).scene, 'GameStartLayer');
      assert.deepEqual(player.errors, []);
    });
  });
});

// A screen wake lock the test can see: held from request() until release().
const WAKE_LOCK_PROBE = () => {
  window.__screenHeld = false;
  const lock = () => {
    const l = new EventTarget();
    l.released = false;
    l.release = async () => {
      l.released = true;
      window.__screenHeld = false;
      l.dispatchEvent(new Event('release'));
    };
    return l;
  };
  Object.defineProperty(navigator, 'wakeLock', {
    configurable: true,
    value: { request: async () => { window.__screenHeld = true; return lock(); } },
  });
};

describe('the screen wake lock', () => {
  test('is not held on the title, and is held once the tutorial reads the tilt', async () => {
    await onTitle(PHONES.phone, async (player) => {
      await player.tap(320, 120);  // a tap on the title's sky throws the mouth at nothing
      await player.settle();
      assert.equal(await player.read('window.__screenHeld'), false, 'the title keeps the screen on');
      await player.tapStart();
      await player.waitForScene('HelpLayer1');
      await player.waitFor('the screen to stay on while the tutorial reads the tilt', 'window.__screenHeld === true', 5000);
      assert.deepEqual(player.errors, []);
    }, { before: WAKE_LOCK_PROBE });
  });
});

// iOS's question for the motion sensor: refused outside a tap, `answer` inside one.
const askedMotion = (answer) => `(() => {
  window.__motionAsks = [];
  DeviceMotionEvent.requestPermission = () => {
    const inTap = navigator.userActivation.isActive;
    window.__motionAsks.push(inTap);
    return inTap ? Promise.resolve(${JSON.stringify(answer)})
                 : Promise.reject(new DOMException('requestPermission needs a user gesture', 'NotAllowedError'));
  };
})()`;

const NOTICE = `(() => { const n = document.getElementById('sprig-notice-motion');
  return n && n.getBoundingClientRect().height > 0 ? n.textContent : ''; })()`;

describe('the motion sensor', () => {
  test('is asked for inside a tap; denied, the screen says what to allow and that arrow keys steer', async () => {
    await onTitle(PHONES.phone, async (player) => {
      await player.tapStart();
      await player.waitForScene('HelpLayer1');
      const asks = await player.read('window.__motionAsks');
      assert.ok(asks.includes(true), `the sensor was never asked for inside a tap: ${JSON.stringify(asks)}`);
      const said = await player.waitFor('the page to say the sensor is off', NOTICE, 5000);
      assert.match(said, /Allow motion and orientation access/);
      assert.match(said, /arrow keys steer/);
      assert.deepEqual(player.errors, []);
    }, { before: askedMotion('denied') });
  });

  test('granted inside a tap, the hero moves and nothing is said', async () => {
    await onTitle(PHONES.phone, async (player) => {
      await player.tapStart();
      await player.waitForScene('HelpLayer1');
      assert.ok((await player.read('window.__motionAsks')).includes(true), 'the sensor was never asked for inside a tap');
      await player.holdTilt(-0.8);
      await player.settle();
      assert.equal(await player.read(NOTICE), '', 'the page said the sensor is off while it reports');
      await player.waitForScene('HelpLayer2', 30000);
      assert.deepEqual(player.errors, []);
    }, { before: askedMotion('granted') });
  });

  for (const [locale, words] of [['en-US', /No tilt comes from this device[\s\S]*arrow keys steer/], ['zh-CN', /动作与方向[\s\S]*方向键/]]) {
    test(`that never reports is named on the screen after a second of the tutorial (${locale})`, async () => {
      await onTitle(PHONES.small, async (player) => {
        await player.tapStart();
        await player.waitForScene('HelpLayer1');
        assert.equal(await player.read(NOTICE), '', 'the page spoke before the tutorial had waited a second');
        assert.match(await player.waitFor('the page to say no tilt comes', NOTICE, 5000), words);
        await player.holdTilt(-0.8);
        await player.waitFor('the line to go once the sensor reports', `${NOTICE} === ''`, 5000);
        assert.deepEqual(player.errors, []);
      }, { context: { locale } });
    });
  }
});

// Chromium's answer where the player blocks a site's storage: the database request fails.
const STORAGE_BLOCKED = () => {
  IDBFactory.prototype.open = function () {
    const request = new EventTarget();
    Object.assign(request, { onerror: null, onsuccess: null, onupgradeneeded: null, readyState: 'pending', result: undefined });
    request.error = new DOMException('The user denied permission to access the database.', 'UnknownError');
    setTimeout(() => {
      request.readyState = 'done';
      const e = new Event('error', { cancelable: true });
      request.onerror?.call(request, e);
      request.dispatchEvent(e);
    }, 0);
    return request;
  };
};

const storeLines = (player) => player.read('window.bop42.log.filter((l) => l.startsWith("STORE:"))');

describe('the browser\'s storage', () => {
  test('full: the refused save ends with one STORE: line, the game plays on and leaving does not ask', async () => {
    const context = await phoneContext(browser, PHONES.phone);
    try {
      const player = await Player.open(context, served.url, {
        setup: (cdp) => cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(served.url).origin, quotaSize: 1 }),
      });
      await player.waitForScene('GameStartLayer');
      await player.tap(320, 120);  // a player who has touched the page is asked before leaving mid-save
      await player.waitFor('the refused save to be told', `window.bop42.log.some((l) => l.startsWith('STORE:'))`, 10000);
      await player.waitFor('the page to stop waiting for the save', 'window.bop42.saved === true', 5000);
      await player.tapStart();
      await player.waitForScene('HelpLayer1');
      await player.settle();
      const lines = await storeLines(player);
      assert.equal(lines.length, 1, lines.join('\n'));
      assert.match(lines[0], /^STORE: cannot save to the browser's storage \(.*\); playing from memory$/);
      const asked = [];
      player.page.on('dialog', (d) => {
        asked.push(d.type());
        d.accept().catch(() => {});
      });
      await player.page.reload();
      await player.waitForScene('GameStartLayer');
      assert.deepEqual(asked, [], 'leaving asked the player although nothing could be saved');
      assert.deepEqual(player.errors, []);
    } finally {
      await context.close();
    }
  });

  test('blocked: the STORE: line says the browser keeps no storage, and the game plays from memory', async () => {
    await onTitle(PHONES.phone, async (player) => {
      const lines = await storeLines(player);
      assert.equal(lines.length, 1, lines.join('\n'));
      assert.match(lines[0], /^STORE: the browser keeps no storage for this page/);
      assert.doesNotMatch(lines[0], /Cannot read properties/);
      await player.tapStart();
      await player.waitForScene('HelpLayer1');
      assert.deepEqual(player.errors, []);
    }, { before: STORAGE_BLOCKED });
  });
});

// Focus given to the page's text input, and whether it came inside a tap's own handler (between the
// window's capturing and bubbling pointerup listeners, around the canvas's).
const FOCUS_PROBE = () => {
  window.__focusInTap = [];
  let inTap = false;
  window.addEventListener('pointerup', () => { inTap = true; }, true);
  window.addEventListener('pointerup', () => { inTap = false; });
  document.addEventListener('focusin', (e) => {
    if (e.target.id === 'sprig-text-input') window.__focusInTap.push(inTap);
  }, true);
};

function pageNodeExpr(type) {
  return `(() => { const d = window.bop42 && JSON.parse(window.bop42.dump()); if (!d) return null;
    const walk = (n) => n.type === ${JSON.stringify(type)} ? n : (n.children || []).map(walk).find(Boolean) || null;
    return walk(d.tree); })()`;
}

const hasNode = (type) => `(${pageNodeExpr(type)} !== null)`;

// The page's saved copy as IDBFS keeps it (its database at layout `version`), written before the game
// first loads on this origin.
const seedStore = (base64, version = 21) => `new Promise((resolve, reject) => {
  const b = atob(${JSON.stringify(base64)}), bytes = new Uint8Array(b.length);
  for (let i = 0; i < b.length; ++i) bytes[i] = b.charCodeAt(i);
  const open = indexedDB.open('/saves', ${version});
  open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
    tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: bytes }, '/saves/bop42.sqlite');
    tx.oncomplete = () => { open.result.close(); resolve(true); };
    tx.onabort = () => reject(tx.error);
  };
})`;

const FIELD_FOCUSED = `document.activeElement && document.activeElement.id === 'sprig-text-input'`;

// A native run's store once the tutorial is done, as the page's SQLite reads it.
function storePastTutorial() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'bop42-phone-'));
  try {
    nativeRun(['--size', '640x960', '--seed', '7', '--frames', '800', '--input', worldScript, '--data-dir', dir], path.join(dir, 'dump.json'));
    const file = readFileSync(path.join(dir, 'bop42.sqlite'));
    // The desktop keeps its store in WAL mode, which the page's SQLite (no shared memory) cannot open;
    // closed, the file has no log left, and its header's two version bytes make it a plain one.
    file[18] = 1;
    file[19] = 1;
    return file.toString('base64');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// From the title of a store past the tutorial into runs tilted right, until one earns a place on the
// board; returns the name dialog.
async function playToSignDialog(player) {
  await player.tapStart();
  await player.waitForScene('GameMainLayer');  // the seeded store is past the tutorial
  await player.waitFor('the hero', hasNode('JumpHero'));
  await player.settle();
  await player.holdTilt(0.9);
  for (let run = 1; ; ++run) {
    await player.waitFor('the settlement screen', hasNode('GameSettleLayer'), 300000);
    const settledAt = await player.frames();
    await player.waitFor('the name dialog, or two seconds without it',
      `(${pageNodeExpr('SignDialog')} || {}).visible === true || window.bop42.frames > ${settledAt + 120}`, 120000);
    if (findIn((await player.dump()).tree, (n) => n.type === 'SignDialog')?.visible) break;
    assert.ok(run < 6, 'no run earned a place on the board');
    const again = findIn(findIn((await player.dump()).tree, (n) => n.type === 'GameSettleLayer'),
      (n) => n.type === 'MenuItemSprite' && n.children.some((c) => c.content === 'restart.png'));
    await player.tap(again.screenX, again.screenY);
    await player.waitFor('a new run', `!${hasNode('GameSettleLayer')}`);
  }
  await player.holdTilt(0);
  await player.settle();
  return findIn((await player.dump()).tree, (n) => n.type === 'SignDialog');
}

// Types `name` into the dialog's field as a keyboard does and taps OK; waits for it on the board.
async function sign(player, dialog, name) {
  const field = findIn(dialog, (n) => n.type === 'EditBox');
  await player.tap(field.screenX, field.screenY);
  await player.waitFor('the text input to take the focus', FIELD_FOCUSED, 5000);
  await player.settle();
  // The field offers the last name signed on this phone: the player erases it first.
  for (let i = 0; i < 12; ++i) {
    for (const type of ['keyDown', 'keyUp']) {
      await player.cdp.send('Input.dispatchKeyEvent', { type, key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
    }
  }
  await player.cdp.send('Input.insertText', { text: name });
  await player.settle();
  const ok = findIn(dialog, (n) => n.type === 'MenuItemSprite' && n.children.some((c) => c.content.startsWith('comfirmBtn')));
  await player.tap(ok.screenX, ok.screenY);
  await player.waitFor(`${name} on the board`, `(() => { const s = JSON.parse(window.bop42.dump()).store;
    return [s.FirstNameKey, s.SecondNameKey, s.ThirdNameKey].includes(${JSON.stringify(name)}); })()`, 10000);
  await player.waitFor('the board to be saved', 'window.bop42.saved === true', 10000);
}

describe('the name field and the settlement screen on a tablet', () => {
  let context;
  let player;
  let dialog;

  before(async () => {
    const seeded = storePastTutorial();
    context = await phoneContext(browser, PHONES.tablet);
    player = await Player.open(context, `${served.url}manifest.webmanifest`, { before: FOCUS_PROBE });
    await player.read(seedStore(seeded));
    player.errors.length = 0;  // the bare manifest's page asks for a favicon there is none of
    await player.page.goto(served.url);
    await player.waitForScene('GameStartLayer');
    dialog = await playToSignDialog(player);
  });
  after(async () => {
    await context?.close();
  });

  test('the first tap on the field focuses the text input inside the tap, where a phone opens its keyboard', async () => {
    const field = findIn(dialog, (n) => n.type === 'EditBox');
    await player.tap(field.screenX, field.screenY);
    await player.waitFor('the text input to take the focus', FIELD_FOCUSED, 5000);
    assert.deepEqual(await player.read('window.__focusInTap'), [true], 'the focus came from outside the tap');
  });

  test('a word still being composed shows in the field, and OK signs it', async () => {
    await player.waitFor('the text input to take the focus', FIELD_FOCUSED, 5000);
    await player.cdp.send('Input.imeSetComposition', { text: 'Bob', selectionStart: 3, selectionEnd: 3 });
    await player.waitFor('the composing word in the field', `(() => { const d = JSON.parse(window.bop42.dump());
      const walk = (n) => (n.type === 'EditBox' && (n.children || []).some((c) => c.type === 'Label' && c.visible && c.content === 'Bob')) ||
        (n.children || []).some(walk);
      return walk(d.tree); })()`, 5000);
    const ok = findIn(dialog, (n) => n.type === 'MenuItemSprite' && n.children.some((c) => c.content.startsWith('comfirmBtn')));
    await player.tap(ok.screenX, ok.screenY);
    await player.waitFor('the name on the board', `(() => { const s = JSON.parse(window.bop42.dump()).store;
      return [s.FirstNameKey, s.SecondNameKey, s.ThirdNameKey].includes('Bob'); })()`, 10000);
    await player.settle();
    const store = (await player.dump()).store;
    assert.equal(store.LastPlayerNameKey, 'Bob', JSON.stringify(store));
    assert.deepEqual(player.errors, []);
  });

  test('the settlement\'s bottom buttons stand clear of the screen\'s bottom edge', async () => {
    const settle = findIn((await player.dump()).tree, (n) => n.type === 'GameSettleLayer');
    const buttons = [...nodesOf(settle)].filter((n) => n.type === 'MenuItemSprite' &&
      n.children.some((c) => c.content === 'restart.png' || c.content === 'backMenu.png'));
    assert.equal(buttons.length, 2);
    for (const b of buttons) assert.ok(b.screenBox[1] >= 20, `a bottom button stands on the screen's edge: ${JSON.stringify(b.screenBox)}`);
  });
});

const CANVAS = `(() => { const c = document.querySelector('canvas'), r = c.getBoundingClientRect();
  return { width: c.width, height: c.height, left: r.left, top: r.top, right: r.right, bottom: r.bottom }; })()`;

describe('a phone turned to landscape', () => {
  test('loaded in landscape, the game lays out for the portrait screen it is played on', async () => {
    const context = await phoneContext(browser, PHONES.landscape);
    try {
      const player = await Player.open(context, served.url);
      await player.waitForScene('GameStartLayer');
      const loaded = await player.read(CANVAS);
      await player.page.setViewportSize({ width: PHONES.landscape.height, height: PHONES.landscape.width });
      await player.waitForFrames((await player.frames()) + 10);
      const turned = await player.read(CANVAS);
      const portrait = { width: PHONES.landscape.height * PHONES.landscape.dpr, height: PHONES.landscape.width * PHONES.landscape.dpr };
      assert.deepEqual({ width: loaded.width, height: loaded.height }, portrait, 'the frame is not the portrait screen\'s');
      assert.deepEqual([turned.left, turned.top, turned.right, turned.bottom], [0, 0, PHONES.landscape.height, PHONES.landscape.width],
        'turned to portrait, the game does not fill the screen');
      assert.deepEqual(player.errors, []);
    } finally {
      await context.close();
    }
  });

  test('the tilt steers along the screen\'s width', async () => {
    const context = await phoneContext(browser, PHONES.landscape);
    try {
      const player = await Player.open(context, served.url);
      await player.waitForScene('GameStartLayer');
      assert.equal(await player.read('screen.orientation.angle'), 90, 'the browser does not report a landscape screen');
      await player.tapStart();
      await player.waitForScene('HelpLayer1');
      await player.waitFor('the hero', hasNode('JumpHero'));
      await player.settle();
      const before = findIn((await player.dump()).tree, (n) => n.type === 'JumpHero').x;
      await player.holdTilt(-0.8);
      await player.waitFor('the hero moving left', `(${pageNodeExpr('JumpHero')} || {}).x < ${before - 20}`, 10000);
      assert.deepEqual(player.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('notches and home bars', () => {
  test('the game stays inside the screen\'s safe area', async () => {
    const insets = { top: 47, bottom: 34, left: 0, right: 0 };
    const context = await phoneContext(browser, PHONES.phone);
    try {
      const player = await Player.open(context, served.url, {
        setup: (cdp) => cdp.send('Emulation.setSafeAreaInsetsOverride', { insets }),
      });
      await player.waitForScene('GameStartLayer');
      const at = await player.read(CANVAS);
      assert.ok(at.top >= insets.top, `the game runs under the notch: its top at ${at.top}`);
      assert.ok(at.bottom <= PHONES.phone.height - insets.bottom, `the game runs under the home bar: its bottom at ${at.bottom}`);
      assert.equal(at.height, (PHONES.phone.height - insets.top - insets.bottom) * PHONES.phone.dpr, 'the frame is not the safe area\'s height');
      assert.deepEqual(player.errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('saves kept by an older build', () => {
  // The page reads the saves itself while it starts, in the layout of the runtime it was built with;
  // a database an older runtime left is read through the runtime's own sync, which brings it up to date.
  test('a database in an older layout is read as the current one is', async () => {
    const seeded = storePastTutorial();
    const stores = [];
    for (const version of [21, 20]) {
      const context = await phoneContext(browser, PHONES.small);
      try {
        const seeder = await Player.open(context, `${served.url}manifest.webmanifest`);
        await seeder.read(seedStore(seeded, version));
        await seeder.page.close();
        const player = await Player.open(context, served.url);
        await player.waitForScene('GameStartLayer');
        stores.push((await player.dump()).store);
        assert.deepEqual(player.errors, []);
      } finally {
        await context.close();
      }
    }
    assert.equal(stores[0].ShowTipKey, 'false', `the seeded store, past the tutorial, was not read: ${JSON.stringify(stores[0])}`);
    assert.deepEqual(stores[1], stores[0]);
  });
});

describe('two tabs of the game', () => {
  test('a score signed in each ranks on the board a third tab sees', async () => {
    const seeded = storePastTutorial();
    const context = await phoneContext(browser, PHONES.small);
    try {
      const seeder = await Player.open(context, `${served.url}manifest.webmanifest`);
      await seeder.read(seedStore(seeded));
      await seeder.page.close();
      // Tab B is opened first and waits on its title while tab A plays and signs.
      const tabB = await Player.open(context, served.url);
      await tabB.waitForScene('GameStartLayer');
      const tabA = await Player.open(context, served.url);
      await tabA.waitForScene('GameStartLayer');
      await sign(tabA, await playToSignDialog(tabA), 'TabA');
      await tabA.page.close();
      await sign(tabB, await playToSignDialog(tabB), 'TabB');
      const tabC = await Player.open(context, served.url);
      await tabC.waitForScene('GameStartLayer');
      const store = (await tabC.dump()).store;
      const names = [store.FirstNameKey, store.SecondNameKey, store.ThirdNameKey];
      assert.ok(names.includes('TabA') && names.includes('TabB'), `the board a third tab sees: ${JSON.stringify(store)}`);
      assert.deepEqual([...tabA.errors, ...tabB.errors, ...tabC.errors], []);
    } finally {
      await context.close();
    }
  });
});
