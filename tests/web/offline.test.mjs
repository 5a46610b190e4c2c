// The installable page: the service worker keeps the game's files, so the game starts again with the
// server gone (a phone offline), and its saves stay; a new version of the files replaces the kept one
// at the next start, and the saved game stays too.
import { test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { startServer, startBrowser, openPage, waitForMarket, savedRecord, hideAndWaitForTheSave, setHidden, Phone,
         Site, sleep } from "./harness.mjs";

const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith("riverside-bazaar-")));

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

test("a new version of the files replaces the kept one at the next start, and the game stays", async () => {
  const site = mkdtempSync(path.join(tmpdir(), "bazaar-site-"));
  cpSync(Site, site, { recursive: true });
  const server = await startServer(site);
  const { browser, close } = await startBrowser();
  try {
    const { page, problems } = await openPage(browser, Phone, server.url);
    await waitForMarket(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    const [first] = await cacheNames(page);
    await sleep(1000);
    await hideAndWaitForTheSave(page);
    const saved = await savedRecord(page);
    await setHidden(page, false);

    // The next version, as the build writes it: a changed page script and the worker's new version.
    writeFileSync(path.join(site, "page.js"), readFileSync(path.join(site, "page.js"), "utf8") +
                  '\nwindow.bazaarSiteVersion = "next";\n');
    const worker = readFileSync(path.join(site, "sw.js"), "utf8");
    assert.match(worker, /const VERSION = "[0-9a-f]+";/);
    writeFileSync(path.join(site, "sw.js"), worker.replace(/const VERSION = "[0-9a-f]+";/, 'const VERSION = "next";'));

    // This start still runs the kept files; meanwhile the new worker keeps the new ones and drops the old.
    await page.reload({ waitUntil: "load" });
    await waitForMarket(page);
    assert.equal(await page.evaluate(() => window.bazaarSiteVersion), undefined);
    // (The browser may put off the start's update check; asking again is what a later start does.)
    let names = [];
    for (let i = 0; i < 30 && !(names.length === 1 && names[0] === "riverside-bazaar-next"); ++i) {
      await sleep(2000);
      names = await cacheNames(page);
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        if (registration && !registration.installing) await registration.update().catch(() => {});
      });
    }
    assert.deepEqual(names, ["riverside-bazaar-next"], "the new version was not kept, or the old one stayed");
    assert.notEqual(first, "riverside-bazaar-next");

    // The start after it runs the new files, offline too, with the same game.
    server.stop();
    await sleep(300);
    await page.reload({ waitUntil: "load" });
    await waitForMarket(page);
    assert.equal(await page.evaluate(() => window.bazaarSiteVersion), "next");
    const kept = await savedRecord(page);
    assert.deepEqual(kept._buildingSlots, saved._buildingSlots);
    assert.equal(kept._tutorialState, saved._tutorialState);
    assert.ok(BigInt(kept._balanceString) >= BigInt(saved._balanceString), "the balance went back");
    assert.deepEqual(problems, []);
  } finally {
    await close();
    server.stop();
    rmSync(site, { recursive: true, force: true });
  }
});
