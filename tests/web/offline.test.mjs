// The installable page: the service worker keeps the game's files, so the game starts again with the
// server gone (a phone offline), and its saves stay.
import { test } from "node:test";
import assert from "node:assert/strict";
import { startServer, startBrowser, openPage, waitForMarket, Phone, sleep } from "./harness.mjs";

test("the game starts offline from the service worker's copy", async () => {
  const server = await startServer();
  const { browser, close } = await startBrowser();
  try {
    const { page, problems } = await openPage(browser, Phone, server.url);
    await waitForMarket(page);
    // Installed and in control once every file is cached.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    const cached = await page.evaluate(async () => {
      const keys = await caches.keys();
      const cache = await caches.open(keys.find((k) => k.startsWith("riverside-bazaar-")));
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    for (const file of ["/", "/bazaar.wasm", "/bazaar.data", "/bazaar.js", "/page.js", "/manifest.webmanifest"])
      assert.ok(cached.includes(file), `${file} is not cached: ${cached}`);
    const manifest = await page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.orientation, "portrait");
    server.stop();
    await sleep(300);
    await page.reload({ waitUntil: "load" });
    await waitForMarket(page);
    assert.equal(await page.evaluate(() => window.bazaarFrames.scene), "Scenes/Base");
    assert.deepEqual(problems, []);
  } finally {
    await close();
    server.stop();
  }
});
