'use strict';
// How the page gets its files: every file asked for with its content hash in the address
// (from build-manifest.js), the loading bar over everything the first frame waits for (the
// data package, the game's script and its WebAssembly), the tunes after the first frame
// (the title's first), and the service worker that keeps the build for offline visits.
window.brellimar2Load = (function () {
  const build = self.brellimar2Build || { build: '', files: {}, tunes: [] };
  // The files the first frame waits for, by the bytes each brings.
  const firstFrame = ['brellimar2-data.js', 'brellimar2.js', 'brellimar2.wasm', 'brellimar2.data'];
  const done = {};
  const shown = { done: 0, total: 0 };  // what the bar shows, for whoever drives the page
  let onProgress = () => {};

  function url(name) {
    const file = build.files[name];
    return encodeURI(name) + (file ? '?v=' + file.hash : '');
  }
  function sizeOf(name) { return build.files[name] ? build.files[name].size : 0; }
  function progress(name, bytes) {
    done[name] = Math.min(bytes, sizeOf(name) || bytes);
    const total = firstFrame.reduce((sum, n) => sum + sizeOf(n), 0);
    const got = firstFrame.reduce((sum, n) => sum + (done[n] || 0), 0);
    shown.done = got;
    shown.total = total;
    onProgress(got, total);
  }

  // On a revisit the game's script and its data package are asked for at once too, from the
  // service worker's copy, rather than once the page's own scripts have run: the script
  // elements and the package's loader then find them already here.
  function preload(name, as) {
    const link = document.createElement('link');
    link.rel = 'preload';
    link.as = as;
    if (as === 'fetch') link.crossOrigin = 'anonymous';  // as the package's loader asks for it
    link.href = url(name);
    document.head.appendChild(link);
  }
  if (build.build && self.navigator && navigator.serviceWorker && navigator.serviceWorker.controller) {
    preload('brellimar2.data', 'fetch');
    preload('brellimar2-data.js', 'script');
    preload('brellimar2.js', 'script');
  }

  // The WebAssembly: fetched and compiled from the moment the page opens, beside the
  // scripts' download and parsing, so that when the game's script asks for it (Emscripten's
  // instantiateWasm) only the instance is left to make. On a first visit its bytes are
  // counted on the way into the compiler for the loading bar. On a revisit the service
  // worker answers from its copy in a moment and the response goes to the compiler as it
  // is: the browser may then reuse the machine code it kept from the last visit (a response
  // rebuilt from a counting stream has no address to key that code by).
  const fromCopy = !!(self.navigator && navigator.serviceWorker && navigator.serviceWorker.controller);
  function compileWasm() {
    return fetch(url('brellimar2.wasm'), { credentials: 'same-origin' }).then((response) => {
      if (!response.ok) throw new Error('brellimar2.wasm: ' + response.status + ' ' + response.statusText);
      if (fromCopy) {
        return WebAssembly.compileStreaming(response).then((module) => {
          progress('brellimar2.wasm', sizeOf('brellimar2.wasm'));
          return module;
        });
      }
      const reader = response.body.getReader();
      let bytes = 0;
      const counted = new ReadableStream({
        async pull(controller) {
          const { done: end, value } = await reader.read();
          if (end) { controller.close(); return; }
          bytes += value.length;
          progress('brellimar2.wasm', bytes);
          controller.enqueue(value);
        },
      });
      return WebAssembly.compileStreaming(
        new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
    });
  }
  let compiled = build.build && typeof WebAssembly === 'object' ? compileWasm() : null;
  // A failure is reported when the game asks for the module, not as an unhandled rejection.
  if (compiled) compiled.catch(() => {});
  function instantiateWasm(imports, receive, fail) {
    (compiled || compileWasm())
      .then((module) => WebAssembly.instantiate(module, imports).then((instance) => ({ instance, module })))
      .then((r) => receive(r.instance, r.module), fail);
    compiled = null;
    return {};
  }

  // The tunes, one after another after the first frame. Until a tune is in the file system
  // the game treats it as coming (Module.tuneOnItsWay): asked for, it waits and starts when
  // it is there; a tune that cannot be fetched is given up, and the game finds it missing.
  const coming = new Set(build.tunes);
  const tunes = { arrived: [], failed: [], firstFrameAt: null };
  function tuneOnItsWay(file) { return coming.has(file.replace(/^(\.\/|\/)+/, '')); }
  async function fetchTunes(FS) {
    tunes.firstFrameAt = performance.now();  // since the page was opened
    for (const name of build.tunes) {
      try {
        const response = await fetch(url(name), { credentials: 'same-origin' });
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        const bytes = new Uint8Array(await response.arrayBuffer());
        FS.mkdirTree('/' + name.slice(0, name.lastIndexOf('/')));
        FS.writeFile('/' + name, bytes);
        tunes.arrived.push(name);
      } catch (e) {
        console.log('brellimar2: the tune ' + name + ' could not be fetched: ' + e.message);
        tunes.failed.push(name);
      }
      coming.delete(name);
    }
  }

  // The service worker: registered on a revisit at once (the browser then looks for a new
  // build), on a first visit only once the tunes are in (its copy of the files must not
  // slow the first frame). A new build it has fetched replaces the old one before the game
  // starts (the page loads again from the new files); once a game runs, on the next visit.
  let mayReload = () => false;
  function takeNewBuild(worker) {
    if (worker && mayReload()) worker.postMessage('take-over');
  }
  function registerWorker() {
    if (!('serviceWorker' in navigator) || !build.build) return Promise.resolve(null);
    return navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then((reg) => {
      // A new build installing (the browser may have begun on its own when the page opened).
      const follow = (worker) => {
        if (!worker) return;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed' && navigator.serviceWorker.controller) takeNewBuild(worker);
        });
      };
      takeNewBuild(reg.waiting);
      follow(reg.installing);
      reg.addEventListener('updatefound', () => follow(reg.installing));
      return reg;
    }).catch((e) => { console.log('brellimar2: no offline copy: ' + e.message); return null; });
  }
  function watchWorker(canReload) {
    mayReload = canReload;
    if (!('serviceWorker' in navigator)) return;
    const controlled = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (controlled && mayReload()) location.reload();
    });
    if (controlled) registerWorker();
  }

  return {
    build, url, progress, shown, instantiateWasm, tuneOnItsWay, fetchTunes, tunes, registerWorker, watchWorker,
    set onProgress(f) { onProgress = f; },
  };
})();
