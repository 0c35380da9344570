// The web page in Debian's headless Chromium, driven by puppeteer-core (which downloads no
// browser). Checks, in SDL's software renderer unless BRELLIMAR_WEB_RENDERER=webgl:
//  - the page loads, shows its start screen and starts on a click, with no console error;
//  - the title screen's pixels equal the native runner's picture of the same screen;
//  - a key script played as key events goes from the title through the ship select and the
//    launch to the stage;
//  - the game runs 60 passes a second over 10 s, counted by the game itself;
//  - a whole recorded game replayed in the page ends with the native runner's checksum;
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

// The page and the test's own files (/test/...) over HTTP, as a plain static server does.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.png': 'image/png', '.txt': 'text/plain' };
const server = http.createServer((req, res) => {
  const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = url.startsWith('/test/') ? path.join(work, url.slice(6))
    : path.join(pageDir, url === '/' ? 'index.html' : url);
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(data);
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await puppeteer.launch({
  executablePath: process.env.BRELLIMAR_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--mute-audio', '--disable-gpu-vsync', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
  protocolTimeout: 300000,
});

// A page with its console watched: every error, uncaught exception or failed request counts.
// `viewport` as puppeteer takes it (a phone: deviceScaleFactor, isMobile, hasTouch);
// `before` runs in the page before any of its scripts.
async function openPage(query, viewport = { width: 800, height: 600 }, before = null) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  const log = { errors: [], lines: [] };
  page.on('console', (m) => {
    log.lines.push(m.text());
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push('page error: ' + e.message));
  page.on('requestfailed', (r) => log.errors.push('request failed: ' + r.url()));
  page.on('response', (r) => { if (r.status() >= 400) log.errors.push(`HTTP ${r.status()} ${r.url()}`); });
  const started = Date.now();
  await page.goto(base + 'index.html?' + query, { waitUntil: 'load' });
  return { page, log, started };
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
    const { page, log } = await openPage('renderer=software', size);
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
  const { page, log } = await openPage('renderer=software', size);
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
  const { page, log } = await openPage('renderer=software', undefined, () => {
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
    const compared = await page.evaluate(async (url) => {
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
    }, nativePicture(pass));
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
} catch (e) {
  fail('page test: ' + (e.stack || e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(failures ? `page test: ${failures} failure(s)` : 'page test: all passed');
process.exit(failures ? 1 : 0);
