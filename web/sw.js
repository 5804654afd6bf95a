// The service worker of the browser game: it keeps one version of the site (the files the site build
// listed below, with hashed names) so the game starts without a network after the first visit.
// A new version installs beside the running one and waits: a page never mixes files of two versions.
// The page tells the player when the new one is ready and asks it to take over (a 'take-over'
// message), then reloads; the old version's cache is dropped when the new one takes over.
'use strict';

const Site = /*@version*/ { version: 'unbuilt', files: [], lazy: [] } /*@end*/;
const Cache = 'halvane-' + Site.version;

self.addEventListener('install', (event) => {
  // The hashed names never change, so a copy the browser's HTTP cache kept of one (the page loaded them
  // just now) is the right one; index.html is checked with the server, and must name this version: one
  // from a newer version would pair with files this worker does not keep.
  event.waitUntil(
    caches.open(Cache).then((cache) =>
      Promise.all(
        Site.files.map((file) =>
          fetch(new Request(file, { cache: file === './' ? 'no-cache' : 'default' })).then((response) => {
            if (!response.ok) throw new Error(file + ': ' + response.status);
            if (file !== './') return cache.put(file, response);
            return response
              .clone()
              .text()
              .then((text) => {
                if (!text.includes('content="' + Site.version + '"')) throw new Error('index.html is of another version');
                return cache.put(file, response);
              });
          }),
        ),
      ),
    ),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('halvane-') && k !== Cache).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // Every page of the site is this version's index.html (a query, such as a test's, changes nothing).
  const navigate = request.mode === 'navigate';
  event.respondWith(
    caches.open(Cache).then((cache) =>
      cache.match(navigate ? './' : request, { ignoreSearch: navigate }).then((hit) => {
        if (hit) return hit;
        // A file of this version that the page fetches only when needed (the rest of the glyph table) is
        // kept once it has come, like the others, for the next time offline.
        const lazy = Site.lazy.some((file) => url.pathname.endsWith('/' + file));
        return fetch(request).then((response) => {
          if (lazy && response.ok) cache.put(request, response.clone());
          return response;
        });
      }),
    ),
  );
});
