// Renders the game's icon (platform/web/icon.svg) into the manifest's PNG icons, 192 and 512 pixels
// square with a transparent background, through Debian's Chromium. Run it after changing the SVG:
//
//   node tests/web/icons.mjs
import { readFileSync } from "node:fs";
import path from "node:path";
import { startBrowser, Root } from "./harness.mjs";

const svg = readFileSync(path.join(Root, "platform", "web", "icon.svg"), "utf8");
const { browser, close } = await startBrowser();
try {
  for (const size of [192, 512]) {
    const page = await browser.newPage();
    await page.setViewport({ width: size, height: size, deviceScaleFactor: 1 });
    const sized = svg.replace(/width="256" height="256"/, `width="${size}" height="${size}"`);
    await page.setContent(`<html><body style="margin:0;background:transparent">${sized}</body></html>`);
    const out = path.join(Root, "platform", "web", `icon-${size}.png`);
    await page.screenshot({ path: out, omitBackground: true, clip: { x: 0, y: 0, width: size, height: size } });
    console.log("wrote " + out);
    await page.close();
  }
} finally {
  await close();
}
