// Plays runstack's page in Debian's chromium (headless, WebGL 2 on SwiftShader) through
// puppeteer-core, with the build served from a small http server of its own:
//   1. the page loads: no console error, the loading bar goes, a canvas is drawn;
//   2. a tap on PLAY starts the level (the game's trace, written to the console, says so)
//      and opens the sound device, which was not open before;
//   3. a swipe moves the runner sideways (the object tree the game writes at its end holds
//      the runner's lateral offset);
//   4. a screenshot of the running game is not blank;
//   5. the autopilot wins level 1, and a reload of the same address plays level 2 with the
//      coins of level 1 kept (the saves live in IndexedDB);
//   6. in a browser that refuses WebGL (chromium with 3D turned off) the page says so.
// Each failed check prints "FAIL: <check>: <why>"; the exit status is the number of them.
//
//   node tests/browser/browser_test.js BUILD_WEB_DIR
//   CHROMIUM=/path/to/chromium (default: /usr/bin/chromium, else chromium on PATH)
//   RUNSTACK_BROWSER_SHOTS=DIR (where the screenshot is kept; default: the current folder)
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");

let puppeteer;
try {
  puppeteer = require("puppeteer-core");
} catch (e) {
  console.error("FAIL: setup: puppeteer-core is not installed: run `npm ci` in " + __dirname +
                " (scripts/install-web-deps.sh does)");
  process.exit(1);
}

const webDir = path.resolve(process.argv[2] || path.join(__dirname, "../../build/web"));
const viewport = { width: 720, height: 1280, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
// SwiftShader draws some 14 frames a second here: a level at fixed step (~900 frames) takes
// about a minute. The waits below stop as soon as their line appears.
const kLoadMs = 60000;
const kLevelMs = 150000;

// ---------------------------------------------------------------------------------------
// The build, served on 127.0.0.1 at a free port.

const kTypes = {
  ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
  ".json": "application/json",
};

function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(dir, name === "/" ? "index.html" : name);
    if (!file.startsWith(dir + path.sep)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404).end(); return; }
      res.writeHead(200, { "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
                           "Content-Length": body.length, "Cache-Control": "no-store" });
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

// ---------------------------------------------------------------------------------------
// The browser.

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  if (fs.existsSync("/usr/bin/chromium")) return "/usr/bin/chromium";
  try {
    return execFileSync("which", ["chromium"], { encoding: "utf8" }).trim();
  } catch (e) {
    return null;
  }
}

async function launch(executablePath, userDataDir, extraArgs = []) {
  const args = [...extraArgs,
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--no-default-browser-check", "--mute-audio",
    // A page in the background must keep its frames coming: the game pauses when hidden.
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // chromium's sandbox refuses root
  let firstError = null;
  for (const headless of [true, "shell"]) {
    try {
      return await puppeteer.launch({ executablePath, headless, args, userDataDir, defaultViewport: viewport,
                                      protocolTimeout: kLevelMs * 2 });
    } catch (e) {
      firstError = firstError || e;
    }
  }
  throw firstError;
}

// A page whose console lines are kept, with waits for a line.
class GamePage {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    page.on("console", (msg) => {
      const text = msg.text();
      if (msg.type() === "error") this.errors.push(text);
      this.add(text);
    });
    page.on("pageerror", (e) => { this.errors.push(String(e)); this.add("pageerror: " + e); });
    page.on("requestfailed", (r) => {
      const why = r.failure() ? r.failure().errorText : "?";
      const text = "request failed: " + r.url() + " (" + why + ", " + r.resourceType() + ")";
      // A fetch the browser itself cancelled (net::ERR_ABORTED: the service worker's copy of
      // the build or a request superseded by the next navigation) is no fault of the page:
      // the game's own loading is checked by its first frame.
      if (why === "net::ERR_ABORTED") console.log("note: " + text);
      else this.errors.push(text);
    });
  }

  add(text) {
    // One console message may hold several lines (the game's output is line-buffered).
    for (const line of text.split("\n")) {
      this.lines.push(line);
      for (const w of [...this.waiters]) {
        if (w.test(line)) { this.waiters.splice(this.waiters.indexOf(w), 1); w.resolve(line); }
      }
    }
  }

  // The first line since `from` (an index into lines) that passes test; throws after ms.
  waitFor(test, ms, what, from = 0) {
    const seen = this.lines.slice(from).find(test);
    if (seen !== undefined) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { test, resolve };
      this.waiters.push(w);
      setTimeout(() => {
        const i = this.waiters.indexOf(w);
        if (i < 0) return;
        this.waiters.splice(i, 1);
        reject(new Error("no " + what + " within " + ms / 1000 + " s; the console's last lines:\n    " +
                         this.lines.filter((l) => !l.includes('"kind":"sound"')).slice(-8).join("\n    ")));
      }, ms);
    });
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const resultLine = (level) => (l) => l.startsWith('{"level":' + level + ",");

// Distinct colours and the share of the commonest one, of a PNG, decoded by the browser.
async function colourStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4) {
      const k = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    let top = 0;
    for (const n of counts.values()) top = Math.max(top, n);
    return { colours: counts.size, topShare: top / (d.length / 4) };
  }, png.toString("base64"));
}

// ---------------------------------------------------------------------------------------
// The checks.

const failures = [];
const passed = [];
async function check(name, fn) {
  const start = Date.now();
  try {
    const note = await fn();
    passed.push(name);
    console.log("ok   " + name + " (" + ((Date.now() - start) / 1000).toFixed(1) + " s)" + (note ? ": " + note : ""));
    return true;
  } catch (e) {
    failures.push(name);
    console.log("FAIL: " + name + ": " + (e && e.message ? e.message : e));
    return false;
  }
}
function expect(ok, message) { if (!ok) throw new Error(message); }

// Finds the object called name anywhere in the scene dump.
function findObject(nodes, name) {
  for (const o of nodes || []) {
    if (o.name === name) return o;
    const inner = findObject(o.children, name);
    if (inner) return inner;
  }
  return null;
}

async function touchParts(browser, base) {
  // A context of its own: these saves do not reach the autopilot's run.
  const context = await browser.createBrowserContext();
  const game = new GamePage(await context.newPage());
  const page = game.page;
  // 150 frames at a fixed step: long enough for the tap and the swipe, then the game stops
  // and writes its object tree into its own file system, where the test reads it.
  const frames = 150;
  const dump = "/tmp/scene.json";
  const url = base + "index.html?fixed-step&frames=" + frames + "&trace=/dev/stdout&dump-scene=" + dump;

  const loaded = await check("page loads", async () => {
    await page.goto(url, { waitUntil: "load", timeout: kLoadMs });
    await game.waitFor((l) => l.startsWith("runstack: first frame"), kLoadMs, "first frame");
    expect(game.errors.length === 0, "console errors:\n    " + game.errors.join("\n    "));
    const state = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { loading: getComputedStyle(document.getElementById("loading")).display,
               canvas: c ? [c.width, c.height, c.getBoundingClientRect().width] : null,
               audio: !!(Module.SDL2 && Module.SDL2.audioContext) };
    });
    // The sound device waits for the first tap (browsers refuse audio before one).
    expect(!state.audio, "an audio context was made before any tap");
    expect(state.loading === "none", "the loading bar is still shown (display " + state.loading + ")");
    expect(state.canvas && state.canvas[0] > 0 && state.canvas[1] > 0 && state.canvas[2] > 0,
           "no canvas with a size: " + JSON.stringify(state.canvas));
  });
  if (!loaded) return;

  // PLAY sits on the start panel's centre line, 300 of the layout's 1280 units below the
  // middle; the trace says whether the tap reached the button.
  const rect = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
  const started = await check("tap on PLAY starts the level", async () => {
    const from = game.lines.length;
    await page.touchscreen.tap(rect.x + rect.w / 2, rect.y + rect.h * (940 / 1280));
    await game.waitFor((l) => l.includes('"kind":"call"') && l.includes('"target":"UIManager.GameStart"'),
                       20000, "trace line of the PLAY button (UIManager.GameStart)", from);
    await game.waitFor((l) => l.includes('"machine":"StateMachineGame"') && l.includes('"from":0,"to":1'),
                       5000, "change of StateMachineGame from 0 to 1", from);
    const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : null);
    expect(audio !== null && audio !== "closed", "no open audio context after the tap on PLAY (" + audio + ")");
  });

  const shot = path.join(process.env.RUNSTACK_BROWSER_SHOTS || process.cwd(), "runstack-browser.png");
  let swiped = false;
  if (started) {
    swiped = await check("swipe gesture sent", async () => {
      // A drag across a third of the screen to the right, over a few frames.
      const y = rect.y + rect.h * 0.6, x0 = rect.x + rect.w * 0.4, x1 = rect.x + rect.w * 0.73;
      await page.touchscreen.touchStart(x0, y);
      for (let i = 1; i <= 8; ++i) {
        await sleep(60);
        await page.touchscreen.touchMove(x0 + (x1 - x0) * i / 8, y);
      }
      await sleep(60);
      await page.touchscreen.touchEnd();
    });
    await check("screenshot is not blank", async () => {
      const png = await page.screenshot({ type: "png" });
      fs.writeFileSync(shot, png);
      const s = await colourStats(page, png);
      expect(s.colours > 64 && s.topShare < 0.9, "only " + s.colours + " colours, the commonest on " +
             (100 * s.topShare).toFixed(0) + "% of the pixels (" + shot + ")");
      return s.colours + " colours (" + shot + ")";
    });
  }

  if (swiped) {
    await check("swipe moves the runner", async () => {
      let text = null;
      for (let waited = 0; text === null; waited += 250) {
        expect(waited < kLoadMs, "the game wrote no " + dump + " within " + kLoadMs / 1000 + " s");
        await sleep(250);
        text = await page.evaluate((p) => {
          try { return FS.readFile(p, { encoding: "utf8" }); } catch (e) { return null; }
        }, dump);
      }
      const body = findObject(JSON.parse(text).roots, "Body");
      expect(body, "no object Body (the runner) in the scene dump");
      const drag = (body.components || []).find((c) => c.type === "LateralDrag");
      expect(drag, "the runner's Body has no LateralDrag");
      const x = body.localPosition[0];
      expect(x > 0.5, "the runner's sideways offset is " + x + " after a swipe to the right (frames " +
             frames + "; the last trace lines:\n    " + game.lines.filter((l) => l.includes('"kind":"raise"')).slice(-4).join("\n    ") + ")");
      return "sideways offset " + x.toFixed(2);
    });
  }
  await check("no console errors while playing", async () => {
    expect(game.errors.length === 0, game.errors.join("\n    "));
  });
  await context.close();
}

async function autopilotParts(browser, base) {
  const game = new GamePage(await browser.newPage());
  const page = game.page;
  const url = base + "index.html?autopilot&fixed-step&play=1&seed=7";
  let first = null;
  const won = await check("autopilot wins level 1", async () => {
    await page.goto(url, { waitUntil: "load", timeout: kLoadMs });
    const line = await game.waitFor(resultLine(1), kLoadMs + kLevelMs, "result line of level 1");
    first = JSON.parse(line);
    expect(first.result === "win", "level 1 ended: " + line);
    return line;
  });
  if (!won) return;
  await check("a reload plays level 2 with the coins kept", async () => {
    // The saves reach IndexedDB asynchronously after the run's end: wait for that copy.
    const saved = await page.evaluate(async () => {
      for (let i = 0; i < 100 && Module.runstackSyncing; ++i) await new Promise((r) => setTimeout(r, 100));
      return { mounted: !!Module.runstackSaveMounted, syncing: !!Module.runstackSyncing };
    });
    expect(saved.mounted, "the saves are not on IndexedDB (in memory only)");
    expect(!saved.syncing, "the copy of the saves to IndexedDB did not finish within 10 s");
    const from = game.lines.length;
    await page.reload({ waitUntil: "load", timeout: kLoadMs });
    const line = await game.waitFor((l) => l.startsWith('{"level":'), kLoadMs + kLevelMs, "result line after the reload", from);
    const second = JSON.parse(line);
    expect(second.level === 2, "after the reload the game played level " + second.level + ": " + line);
    expect(second.coins > first.coins, "coins after level 2 (" + second.coins + ") are not more than after level 1 (" +
           first.coins + ")");
    return line;
  });
  await check("no console errors in the autopilot's runs", async () => {
    expect(game.errors.length === 0, game.errors.join("\n    "));
  });
  await page.close();
}

async function noWebGlParts(chromium, base) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "runstack-chromium-nogl-"));
  const browser = await launch(chromium, profile, ["--disable-3d-apis"]);
  try {
    await check("without WebGL the page says the game needs it", async () => {
      const page = await browser.newPage();
      const game = new GamePage(page);
      await page.goto(base + "index.html", { waitUntil: "load" });
      const line = await game.waitFor((l) => l.includes("needs WebGL 2"), kLoadMs, "message that WebGL 2 is needed");
      const shown = await page.evaluate(() => {
        const m = document.getElementById("message");
        return getComputedStyle(m).display !== "none" ? m.textContent : "";
      });
      expect(shown.includes("needs WebGL 2"), "the page shows \"" + shown + "\"");
      await page.close();
      return line.slice(0, 80);
    });
  } finally {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const start = Date.now();
  for (const f of ["index.html", "page.js", "runstack.js", "runstack.wasm", "runstack.data"]) {
    if (!fs.existsSync(path.join(webDir, f))) {
      console.log("FAIL: setup: " + path.join(webDir, f) + " is missing: build it with scripts/build-web.sh");
      return 1;
    }
  }
  const chromium = findChromium();
  if (!chromium) { console.log("FAIL: setup: no chromium (/usr/bin/chromium or on PATH)"); return 1; }

  const server = await serve(webDir);
  const base = "http://127.0.0.1:" + server.address().port + "/";
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "runstack-chromium-"));
  let browser = null;
  try {
    browser = await launch(chromium, profile);
    console.log("chromium " + (await browser.version()) + ", serving " + webDir + " on " + base);
    await touchParts(browser, base);
    await autopilotParts(browser, base);
    await noWebGlParts(chromium, base);
  } catch (e) {
    failures.push("setup");
    console.log("FAIL: setup: " + (e && e.stack ? e.stack : e));
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(passed.length + " checks passed, " + failures.length + " failed, in " +
              ((Date.now() - start) / 1000).toFixed(0) + " s");
  return failures.length;
}

main().then((n) => process.exit(Math.min(n, 100)), (e) => { console.log("FAIL: " + e); process.exit(1); });
