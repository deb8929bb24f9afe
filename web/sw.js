// runstack's service worker: keeps the build in a cache named after its version, so the
// game installed on a home screen starts and plays without a network. The build files are
// served from the cache first; a new build (a new version) fills a new cache and drops
// the old ones.
"use strict";

const CACHE = "runstack-@VERSION@";
const FILES = [
  "./", "index.html", "style.css", "page.js", "manifest.webmanifest", "icon-192.png", "icon-512.png",
  "runstack.js", "runstack.wasm", "runstack.data"
];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("runstack-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Cache first for the build's files (the query of index.html?autopilot is not part of
// the file); everything else goes to the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
