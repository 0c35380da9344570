'use strict';
// The player's controls in the page: the keys named as printed on this keyboard (from the
// browser's layout map where it has one, otherwise as on a US keyboard), and a box that edits
// the game's controls file (the same lines as controls.txt on the desktop) kept in the
// browser's storage. The game reads the file when it starts; the page writes it for the game
// with every name the layout map knows turned into the name of the same place on a US
// keyboard, which is how the game in the page names places.
(function () {
  const storageKey = 'brellimar2.controls';
  const filePath = '/home/web_user/.config/brellimar2/controls.txt';

  // The game keys as the controls file names them, and the place (KeyboardEvent.code) of
  // each one's key by default.
  const gameKeys = [
    ['Up', 'ArrowUp'], ['Down', 'ArrowDown'], ['Left', 'ArrowLeft'], ['Right', 'ArrowRight'],
    ['Z', 'KeyZ'], ['Space', 'Space'], ['X', 'KeyX'], ['Left Shift', 'ShiftLeft'],
    ['S', 'KeyS'], ['Escape', 'Escape'],
  ];
  const keyAliases = {lshift: 'left shift', shift: 'left shift'};
  // Key names of two words ("Left Shift", "Keypad Enter"), kept together.
  const twoWords = /\b(Left|Right|Keypad|Page|Caps|Num|Scroll|Print)\s+(\S+)/gi;

  // The name of a place on a US keyboard as the game knows it (SDL's names).
  function usName(code) {
    let m;
    if ((m = /^Key([A-Z])$/.exec(code))) return m[1];
    if ((m = /^Digit(\d)$/.exec(code))) return m[1];
    const named = {
      Minus: '-', Equal: '=', BracketLeft: '[', BracketRight: ']', Backslash: '\\',
      Semicolon: ';', Quote: '\'', Backquote: '`', Comma: ',', Period: '.', Slash: '/',
      IntlBackslash: '\\', ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
      ShiftLeft: 'Left Shift', ShiftRight: 'Right Shift', Enter: 'Return', Space: 'Space', Escape: 'Escape',
    };
    return named[code] || code;
  }

  let layout = null;  // code -> label, when the browser tells
  // A browser that takes long to answer (or never does) is treated as one without a map.
  const ready = (navigator.keyboard && navigator.keyboard.getLayoutMap
    ? Promise.race([navigator.keyboard.getLayoutMap().then((map) => { layout = map; }).catch(() => {}),
      new Promise((resolve) => setTimeout(resolve, 1000))])
    : Promise.resolve());

  // A place named as printed on this keyboard (the US name where the layout is not known).
  function printedName(code) {
    const label = layout && layout.get(code);
    return label && label.trim() ? label.toUpperCase() : usName(code);
  }
  // The place printed with this label on this keyboard, or null.
  function placeOf(label) {
    if (!layout) return null;
    for (const [code, printed] of layout) if (printed.toUpperCase() === label.toUpperCase()) return code;
    return null;
  }

  function stored() {
    try { return localStorage.getItem(storageKey) || ''; } catch (e) { return ''; }
  }

  // The lines of the file, with each key given by its label on this keyboard renamed to the
  // US name of its place; everything else goes to the game as written (it reports bad lines).
  function forTheGame(text) {
    return text.split('\n').map((line) => {
      const eq = line.indexOf('=');
      if (eq < 0 || /^\s*#/.test(line)) return line;
      const keys = line.slice(eq + 1).trim().split(/\s+/).filter(Boolean).map((word) => {
        const place = /^pad:/i.test(word) ? null : placeOf(word);
        return place ? usName(place) : word;
      });
      return line.slice(0, eq + 1) + ' ' + keys.join(' ');
    }).join('\n');
  }

  // The keys that press each game key: the file's own words where it names keys for it,
  // else the default's label. Bad lines are the game's to find; this is for the page's lines.
  function keyNames() {
    const names = {};
    for (const [name, code] of gameKeys) names[name.toLowerCase()] = [printedName(code)];
    for (const line of stored().split('\n')) {
      const eq = line.indexOf('=');
      if (eq < 0 || /^\s*#/.test(line)) continue;
      let key = line.slice(0, eq).trim().toLowerCase();
      key = keyAliases[key] || key;
      const words = line.slice(eq + 1).trim().replace(twoWords, '$1\u0001$2').split(/\s+/)
        .filter((w) => w && !/^pad:/i.test(w)).map((w) => w.replace('\u0001', ' '));
      if (key in names && words.length) names[key] = words;
    }
    return names;
  }

  function arrowsChanged(names) {
    return ['up', 'down', 'left', 'right'].some((k, i) => names[k].join() !== usName(gameKeys[i][1]));
  }

  // The status line while the game runs.
  function statusLine() {
    const n = keyNames();
    const move = arrowsChanged(n) ? [n.up, n.down, n.left, n.right].map((k) => k.join('/')).join(' ') + ' move' : 'Arrows move';
    return move + ', ' + n.z.join('/') + ' fires, ' + n.x.join('/') + ' bombs, ' + n.s.join('/') + ' pauses, ' +
      n['left shift'].join('/') + ' slows; ' + n.escape.join('/') + ' or EXIT ends the game' +
      (layout ? '.' : ' (keys named as on a US keyboard).');
  }
  // One line for the start screen.
  function startLine() {
    const n = keyNames();
    return n.z.join('/') + ' fires, ' + n.x.join('/') + ' bombs, ' + n.s.join('/') + ' pauses' +
      (layout ? '' : ' (on a US keyboard)');
  }

  // Every place (KeyboardEvent.code) that the stored controls name for a game key: those keys
  // are the game's as much as its default ones, so the page keeps them from the browser.
  const usPlaces = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'ShiftLeft', 'ShiftRight',
    'Enter', 'Space', 'Escape', 'Minus', 'Equal', 'BracketLeft', 'BracketRight', 'Backslash',
    'Semicolon', 'Quote', 'Backquote', 'Comma', 'Period', 'Slash', 'IntlBackslash'];
  for (let c = 65; c <= 90; c++) usPlaces.push('Key' + String.fromCharCode(c));
  for (let d = 0; d <= 9; d++) usPlaces.push('Digit' + d);
  let boundFor = null, bound = new Set();
  function boundCodes() {
    const text = stored();
    if (text === boundFor) return bound;
    boundFor = text;
    bound = new Set();
    for (const line of forTheGame(text).split('\n')) {
      const eq = line.indexOf('=');
      if (eq < 0 || /^\s*#/.test(line)) continue;
      for (const word of line.slice(eq + 1).replace(twoWords, '$1\u0001$2').trim().split(/\s+/)) {
        const name = word.replace('\u0001', ' ').toUpperCase();
        const place = usPlaces.find((code) => usName(code).toUpperCase() === name || code.toUpperCase() === name);
        if (place) bound.add(place);
      }
    }
    return bound;
  }

  // Writes the file where the game reads it (in the page's own file system).
  function install(fs) {
    try {
      fs.mkdirTree(filePath.slice(0, filePath.lastIndexOf('/')));
      fs.writeFile(filePath, forTheGame(stored()));
    } catch (e) { /* the game then plays with its default keys */ }
  }

  // The box: a button in the bar opens it; the text is the controls file.
  let fileSystem = null, status = null, heardProblems = [];
  function buildBox(bar, stateOf) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Controls';
    const box = document.createElement('div');
    box.id = 'controls';
    box.hidden = true;
    box.style.cssText = 'position:absolute;right:8px;bottom:36px;z-index:2;background:#111;border:1px solid #555;' +
      'padding:8px;max-width:30em;color:#ccc;font:13px/1.4 sans-serif';
    const help = document.createElement('p');
    help.style.margin = '0 0 6px';
    const text = document.createElement('textarea');
    text.rows = 8;
    text.cols = 40;
    text.spellcheck = false;
    text.style.cssText = 'width:100%;box-sizing:border-box;background:#000;color:#ddd;border:1px solid #555;font:13px monospace';
    const save = document.createElement('button');
    save.type = 'button';
    save.textContent = 'Save';
    const reset = document.createElement('button');
    reset.type = 'button';
    reset.textContent = 'Defaults';
    status = document.createElement('p');
    status.style.margin = '6px 0 0';
    box.append(help, text, save, reset, status);
    button.id = 'controls-button';
    bar.insertBefore(button, document.getElementById('full'));
    document.body.appendChild(box);

    function describe() {
      help.textContent = 'One line per game key (Up, Down, Left, Right, Z, Space, X, Left Shift, S, Escape): ' +
        'the key, "=", then up to three keys or pad buttons, e.g. "Z = J Enter" or "X = K pad:b". Keys are named ' +
        (layout ? 'as printed on this keyboard.' : 'as on a US keyboard (this browser does not tell the layout).') +
        ' Now: ' + startLine() + '.';
    }
    button.addEventListener('click', (e) => {
      box.hidden = !box.hidden;
      text.value = stored();
      describe();
      e.currentTarget.blur();
    });
    save.addEventListener('click', () => {
      try { localStorage.setItem(storageKey, text.value); } catch (e) { status.textContent = 'Cannot save: ' + e.message; return; }
      if (fileSystem) install(fileSystem);
      heardProblems = [];
      status.textContent = stateOf() === 'playing' ? 'Saved: the next game uses it.' : 'Saved.';
      describe();
    });
    reset.addEventListener('click', () => { text.value = ''; });
  }

  // Typing or clicking in the box is not playing: neither the game nor the page's own
  // handlers (registered after this script ran) see it, and it does not start a game.
  const fromBox = (e) => !!(e.target && e.target.closest && e.target.closest('#controls, #controls-button'));
  for (const type of ['keydown', 'keyup', 'keypress', 'pointerdown']) {
    window.addEventListener(type, (e) => { if (fromBox(e)) e.stopImmediatePropagation(); }, true);
  }

  window.BrellimarControls = {
    ready,
    statusLine,
    startLine,
    // The page's file system is ready: the game will find the file there.
    // Written again once the layout is known, so that labels become the right places.
    install: (fs) => { fileSystem = fs; install(fs); ready.then(() => install(fs)); },
    // Set up the box in the page's bar; stateOf() tells whether the game is running.
    box: buildBox,
    // A line the game wrote on standard error: a controls problem is shown in the box.
    heard: (line) => {
      if (!status || line.indexOf('controls.txt') < 0) return;
      heardProblems.push(line.replace(/^brellimar2: [^:]*controls\.txt:/, 'line '));
      status.textContent = heardProblems.join(' | ');
    },
    boundCodes,
    forTheGame,  // for tests
  };
})();
