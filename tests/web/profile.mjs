// Profiles the web build on the busy 15-workshop market in headless Chromium: the DevTools protocol's
// sampling profiler over some seconds of play, printed as the functions with the most self time.
//
//   node tests/web/profile.mjs [SECONDS] [WIDTHxHEIGHT]    (a build linked with --profiling-funcs names
//                                                            the WebAssembly functions)
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync, copyFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { startServer, startBrowser, openPage, waitForMarket, bazaarSave, Root, sleep } from "./harness.mjs";

const seconds = Number(process.argv[2] || 10);
const [width, height] = (process.argv[3] || "540x960").split("x").map(Number);
const Variant = "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect";
const fixture = path.join(Root, "tests", "fixtures", "market-busy", "gameData2.pso");
const work = mkdtempSync(path.join(tmpdir(), "bazaar-profile-"));
const server = await startServer();
const { browser, close } = await startBrowser();
try {
  const { page } = await openPage(browser, { width, height, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
                                  server.url);
  await waitForMarket(page);
  const dir = path.join(work, "desktop");
  mkdirSync(dir);
  copyFileSync(fixture, path.join(dir, "gameData2.pso"));
  writeFileSync(path.join(dir, "currentVariant"), Variant);
  bazaarSave("export", "--data-dir", dir, path.join(work, "busy.bazaar"));
  const reloaded = page.waitForNavigation({ waitUntil: "load" });
  const problem = await page.evaluate((a) => window.bazaarImportGame(a), readFileSync(path.join(work, "busy.bazaar"), "utf8"));
  if (problem) throw new Error("import: " + problem);
  await reloaded;
  await waitForMarket(page);
  await sleep(5000);
  const cdp = await page.createCDPSession();
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  await page.evaluate(() => { window.bazaarFrames.times = []; });
  await cdp.send("Profiler.start");
  await sleep(seconds * 1000);
  const { profile } = await cdp.send("Profiler.stop");
  const times = await page.evaluate(() => window.bazaarFrames.times.slice());
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const counts = new Map();
  for (const s of profile.samples) counts.set(s, (counts.get(s) || 0) + 1);
  let total = 0;
  for (const [id, c] of counts) {
    const n = byId.get(id);
    const name = n.callFrame.functionName || "(anonymous " + n.callFrame.url.split("/").pop() + ")";
    self.set(name, (self.get(name) || 0) + c);
    total += c;
  }
  const sorted = [...self].sort((a, b) => b[1] - a[1]);
  const s = [...times].sort((a, b) => a - b);
  console.log(`frames ${times.length}, median ${s[s.length >> 1].toFixed(2)} ms; samples ${total}`);
  for (const [name, c] of sorted.slice(0, 45)) console.log(`${(100 * c / total).toFixed(1).padStart(5)} %  ${name}`);
  writeFileSync(path.join(tmpdir(), "bazaar-profile.cpuprofile"), JSON.stringify(profile));
} finally {
  await close();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
