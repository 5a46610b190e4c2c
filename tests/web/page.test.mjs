// The web build in Debian's headless Chromium: the page starts the game and draws the market on a
// phone and on a desktop screen, fitted to each, without a console error.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { startServer, startBrowser, openPage, waitForMarket, Phone, Desktop, Root, sleep } from "./harness.mjs";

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
