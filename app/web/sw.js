// Keeps the game for offline play. Every file of one build is kept in a cache
// named after that build's version; a new build is fetched into a cache of its
// own while the old one keeps serving, and takes over only once no page of the
// old build is open, so one page never mixes files of two builds. Saved
// progress lives in IndexedDB, which this worker never opens.
const VERSION = '@VERSION@';
const FILES = /*@FILES@*/[];
const PREFIX = 'isleguard-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // Straight from the server: an HTTP cache must not hand back the old build.
    cache.addAll(FILES.map((file) => new Request(file, {cache: 'no-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key.startsWith(PREFIX) && key !== CACHE)
                                    .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The address's options (?level=...) still open the kept page.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((kept) => kept || fetch(request)));
});

self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) event.source.postMessage({version: VERSION});
});
