// Plays runstack's page in Debian's chromium (headless, WebGL 2 on SwiftShader) through
// puppeteer-core, with the build served from a small http server of its own:
//   1. the page loads: no console error, the loading bar goes, a canvas is drawn;
//   2. a tap on PLAY starts the level (the game's trace, written to the console, says so)
//      and opens the sound device, which was not open before;
//   3. a swipe moves the runner sideways (the object tree the game writes at its end holds
//      the runner's lateral offset);
//   4. a screenshot of the running game is not blank;
//   5. the page's address: a campaign link's keys are ignored (no box), a bad value of an
//      option is a short notice that takes no touches, a start that fails shows its whole
//      reason, ?help shows the options; a refused IndexedDB and a corrupt save are told;
//   6. a portrait tablet gets the whole screen, a laptop the centred column, a phone held
//      sideways the "turn your phone" screen (the game held until it is upright);
//   7. with a mouse at 1366x768 (the game a centred column), quick clicks press PLAY and
//      "No, thanks" and a level with drags is won, from a campaign link;
//   8. the playable ad in a fake MRAID container: nothing before ready and viewable, the
//      first frame within 1 s, held while out of view, silent at volume 0, the end card
//      after the level, its button calls mraid.open with the store's address, no request
//      leaves the file;
//   9. the autopilot wins level 1; the browser killed right after the result line keeps
//      the win (the level and the coins are in the saves after a restart);
//  10. in a browser that refuses WebGL (chromium with 3D turned off) the page says so.
// Each failed check prints "FAIL: <check>: <why>"; the exit status is the number of them.
//
//   node tests/browser/browser_test.js BUILD_WEB_DIR
//   CHROMIUM=/path/to/chromium (default: /usr/bin/chromium, else chromium on PATH)
//   RUNSTACK_BROWSER_SHOTS=DIR (where the screenshot is kept; default: the current folder)
//   RUNSTACK_BROWSER_PARTS=touch,address,orientation,mouse,playable,kill,nowebgl (some only;
//   default all)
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
    // The browser's own warnings of deprecated APIs come through its log, not the console.
    this.deprecations = [];
    page.createCDPSession().then((cdp) => {
      cdp.on("Log.entryAdded", (e) => { if (e.entry.source === "deprecation") this.deprecations.push(e.entry.text); });
      return cdp.send("Log.enable");
    }).catch(() => {});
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
               audio: !!(Module.runstackAudio && Module.runstackAudio.context) };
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
    // The press's own sound reaches Web Audio (the clip becomes a buffer there).
    let audio = null;
    for (let i = 0; i < 20 && !(audio && audio.buffers > 0); ++i) {
      await sleep(100);
      audio = await page.evaluate(() => Module.runstackAudio ?
        { state: Module.runstackAudio.context.state, buffers: Object.keys(Module.runstackAudio.buffers).length } : null);
    }
    expect(audio !== null && audio.state !== "closed", "no open audio context after the tap on PLAY (" + JSON.stringify(audio) + ")");
    expect(audio.buffers > 0, "no sound reached the audio context after the tap on PLAY");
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
  await check("no console errors or deprecated APIs while playing", async () => {
    expect(game.errors.length === 0, game.errors.join("\n    "));
    expect(game.deprecations.length === 0, "the browser warns: " + game.deprecations.join("\n    "));
  });
  await context.close();
}

// The canvas's box on the page, CSS pixels.
function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
}

// What the page shows over the game: the message box, the notice, the output panel.
function overlays(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const e = document.getElementById(id);
      if (!e || getComputedStyle(e).display === "none") return null;
      const r = e.getBoundingClientRect();
      return { text: e.textContent, pointerEvents: getComputedStyle(e).pointerEvents,
               right: r.right, width: r.width };
    };
    return { message: box("message"), notice: box("notice"), output: box("output"), viewport: innerWidth };
  });
}

// The game's saved preferences (level, coins), read from its file system once the saves
// are mounted; null when there is no file.
async function savedPrefs(page) {
  return page.evaluate(async () => {
    for (let i = 0; i < 100 && !(typeof FS !== "undefined" && Module.runstackSaveMounted); ++i) {
      await new Promise((r) => setTimeout(r, 100));
    }
    try { return JSON.parse(FS.readFile("/save/runstack/prefs.json", { encoding: "utf8" })); } catch (e) { return null; }
  });
}

const traceCall = (target) => (l) => l.includes('"kind":"call"') && l.includes('"target":"' + target + '"');
const gameStarted = (l) => l.includes('"machine":"StateMachineGame"') && l.includes('"from":0,"to":1');

// The address the page was opened with: options that are not the game's, bad values, a
// start that fails, ?help; and the saves' problems told on the page. Each page runs a few
// frames only.
async function addressParts(browser, base) {
  const context = await browser.createBrowserContext();
  const open = async (query, before) => {
    const game = new GamePage(await context.newPage());
    if (before) await before(game.page);
    await game.page.goto(base + "index.html" + query, { waitUntil: "load", timeout: kLoadMs });
    return game;
  };
  const firstFrame = (game) => game.waitFor((l) => l.startsWith("runstack: first frame"), kLoadMs, "first frame");

  await check("a campaign link's keys are ignored without a box", async () => {
    const long = "k".repeat(10000);
    const game = await open("?utm_source=x&fbclid=y&gclid=z&" + long + "=1&frames=30");
    await firstFrame(game);
    const o = await overlays(game.page);
    expect(!o.message && !o.notice, "the page shows " + JSON.stringify(o).slice(0, 300));
    const ignored = game.lines.filter((l) => l.includes("is no option of the game"));
    expect(ignored.length === 4, "expected one console line for each of the 4 keys, saw:\n    " + ignored.join("\n    "));
    expect(ignored.every((l) => l.length < 200), "a console line holds the whole long key");
    expect(game.errors.length === 0, "console errors:\n    " + game.errors.join("\n    "));
    await game.page.close();
  });

  await check("a bad option value is a notice that takes no touches and goes", async () => {
    const game = await open("?seed=abc&frames=600");
    await firstFrame(game);
    const o = await overlays(game.page);
    expect(o.notice && o.notice.text.includes("--seed"), "no notice about --seed: " + JSON.stringify(o));
    expect(o.notice.pointerEvents === "none", "the notice takes touches (pointer-events " + o.notice.pointerEvents + ")");
    expect(o.notice.right <= o.viewport, "the notice runs off the screen");
    expect(!o.message, "a message box: " + o.message?.text);
    await game.page.touchscreen.tap(10, 300);
    await sleep(800);
    expect(!(await overlays(game.page)).notice, "the notice is still shown after a tap");
    await game.page.close();
  });

  // Runs that end without frames: what they printed stays on the page, the loading bar goes.
  const noFrames = [
    { name: "a start that fails shows its whole reason", query: "?levels-dir=/nope", box: "message",
      texts: ["cannot start", "expected a levels folder"] },
    { name: "?help shows the options on the page", query: "?help", box: "output", texts: ["--autopilot", "--seed"] },
  ];
  for (const run of noFrames) {
    await check(run.name, async () => {
      const game = await open(run.query);
      const last = run.texts[run.texts.length - 1];
      await game.waitFor((l) => l.includes(last), kLoadMs, "the line with \"" + last + "\"");
      await sleep(300);
      const o = await overlays(game.page);
      expect(o[run.box] && run.texts.every((t) => o[run.box].text.includes(t)),
             "the page shows " + JSON.stringify(o).slice(0, 300));
      const loading = await game.page.evaluate(() => getComputedStyle(document.getElementById("loading")).display);
      expect(loading === "none", "the loading bar is still shown");
      await game.page.close();
    });
  }

  await check("a refused IndexedDB is told on the page", async () => {
    const game = await open("?frames=600", (page) => page.evaluateOnNewDocument(() => {
      const refuse = () => { throw new DOMException("The user denied permission to access the database.", "SecurityError"); };
      Object.defineProperty(window, "indexedDB", { value: { open: refuse, deleteDatabase: refuse }, configurable: true });
    }));
    await firstFrame(game);
    const o = await overlays(game.page);
    expect(o.notice && /keeps no saves/.test(o.notice.text), "no notice of memory-only saves: " + JSON.stringify(o));
    await game.page.close();
  });

  // Saves read at start-up: a file that is no JSON is set aside whole; one bad value is
  // reset alone and the rest kept.
  const saves = [
    { name: "a corrupt save is told on the page", text: "{ \"level\": 1, ", notice: /could not be read: it was set aside/,
      kept: null },
    { name: "a save with one bad value keeps the rest and says so", text: "{ \"coin\": 80, \"level\": \"two\" }",
      notice: /Part of your saved progress/, kept: { coin: 80 } },
  ];
  for (const save of saves) {
    await check(save.name, async () => {
      const game = await open("?frames=600");
      await firstFrame(game);
      const written = await game.page.evaluate(async (text) => {
        if (!Module.runstackSaveMounted) return "not mounted";
        FS.mkdirTree("/save/runstack");
        FS.writeFile("/save/runstack/prefs.json", text);
        return new Promise((r) => FS.syncfs(false, (err) => r(err ? String(err) : "ok")));
      }, save.text);
      expect(written === "ok", "could not write the save: " + written);
      const from = game.lines.length;
      await game.page.reload({ waitUntil: "load", timeout: kLoadMs });
      await game.waitFor((l) => l.startsWith("runstack: first frame"), kLoadMs, "first frame after the reload", from);
      const o = await overlays(game.page);
      expect(o.notice && save.notice.test(o.notice.text), "no notice of the save's problem: " + JSON.stringify(o));
      if (save.kept) {
        const prefs = await savedPrefs(game.page);
        for (const [key, value] of Object.entries(save.kept)) {
          expect(prefs && prefs[key] === value, "the save after the reload holds " + JSON.stringify(prefs));
        }
      }
      await game.page.close();
    });
  }
  await context.close();
}

// How each screen shape is used: phones and portrait tablets get the whole screen, wide
// screens a centred column, a phone held sideways the "turn your phone" screen with the
// game held until it is turned upright.
async function orientationParts(browser, base) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const layout = () => page.evaluate(() => {
    const c = document.getElementById("canvas").getBoundingClientRect();
    return { turn: getComputedStyle(document.getElementById("turn")).display !== "none",
             held: Module.runstackHeld(), canvasWidth: Math.round(c.width), width: innerWidth,
             drawn: !!Module.firstFrameMs };
  });
  const phone = (width, height) => ({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const cases = [
    { name: "a portrait tablet uses the whole screen", viewport: phone(768, 1024), turn: false, full: true },
    { name: "a laptop shows the centred column", viewport: { width: 1366, height: 768, deviceScaleFactor: 1 },
      turn: false, full: false },
    { name: "a phone held sideways asks to be turned", viewport: phone(844, 390), turn: true },
  ];
  for (const c of cases) {
    await check(c.name, async () => {
      await page.setViewport(c.viewport);
      await page.goto(base + "index.html?frames=2000", { waitUntil: "load", timeout: kLoadMs });
      await sleep(1500);
      const l = await layout();
      expect(l.turn === c.turn && l.held === c.turn, "turn screen " + l.turn + ", game held " + l.held);
      if (!c.turn) {
        expect(c.full ? l.canvasWidth === l.width : l.canvasWidth < l.width / 2,
               "the canvas is " + l.canvasWidth + " of " + l.width + " CSS px wide");
      }
    });
  }
  await check("a phone turned upright plays", async () => {
    await page.setViewport(phone(390, 844));
    for (let i = 0; i < 50 && !(await layout()).drawn; ++i) await sleep(100);
    const l = await layout();
    expect(!l.turn && !l.held && l.drawn, "after the turn: " + JSON.stringify(l));
  });
  await context.close();
}

// A mouse at 1366x768, the game a centred column, opened from a campaign link: a quick
// click (down and up at once) on PLAY, drags that each end with a release, a level won,
// a quick click on "No, thanks".
async function mouseParts(browser, base) {
  const context = await browser.createBrowserContext();
  const game = new GamePage(await context.newPage());
  const page = game.page;
  await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1, isMobile: false, hasTouch: false });
  const quickClick = async (x, y) => {
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.up();
  };
  let box = null;
  const started = await check("mouse: a quick click on PLAY starts the level (1366x768)", async () => {
    await page.goto(base + "index.html?utm_source=x&fbclid=y&fixed-step&trace=/dev/stdout",
                    { waitUntil: "load", timeout: kLoadMs });
    await game.waitFor((l) => l.startsWith("runstack: first frame"), kLoadMs, "first frame");
    box = await canvasBox(page);
    expect(box.x > 100, "the game is no centred column: " + JSON.stringify(box));
    await sleep(1000);  // the start panel lays out
    const from = game.lines.length;
    await quickClick(box.x + box.w / 2, box.y + box.h * (940 / 1280));
    await game.waitFor(traceCall("UIManager.GameStart"), 20000, "trace line of the PLAY button", from);
    await game.waitFor(gameStarted, 5000, "change of StateMachineGame from 0 to 1", from);
    return "column at x " + box.x.toFixed(0) + ", " + box.w.toFixed(0) + " wide";
  });
  if (!started) { await context.close(); return; }

  const won = await check("mouse: drags and releases win level 1", async () => {
    // Small drags about the middle, each ending in a release inside the column.
    const y = box.y + box.h * 0.7, mid = box.x + box.w / 2;
    for (let drag = 0; drag < 4; ++drag) {
      const to = mid + (drag % 2 ? -1 : 1) * box.w * 0.06;
      await page.mouse.move(mid, y);
      await page.mouse.down();
      for (let i = 1; i <= 5; ++i) {
        await page.mouse.move(mid + (to - mid) * i / 5, y);
        await sleep(40);
      }
      await page.mouse.up();
      await sleep(400);
    }
    const line = await game.waitFor(resultLine(1), kLevelMs, "result line of level 1");
    expect(JSON.parse(line).result === "win", "level 1 ended: " + line);
    return line;
  });
  if (won) {
    await check("mouse: a quick click on \"No, thanks\" goes on", async () => {
      const from = game.lines.length;
      // The button comes with the reward panel, after its wait; clicked until it takes.
      for (let tries = 0; tries < 20; ++tries) {
        await sleep(700);
        await quickClick(box.x + box.w / 2, box.y + box.h * (1145 / 1280));
        if (game.lines.slice(from).some(traceCall("UIManager.NextOrRestartLevel"))) return (tries + 1) + " click(s)";
      }
      await game.waitFor(traceCall("UIManager.NextOrRestartLevel"), 1000, "trace line of the No, thanks button", from);
    });
  }
  await check("mouse: no box on the page and no console errors", async () => {
    const o = await overlays(page);
    expect(!o.message && !o.notice, "the page shows " + JSON.stringify(o).slice(0, 300));
    expect(game.errors.length === 0, game.errors.join("\n    "));
  });
  await context.close();
}

// The playable ad inside a fake MRAID container (served as the file's mraid.js): the
// container becomes ready after 1.5 s and shows the ad after 3 s.
const kStoreUrl = "https://play.google.com/store/apps/details?id=com.runstack.game";
const kFakeMraid = `
(function() {
  var listeners = {}, state = "loading", viewable = false;
  window.mraidCalls = [];
  function fire(name, arg) { (listeners[name] || []).slice().forEach(function(f) { f(arg); }); }
  window.mraid = {
    getVersion: function() { return "3.0"; },
    getState: function() { return state; },
    isViewable: function() { return viewable; },
    addEventListener: function(name, f) { (listeners[name] = listeners[name] || []).push(f); },
    removeEventListener: function(name, f) { listeners[name] = (listeners[name] || []).filter(function(g) { return g !== f; }); },
    open: function(url) { window.mraidCalls.push(["open", url]); },
    close: function() { window.mraidCalls.push(["close"]); }
  };
  window.fakeMraid = {
    ready: function() { state = "default"; window.fakeMraid.readyMs = performance.now(); fire("ready"); },
    show: function(on) { viewable = on; if (on) window.fakeMraid.shownMs = performance.now(); fire("viewableChange", on); },
    volume: function(percent) { fire("audioVolumeChange", percent); }
  };
  window.open = function(url) { window.mraidCalls.push(["window.open", url]); return null; };
})();`;

async function playableParts(browser, base) {
  const context = await browser.createBrowserContext();
  const game = new GamePage(await context.newPage());
  const page = game.page;
  const file = base + "runstack-playable.html";
  const stray = [];
  await page.setRequestInterception(true);
  page.on("request", (r) => {
    if (r.url() === file) r.continue();
    else if (r.url() === base + "mraid.js") r.respond({ status: 200, contentType: "text/javascript", body: kFakeMraid });
    else { stray.push(r.url().slice(0, 120)); r.abort(); }
  });
  const state = () => page.evaluate(() => ({
    started: !!Module.runstackStartMs, firstFrame: Module.firstFrameMs || null,
    held: Module.runstackHeld ? Module.runstackHeld() : null,
    endCard: getComputedStyle(document.getElementById("endcard")).display !== "none",
    calls: window.mraidCalls, fake: window.fakeMraid,
  }));

  const shown = await check("playable: nothing starts before ready and viewable", async () => {
    await page.goto(file, { waitUntil: "load", timeout: kLoadMs });
    await sleep(1500);
    let s = await state();
    expect(!s.started && !s.firstFrame, "the game started before the container was ready: " + JSON.stringify(s));
    await page.evaluate(() => window.fakeMraid.ready());
    await sleep(1500);
    s = await state();
    expect(!s.started && !s.firstFrame, "the game started before the ad was viewable: " + JSON.stringify(s));
    await page.evaluate(() => window.fakeMraid.show(true));
    const line = await game.waitFor((l) => l.startsWith("runstack: first frame"), kLoadMs, "first frame");
    s = await state();
    const ms = s.firstFrame - s.fake.shownMs;
    expect(ms < 1000, "the first frame came " + ms.toFixed(0) + " ms after ready and viewable (" + line + ")");
    return "first frame " + ms.toFixed(0) + " ms after ready and viewable";
  });
  if (shown) {
    await check("playable: held while not viewable", async () => {
      await page.evaluate(() => window.fakeMraid.show(false));
      await sleep(200);
      expect((await state()).held === true, "the game is not held while the ad is out of view");
      await page.evaluate(() => window.fakeMraid.show(true));
      await sleep(200);
      expect((await state()).held === false, "the game is still held once the ad is in view again");
    });
    await check("playable: muted at volume 0, the end card after the level, install through mraid.open", async () => {
      // The small button opens the card at any time; back to the game, then the level.
      await page.click("#install-mini");
      expect((await state()).endCard, "the small install button shows no end card");
      await page.click("#endcard button.back");
      const box = await canvasBox(page);
      await sleep(600);
      await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h * (940 / 1280));
      // The container's volume at 0 silences the game (its audio context suspended).
      const audioState = async (want) => {
        let now = null;
        for (let i = 0; i < 20 && now !== want; ++i) {
          await sleep(100);
          now = await page.evaluate(() => Module.runstackAudio ? Module.runstackAudio.context.state : null);
        }
        return now;
      };
      expect(await audioState("running") === "running", "no running audio context after the tap on PLAY");
      await page.evaluate(() => window.fakeMraid.volume(0));
      const muted = await audioState("suspended");
      expect(muted === "suspended", "the audio context is " + muted + " while the container's volume is 0");
      await page.evaluate(() => window.fakeMraid.volume(60));
      const unmuted = await audioState("running");
      expect(unmuted === "running", "the audio context is " + unmuted + " once the volume is back");
      await game.waitFor(resultLine(1), kLevelMs, "result line of level 1");
      for (let i = 0; i < 40 && !(await state()).endCard; ++i) await sleep(250);
      let s = await state();
      expect(s.endCard && s.held, "no end card (or the game not held) after the level: " + JSON.stringify(s));
      await page.click("#endcard button.install");
      s = await state();
      expect(JSON.stringify(s.calls) === JSON.stringify([["open", kStoreUrl]]),
             "the install button made the calls " + JSON.stringify(s.calls));
    });
  }
  await check("playable: no request leaves the file, no console errors", async () => {
    expect(stray.length === 0, "requests: " + stray.join(", "));
    expect(game.errors.length === 0, game.errors.join("\n    "));
  });

  // Without a container (mraid.js not there) it is a plain page: it starts once loaded,
  // and install opens the store's address with window.open.
  await check("playable: without a container it plays and installs through window.open", async () => {
    const plain = new GamePage(await context.newPage());
    await plain.page.setRequestInterception(true);
    plain.page.on("request", (r) => (r.url() === file ? r.continue() : r.respond({ status: 404, body: "" })));
    await plain.page.evaluateOnNewDocument(() => {
      window.opened = [];
      window.open = (url) => { window.opened.push(url); return null; };
    });
    await plain.page.goto(file, { waitUntil: "load", timeout: kLoadMs });
    await plain.waitFor((l) => l.startsWith("runstack: first frame"), kLoadMs, "first frame");
    await plain.page.click("#install-mini");
    await plain.page.click("#endcard button.install");
    const opened = await plain.page.evaluate(() => window.opened);
    expect(JSON.stringify(opened) === JSON.stringify([kStoreUrl]), "window.open was called with " + JSON.stringify(opened));
  });
  await context.close();
}

// The autopilot wins level 1 and the browser is killed as soon as the result line is out;
// a browser started again on the same profile finds the win in the saves.
async function killParts(chromium, base) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "runstack-chromium-kill-"));
  let first = null;
  try {
    const browser = await launch(chromium, profile);
    const game = new GamePage(await browser.newPage());
    const won = await check("autopilot wins level 1", async () => {
      await game.page.goto(base + "index.html?autopilot&fixed-step", { waitUntil: "load", timeout: kLoadMs });
      const line = await game.waitFor(resultLine(1), kLoadMs + kLevelMs, "result line of level 1");
      browser.process().kill("SIGKILL");
      first = JSON.parse(line);
      expect(first.result === "win", "level 1 ended: " + line);
      expect(game.errors.length === 0, "console errors:\n    " + game.errors.join("\n    "));
      return line;
    });
    browser.process().kill("SIGKILL");
    await browser.close().catch(() => {});
    if (!won) return;
    await check("a browser killed right after the result line keeps the win", async () => {
      const again = await launch(chromium, profile);
      try {
        const page = await again.newPage();
        await page.goto(base + "index.html?frames=600", { waitUntil: "load", timeout: kLoadMs });
        const prefs = await savedPrefs(page);
        expect(prefs && prefs.level === 1 && prefs.coin === first.coins,
               "the saves after the restart hold " + JSON.stringify(prefs) + ", not level 1 and " + first.coins + " coins");
        return JSON.stringify(prefs);
      } finally {
        await again.close().catch(() => {});
      }
    });
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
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
  for (const f of ["index.html", "page.js", "runstack.js", "runstack.wasm", "runstack.data", "runstack-playable.html"]) {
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
    const parts = { touch: () => touchParts(browser, base), address: () => addressParts(browser, base),
                    orientation: () => orientationParts(browser, base), mouse: () => mouseParts(browser, base), playable: () => playableParts(browser, base),
                    kill: () => killParts(chromium, base), nowebgl: () => noWebGlParts(chromium, base) };
    const only = (process.env.RUNSTACK_BROWSER_PARTS || "").split(",").filter((p) => p);
    for (const name of only) if (!parts[name]) throw new Error("no part " + name + " (" + Object.keys(parts).join(", ") + ")");
    for (const [name, run] of Object.entries(parts)) if (only.length === 0 || only.includes(name)) await run();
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

if (require.main === module) {
  main().then((n) => process.exit(Math.min(n, 100)), (e) => { console.log("FAIL: " + e); process.exit(1); });
}
// For tests/browser/screenshots.js.
module.exports = { serve, launch, findChromium, canvasBox, sleep };
