// The service worker: keeps the game's files so the game starts offline. The build writes the list
// and a version made from the files' contents; a new version caches the new files when the page next
// starts and deletes the old ones (the saved game lives in IndexedDB and is not touched).
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "riverside-bazaar-" + VERSION;

self.addEventListener("install", function (event) {
  // Fetched past the browser's HTTP cache: a new version must not cache an old file it still holds.
  const fresh = FILES.map(function (f) { return new Request(f, { cache: "reload" }); });
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(fresh); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.startsWith("riverside-bazaar-") && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
