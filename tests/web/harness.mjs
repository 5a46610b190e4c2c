// Shared pieces of the browser checks: the static server, Debian's Chromium through puppeteer-core,
// the phone and desktop profiles, the console watch, and the saved game read with the desktop's own
// bazaar-save.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const Root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
export const Site = process.env.BAZAAR_WEB_SITE || path.join(Root, "build-web-test", "site");
export const NativeBuild = process.env.BAZAAR_NATIVE_BUILD || path.join(Root, "build");
export const Chromium = process.env.BAZAAR_CHROMIUM || "/usr/bin/chromium";

export const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const Desktop = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// Serves `root` on 127.0.0.1 at a free port; resolves to { url, stop }.
export function startServer(root = Site) {
  return new Promise((resolve, reject) => {
    const child = spawn("python3", [path.join(Root, "scripts", "serve-web.py"), "--port", "0", "--root", root],
                        { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) resolve({ url: m[1], stop: () => child.kill("SIGTERM"), child });
    });
    child.on("exit", (code) => reject(new Error("the server stopped: " + code)));
  });
}

// A browser with its own profile folder, so IndexedDB lives as long as this browser (reloads keep it).
export async function startBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), "bazaar-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: Chromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--autoplay-policy=no-user-gesture-required",
           "--disable-background-timer-throttling", "--disable-renderer-backgrounding"],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens a page with a profile and collects console errors, uncaught exceptions and unhandled rejections.
export async function openPage(browser, profile, url) {
  const page = await browser.newPage();
  await page.emulate({ viewport: profile, userAgent: await browser.userAgent() });
  const problems = [];
  const log = [];
  page.on("console", (m) => {
    log.push(m.text());
    if (m.type() === "error") problems.push("console error: " + m.text());
  });
  page.on("pageerror", (e) => problems.push("page error: " + (e && e.message ? e.message : e)));
  await page.evaluateOnNewDocument(() => {
    window.addEventListener("unhandledrejection", (e) => console.error("unhandled rejection: " + e.reason));
  });
  if (url) await page.goto(url, { waitUntil: "load" });
  return { page, problems, log };
}

export async function waitForMarket(page, timeout = 60000) {
  await page.waitForFunction(() => window.bazaarMarketAt !== undefined, { timeout, polling: 100 });
}

// The game's save files as the page's file system holds them; read with the desktop's bazaar-save.
export async function readSaveFile(page, name) {
  const bytes = await page.evaluate((n) => {
    const p = "/data/" + n;
    return FS.analyzePath(p).exists ? Array.from(FS.readFile(p)) : null;
  }, name);
  return bytes ? Buffer.from(bytes) : null;
}

export function bazaarSave(...args) {
  return execFileSync(path.join(NativeBuild, "tools", "save", "bazaar-save"), args, { encoding: "utf8" });
}

// The saved game record (gameData2.pso) as JSON.
export async function savedRecord(page) {
  const bytes = await readSaveFile(page, "gameData2.pso");
  if (!bytes) return null;
  const dir = mkdtempSync(path.join(tmpdir(), "bazaar-save-"));
  try {
    const file = path.join(dir, "gameData2.pso");
    writeFileSync(file, bytes);
    return JSON.parse(bazaarSave("dump", file));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// What the page does when a phone puts it in the background, and back (visibilitychange).
export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// Hides the page (the pause saves the game) and waits until that save is stored in IndexedDB.
export async function hideAndWaitForTheSave(page) {
  await setHidden(page, true);
  const stored = await page.evaluate(() => window.bazaarSaveStored);
  if (stored !== true) throw new Error("the paused game was not stored in the browser");
}

export function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}
