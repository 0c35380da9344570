'use strict';
// The page's service worker: keeps every file of one build (as build-manifest.js lists
// them) in a cache named after the build's hash, and serves the page from it, so that after
// one visit the page loads and plays without the network.
//
// A new build (the browser finds build-manifest.js changed) is fetched whole into a cache
// of its own, each file checked against its hash; only a complete, checked copy takes over,
// and the old build's cache goes when it does. A page asks for each file with its hash in
// the address (NAME?v=HASH), so a page of one build never gets another build's file.
importScripts('build-manifest.js');

const build = self.brellimar2Build;
const cacheName = 'brellimar2-' + build.build;
const scope = new URL(self.registration.scope);

function keyOf(name) { return new URL(encodeURI(name), scope).href; }

async function hashOf(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchBuild() {
  const cache = await caches.open(cacheName);
  for (const [name, file] of Object.entries(build.files)) {
    if (await cache.match(keyOf(name))) continue;  // an earlier, interrupted try got it
    const response = await fetch(keyOf(name) + '?v=' + file.hash, { cache: 'no-store' });
    if (!response.ok) throw new Error(name + ': ' + response.status);
    const bytes = await response.arrayBuffer();
    // A server half-way through an update must not give this build another build's file.
    if (await hashOf(bytes) !== file.hash) throw new Error(name + ': not the file this build lists');
    await cache.put(keyOf(name), new Response(bytes, { headers: {
      'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream' } }));
  }
}

self.addEventListener('install', (event) => event.waitUntil(fetchBuild()));

self.addEventListener('activate', (event) => event.waitUntil((async () => {
  for (const name of await caches.keys())
    if (name.startsWith('brellimar2-') && name !== cacheName) await caches.delete(name);
})()));

// The page asks for the new build once it sees it installed, while no game runs yet.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (name === '' || request.mode === 'navigate') name = name || 'index.html';
  if (name === 'build-manifest.js') {  // the list this worker keeps, whatever the server has now
    event.respondWith(new Response('self.brellimar2Build = ' + JSON.stringify(build) + ';\n',
      { headers: { 'Content-Type': 'text/javascript' } }));
    return;
  }
  const file = build.files[name];
  const wanted = url.searchParams.get('v');
  // Not this build's file, or another build's version of it: the network's answer.
  if (!file || (wanted && wanted !== file.hash)) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(keyOf(name)))
    .then((kept) => kept || fetch(request)));
});
