// The page's controls (web/controls.js) without a browser: the file written for the game
// turns the labels of the player's layout into the US names of the same places, and the
// page's lines name the keys as printed, or say they are a US keyboard's.
//   node controls-test.mjs
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';
import path from 'node:path';

const require = createRequire(import.meta.url);
const script = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../web/controls.js');

// A German and a French keyboard as the browser's layout map gives them (code -> label).
const layouts = {
  de: new Map([['KeyZ', 'y'], ['KeyY', 'z'], ['KeyX', 'x'], ['KeyS', 's'], ['Semicolon', 'ö'], ['KeyJ', 'j']]),
  fr: new Map([['KeyZ', 'w'], ['KeyW', 'z'], ['KeyQ', 'a'], ['KeyA', 'q'], ['KeyX', 'x'], ['KeyS', 's'], ['KeyJ', 'j']]),
};

async function load(layout, file) {
  const store = {'brellimar2.controls': file};
  globalThis.localStorage = {getItem: (k) => store[k] ?? null, setItem: (k, v) => { store[k] = v; }};
  globalThis.window = {addEventListener() {}};
  globalThis.navigator = layout ? {keyboard: {getLayoutMap: async () => layout}} : {};
  delete require.cache[require.resolve(script)];
  require(script);
  const controls = globalThis.window.BrellimarControls;
  await controls.ready;
  const written = {};
  controls.install({mkdirTree() {}, writeFile: (p, text) => { written[p] = text; }});
  return {controls, written: Object.values(written)[0]};
}

const cases = [
  // layout, file, what the game gets, a part of the status line, the places the page keeps
  // from the browser besides the default keys
  [layouts.de, '', '', 'Y fires, X bombs, S pauses, Left Shift slows', []],
  [layouts.fr, '', '', 'W fires, X bombs, S pauses', []],
  [null, '', '', 'Z fires, X bombs, S pauses, Left Shift slows; Escape or EXIT ends the game (keys named as on a US keyboard)', []],
  [layouts.de, 'Z = Y Enter\nX = Ö pad:b', 'Z = Z Enter\nX = ; pad:b', 'Y/Enter fires, Ö bombs', ['KeyZ', 'Enter', 'Semicolon']],
  [layouts.fr, 'Z = A\n# Z = W\nS = Left Shift', 'Z = Q\n# Z = W\nS = Left Shift', 'A fires, X bombs, Left Shift pauses', ['KeyQ', 'ShiftLeft']],
  // without a layout map the names go to the game as written: the game reads them as a US keyboard's
  [null, 'Z = J\nFire = K', 'Z = J\nFire = K', 'J fires', ['KeyJ', 'KeyK']],
  [null, 'Left Shift = Right Shift', 'Left Shift = Right Shift', 'Right Shift slows', ['ShiftRight']],
];
for (const [layout, file, forGame, status, places] of cases) {
  const {controls, written} = await load(layout, file);
  assert.equal(written, forGame, `file for the game from ${JSON.stringify(file)}`);
  assert.ok(controls.statusLine().includes(status), `status line: ${controls.statusLine()}`);
  assert.deepEqual([...controls.boundCodes()], places, `places kept for the game from ${JSON.stringify(file)}`);
}
console.log(`page controls: ${cases.length} cases passed`);
