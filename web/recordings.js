'use strict';
// The player's games, kept in the browser. The game records every game played in the page
// itself (its --record key script, written to /game.keys in the page's memory); at the end
// of the game the page keeps it in IndexedDB, the last 20 of them, and the start screen
// lists them with watch, download and delete. A key script dropped on the page or chosen
// with the button plays back in the game (its --replay), which says at the end whether the
// game came out as recorded. Storage refused or full costs the player nothing but the list:
// the game plays on, and a game that cannot be kept is offered as a download.
//
// index.html calls: attach({start}) once, ready() when the start screen shows,
// gameArgs() for the game's command line, gameEnded(code) at the end, noteError(text) for
// each line the game writes to standard error, ownsEvent(e) to leave the list's clicks alone.
window.Recordings = (function () {
  const keep = 20;
  const sizeLimit = 16 * 1048576;  // the game's own limit for a key script
  const recordPath = '/game.keys';
  const replayPath = '/replay.keys';
  const checkPath = '/check.keys';
  let page = null;        // {start} from index.html
  let chosen = null;      // {name, bytes}: the recording to watch when the game starts
  let watching = null;    // the name of the recording being watched
  let verdict = '';       // the replay's verdict line from the game
  let recordingTrouble = '';  // the game's line when its recording failed
  let dbPromise = null;
  let storageProblem = '';
  let panel, list, note, chooser;

  // --- the page's storage ---------------------------------------------------------------
  function openDb() {
    if (!dbPromise) {
      dbPromise = new Promise((resolve, reject) => {
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no IndexedDB');
        const request = indexedDB.open('brellimar2', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('games', { keyPath: 'id', autoIncrement: true });
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error || new Error('refused'));
        request.onblocked = () => reject(new Error('blocked by another tab'));
      }).catch((e) => {
        storageProblem = reason(e);
        throw e;
      });
    }
    return dbPromise;
  }
  function reason(e) {
    if (!e) return 'unknown reason';
    if (e.name === 'QuotaExceededError') return 'the storage is full';
    return (e.name && e.name !== 'Error' ? e.name + ': ' : '') + (e.message || String(e));
  }
  // One transaction on the games: `work(store, box)` asks, and may put a result in box.result;
  // resolves with it once the transaction has committed.
  async function withGames(mode, work) {
    const db = await openDb();
    return new Promise((resolve, reject) => {
      const box = {};
      try {
        const t = db.transaction('games', mode);
        t.oncomplete = () => resolve(box.result);
        t.onerror = () => reject(t.error);
        t.onabort = () => reject(t.error || new Error('the write was cancelled'));
        work(t.objectStore('games'), box);
      } catch (e) {
        reject(e);
      }
    });
  }
  // Every kept record with its key: one that cannot be used is listed as damaged.
  const readAll = () => withGames('readonly', (store, box) => {
    box.result = [];
    const cursor = store.openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) return;
      box.result.push({ key: c.primaryKey, value: c.value });
      c.continue();
    };
  });
  const save = (record) => withGames('readwrite', (store) => store.add(record));
  const remove = (key) => withGames('readwrite', (store) => store.delete(key));
  // Keeps the newest `keep` games (the keys grow with each game kept).
  const prune = () => withGames('readwrite', (store) => {
    const keys = store.getAllKeys();
    keys.onsuccess = () => {
      for (let i = 0; i < keys.result.length - keep; i++) store.delete(keys.result[i]);
    };
  });

  // --- key scripts, read by the game's own reader ----------------------------------------
  // {end, last} for a playable script, or {error}.
  function check(bytes, name) {
    try {
      FS.writeFile(checkPath, bytes);
      const answer = Module.UTF8ToString(Module.ccall('brellimar_check_script', 'number', ['string'], [checkPath]));
      FS.unlink(checkPath);
      const m = answer.match(/^ok (\d+) (\d+)$/);
      if (m) return { end: Number(m[1]), last: Number(m[2]) };
      return { error: answer.split(checkPath).join(name) };
    } catch (e) {
      return { error: 'cannot be read (' + reason(e) + ')' };
    }
  }
  // Why these bytes are no key script before the reader looks: not text.
  function notText(bytes) {
    const sig = [0x89, 0x50, 0x4e, 0x47];
    if (bytes.length >= 4 && sig.every((b, i) => bytes[i] === b)) return 'it is a PNG picture';
    const head = bytes.subarray(0, 4096);
    if (head.includes(0)) return 'it holds binary data, not text';
    try { new TextDecoder('utf-8', { fatal: true }).decode(head.length < bytes.length ? head.subarray(0, 4000) : head); } catch (e) { return 'it is not text'; }
    return '';
  }
  // A kept record as the list shows it: {end} (its end pass) when it plays, else {damage}.
  function inspect(r) {
    if (!r || typeof r !== 'object') return { damage: 'not a recording' };
    if (!(r.bytes instanceof Uint8Array)) return { damage: 'its keys are missing' };
    if (typeof r.size === 'number' && r.bytes.length !== r.size) return { damage: `cut short: ${r.bytes.length} of ${r.size} bytes` };
    const why = notText(r.bytes);
    if (why) return { damage: why };
    const c = check(r.bytes, 'the recording');
    if (c.error) return { damage: c.error };
    if (!c.end) return { damage: 'cut short: it has no end line' };
    return { end: c.end };
  }

  // --- what the player sees ---------------------------------------------------------------
  function line(text, link) {
    const message = document.getElementById('message');
    message.className = '';
    message.textContent = text;
    if (link) {
      message.append(' ');
      message.append(link);
    }
  }
  function fileName(date) {
    const d = new Date(date), two = (n) => String(n).padStart(2, '0');
    return `brellimar2-${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}.keys`;
  }
  function downloadLink(bytes, name, text) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    a.download = name;
    a.textContent = text;
    return a;
  }
  function length(passes) {
    const s = Math.round(passes / 60);
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
  }
  function button(text, action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.addEventListener('click', (e) => { e.stopPropagation(); action(); b.blur(); });
    return b;
  }

  function build() {
    const style = document.createElement('style');
    style.textContent = `
      #recordings { position: absolute; left: 50%; bottom: 8px; transform: translateX(-50%);
        width: min(620px, 96%); max-height: 34%; overflow: auto; display: none;
        background: rgba(0, 0, 0, 0.8); border: 1px solid rgb(0, 100, 255); padding: 4px 8px;
        font-size: 13px; }
      #recordings table { width: 100%; border-collapse: collapse; }
      #recordings td { padding: 1px 6px 1px 0; white-space: nowrap; }
      #recordings td.ending { white-space: normal; }
      #recordings tr.damaged td { color: #ff9060; }
      #recordings .head { display: flex; gap: 1em; align-items: center; }
      #recordings .head span { flex: 1; }
      #recordings button { padding: 0 6px; }`;
    document.head.appendChild(style);
    panel = document.createElement('div');
    panel.id = 'recordings';
    const head = document.createElement('div');
    head.className = 'head';
    const title = document.createElement('span');
    title.textContent = 'Your games';
    chooser = document.createElement('input');
    chooser.type = 'file';
    chooser.accept = '.keys,text/plain';
    chooser.hidden = true;
    chooser.addEventListener('change', () => {
      if (chooser.files.length) takeFile(chooser.files[0], false);
      chooser.value = '';
    });
    head.append(title, button('Play a .keys file\u2026', () => chooser.click()), chooser);
    note = document.createElement('div');
    list = document.createElement('table');
    panel.append(head, note, list);
    document.getElementById('stage').appendChild(panel);
    // The list shows on the start screen only.
    const show = () => { panel.style.display = document.body.dataset.state === 'ready' ? 'block' : 'none'; };
    new MutationObserver(show).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    show();
  }

  async function refresh() {
    list.textContent = '';
    let records;
    try {
      records = await readAll();
    } catch (e) {
      note.textContent = `Your games cannot be kept in this browser (${storageProblem || reason(e)}); play goes on.`;
      return;
    }
    note.textContent = records.length ? '' : 'Every game you play here is kept; the last ' + keep + ' are listed here.';
    const when = (r) => (r.value && typeof r.value.date === 'number' && isFinite(r.value.date) ? r.value.date : 0);
    records.sort((a, b) => when(b) - when(a));
    for (const record of records) {
      const { key, value } = record;
      const row = list.insertRow();
      const { damage, end } = inspect(value);
      row.insertCell().textContent = when(record) ? new Date(when(record)).toLocaleString() : '?';
      if (damage) {
        row.className = 'damaged';
        row.insertCell().textContent = '';
        row.insertCell().textContent = 'damaged: ' + damage;
      } else {
        row.insertCell().textContent = length(end);
        row.insertCell().textContent = String(value.ending || '');
      }
      row.cells[2].className = 'ending';
      const actions = row.insertCell();
      if (!damage) {
        const name = fileName(when(record));
        actions.append(button('Watch', () => watch({ name, bytes: value.bytes })),
          button('Download', () => downloadLink(value.bytes, name, '').click()));
      }
      actions.append(button('Delete', async () => {
        try { await remove(key); } catch (e) { line('Cannot delete it: ' + reason(e)); }
        refresh();
      }));
    }
  }

  function watch(recording) {
    chosen = recording;
    const state = document.body.dataset.state;
    if (state === 'ready') page.start();
    else if (state !== 'loading') {
      chosen = null;
      line(`${recording.name} can be watched from the start screen: click to get there, then drop it again.`);
    }
  }

  // A file dropped on the page or chosen with the button: a key script plays, anything
  // else gets one line.
  async function takeFile(file, isFolder) {
    const name = file && file.name ? file.name : 'the dropped item';
    if (isFolder) return line(`${name} is a folder, not a key script (.keys).`);
    if (file.size > sizeLimit) return line(`${name} is ${(file.size / 1048576).toFixed(0)} MB: too large for a key script (at most 16 MB).`);
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      return line(`${name} cannot be read (${reason(e)}); is it a folder?`);
    }
    if (!bytes.length) return line(`${name} is empty, not a key script.`);
    const why = notText(bytes);
    if (why) return line(`${name} is not a key script: ${why}.`);
    const c = check(bytes, name);
    if (c.error) return line(`${name} is not a key script the game can play: ${c.error}`);
    watch({ name, bytes });
  }

  function onDrop(e) {
    e.preventDefault();  // a file dropped on the page never replaces it
    const t = e.dataTransfer;
    if (!t || !t.files || t.files.length === 0) return line('Only a key script file (.keys) can be dropped here.');
    if (t.files.length > 1) return line('Drop one key script (.keys) at a time.');
    const item = t.items && t.items[0];
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    takeFile(t.files[0], !!(entry && entry.isDirectory));
  }

  return {
    attach(hooks) {
      page = hooks;
      build();
      window.addEventListener('dragover', (e) => e.preventDefault());
      window.addEventListener('drop', onDrop);
    },
    ready() {
      refresh();
      if (chosen) page.start();  // a file dropped while the page was loading
    },
    ownsEvent(e) {
      return !!(e && e.target && e.target.closest && e.target.closest('#recordings, #message a'));
    },
    // The game's command line after the page's own options: watch the chosen recording, or
    // record the game.
    gameArgs(replaying) {
      if (chosen) {
        FS.writeFile(replayPath, chosen.bytes);
        watching = chosen.name;
        chosen = null;
        return ['--replay', replayPath];
      }
      if (replaying) {
        watching = 'The recording';  // the page's own ?replay=
        return [];
      }
      return ['--record', recordPath];
    },
    noteError(text) {
      if (/^replay (verified|diverged|stopped)/.test(text)) verdict = text;
      if (/^brellimar2: cannot record to /.test(text)) recordingTrouble = text.replace(/^brellimar2: /, '');
    },
    async gameEnded() {
      if (watching) {
        if (verdict) line(`${watching}: ${verdict}.`, null);
        return;
      }
      let bytes;
      try {
        bytes = FS.readFile(recordPath);
      } catch (e) {
        return line('This game was not recorded' + (recordingTrouble ? ': ' + recordingTrouble : '.'));
      }
      const c = check(bytes, 'the recording');
      const date = Date.now();
      const name = fileName(date);
      const record = { date, passes: c.end || 0, ending: Module.UTF8ToString(Module._brellimar_ending()),
        size: bytes.length, bytes };
      try {
        await save(record);
        await prune();
        line('The game has ended and is kept with your games: click or press a key for the start screen.');
      } catch (e) {
        const why = e && e.name === 'QuotaExceededError' ? 'the browser\'s storage is full'
          : (storageProblem || reason(e));
        line(`This game could not be kept (${why}):`, downloadLink(bytes, name, 'download it'));
      }
    },
  };
})();
