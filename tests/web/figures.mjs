// The web build's figures, measured in one run beside the native headless game on the busy
// 15-workshop market (tests/fixtures/market-busy): frame time at 540 x 960 in the browser and
// natively, page load to the first market frame on loopback, bytes of a first and a repeat visit
// (the service worker serves the second), and memory after some minutes of play.
//
//   node tests/web/figures.mjs [MINUTES]        (scripts/web-figures.sh sets the folders)
import { execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync, copyFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { startServer, startBrowser, openPage, waitForMarket, bazaarSave, Root, NativeBuild, sleep } from "./harness.mjs";

const minutes = Number(process.argv[2] || 10);
const Variant = "Base/DoublePrice/NewBuyerBehaviour/MoneyCollect";
const Screen = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
const fixture = path.join(Root, "tests", "fixtures", "market-busy", "gameData2.pso");
const work = mkdtempSync(path.join(tmpdir(), "bazaar-figures-"));
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;

// Native: the same market headless at 540 x 960, every frame drawn, frames as fast as they run. Two
// runs of different lengths: their difference is the frames alone, without the start and the end.
function nativeRunMs(frames) {
  const dir = path.join(work, "native-" + frames + "-" + Math.random().toString(36).slice(2));
  mkdirSync(dir);
  copyFileSync(fixture, path.join(dir, "gameData2.pso"));
  writeFileSync(path.join(dir, "currentVariant"), Variant);
  const start = process.hrtime.bigint();
  execFileSync(path.join(NativeBuild, "app", "bazaar"),
               ["--headless", "--frames", String(frames), "--size", "540x960", "--data-dir", dir, "--log-level", "warning"],
               { stdio: "ignore" });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

async function bytesOf(page, url) {
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  let bytes = 0, fromWorker = 0;
  cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  cdp.on("Network.responseReceived", (e) => { if (e.response.fromServiceWorker) fromWorker++; });
  await page.goto(url, { waitUntil: "load" });
  await waitForMarket(page);
  await sleep(1000);
  await cdp.detach();
  return { bytes, fromWorker, marketMs: await page.evaluate(() => window.bazaarMarketAt) };
}

const server = await startServer();
const { browser, close } = await startBrowser();
try {
  const { page, problems } = await openPage(browser, Screen);
  const first = await bytesOf(page, server.url);
  // The busy market, as a desktop save imported in the page.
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
  const repeat = await bytesOf(page, server.url);
  // Frame times once the market runs: each frame's work (events, the world's step, drawing, showing).
  // The machine is shared: browser windows and native runs take turns, five rounds, and each figure
  // is the median of its rounds.
  await sleep(3000);
  const rounds = [];
  let all = [], presents = [];
  for (let round = 0; round < 5; ++round) {
    await page.evaluate(() => { window.bazaarFrames.times = []; window.bazaarFrames.presents = []; });
    await sleep(6000);
    const f = await page.evaluate(() => ({ times: window.bazaarFrames.times.slice(), presents: window.bazaarFrames.presents.slice() }));
    all = all.concat(f.times);
    presents = presents.concat(f.presents);
    // The quicker of two runs each: a run the machine held up says nothing about the game.
    const long = Math.min(nativeRunMs(1200), nativeRunMs(1200)), short = Math.min(nativeRunMs(300), nativeRunMs(300));
    rounds.push({ browser: median(f.times), native: (long - short) / 900 });
  }
  const browserMedian = median(rounds.map((r) => r.browser)), native = median(rounds.map((r) => r.native));
  const ratio = median(rounds.map((r) => r.browser / r.native));
  console.log(`frame time at 540x960 (busy market): browser median ${browserMedian.toFixed(2)} ms (of it ${median(presents).toFixed(2)} ms to the canvas), mean ${mean(all).toFixed(2)} ms, slowest ${Math.max(...all).toFixed(1)} ms over ${all.length} frames; native headless ${native.toFixed(2)} ms; browser / native ${ratio.toFixed(2)} (rounds: ${rounds.map((r) => (r.browser / r.native).toFixed(2)).join(" ")}; goal <= 2)`);
  console.log(`page load to the first market frame: first visit ${first.marketMs.toFixed(0)} ms, repeat visit ${repeat.marketMs.toFixed(0)} ms (goal <= 2000)`);
  console.log(`bytes transferred: first visit ${(first.bytes / 1e6).toFixed(2)} MB compressed (goal <= 8), repeat visit ${(repeat.bytes / 1e6).toFixed(2)} MB (${repeat.fromWorker} responses from the service worker)`);
  const started = Date.now();
  while (Date.now() - started < minutes * 60000) await sleep(10000);
  const memory = await page.evaluate(() => ({ wasm: window.Module.HEAPU8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0,
                                              frames: window.bazaarFrames.count }));
  console.log(`memory after ${minutes} min of play: wasm ${(memory.wasm / 1048576).toFixed(1)} MB, JS heap ${(memory.js / 1048576).toFixed(1)} MB (${memory.frames} frames)`);
  if (problems.length) console.log("console problems: " + problems.join("; "));
} finally {
  await close();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
