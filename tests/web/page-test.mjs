// The web page in Debian's headless Chromium, driven by puppeteer-core (which downloads no
// browser). Checks, in SDL's software renderer unless BRELLIMAR_WEB_RENDERER=webgl:
//  - the page loads, shows its start screen and starts on a click, with no console error;
//  - the title screen's pixels equal the native runner's picture of the same screen;
//  - a key script played as key events goes from the title through the ship select and the
//    launch to the stage;
//  - the game runs 60 passes a second over 10 s, counted by the game itself;
//  - a whole recorded game replayed in the page ends with the native runner's checksum;
//  - the option screen's Japanese tune descriptions with the native runner's pixels (the
//    page's font is cut to the characters the game draws);
//  - weight: the whole page under 8,000,000 bytes, all but the tunes under 4,000,000;
//  - on a link of 10 Mbit/s with 40 ms latency, empty cache: the first game frame within 3 s,
//    the title tune fetched after it and then playing; on a revisit, clicked while it loads,
//    the first game frame within 1 s;
//  - offline: with the server stopped, the page loads and plays from its service worker;
//  - a rebuilt page (another build hash) replaces the old one on the next online visit;
//  - a data package cut short is said on the page;
//  - the player's games: the game played above is kept, listed, downloaded and verified by the
//    native runner, and watched; chosen and dropped files (a changed recording says where it
//    diverged; a picture, a 1 GB file, a folder get one line each); damaged kept games are
//    listed as such and deleted; storage refused or full costs nothing but the list.
//  - the browser's own keys (reload, zoom, developer tools) are not cancelled, the game's are;
//  - a hidden tab stops the sound, and the shown tab brings it back;
//  - the picture fills the room as the desktop game's does, at desktop and phone sizes;
//  - on an emulated touch screen, touches go from the title to the stage, move the ship in
//    two directions, fire and set off a bomb with a second finger, and Escape asks first;
//  - a pad (the Gamepad API, stubbed) goes to the stage, moves the ship and fires.
//
//   node tests/web/page-test.mjs PAGE_DIR NATIVE_BUILD
// With BRELLIMAR_WEB_SHOTS=DIR it also keeps screenshots of the page at each size there.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [pageDir, nativeBuild] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!pageDir || !nativeBuild) {
  console.error('usage: node page-test.mjs PAGE_DIR NATIVE_BUILD');
  process.exit(2);
}
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const runner = path.join(nativeBuild, 'brellimar2-headless');
const renderer = process.env.BRELLIMAR_WEB_RENDERER === 'webgl' ? 'webgl' : 'software';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'brellimar-web-'));
let failures = 0;
const ok = (what) => console.log('ok   ' + what);
const fail = (what) => { console.log('FAIL ' + what); failures++; };

// The page and the test's own files (/test/...) over HTTP, as a plain static server does,
// with the host's settings the README asks for: compression (gzip) of everything but the
// tunes and pictures, a year's caching for addresses carrying a file's hash (?v=), none for
// the rest. `pageRoot` can change (a rebuilt page) and the server can stop (offline).
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.txt': 'text/plain', '.mp3': 'audio/mpeg', '.css': 'text/css' };
let pageRoot = pageDir;
const server = http.createServer((req, res) => {
  const address = new URL(req.url, 'http://x');
  const url = decodeURIComponent(address.pathname);
  const file = url.startsWith('/test/') ? path.join(work, url.slice(6))
    : path.join(pageRoot, url === '/' ? 'index.html' : url);
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    const type = types[path.extname(file)] || 'application/octet-stream';
    const headers = { 'Content-Type': type,
      'Cache-Control': address.searchParams.has('v') ? 'public, max-age=31536000, immutable' : 'no-cache' };
    if (/gzip/.test(req.headers['accept-encoding'] || '') && !/^(audio|image)\//.test(type)) {
      headers['Content-Encoding'] = 'gzip';
      data = zlib.gzipSync(data, { level: 6 });
    }
    res.writeHead(200, headers);
    res.end(data);
  });
});
const sockets = new Set();
server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const port = server.address().port;
const base = `http://127.0.0.1:${port}/`;
async function serverOff() {
  await new Promise((r) => { server.close(r); for (const s of sockets) s.destroy(); });
}
async function serverOn() { await new Promise((r) => server.listen(port, '127.0.0.1', r)); }

const browser = await puppeteer.launch({
  executablePath: process.env.BRELLIMAR_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--mute-audio', '--disable-gpu-vsync', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
  protocolTimeout: 300000,
});

// A page with its console watched: every error, uncaught exception or failed request counts.
// The emulated link of a player on 10 Mbit/s with 40 ms latency.
const slowLink = { download: 10e6 / 8, upload: 10e6 / 8, latency: 40 };
// A page in `context` (or the browser's default one), optionally on an emulated link, with a
// script run before the page's own, and at `viewport` as puppeteer takes it (a phone:
// deviceScaleFactor, isMobile, hasTouch).
// A browser profile of its own for the pages that try sizes, touch and pads: the games they
// play are kept there, not among the games the kept-games checks count.
let aside = null;
async function asideContext() {
  if (!aside) aside = await browser.createBrowserContext();
  return aside;
}
async function openPage(query, context, link, prepare, viewport = { width: 800, height: 600 }, waitUntil = 'load') {
  const page = await (context || browser).newPage();
  if (link) await page.emulateNetworkConditions(link);
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.setViewport(viewport);
  const log = { errors: [], lines: [] };
  page.on('console', (m) => {
    log.lines.push(m.text());
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push('page error: ' + e.message));
  page.on('requestfailed', (r) => log.errors.push('request failed: ' + r.url()));
  page.on('response', (r) => { if (r.status() >= 400) log.errors.push(`HTTP ${r.status()} ${r.url()}`); });
  const started = Date.now();
  await page.goto(base + 'index.html?' + query, { waitUntil });
  return { page, log, started };
}

// The game's canvas now against a picture (a data: URL of the native runner's screenshot):
// pixels lit, pixels more than 2 levels apart (blended edges may round differently, SIMD
// against plain C), split into those at or beside pure red (the cursor triangle, whose edges
// come out a pixel apart here and there) and the rest, with the pass and the scene shown.
function compareWithPicture(page, url) {
  return page.evaluate(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const grab = (source) => {
      const c = document.createElement('canvas');
      c.width = 640; c.height = 480;
      const g = c.getContext('2d');
      g.drawImage(source, 0, 0, 640, 480);
      return g.getImageData(0, 0, 640, 480).data;
    };
    const shown = grab(document.getElementById('canvas'));
    const atPass = Module._brellimar_passes(), atScene = Module._brellimar_scene();
    const want = grab(img);
    // Pure red (the cursor triangle) at a pixel or beside it, in either picture.
    const red = (px, x, y) => {
      for (let dy = -1; dy <= 1; dy++) for (let dx = -1; dx <= 1; dx++) {
        const j = ((y + dy) * 640 + x + dx) * 4;
        if (j >= 0 && j < px.length && px[j] === 255 && px[j + 1] === 0 && px[j + 2] === 0) return true;
      }
      return false;
    };
    let differ = 0, elsewhere = 0, lit = 0;
    const where = [];
    for (let i = 0; i < want.length; i += 4) {
      let d = 0;
      for (let k = 0; k < 3; k++) d = Math.max(d, Math.abs(want[i + k] - shown[i + k]));
      if (shown[i] + shown[i + 1] + shown[i + 2] > 96) lit++;
      if (d <= 2) continue;  // blended edges may round differently (SIMD against plain C)
      const x = (i / 4) % 640, y = Math.floor(i / 2560);
      if (red(want, x, y) || red(shown, x, y)) differ++;
      else elsewhere++;
      if (where.length < 4) where.push(`(${x},${y}) ${want.slice(i, i + 3)} shown ${shown.slice(i, i + 3)}`);
    }
    return { differ, elsewhere, lit, atPass, atScene, where: where.join('; ') };
  }, url);
}

async function waitFor(page, fn, arg, timeout, what) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 20 }, arg);
    return true;
  } catch (e) {
    fail(`${what} (waited ${timeout / 1000} s; page says: ${await page.$eval('#message', (m) => m.textContent).catch(() => '?')})`);
    return false;
  }
}
const passes = (page) => page.evaluate(() => Module._brellimar_passes());
const message = (page) => page.$eval('#message', (m) => m.textContent);
const scene = (page) => page.evaluate(() => Module._brellimar_scene());
const play = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._brellimar_play_state())));
const untilPass = async (page, n) => { while ((await passes(page)) < n) await new Promise((r) => setTimeout(r, 10)); };
const shots = process.env.BRELLIMAR_WEB_SHOTS;
if (shots) fs.mkdirSync(shots, { recursive: true });

// From the title through the ship select and the launch to the stage, with `press(key,
// down)` doing the pressing (keys, touches or a pad): Z on the title; the curtain runs 155
// passes; Z twice in the ship select to launch. Gives the scenes seen on the way.
async function toStage(page, press) {
  const script = [[0, 'z', true], [6, 'z', false], [200, 'z', true], [206, 'z', false],
    [240, 'z', true], [246, 'z', false]];
  const from = await passes(page);
  const seen = new Set([await scene(page)]);
  for (const [at, key, down] of script) {
    while ((await passes(page)) < from + at) seen.add(await scene(page));
    await press(key, down);
  }
  const deadline = Date.now() + 60000;
  while (Date.now() < deadline && (await scene(page)) !== 3) {
    seen.add(await scene(page));
    await new Promise((r) => setTimeout(r, 20));
  }
  seen.add(await scene(page));
  return { reached: await scene(page), order: [...seen].join(' -> ') };
}

// In the stage: `hold(what, on)` holds a direction or a button; the ship must go right,
// then up and to the left, and fire while still moving.
async function moveAndFire(page, hold, label) {
  await untilPass(page, (await passes(page)) + 90);  // the ship has flown in
  const s0 = await play(page);
  await hold('right', true);
  await untilPass(page, (await passes(page)) + 30);
  const s1 = await play(page);
  await hold('up-left', true);
  await untilPass(page, (await passes(page)) + 30);
  const s2 = await play(page);
  await hold('z', true);
  await untilPass(page, (await passes(page)) + 20);
  const s3 = await play(page);
  await hold('z', false);
  await hold('up-left', false);
  const moved = `x ${s0.playerX} -> ${s1.playerX} -> ${s2.playerX} -> ${s3.playerX}, ` +
    `y ${s1.playerY} -> ${s2.playerY} -> ${s3.playerY}, shots ${s2.playerShots} -> ${s3.playerShots}`;
  if (s1.playerX > s0.playerX + 20 && s2.playerX < s1.playerX - 20 && s2.playerY < s1.playerY - 20 &&
      s2.playerShots === 0 && s3.playerShots > 0 && (s3.playerX < s2.playerX || s3.playerY < s2.playerY))
    ok(`${label}: the ship went right, then up and left, and fired while moving (${moved})`);
  else fail(`${label}: ${moved}`);
}

// The native runner's picture of pass `pass` on the same data, as a data URL.
function nativePicture(pass) {
  const shot = path.join(work, `title-${pass}.png`);
  const r = spawnSync(runner, ['--data', nativeBuild, '--frames', String(pass), '--screenshot', `${pass}:${shot}`]);
  if (r.status !== 0) throw new Error('native runner failed: ' + r.stderr);
  return 'data:image/png;base64,' + fs.readFileSync(shot).toString('base64');
}

// The browser's keys during play: cancelled (SDL's handler cancels every key it sees) only
// where the game reads them. Sent as key events to the focused element, with a key-up each.
async function browserKeys(page) {
  const cases = [
    // [code, key, modifiers, the game's own]
    ['F5', 'F5', {}, false], ['KeyR', 'r', { ctrlKey: true }, false], ['F11', 'F11', {}, false],
    ['F12', 'F12', {}, false], ['KeyI', 'I', { ctrlKey: true, shiftKey: true }, false],
    ['Equal', '=', { ctrlKey: true }, false], ['Digit0', '0', { ctrlKey: true }, false],
    ['KeyS', 's', { ctrlKey: true }, false], ['KeyQ', 'q', {}, false], ['Enter', 'Enter', {}, false],
    ['ArrowUp', 'ArrowUp', {}, true], ['ArrowLeft', 'ArrowLeft', {}, true], ['Space', ' ', {}, true],
    ['Tab', 'Tab', {}, true], ['KeyZ', 'z', {}, true], ['KeyX', 'x', {}, true],
    ['ShiftLeft', 'Shift', { shiftKey: true }, true],
  ];
  const results = await page.evaluate((cases) => cases.map(([code, key, mods]) => {
    const target = document.activeElement || document.body;
    const init = { code, key, bubbles: true, cancelable: true, ...mods };
    const cancelled = !target.dispatchEvent(new KeyboardEvent('keydown', init));
    target.dispatchEvent(new KeyboardEvent('keyup', init));
    return cancelled;
  }), cases);
  const wrong = cases.filter((c, i) => results[i] !== c[3]).map(([code, , mods, own]) =>
    `${mods.ctrlKey ? 'Ctrl+' : ''}${mods.shiftKey && code !== 'ShiftLeft' ? 'Shift+' : ''}${code} ${own ? 'not ' : ''}cancelled`);
  if (wrong.length === 0) ok(`browser keys pass through during play (${cases.filter((c) => !c[3]).length} tried), the game's ${cases.filter((c) => c[3]).length} are cancelled`);
  else fail('keys during play: ' + wrong.join(', '));
}

// A hidden tab: the game and its audio context stop (their clocks stand still) and run
// again when the tab is shown. The tab is hidden as the browser does it, with another tab in front.
async function hiddenTab(page) {
  const audio = () => page.evaluate(() => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    return ctx ? { state: ctx.state, time: ctx.currentTime, hidden: document.hidden, pass: Module._brellimar_passes() } : null;
  });
  if (!(await waitFor(page, () => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running',
    null, 30000, 'the sound runs after the click'))) return;
  const other = await browser.newPage();
  await other.bringToFront();
  await new Promise((r) => setTimeout(r, 1000));
  const hidden1 = await audio();
  await new Promise((r) => setTimeout(r, 1000));
  const hidden2 = await audio();
  await page.bringToFront();
  await other.close();
  await waitFor(page, () => Module.SDL2.audioContext.state === 'running', null, 10000, 'the sound runs again');
  const shown1 = await audio();
  await new Promise((r) => setTimeout(r, 500));
  const shown2 = await audio();
  const says = `hidden: ${hidden1.state}, clock ${hidden1.time.toFixed(2)} -> ${hidden2.time.toFixed(2)} s, ` +
    `pass ${hidden1.pass} -> ${hidden2.pass}; shown: ${shown1.state}, ${shown1.time.toFixed(2)} -> ${shown2.time.toFixed(2)} s, ` +
    `pass ${shown1.pass} -> ${shown2.pass}`;
  if (hidden1.hidden && hidden2.state === 'suspended' && hidden2.time === hidden1.time && hidden2.pass === hidden1.pass &&
      !shown1.hidden && shown2.state === 'running' && shown2.time > shown1.time && shown2.pass > shown1.pass)
    ok(`a hidden tab stops the game and its sound, the shown tab brings both back (${says})`);
  else fail(`hidden tab (document.hidden ${hidden1.hidden}): ${says}`);
}

// Where the picture is and what it shows, with the page's controls' rectangles.
async function pictureView(page) {
  return page.evaluate(() => {
    const pic = Brellimar.picture;
    const stage = document.getElementById('stage');
    const screen = document.getElementById('screen'), game = document.getElementById('canvas');
    const shown = pic.mode === 'whole' ? game : screen;
    const r = shown.getBoundingClientRect();
    // The game's pixels against the shown picture's, sampled at every game pixel's middle.
    const grab = document.createElement('canvas');
    grab.width = 640; grab.height = 480;
    grab.getContext('2d').drawImage(game, 0, 0);
    const want = grab.getContext('2d').getImageData(0, 0, 640, 480).data;
    let diff = null;
    if (pic.mode === 'smooth') {
      const px = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
      let sum = 0;
      for (let gy = 0; gy < 480; gy++) for (let gx = 0; gx < 640; gx++) {
        const sx = Math.floor((gx + 0.5) * screen.width / 640), sy = Math.floor((gy + 0.5) * screen.height / 480);
        const i = (sy * screen.width + sx) * 4, j = (gy * 640 + gx) * 4;
        for (let k = 0; k < 3; k++) sum += Math.abs(px[i + k] - want[j + k]);
      }
      diff = sum / (640 * 480 * 3);
    }
    let lit = 0;
    for (let i = 0; i < want.length; i += 4) if (want[i] + want[i + 1] + want[i + 2] > 96) lit++;
    const rect = (el) => { const b = el.getBoundingClientRect(); return { x: b.left, y: b.top, w: b.width, h: b.height }; };
    return { pic, ratio: devicePixelRatio, stageW: stage.clientWidth, stageH: stage.clientHeight,
      rect: { x: r.left, y: r.top, w: r.width, h: r.height }, diff, lit,
      controls: document.getElementById('touch').hidden ? [] : [...document.querySelectorAll('#touch .pad, #touch .key')].map(rect) };
  });
}

// Start a page the way its player would: a tap on a touch screen, a click elsewhere.
async function startPage(page, touch) {
  if (touch) await page.touchscreen.tap(100, 100); else await page.mouse.click(100, 100);
  return waitFor(page, () => window.Module._brellimar_passes && Module._brellimar_passes() >= 60, null, 60000, 'the game runs');
}

// The picture at desktop and phone sizes: as large as the room allows with its shape kept
// (the desktop's rule), the game's pixels on it, and the touch controls beside it.
async function pictureSizes() {
  const sizes = [
    { width: 1280, height: 720 }, { width: 1366, height: 768 }, { width: 1280, height: 1000 },
    { width: 1920, height: 1080 },
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  ];
  for (const size of sizes) {
    const label = `${size.width}x${size.height}${size.deviceScaleFactor ? ' at ' + size.deviceScaleFactor + 'x' : ''}`;
    const { page, log } = await openPage('renderer=software', await asideContext(), null, null, size);
    if (!(await waitFor(page, () => document.body.dataset.state === 'ready', null, 120000, `${label}: the page gets ready`))) {
      await page.close();
      continue;
    }
    if (await startPage(page, size.hasTouch)) {
      const v = await pictureView(page);
      if (shots) await page.screenshot({ path: path.join(shots, `page-${size.width}x${size.height}.png`) });
      const p = v.pic;
      const problems = [];
      // The desktop's rule in device pixels: the largest 4:3 rectangle in the room; a whole
      // factor shown as it is, anything else by the smoothing canvas.
      const fits = (w, h) => Math.abs(Math.min(w / 640, h / 480) * 640 - p.deviceWidth) <= 1 &&
        Math.abs(Math.min(w / 640, h / 480) * 480 - p.deviceHeight) <= 1;
      const sw = Math.floor(v.stageW * v.ratio), sh = Math.floor(v.stageH * v.ratio);
      if (!size.hasTouch && !fits(sw, sh)) problems.push(`not the largest 4:3 picture in ${sw}x${sh}`);
      if (size.hasTouch && size.height > size.width && Math.abs(p.deviceWidth - sw) > 1) problems.push(`narrower than the screen (${sw})`);
      if (size.hasTouch && size.width > size.height && p.deviceHeight < 0.9 * sh) problems.push(`under 90% of the screen's height (${sh})`);
      const whole = p.deviceWidth % 640 === 0 && p.deviceWidth / 640 === p.deviceHeight / 480;
      if (p.mode !== (whole ? 'whole' : 'smooth')) problems.push(`shown ${p.mode}`);
      if (Math.abs(v.rect.w - p.deviceWidth / v.ratio) > 0.5 || Math.abs(v.rect.h - p.deviceHeight / v.ratio) > 0.5)
        problems.push(`shown at ${v.rect.w}x${v.rect.h} CSS pixels`);
      if (v.diff !== null && v.diff > 12) problems.push(`the shown pixels differ from the game's by ${v.diff.toFixed(1)} on average`);
      if (v.lit < 5000) problems.push(`only ${v.lit} lit pixels`);
      if (size.hasTouch && v.controls.length < 5) problems.push('no touch controls');
      const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      for (const c of v.controls) {
        if (overlap(c, v.rect)) problems.push(`a control at ${JSON.stringify(c)} covers the picture`);
        if (c.x < 0 || c.y < 0 || c.x + c.w > v.stageW + 0.5 || c.y + c.h > v.stageH + 0.5) problems.push(`a control at ${JSON.stringify(c)} is off the screen`);
      }
      const says = `${label}: picture ${v.rect.w.toFixed(0)}x${v.rect.h.toFixed(0)} CSS pixels (${p.deviceWidth}x${p.deviceHeight} device pixels, ` +
        `whole factor ${p.factor}, ${p.mode}${v.diff !== null ? `, mean difference ${v.diff.toFixed(1)}` : ''})` +
        (v.controls.length ? `, ${v.controls.length} touch controls beside it` : '');
      if (problems.length === 0) ok(says); else fail(`${says}: ${problems.join('; ')}`);
    }
    if (log.errors.length) fail(`${label}: console errors:\n  ` + log.errors.join('\n  '));
    await page.close();
  }
}

// Touches as Chromium's touch emulation sends them: every finger down, moved or lifted is
// one event with the fingers then on the screen (points by id, CSS pixels).
function touchScreen(page, cdp) {
  const down = new Map();
  const send = (type) => cdp.send('Input.dispatchTouchEvent', { type,
    touchPoints: type === 'touchEnd' ? [] : [...down].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 })) });
  return {
    async put(id, p) { const fresh = !down.has(id); down.set(id, p); await send(fresh ? 'touchStart' : 'touchMove'); },
    async lift(id) { down.delete(id); await send(down.size ? 'touchMove' : 'touchEnd'); },
  };
}

// A phone in portrait: touches alone go from the title to the stage, move the ship (sliding
// the finger across the pad), fire with a second finger, set off a bomb; Escape asks first.
async function touchPlay() {
  const size = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const { page, log } = await openPage('renderer=software', await asideContext(), null, null, size);
  try {
    if (!(await waitFor(page, () => document.body.dataset.state === 'ready', null, 120000, 'touch: the page gets ready'))) return;
    const cdp = await page.createCDPSession();
    const screen = touchScreen(page, cdp);
    const where = await page.evaluate(() => {
      const mid = (el) => { const b = el.getBoundingClientRect(); return { x: b.left + b.width / 2, y: b.top + b.height / 2, r: b.width / 2 }; };
      const out = { pad: mid(document.querySelector('#touch .pad')) };
      for (const el of document.querySelectorAll('#touch .key')) out[el.dataset.key] = mid(el);
      return out;
    });
    const padAt = (dx, dy) => ({ x: where.pad.x + dx * where.pad.r * 0.7, y: where.pad.y + dy * where.pad.r * 0.7 });
    await screen.put(0, { x: 195, y: 150 });  // a touch on the picture starts the game
    await screen.lift(0);
    if (!(await waitFor(page, () => window.Module._brellimar_passes && Module._brellimar_passes() >= 60, null, 60000, 'touch: the game runs'))) return;
    const run = await toStage(page, (key, isDown) => (isDown ? screen.put(1, where[key]) : screen.lift(1)));
    if (run.reached === 3 && /1.*2/.test(run.order)) ok(`touch: the Z button went from the title to the stage (scenes ${run.order})`);
    else { fail(`touch: ended in scene ${run.reached} (scenes ${run.order})`); return; }
    // Finger 2 stays on the pad throughout, sliding from right to up-left; finger 3 fires.
    await moveAndFire(page, async (what, on) => {
      if (what === 'right') await screen.put(2, padAt(1, 0));
      else if (what === 'up-left') await (on ? screen.put(2, padAt(-0.7, -0.7)) : screen.lift(2));  // slides
      else await (on ? screen.put(3, where.z) : screen.lift(3));
    }, 'touch');
    const before = await play(page);
    await screen.put(2, padAt(0, 1));  // down, held while the bomb goes off
    await screen.put(3, where.x);
    await untilPass(page, (await passes(page)) + 4);
    const during = await play(page);
    await screen.lift(3);
    await screen.lift(2);
    if (during.bombsLeft === before.bombsLeft - 1 && during.bombActive)
      ok(`touch: the X button set off a bomb (bombs ${before.bombsLeft} -> ${during.bombsLeft}) while another finger held the pad`);
    else fail(`touch: no bomb (bombs ${before.bombsLeft} -> ${during.bombsLeft}, active ${during.bombActive})`);
    // Escape: a question first; No plays on, Yes ends the game.
    await screen.put(1, where.escape);
    await screen.lift(1);
    const asked = await page.evaluate(() => !document.querySelector('#touch .confirm').hidden);
    const tapButton = async (answer) => {
      const b = await page.evaluate((a) => { const r = document.querySelector(`#touch .confirm [data-answer="${a}"]`).getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; }, answer);
      await page.touchscreen.tap(b.x, b.y);
    };
    await tapButton('no');
    await untilPass(page, (await passes(page)) + 30);
    const stillPlaying = (await scene(page)) === 3 && (await page.evaluate(() => document.body.dataset.state)) === 'playing';
    await screen.put(1, where.escape);
    await screen.lift(1);
    await tapButton('yes');
    const ended = await waitFor(page, () => document.body.dataset.state === 'ended', null, 10000, 'touch: Escape and Yes end the game');
    if (asked && stillPlaying && ended) ok('touch: Escape asks first; No plays on, Yes ends the game');
    else fail(`touch: Escape asked ${asked}, playing on after No ${stillPlaying}, ended after Yes ${ended}`);
    if (log.errors.length === 0) ok('touch: no console error');
    else fail('touch: console errors:\n  ' + log.errors.join('\n  '));
  } finally {
    await page.close();
  }
}

// A pad through the Gamepad API: navigator.getGamepads is replaced before the page starts by
// one standard pad the test drives (buttons 0 = A, 12..15 = the D-pad; axes 0, 1 = left stick).
async function padPlay() {
  const { page, log } = await openPage('renderer=software', await asideContext(), null, () => {
    const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    navigator.getGamepads = () => [pad];
    window.testPad = {
      button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp++; },
      axis(i, v) { pad.axes[i] = v; pad.timestamp++; },
    };
  });
  try {
    if (!(await waitFor(page, () => document.body.dataset.state === 'ready', null, 120000, 'pad: the page gets ready'))) return;
    if (!(await startPage(page, false))) return;
    const button = (i, down) => page.evaluate((i, down) => testPad.button(i, down), i, down);
    const run = await toStage(page, (key, down) => button(0, down));
    if (run.reached === 3 && /1.*2/.test(run.order)) ok(`pad: button A went from the title to the stage (scenes ${run.order})`);
    else { fail(`pad: ended in scene ${run.reached} (scenes ${run.order})`); return; }
    // Right on the D-pad, then up and left on the stick; A fires.
    await moveAndFire(page, async (what, on) => {
      if (what === 'right') await button(15, on);
      else if (what === 'up-left') {
        await button(15, false);
        // A stick travels: SDL takes an axis's first reading as its resting place, so the
        // stick first leaves the centre a little, as a real one does on its way out.
        if (on) {
          await page.evaluate(() => { testPad.axis(0, -0.01); testPad.axis(1, -0.01); });
          await untilPass(page, (await passes(page)) + 3);
        }
        await page.evaluate((v) => { testPad.axis(0, v); testPad.axis(1, v); }, on ? -1 : 0);
      } else await button(0, on);
    }, 'pad');
    if (log.errors.length === 0) ok('pad: no console error');
    else fail('pad: console errors:\n  ' + log.errors.join('\n  '));
  } finally {
    await page.close();
  }
}

try {
  // --- load, start screen, start ---
  const { page, log, started } = await openPage('renderer=' + renderer);
  if (await waitFor(page, () => document.body.dataset.state === 'ready', null, 120000, 'the page gets ready')) {
    const readyMs = Date.now() - started;
    const covered = await page.evaluate(() => {
      const c = document.getElementById('cover');
      const px = c.getContext('2d').getImageData(0, 0, 640, 480).data;
      let lit = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 96) lit++;
      return { shown: getComputedStyle(c).display !== 'none', lit };
    });
    if (covered.shown && covered.lit > 2000) ok(`start screen shown after ${readyMs} ms of loading (${covered.lit} lit pixels)`);
    else fail(`start screen: shown ${covered.shown}, ${covered.lit} lit pixels`);
    const clicked = Date.now();
    await page.mouse.click(400, 300);
    if (await waitFor(page, () => window.Module._brellimar_passes && Module._brellimar_passes() >= 1, null, 60000, 'the first frame after the click')) {
      ok(`first frame ${Date.now() - clicked} ms after the click, ${Date.now() - started} ms after the page was opened`);
    }
    const used = await page.evaluate(() => Module.UTF8ToString(Module._brellimar_renderer()));
    const wanted = renderer === 'software' ? 'software' : 'opengles2';
    if (used === wanted) ok(`renderer: ${used}`); else fail(`renderer ${used}, wanted ${wanted}`);

    // --- the title's pixels against the native runner's ---
    const pass = 60;
    await waitFor(page, (p) => Module._brellimar_passes() >= p, pass, 30000, `pass ${pass}`);
    const compared = await compareWithPicture(page, nativePicture(pass));
    // The title picture and the menu's letters must match; the red cursor triangle's edges
    // come out a pixel apart here and there (SDL's triangle filling, natively against
    // WebAssembly), a few dozen pixels at most.
    if (compared.atScene === 0 && compared.elsewhere === 0 && compared.differ <= 64 && compared.lit > 5000)
      ok(`title at pass ${compared.atPass}: ${compared.lit} lit pixels, the native runner's but for ${compared.differ} pixels on the cursor triangle's edges`);
    else fail(`title at pass ${compared.atPass} (scene ${compared.atScene}): ${compared.lit} lit pixels; against the native runner's, ${compared.differ} differ on the cursor's edges and ${compared.elsewhere} elsewhere: ${compared.where}`);

    // --- a key script as key events: title -> ship select -> launch -> stage ---
    const keyRun = await toStage(page, (key, down) => (down ? page.keyboard.down(key) : page.keyboard.up(key)));
    if (keyRun.reached === 3 && /1.*2/.test(keyRun.order)) ok(`key script reached the stage at pass ${await passes(page)} (scenes ${keyRun.order})`);
    else fail(`key script ended in scene ${keyRun.reached} (scenes ${keyRun.order})`);

    // --- 60 passes a second, counted by the game, over 10 s ---
    // A loaded machine may stall the browser for longer than the game catches up (four
    // passes): up to five tries, the one nearest 60 counts. Faster than 60 never passes.
    let best = null;
    for (let attempt = 1; attempt <= 5; attempt++) {
      const r = await page.evaluate(() => new Promise((resolve) => {
        const p0 = Module._brellimar_passes(), t0 = performance.now();
        setTimeout(() => resolve({ passes: Module._brellimar_passes() - p0, ms: performance.now() - t0 }), 10000);
      }));
      const rate = r.passes / (r.ms / 1000);
      console.log(`     ${r.passes} passes in ${(r.ms / 1000).toFixed(2)} s: ${rate.toFixed(2)} a second`);
      if (!best || Math.abs(rate - 60) < Math.abs(best - 60)) best = rate;
      if (Math.abs(rate - 60) <= 1) break;
    }
    if (Math.abs(best - 60) <= 1) ok(`${best.toFixed(2)} game passes a second over 10 s (${renderer} renderer)`);
    else fail(`${best.toFixed(2)} game passes a second over 10 s (${renderer} renderer), not 60`);

    await browserKeys(page);
    await hiddenTab(page);
    // --- the game ends: it is kept ---
    await page.keyboard.press('Escape');
    if (await waitFor(page, () => /kept with your games/.test(document.getElementById('message').textContent),
      null, 30000, 'the game played is kept')) ok(`game ended at pass ${await passes(page)} and kept: "${await message(page)}"`);

    if (log.errors.length === 0) ok('no console error');
    else fail('console errors:\n  ' + log.errors.join('\n  '));
    console.log('     ' + log.lines.filter((l) => l.startsWith('brellimar2:')).join('\n     '));
    await page.close();
  }

  await pictureSizes();
  await touchPlay();
  await padPlay();

  // --- a whole recorded game in the page ---
  // The native runner plays the replay on the page's own data and gives its end pass and
  // checksum; the page replays the keys with that end line and states its verdict.
  const keysFile = path.join(root, 'tests/replays/easy_auto_clear.keys');
  const args = fs.readFileSync(keysFile, 'utf8').match(/^# runner: (.*)$/m)[1].split(/\s+/);
  const r = spawnSync(runner, ['--input', keysFile, '--data', nativeBuild, ...args, '--state-every', '1'],
    { maxBuffer: 1 << 30 });
  if (r.status !== 0) throw new Error('native runner failed: ' + r.stderr);
  const last = r.stdout.toString().trim().split('\n').pop();
  const endPass = JSON.parse(last).frame, checksum = JSON.parse(last).checksum;
  fs.writeFileSync(path.join(work, 'whole.keys'),
    fs.readFileSync(keysFile, 'utf8').trimEnd() + `\n# end ${endPass} checksum ${checksum}\n`);
  const whole = await openPage(`renderer=${renderer}&fast&replay=test/whole.keys`);
  if (await waitFor(whole.page, () => document.body.dataset.state === 'ready', null, 120000, 'the replay page gets ready')) {
    const t0 = Date.now();
    await whole.page.mouse.click(400, 300);
    if (await waitFor(whole.page, () => document.body.dataset.state === 'ended', null, 600000, 'the replayed game ends')) {
      const verdict = whole.log.lines.find((l) => l.startsWith('replay '));
      if (verdict === `replay verified at pass ${endPass}`)
        ok(`whole game replayed in the page: ${verdict}, checksum ${checksum} (${((Date.now() - t0) / 1000).toFixed(0)} s)`);
      else fail(`whole game replayed in the page: ${verdict}; the native runner ends at pass ${endPass} with ${checksum}`);
    }
    if (whole.log.errors.length === 0) ok('no console error in the replay');
    else fail('console errors in the replay:\n  ' + whole.log.errors.join('\n  '));
  }

  // --- the option screen's Japanese descriptions against the native runner's pixels ---
  // The page replays a key script to the music test, steps to the third tune (its
  // description shows for 300 passes) and pauses there; the frozen picture must be the
  // native runner's.
  {
    const keys = ['60 Down', '61', '70 Z', '71'];
    for (let i = 0; i < 6; i++) keys.push(`${200 + 20 * i} Down`, `${201 + 20 * i}`);
    keys.push('400 Right', '401', '460 Right', '461', '500 S', '501', '3000');  // the replay runs on to 3000
    fs.writeFileSync(path.join(work, 'options.keys'), keys.join('\n') + '\n');
    const shot = path.join(work, 'options.png');
    const r = spawnSync(runner, ['--data', nativeBuild, '--input', path.join(work, 'options.keys'),
      '--frames', '540', '--screenshot', `540:${shot}`]);
    if (r.status !== 0) throw new Error('native runner failed: ' + r.stderr);
    const want = 'data:image/png;base64,' + fs.readFileSync(shot).toString('base64');
    const opt = await openPage(`renderer=${renderer}&replay=test/options.keys`);
    if (await waitFor(opt.page, () => document.body.dataset.state === 'ready', null, 120000, 'the option page gets ready')) {
      await opt.page.mouse.click(400, 300);
      if (await waitFor(opt.page, () => Module._brellimar_passes && Module._brellimar_passes() >= 540, null, 60000, 'option screen pass 540')) {
        const d = await compareWithPicture(opt.page, want);
        // Only the red cursor triangle may come out a pixel apart on its edges (see the title).
        const differ = d.differ + d.elsewhere;
        if (d.atScene === 6 && differ <= 64 && d.lit > 3000) ok(`option screen with a tune's Japanese description: the native runner's pixels but for ${differ} (${d.lit} lit)`);
        else fail(`option screen (scene ${d.atScene}): ${differ} pixels differ from the native runner's, ${d.lit} lit`);
      }
    }
    await opt.page.close();
  }

  // --- weight ---
  const manifestText = fs.readFileSync(path.join(pageDir, 'build-manifest.js'), 'utf8');
  const built = JSON.parse(manifestText.slice(manifestText.indexOf('{'), manifestText.lastIndexOf('}') + 1));
  const sizes = Object.entries(built.files);
  const pageBytes = sizes.reduce((n, [, f]) => n + f.size, 0) + manifestText.length;
  const noTunes = sizes.filter(([n]) => !n.endsWith('.mp3')).reduce((n, [, f]) => n + f.size, 0) + manifestText.length;
  if (pageBytes < 8e6 && noTunes < 4e6) ok(`weight: the page ${pageBytes} bytes, all but the tunes ${noTunes}`);
  else fail(`weight: the page ${pageBytes} bytes (at most 8,000,000), all but the tunes ${noTunes} (at most 4,000,000)`);

  // --- a new player on a slow link: cold, then a revisit, then offline ---
  const context = await browser.createBrowserContext();
  // `early`: the player clicks as soon as the page shows, while the game is still loading
  // (as one back for another game does); otherwise on the start screen.
  const firstFrame = async (page, started, what, limit, early) => {
    if (early) {
      const state = await page.evaluate(() => document.body.dataset.state);
      await page.mouse.click(400, 300);
      if (state === 'loading') ok(`${what}: clicked while the game was loading`);
      else console.log(`     ${what}: the page was ${state} before the click`);
    } else {
      if (!await waitFor(page, () => document.body.dataset.state === 'ready', null, 60000, `${what}: the page gets ready`)) return null;
      await page.mouse.click(400, 300);
    }
    // (The game's script may have run before its runtime is up: its exports work from then.)
    if (!await waitFor(page, () => window.Module && Module.calledRun && Module._brellimar_passes() >= 1, null, 60000, `${what}: the first frame`)) return null;
    // By the page's own clock, from its opening (the browser's navigation start) to the
    // first frame; the test's own round trips on a busy machine come on top (said too).
    const wall = Date.now() - started;
    if (!await waitFor(page, () => brellimar2Load.tunes.firstFrameAt !== null, null, 10000, `${what}: the first frame's time`)) return null;
    const ms = Math.round(await page.evaluate(() => brellimar2Load.tunes.firstFrameAt));
    // Where the time went: each file's start and end, from the page's own clock.
    console.log('     ' + (await page.evaluate(() => performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
      .map((e) => `${decodeURI(e.name.replace(/^.*\//, '')).replace(/\?v=\w+/, '')} ${e.startTime.toFixed(0)}-${e.responseEnd.toFixed(0)}`)
      .join(', '))));
    if (limit === null) console.log(`     ${what}: first game frame ${ms} ms after the page was opened (${wall} ms as the test saw it)`);
    else if (ms <= limit) ok(`${what}: first game frame ${ms} ms after the page was opened (${wall} ms as the test saw it)`);
    else fail(`${what}: first game frame ${ms} ms after the page was opened, more than ${limit} (${wall} ms as the test saw it)`);
    return ms;
  };
  const cold = await openPage(`renderer=${renderer}`, context, slowLink);
  // The loading bar: full when the page is ready, over the four files the first frame needs.
  const barTotal = ['brellimar2-data.js', 'brellimar2.js', 'brellimar2.wasm', 'brellimar2.data']
    .reduce((n, f) => n + built.files[f].size, 0);
  if (await waitFor(cold.page, () => document.body.dataset.state === 'ready', null, 60000, 'the slow page gets ready')) {
    const bar = await cold.page.evaluate(() => brellimar2Load.shown);
    if (bar.total === barTotal && bar.done === barTotal) ok(`loading bar full at ${bar.done} bytes: the data package, both scripts and the WebAssembly`);
    else fail(`loading bar at ${bar.done} of ${bar.total} bytes when ready; the first frame's files are ${barTotal}`);
  }
  if (await firstFrame(cold.page, cold.started, 'empty cache, 10 Mbit/s and 40 ms', 3000) !== null) {
    const title = built.tunes[0];
    const early = await cold.page.evaluate(() => ({ arrived: brellimar2Load.tunes.arrived.length,
      playing: Module._brellimar_music_playing() }));
    const t0 = Date.now();
    if (await waitFor(cold.page, (t) => brellimar2Load.tunes.arrived[0] === t && Module._brellimar_music_playing() === 1,
      title, 30000, 'the title tune arrives and plays')) {
      ok(`title tune ${title}: ${early.arrived} tunes in at the first frame (music playing ${early.playing}), then fetched first and playing ${Date.now() - t0} ms later`);
    }
    if (await waitFor(cold.page, (n) => brellimar2Load.tunes.arrived.length === n, built.tunes.length, 60000, 'every tune arrives')) {
      const order = await cold.page.evaluate(() => brellimar2Load.tunes.arrived);
      if (JSON.stringify(order) === JSON.stringify(built.tunes)) ok(`all ${order.length} tunes fetched after the first frame, in order`);
      else fail(`tunes arrived in the order ${order}`);
    }
    // The service worker has the whole build once it is active.
    const kept = await cold.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return caches.keys();
    });
    if (kept.length === 1 && kept[0] === 'brellimar2-' + built.build) ok(`service worker keeps the build in ${kept[0]}`);
    else fail(`service worker caches: ${kept}`);
    if (cold.log.errors.length === 0) ok('no console error on the slow link');
    else fail('console errors on the slow link:\n  ' + cold.log.errors.join('\n  '));
    await cold.page.close();

    // Revisits: everything from the service worker's copy, the click while it loads. Three of
    // them, their middle figure held to 1 s: a single one on a busy machine can be a tenth of
    // a second off either way.
    const revisits = [];
    for (let i = 1; i <= 3; i++) {
      // Clicked as soon as the page's own script has run (its parsing done), not once every
      // file is in (the load event).
      const again = await openPage(`renderer=${renderer}`, context, slowLink, null, undefined, 'domcontentloaded');
      const ms = await firstFrame(again.page, again.started, `revisit ${i} on the same link`, null, true);
      if (ms !== null) revisits.push(ms);
      await again.page.close();
    }
    if (revisits.length === 3) {
      const middle = [...revisits].sort((a, b) => a - b)[1];
      if (middle <= 1000) ok(`revisits: first game frame ${revisits.join(', ')} ms after the page was opened, the middle one ${middle} (at most 1000)`);
      else fail(`revisits: first game frame ${revisits.join(', ')} ms after the page was opened, the middle one ${middle}, more than 1000`);
    }

    await serverOff();
    const offline = await openPage(`renderer=${renderer}`, context);
    if (await firstFrame(offline.page, offline.started, 'offline (no server)', 60000) !== null) {
      const before = await passes(offline.page);
      if (await waitFor(offline.page, (p) => Module._brellimar_passes() >= p + 120 && Module._brellimar_music_playing() === 1, before,
        30000, 'offline: the game runs and its title tune plays')) ok('offline: the game runs and its title tune plays');
    }
    await offline.page.close();
    await serverOn();

    // A rebuilt page: another index.html, so another build hash, on the same server.
    const rebuilt = path.join(work, 'rebuilt');
    fs.cpSync(pageDir, rebuilt, { recursive: true });
    fs.appendFileSync(path.join(rebuilt, 'index.html'), '<!-- rebuilt -->\n');
    const m = spawnSync('python3', [path.join(root, 'tools/web/manifest.py'), rebuilt, ...built.tunes.slice(0, 2)]);
    if (m.status !== 0) throw new Error('manifest: ' + m.stderr);
    const newText = fs.readFileSync(path.join(rebuilt, 'build-manifest.js'), 'utf8');
    const newBuild = JSON.parse(newText.slice(newText.indexOf('{'), newText.lastIndexOf('}') + 1)).build;
    pageRoot = rebuilt;
    const next = await openPage(`renderer=${renderer}`, context);
    let seen = null;
    const deadline = Date.now() + 90000;
    while (Date.now() < deadline) {
      seen = await next.page.evaluate(async () => ({ build: self.brellimar2Build.build,
        rebuilt: [...document.childNodes].some((n) => n.nodeType === Node.COMMENT_NODE && n.data.trim() === 'rebuilt'),
        state: document.body.dataset.state, caches: await caches.keys() })).catch(() => null);
      if (seen && seen.build === newBuild && seen.state === 'ready' && seen.caches.length === 1) break;
      await new Promise((r) => setTimeout(r, 200));
    }
    if (seen && seen.build === newBuild && seen.rebuilt && seen.caches.join() === 'brellimar2-' + newBuild)
      ok(`rebuilt page: build ${built.build} replaced by ${newBuild} on the next visit, old files gone`);
    else fail(`rebuilt page: wanted build ${newBuild} alone, saw ${JSON.stringify(seen)}`);
    await next.page.close();
    pageRoot = pageDir;
  }
  await context.close();
  await damagedPackage();
  await keptGames();
} catch (e) {
  fail('page test: ' + (e.stack || e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(failures ? `page test: ${failures} failure(s)` : 'page test: all passed');
process.exit(failures ? 1 : 0);

// Files the browser downloads land in `folder`; resolves with the name of the next new one.
async function downloadsTo(folder) {
  fs.mkdirSync(folder, { recursive: true });
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  return async (click) => {
    const before = new Set(fs.readdirSync(folder));
    await click();
    const deadline = Date.now() + 20000;
    while (Date.now() < deadline) {
      const fresh = fs.readdirSync(folder).filter((f) => !before.has(f) && !f.endsWith('.crdownload'));
      if (fresh.length) return path.join(folder, fresh[0]);
      await new Promise((r) => setTimeout(r, 100));
    }
    return null;
  };
}

// The native runner's verdict on a key script: its exit code and its last line (silent, exit
// 0, when the script verifies).
function nativeVerify(file) {
  const r = spawnSync(runner, ['--input', file, '--data', nativeBuild, '--verify', '--no-draw'], { maxBuffer: 1 << 30 });
  return { code: r.status, said: r.stderr.toString().trim().split('\n').pop() || `exit ${r.status}` };
}

// A page at its start screen with the list of kept games drawn.
async function startScreen(prepare) {
  const opened = await openPage('renderer=' + renderer, null, null, prepare);
  const ready = await waitFor(opened.page, () => document.body.dataset.state === 'ready' &&
    document.querySelector('#recordings div') && document.getElementById('recordings').style.display === 'block',
  null, 120000, 'the start screen with the kept games');
  await new Promise((r) => setTimeout(r, 300));  // the list reads the storage after the start screen shows
  return ready ? opened : null;
}
function rows(page) {
  return page.$$eval('#recordings tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
}
function clickInRow(page, row, label) {
  return page.evaluate((row, label) => {
    const b = [...document.querySelectorAll('#recordings tr')[row].querySelectorAll('button')].find((x) => x.textContent === label);
    if (!b) return false;
    b.click();
    return true;
  }, row, label);
}
function messageMatches(page, re, timeout, what) {
  return waitFor(page, (src) => new RegExp(src).test(document.getElementById('message').textContent), re.source, timeout, what);
}

// A file or folder dropped on the page, as the browser delivers one from the desktop.
async function drop(page, file) {
  const session = await page.createCDPSession();
  const data = { items: [], files: [file], dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop'])
    await session.send('Input.dispatchDragEvent', { type, x: 400, y: 200, data });
}

// A short game in a page: the title for a moment, then Escape; resolves once it has ended.
async function shortGame(page) {
  await page.mouse.click(400, 100);
  await waitFor(page, () => window.Module._brellimar_passes && Module._brellimar_passes() >= 90, null, 60000, 'the short game runs');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Escape');
  return waitFor(page, () => document.body.dataset.state === 'ended', null, 30000, 'the short game ends');
}

// A data package cut short on the server (7 of its 16 parts): the page says so itself, not
// only the browser's console.
async function damagedPackage() {
  const damaged = path.join(work, 'damaged');
  fs.cpSync(pageDir, damaged, { recursive: true });
  const data = fs.readFileSync(path.join(pageDir, 'brellimar2.data'));
  fs.writeFileSync(path.join(damaged, 'brellimar2.data'), data.subarray(0, Math.floor(data.length * 7 / 16)));
  pageRoot = damaged;
  const context = await browser.createBrowserContext();
  try {
    const { page } = await openPage(`renderer=${renderer}`, context);
    const said = () => page.$eval('#message', (m) => m.textContent);
    const deadline = Date.now() + 60000;
    let text = '';
    while (Date.now() < deadline && !/damaged|cannot|error/i.test(text)) {
      if (await page.evaluate(() => document.body.dataset.state === 'ready')) await page.mouse.click(400, 300);
      await new Promise((r) => setTimeout(r, 200));
      text = await said();
    }
    if (/data arrived damaged/.test(text)) ok(`a data package cut short is said on the page: "${text}"`);
    else fail(`a data package cut short: the page says "${text}"`);
  } finally {
    await context.close();
    pageRoot = pageDir;
  }
}

async function keptGames() {
  const download = await downloadsTo(path.join(work, 'downloads'));

  // --- the game played above: listed, downloaded, verified natively, watched ---
  let opened = await startScreen();
  if (!opened) return;
  let { page, log } = opened;
  let listed = await rows(page);
  if (listed.length === 1 && /^\d+:\d\d$/.test(listed[0][1]) && /Escape in the stage/.test(listed[0][2]))
    ok(`the game played is listed: ${listed[0].slice(0, 3).join(' | ')}`);
  else fail(`kept games listed: ${JSON.stringify(listed)}`);
  const kept = await download(() => clickInRow(page, 0, 'Download'));
  let keptText = '';
  if (!kept) fail('no download of the kept game');
  else {
    keptText = fs.readFileSync(kept, 'utf8');
    const v = nativeVerify(kept);
    const head = keptText.split('\n')[0];
    if (v.code === 0 && /^# recorded by brellimar2 \S+ in a web page, started in a window$/.test(head) && /^# end \d+ checksum [0-9a-f]{16}$/m.test(keptText))
      ok(`downloaded ${path.basename(kept)} (${keptText.split('\n').length - 1} lines, "${head}") verifies natively: ${v.said}`);
    else fail(`downloaded recording: native --verify exit ${v.code}: ${v.said}; first line "${head}"`);
  }
  await page.evaluate(() => { Module.fastReplay = true; });
  await clickInRow(page, 0, 'Watch');
  if (await messageMatches(page, /replay verified at pass \d+/, 300000, 'the kept game watched in the page verifies'))
    ok(`kept game watched: "${await message(page)}"`);
  if (log.errors.length === 0) ok('no console error with the kept game'); else fail('console errors:\n  ' + log.errors.join('\n  '));
  await page.close();

  // --- files chosen with the button or dropped on the page ---
  ({ page, log } = await startScreen());
  const end = keptText.match(/^# end (\d+) checksum ([0-9a-f]{16})$/m);
  const changed = path.join(work, 'changed.keys');
  if (end) {
    const other = (BigInt('0x' + end[2]) ^ 1n).toString(16).padStart(16, '0');
    fs.writeFileSync(changed, keptText.replace(end[0], `# end ${end[1]} checksum ${other}`));
    const input = await page.$('#recordings input[type=file]');
    await page.evaluate(() => { Module.fastReplay = true; });
    await input.uploadFile(changed);
    const want = new RegExp(`^changed\\.keys: replay diverged: checksum ${end[2]} at pass ${end[1]}, recorded ${other}`);
    if (await messageMatches(page, want, 300000, 'a changed recording says where it diverged'))
      ok(`chosen file with a changed checksum: "${await message(page)}"`);
    await page.close();
    ({ page, log } = await startScreen());
  }
  const picture = path.join(work, 'title-60.png');
  const huge = path.join(work, 'huge.keys');
  fs.closeSync(fs.openSync(huge, 'w'));
  fs.truncateSync(huge, 1 << 30);  // 1 GB, sparse
  const folder = path.join(work, 'a folder.keys');
  fs.mkdirSync(folder);
  const bad = [
    ['a picture, dropped', () => drop(page, picture), /^title-60\.png is not a key script: it is a PNG picture\.$/],
    ['a folder, dropped', () => drop(page, folder), /^a folder\.keys is a folder, not a key script \(\.keys\)\.$/],
    ['a 1 GB file, chosen', async () => (await page.$('#recordings input[type=file]')).uploadFile(huge),
      /^huge\.keys is 1024 MB: too large for a key script \(at most 16 MB\)\.$/],
    ['a text that is no key script, dropped', () => drop(page, path.join(root, 'README.md')),
      /^README\.md is not a key script the game can play: README\.md:\d+: /],
  ];
  for (const [what, act, want] of bad) {
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    await act();
    if (await messageMatches(page, want, 10000, what) && await page.evaluate(() => document.body.dataset.state) === 'ready')
      ok(`${what}: "${await message(page)}", the start screen stays`);
  }
  if (kept) {
    await drop(page, kept);
    if (await waitFor(page, () => document.body.dataset.state === 'playing', null, 10000, 'a dropped recording plays')) {
      const p0 = await passes(page);
      await new Promise((r) => setTimeout(r, 1000));
      ok(`a dropped recording plays (pass ${p0} -> ${await passes(page)} in 1 s)`);
    }
  }
  if (log.errors.length === 0) ok('no console error with the files'); else fail('console errors:\n  ' + log.errors.join('\n  '));
  await page.close();

  // --- damaged kept games: listed as damaged, deleted ---
  ({ page, log } = await startScreen());
  await page.evaluate((text) => new Promise((resolve, reject) => {
    const bytes = new TextEncoder().encode(text);
    const open = indexedDB.open('brellimar2', 1);
    open.onsuccess = () => {
      const t = open.result.transaction('games', 'readwrite');
      const store = t.objectStore('games');
      store.add({ date: Date.now() - 3000, passes: 100, ending: 'x', size: bytes.length, bytes: bytes.slice(0, bytes.length - 7) });
      store.add({ date: Date.now() - 2000, passes: 100, ending: 'x', bytes: bytes.slice(0, bytes.lastIndexOf(35)) });
      store.add({ date: 'yesterday', bytes: 'not keys at all' });
      store.add({ date: Date.now() - 1000, passes: 5, ending: 'x', size: 11, bytes: new TextEncoder().encode('5 Z\n3 Jump\n') });
      t.oncomplete = () => { open.result.close(); resolve(); };
      t.onerror = () => reject(t.error);
    };
  }), keptText || '10 Z\n# end 20 checksum 0000000000000000\n');
  await page.close();
  ({ page, log } = await startScreen());
  listed = await rows(page);
  const damaged = listed.filter((r) => /^damaged: /.test(r[2]));
  if (damaged.length === 4 && listed.length === 5) ok(`damaged kept games listed as such:\n       ${damaged.map((r) => r[2]).join('\n       ')}`);
  else fail(`after four damaged records: ${JSON.stringify(listed)}`);
  for (let i = 0; i < 4; i++) {
    const at = (await rows(page)).findIndex((r) => /^damaged: /.test(r[2]));
    if (at < 0) break;
    await clickInRow(page, at, 'Delete');
    await new Promise((r) => setTimeout(r, 300));
  }
  listed = await rows(page);
  if (listed.length === 1 && !/damaged/.test(listed[0][2])) ok('damaged kept games deleted, the good one stays');
  else fail(`after deleting the damaged games: ${JSON.stringify(listed)}`);

  // Twenty more kept games, older than the one listed: the next game kept pushes the two
  // oldest out, the newest twenty stay.
  const ids = await page.evaluate((text) => new Promise((resolve, reject) => {
    const bytes = new TextEncoder().encode(text);
    const open = indexedDB.open('brellimar2', 1);
    open.onsuccess = () => {
      const t = open.result.transaction('games', 'readwrite');
      for (let i = 0; i < 20; i++) t.objectStore('games').add({ date: 1e12 + i, passes: 1, ending: 'old', size: bytes.length, bytes });
      const keys = t.objectStore('games').getAllKeys();
      t.oncomplete = () => { open.result.close(); resolve(keys.result); };
      t.onerror = () => reject(t.error);
    };
  }), keptText || '10 Z\n# end 20 checksum 0000000000000000\n');
  if (await shortGame(page) && await messageMatches(page, /kept with your games/, 10000, 'a 22nd game is kept')) {
    const after = await page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('brellimar2', 1);
      open.onsuccess = () => {
        const keys = open.result.transaction('games').objectStore('games').getAllKeys();
        keys.onsuccess = () => resolve(keys.result);
      };
    }));
    const gone = ids.filter((k) => !after.includes(k));
    if (after.length === 20 && gone.length === 2 && gone.join() === ids.slice(0, 2).join())
      ok(`22 games kept in turn: the two oldest (keys ${gone.join(', ')}) gave way, 20 stay`);
    else fail(`after a 22nd game: keys ${after.join(',')} kept, ${gone.join(',')} gone (were ${ids.join(',')})`);
  }
  if (log.errors.length === 0) ok('no console error with damaged games'); else fail('console errors:\n  ' + log.errors.join('\n  '));
  await page.close();

  // --- storage refused, storage full ---
  const cases = [
    ['storage refused', () => { indexedDB.open = () => { throw new DOMException('The user denied permission', 'SecurityError'); }; },
      /cannot be kept in this browser \(SecurityError: The user denied permission\); play goes on/],
    ['storage full', () => { IDBObjectStore.prototype.add = () => { throw new DOMException('full', 'QuotaExceededError'); }; }, null],
  ];
  for (const [what, stub, note] of cases) {
    ({ page, log } = await startScreen(stub));
    if (note) {
      const said = await page.$eval('#recordings', (p) => p.textContent);
      if (note.test(said)) ok(`${what}: the start screen says "${said.match(note)[0]}"`); else fail(`${what}: the start screen says ${said}`);
    }
    if (!await shortGame(page)) { await page.close(); continue; }
    if (await messageMatches(page, /^This game could not be kept \(.*\): download it$/, 10000, `${what}: the game is offered as a download`)) {
      const file = await download(() => page.click('#message a'));
      const v = file ? nativeVerify(file) : { code: -1, said: 'no download' };
      if (v.code === 0) ok(`${what}: "${await message(page)}"; the download verifies natively (${v.said})`);
      else fail(`${what}: the offered download: exit ${v.code}, ${v.said}`);
    }
    if (log.errors.length === 0) ok(`no console error with ${what}`); else fail(`console errors (${what}):\n  ` + log.errors.join('\n  '));
    await page.close();
  }
}
