// A phone as it really behaves, for the browser cases of phone.test.mjs. Playwright's own page.evaluate,
// waitForFunction and screenshot hand the page a user activation, which a real page never gets from a
// finger's first contact: everything here reads the page through a DevTools session with
// `userGesture: false`, and touches go through that session as touchStart, a finger's hold, touchEnd, so
// the page is activated exactly where a phone activates it (when the finger lifts).
import { chromium } from 'playwright-core';

import { chromiumArgs, findChromium } from './browser.mjs';
import { DESIGN_WIDTH, GRAVITY, PAGE_DUMP, collectErrors } from './game.mjs';

// The shapes players hold: CSS pixels and the screen's pixel ratio.
export const PHONES = {
  phone: { width: 390, height: 844, dpr: 3 },
  small: { width: 360, height: 800, dpr: 2 },
  tablet: { width: 768, height: 1024, dpr: 2 },
  landscape: { width: 844, height: 390, dpr: 3 },
};

// The system's Chromium as a phone's browser: sound waits for the player's activation.
export async function launchPhoneBrowser() {
  const args = chromiumArgs().filter((a) => !a.startsWith('--autoplay-policy'));
  return chromium.launch({ executablePath: findChromium(), headless: true, args });
}

export function phoneContext(browser, shape, { locale = 'en-US', ...rest } = {}) {
  return browser.newContext({
    viewport: { width: shape.width, height: shape.height },
    deviceScaleFactor: shape.dpr,
    hasTouch: true,
    isMobile: true,
    locale,
    ...rest,
  });
}

// One finger and one pair of eyes on a page: a DevTools session that never activates the page by itself.
export class Player {
  // `before` runs in the page ahead of its own scripts; `setup(cdp)` is given the session before the page loads.
  static async open(context, url, { before, setup } = {}) {
    const page = await context.newPage();
    const errors = collectErrors(page);
    if (before) await page.addInitScript(before);
    const cdp = await context.newCDPSession(page);
    if (setup) await setup(cdp);
    await page.goto(url);
    return new Player(page, cdp, errors);
  }

  constructor(page, cdp, errors) {
    this.page = page;
    this.cdp = cdp;
    this.errors = errors;
  }

  // An expression's value, read without a user gesture.
  async read(expression) {
    const r = await this.cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(`${expression.slice(0, 80)}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  async waitFor(what, expression, timeout = 30000) {
    const until = Date.now() + timeout;
    for (;;) {
      let value;
      try {
        value = await this.read(expression);
      } catch {
        value = undefined;  // the page is between documents
      }
      if (value) return value;
      if (Date.now() > until) {
        const scene = await this.read(`(${PAGE_DUMP} || {}).scene`).catch(() => 'unknown');
        throw new Error(`waited ${timeout} ms for ${what} (scene ${scene})`);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  async dump() {
    return JSON.parse(await this.read('window.bop42 ? window.bop42.dump() : "null"'));
  }

  async frames() {
    return this.read('window.bop42 ? window.bop42.frames : 0');
  }

  async waitForFrames(n, timeout = 30000) {
    await this.waitFor(`${n} frames`, `window.bop42 && window.bop42.frames >= ${n}`, timeout);
  }

  // A second of game time: a player looks at a new screen before tapping it.
  async settle() {
    await this.waitForFrames((await this.frames()) + 60);
  }

  async waitForScene(scene, timeout = 30000) {
    await this.waitFor(`scene ${scene}`, `(${PAGE_DUMP} || {}).scene === ${JSON.stringify(scene)}`, timeout);
  }

  // Design units (640 wide, origin bottom-left) to the page's CSS pixels.
  async toPage(x, y) {
    const box = await this.read(`(() => { const r = document.querySelector('canvas').getBoundingClientRect();
      return { left: r.left, bottom: r.bottom, width: r.width }; })()`);
    const scale = box.width / DESIGN_WIDTH;
    return { x: box.left + x * scale, y: box.bottom - y * scale };
  }

  // A finger: down, held about 90 ms as a real tap is, and up.
  async tap(x, y, holdMs = 90) {
    const p = await this.toPage(x, y);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
    await new Promise((resolve) => setTimeout(resolve, holdMs));
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // The phone held tilted, `ax` in g along the screen's width (positive to the right), as an Android
  // browser reports it 60 times a second: along the device's own axes, which turn against the screen's
  // when it is in landscape (screen.orientation.angle, counterclockwise).
  async holdTilt(ax) {
    await this.read(`(() => {
      clearInterval(window.__bop42Tilt);
      const g = ${GRAVITY}, ax = ${ax};
      const turn = ((screen.orientation ? screen.orientation.angle : 0) % 360) * Math.PI / 180;
      const c = Math.round(Math.cos(turn)), s = Math.round(Math.sin(turn));
      const across = -ax * g;  // the screen's right edge down reads negative
      const send = () => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
        accelerationIncludingGravity: { x: across * c, y: -across * s, z: g * Math.sqrt(Math.max(0, 1 - ax * ax)) },
        acceleration: { x: 0, y: 0, z: 0 }, rotationRate: { alpha: 0, beta: 0, gamma: 0 }, interval: 16 }));
      send();
      window.__bop42Tilt = setInterval(send, 16);
      return true; })()`);
  }

  // The title's start sign, hit by the mouth thrown at it.
  async tapStart() {
    await this.settle();
    const sign = findIn((await this.dump()).tree, (n) => n.content === 'startTitle.png');
    if (!sign) throw new Error('the title shows no start sign');
    await this.tap(sign.screenX, sign.screenY - 460);
  }

  log() {
    return this.read('window.bop42 ? window.bop42.log.slice() : []');
  }
}

export function* nodesOf(tree) {
  yield tree;
  for (const child of tree.children ?? []) yield* nodesOf(child);
}

export function findIn(tree, test) {
  for (const n of nodesOf(tree)) if (test(n)) return n;
  return null;
}
