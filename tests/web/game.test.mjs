// A player's game in the browser, in one browser profile (its IndexedDB lives across the steps): the
// scripted new player plays the tutorial to its end, a reload keeps the game, real taps open a
// workshop's panel and buy an upgrade, a hidden page pauses and saves, a second tab is refused, and
// the game moves to the desktop and back through the exported file.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { startServer, startBrowser, openPage, waitForMarket, savedRecord, bazaarSave, setHidden, hideAndWaitForTheSave,
         Phone, Root, sleep } from "./harness.mjs";

// The scripted player plays thousands of frames as fast as the page runs them: on a small touch screen.
const SmallPhone = { width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

const FinishedTutorial = 26;  // the saved tutorialState once the tutorial is over
const shots = process.env.BAZAAR_WEB_SHOTS ? (name) => path.join(Root, "docs", name) : null;

// The phone's page, 390 x 844 CSS pixels, is all game area: the game's 540-wide layout is scaled to
// its width, the centred panels and dialogs keep their place around the middle of the screen, and the
// top bar and the market seen from its top keep their distance from the top. A point of the 540 x 960
// layout (top-left origin) in the page's CSS pixels:
const Scale = 390 / 540;
const at = (x, y) => ({ x: x * Scale, y: 844 / 2 + (y - 480) * Scale });
const fromTop = (x, y) => ({ x: x * Scale, y: y * Scale });
// The idle cash waiting for the player's choice in a saved record.
const pendingIdleCash = (record) => BigInt((record.idleCashPending && record.idleCashPending._valueString) || "0");

async function tap(page, point) {
  const cdp = await page.createCDPSession();
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: point.x, y: point.y, id: 1 }] });
  await sleep(120);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

async function stored(page) {
  assert.equal(await page.evaluate(() => window.bazaarPersisted()), true, "the game was not stored");
}

describe("a player's game in the browser", () => {
  let server, browser, close, page, problems, url;
  let afterTutorial;

  before(async () => {
    server = await startServer();
    url = server.url;
    ({ browser, close } = await startBrowser());
  });
  after(async () => {
    await close();
    server.stop();
  });

  it("the scripted new player plays the tutorial to its end", async () => {
    ({ page, problems } = await openPage(browser, SmallPhone));
    const ended = new Promise((resolve) => page.on("console", (m) => {
      if (/the game ended with status/.test(m.text())) resolve(m.text());
    }));
    const finished = new Promise((resolve) => page.on("console", (m) => {
      if (/^tutorial finished after/.test(m.text())) resolve(m.text());
    }));
    await page.goto(url + "?autoplay=tutorial", { waitUntil: "load" });
    let timer;
    const timeout = new Promise((resolve) => { timer = setTimeout(() => resolve("timed out"), 600000); });
    const line = await Promise.race([finished, timeout]);
    clearTimeout(timer);
    assert.match(line, /^tutorial finished after \d+ frames/);
    assert.equal(await ended, "bazaar: the game ended with status 0");
    await stored(page);
    afterTutorial = await savedRecord(page);
    assert.equal(afterTutorial._tutorialState, FinishedTutorial);
    assert.deepEqual(problems, []);
  });

  it("a reload keeps the tutorial's state and the balance", async () => {
    await page.emulate({ viewport: Phone, userAgent: await browser.userAgent() });
    await page.goto(url, { waitUntil: "load" });
    await waitForMarket(page);
    const reloaded = await savedRecord(page);
    assert.equal(reloaded._tutorialState, afterTutorial._tutorialState);
    assert.equal(reloaded._balanceString, afterTutorial._balanceString);
    assert.deepEqual(reloaded._buildingSlots, afterTutorial._buildingSlots);
    if (shots) {
      await sleep(2500);  // past the loading screen
      await page.screenshot({ path: shots("screenshot-web-phone-after-tutorial.png") });
    }
    assert.deepEqual(problems, []);
  });

  it("real taps open a workshop's panel and buy its unit price", async () => {
    await sleep(1500);
    await tap(page, fromTop(320, 540));  // the first workshop's seller sign
    await sleep(1500);
    if (shots) await page.screenshot({ path: shots("screenshot-web-phone-panel.png") });
    await tap(page, at(400, 643));  // the unit price's buy button
    await sleep(800);
    await setHidden(page, true);    // the pause saves
    await stored(page);
    const bought = await savedRecord(page);
    assert.equal(bought._buildingSlots[0].upgradeLevels.unitPrice,
                 afterTutorial._buildingSlots[0].upgradeLevels.unitPrice + 1);
    await setHidden(page, false);
    if (shots) {
      await page.keyboard.press("Escape");  // closes the panel
      await sleep(800);
      await tap(page, fromTop(485, 55));    // the gear: the settings dialog
      await sleep(1500);
      await page.screenshot({ path: shots("screenshot-web-phone-dialog.png") });
      await page.keyboard.press("Escape");
      await sleep(500);
    }
    assert.deepEqual(problems, []);
  });

  it("a hidden page stands still and is paid idle cash when it shows again", async () => {
    await sleep(2000);
    await setHidden(page, true);
    await stored(page);
    const hidden = await savedRecord(page);
    const framesAtHide = await page.evaluate(() => window.bazaarFrames.count);
    await sleep(4000);
    assert.equal(await page.evaluate(() => window.bazaarFrames.count), framesAtHide, "frames ran while hidden");
    const stillHidden = await savedRecord(page);
    assert.equal(stillHidden._balanceString, hidden._balanceString);
    assert.equal(stillHidden.saveTime, hidden.saveTime, "the game saved while hidden");
    // Shown and hidden again before any frame runs: what the balance gained is the idle cash alone.
    await page.evaluate(() => {
      for (const h of [false, true]) {
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
        document.dispatchEvent(new Event("visibilitychange"));
      }
    });
    await stored(page);
    const back = await savedRecord(page);
    assert.ok(BigInt(back._balanceString) > BigInt(hidden._balanceString),
              `no idle cash: ${hidden._balanceString} before, ${back._balanceString} after`);
    await setHidden(page, false);
    assert.deepEqual(problems, []);
  });

  it("back after five minutes away the idle cash dialog shows, and Collect pays it", async () => {
    await sleep(1500);
    await hideAndWaitForTheSave(page);
    // Six minutes pass while the page is hidden: the page's wall clock moves on (and stays ahead).
    await page.evaluate(() => {
      const real = Date.now.bind(Date);
      Date.now = () => real() + 6 * 60 * 1000;
    });
    await setHidden(page, false);
    await sleep(2000);
    if (shots) await page.screenshot({ path: shots("screenshot-web-phone-idle.png") });
    // The dialog holds the money until the player chooses: pending in the game, not yet in the balance.
    await hideAndWaitForTheSave(page);
    const shown = await savedRecord(page);
    const pending = pendingIdleCash(shown);
    assert.ok(pending > 0n, "no idle cash dialog after six minutes away");
    await setHidden(page, false);
    await sleep(1000);
    await tap(page, at(270, 666));  // the dialog's Collect
    await sleep(1000);
    await hideAndWaitForTheSave(page);
    const paid = await savedRecord(page);
    assert.equal(pendingIdleCash(paid), 0n);
    assert.ok(BigInt(paid._balanceString) >= BigInt(shown._balanceString) + pending,
              `paid ${paid._balanceString}, before ${shown._balanceString} with ${pending} pending`);
    await setHidden(page, false);
    assert.deepEqual(problems, []);
  });

  it("a save counts as done once stored: a reload right after it keeps it", async () => {
    // Storing runs beside the frames: while the page copies the game three times, no frame is long.
    await page.evaluate(() => { window.bazaarFrames.times = []; });
    for (let i = 0; i < 3; ++i) {
      assert.equal(await page.evaluate(() => window.bazaarPersisted()), true);
      await sleep(700);
    }
    const times = await page.evaluate(() => window.bazaarFrames.times.slice());
    assert.ok(times.length > 30, `only ${times.length} frames in two seconds`);
    assert.ok(Math.max(...times) < 50, `a frame took ${Math.max(...times).toFixed(1)} ms`);
    await hideAndWaitForTheSave(page);
    const saved = await savedRecord(page);
    await page.reload({ waitUntil: "load" });  // at once: nothing waits for a later copy
    await waitForMarket(page);
    const reloaded = await savedRecord(page);
    assert.equal(reloaded.saveTime, saved.saveTime);
    assert.equal(reloaded._balanceString, saved._balanceString);
    assert.deepEqual(reloaded._buildingSlots, saved._buildingSlots);
    assert.deepEqual(problems, []);
  });

  it("a second tab of the game is refused and changes nothing", async () => {
    const second = await openPage(browser, Phone, url);
    await second.page.waitForFunction(() => window.bazaarRefused === true, { timeout: 20000 });
    const text = await second.page.$eval("#message-text", (e) => e.textContent);
    assert.match(text, /already open in another tab/);
    assert.equal(await second.page.evaluate(() => window.Module === undefined), true, "the second tab started the game");
    await second.page.close();
    assert.ok(await page.evaluate(() => window.bazaarFrames.count) > 0);
    assert.deepEqual(second.problems, []);
  });

  it("a game exported in the browser loads in the desktop's bazaar-save", async () => {
    const archive = await page.evaluate(() => window.bazaarExportGame());
    const dir = mkdtempSync(path.join(tmpdir(), "bazaar-export-"));
    try {
      writeFileSync(path.join(dir, "game.bazaar"), archive);
      mkdirSync(path.join(dir, "data"));
      bazaarSave("import", path.join(dir, "game.bazaar"), "--data-dir", path.join(dir, "data"));
      const loaded = JSON.parse(bazaarSave("load", "--data-dir", path.join(dir, "data")));
      const inBrowser = await savedRecord(page);
      assert.equal(loaded.gameData._tutorialState, FinishedTutorial);
      assert.equal(loaded.gameData._balanceString, inBrowser._balanceString);
      assert.equal(readFileSync(path.join(dir, "data", "currentVariant"), "utf8").length > 0, true);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    assert.deepEqual(problems, []);
  });

  it("a bad file is refused with its reason, and a desktop save imports", async () => {
    const before = await savedRecord(page);
    const refusals = await page.evaluate(async () => [
      await window.bazaarImportGame("a photo, not a game"),
      await window.bazaarImportGame(JSON.stringify({ format: "riverside-bazaar-save", version: 1,
                                                     files: { "gameData2.pso": "AAAA" } })),
    ]);
    assert.match(refusals[0], /not a saved game/);
    assert.match(refusals[1], /gameData2\.pso/);
    assert.deepEqual((await savedRecord(page))._buildingSlots, before._buildingSlots);

    // A desktop's data directory with the five-workshop market, exported by bazaar-save.
    const dir = mkdtempSync(path.join(tmpdir(), "bazaar-desktop-"));
    let archive;
    try {
      mkdirSync(path.join(dir, "data"));
      writeFileSync(path.join(dir, "data", "gameData2.pso"),
                    readFileSync(path.join(Root, "tests", "fixtures", "market", "gameData2.pso")));
      writeFileSync(path.join(dir, "data", "currentVariant"), "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect");
      bazaarSave("export", "--data-dir", path.join(dir, "data"), path.join(dir, "five.bazaar"));
      archive = readFileSync(path.join(dir, "five.bazaar"), "utf8");
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    const reloaded = page.waitForNavigation({ waitUntil: "load" });
    assert.equal(await page.evaluate((a) => window.bazaarImportGame(a), archive), "");
    await reloaded;
    await waitForMarket(page);
    const imported = await savedRecord(page);
    const workshops = imported._buildingSlots.filter((s) => s.type !== 0).length;
    assert.equal(workshops, 5);
    assert.equal(await page.evaluate(() => FS.analyzePath("/data/import.bazaar").exists), false);
    assert.deepEqual(problems, []);
  });
});
