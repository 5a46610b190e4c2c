// The web build in Debian's headless Chromium: the page starts the game and draws the market on a
// phone and on a desktop screen, fitted to each, without a console error.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { startServer, startBrowser, openPage, waitForMarket, savedRecord, bazaarSave, hideAndWaitForTheSave, Phone,
         Desktop, Root, sleep } from "./harness.mjs";

let server;
before(async () => { server = await startServer(); });
after(() => server.stop());

const cases = [
  // 390 x 844 CSS pixels at 3 device pixels each: the game area is 390 wide, drawn 1080 wide.
  { name: "phone", profile: Phone, canvas: [1080, Math.round(844 * 1080 / 390)] },
  // 1280 x 800: the game area is 450 x 800 between bars, drawn at the screen's own pixels.
  { name: "desktop", profile: Desktop, canvas: [1280, 800] },
];

for (const c of cases) {
  test(`the market draws on a ${c.name} screen, fitted to it`, async () => {
    const { browser, close } = await startBrowser();
    try {
      const { page, problems } = await openPage(browser, c.profile, server.url);
      await waitForMarket(page);
      await sleep(1500);
      const state = await page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        return { width: canvas.width, height: canvas.height, frames: window.bazaarFrames.count,
                 scene: window.bazaarFrames.scene, message: !document.getElementById("message").hidden };
      });
      assert.deepEqual([state.width, state.height], c.canvas);
      assert.equal(state.scene, "Scenes/Base");
      assert.ok(state.frames > 10, `only ${state.frames} frames were drawn`);
      assert.equal(state.message, false, "the loading message is still shown");
      // The market's frame is on the canvas: its middle is not the letterbox's black.
      const pixel = await page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        const copy = document.createElement("canvas");
        copy.width = canvas.width;
        copy.height = canvas.height;
        const g = copy.getContext("2d");
        g.drawImage(canvas, 0, 0);
        return Array.from(g.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data);
      });
      assert.ok(pixel[0] + pixel[1] + pixel[2] > 60, `the middle of the canvas is dark: ${pixel}`);
      if (process.env.BAZAAR_WEB_SHOTS && c.name === "phone")
        await page.screenshot({ path: path.join(Root, "docs", "screenshot-web-phone-market.png") });
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });
}

// On a desktop the mouse is the finger: a click on a workshop's sign opens its panel, and a click on a
// buy button buys. The game is a desktop's save (the five-workshop market) imported in the page.
test("on a desktop screen the mouse opens a workshop's panel and buys", async () => {
  const { browser, close } = await startBrowser();
  const dir = mkdtempSync(path.join(tmpdir(), "bazaar-desktop-"));
  try {
    mkdirSync(path.join(dir, "data"));
    writeFileSync(path.join(dir, "data", "gameData2.pso"),
                  readFileSync(path.join(Root, "tests", "fixtures", "market", "gameData2.pso")));
    writeFileSync(path.join(dir, "data", "currentVariant"), "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect");
    bazaarSave("export", "--data-dir", path.join(dir, "data"), path.join(dir, "five.bazaar"));
    const { page, problems } = await openPage(browser, Desktop, server.url);
    await waitForMarket(page);
    const reloaded = page.waitForNavigation({ waitUntil: "load" });
    assert.equal(await page.evaluate((a) => window.bazaarImportGame(a), readFileSync(path.join(dir, "five.bazaar"), "utf8")), "");
    await reloaded;
    await page.goto(server.url + "?no-tutorial", { waitUntil: "load" });  // no story over the market
    await waitForMarket(page);
    await sleep(2000);
    const before = await savedRecord(page);
    // The 450 x 800 game area between the bars: a point of the 540 x 960 layout in page pixels.
    const at = (x, y) => [415 + x * 450 / 540, y * 800 / 960];
    await page.mouse.click(...at(320, 540), { delay: 100 });  // the first workshop's level badge
    await sleep(1200);
    await page.mouse.click(...at(400, 643), { delay: 100 });  // the panel's unit price: Buy
    await sleep(800);
    await hideAndWaitForTheSave(page);
    const bought = await savedRecord(page);
    assert.equal(bought._buildingSlots[0].upgradeLevels.unitPrice, before._buildingSlots[0].upgradeLevels.unitPrice + 1);
    assert.ok(BigInt(bought._balanceString) < BigInt(before._balanceString), "nothing was paid");
    assert.deepEqual(problems, []);
  } finally {
    await close();
    rmSync(dir, { recursive: true, force: true });
  }
});
