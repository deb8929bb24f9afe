// The browser game against the browser's floor: loads bench/web/minimal.html (a WebGL 2
// page that draws one textured quad a frame) and the game's page alternately in Debian's
// chromium (headless, WebGL on SwiftShader), a fresh browser and profile for every load,
// at every screen (CSS size and device pixel ratio), and prints per screen, for both, as
// medians over the rounds: the time from navigation to the first frame shown, on the first
// visit and on a second one in the same browser (the game's service worker serving the
// build from its cache; the floor has none), the median and 99th-percentile frame
// interval, the share of frames that missed a refresh, and the render scale the game's
// governor chose (mean, min); then the game's figures against their targets, then every run.
//
//   node bench/web/bench_web.js BUILD_WEB_DIR [ROUNDS]     (scripts/bench-web.sh runs it)
//   FRAMES=600 (frames measured per run), QUERY= (more of the game's options), CHROMIUM=,
//   SCREENS="720x1280@1 390x844@3" (CSS width x height @ device pixel ratio)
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
  console.error("bench-web: puppeteer-core is not installed: run `npm ci` in tests/browser " +
                "(scripts/install-web-deps.sh does)");
  process.exit(2);
}

const webDir = path.resolve(process.argv[2] || "build/web");
const rounds = Math.max(1, +(process.argv[3] || 5));
const frames = Math.max(10, +(process.env.FRAMES || 600));
const floorDir = __dirname;
const kRunMs = 240000;
const screens = (process.env.SCREENS || "720x1280@1 390x844@3").split(/\s+/).filter(Boolean).map((t) => {
  const m = /^(\d+)x(\d+)@(\d+(?:\.\d+)?)$/.exec(t);
  if (!m) throw new Error("bad screen " + t + " (WxH@RATIO)");
  return { name: t, width: +m[1], height: +m[2], ratio: +m[3] };
});
const kTypes = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
                 ".png": "image/png", ".webmanifest": "application/manifest+json" };

// /game/ serves the build, /floor/ this folder; nothing is cached between loads.
function serve() {
  const roots = { game: webDir, floor: floorDir };
  const server = http.createServer((req, res) => {
    const parts = decodeURIComponent(new URL(req.url, "http://x").pathname).split("/");
    const root = roots[parts[1]];
    const file = root && path.join(root, parts.slice(2).join("/") || "index.html");
    if (!file || !file.startsWith(root + path.sep)) { res.writeHead(404).end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404).end(); return; }
      res.writeHead(200, { "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
                           "Content-Length": body.length, "Cache-Control": "no-store" });
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  if (fs.existsSync("/usr/bin/chromium")) return "/usr/bin/chromium";
  try { return execFileSync("which", ["chromium"], { encoding: "utf8" }).trim(); } catch (e) { return null; }
}

// One load in a fresh browser at a screen, then a second visit in the same browser:
// { first, median, p99, late, scaleMean, scaleMin, second } (ms, shares), or null with the
// reason printed.
async function measure(chromium, url, screen) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "runstack-bench-web-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--window-size=" + screen.width + "," + screen.height,
                "--no-first-run", "--no-default-browser-check"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: "new", args, userDataDir: profile,
                                           defaultViewport: { width: screen.width, height: screen.height,
                                                              deviceScaleFactor: screen.ratio } });
  const result = {};
  try {
    const page = await browser.newPage();
    let firstKey = "first";
    let onFirst = null;
    const done = new Promise((resolve) => {
      page.on("console", (m) => {
        const t = m.text();
        const first = /first frame (\d+) ms after navigation/.exec(t);
        if (first) {
          result[firstKey] = +first[1];
          if (onFirst) onFirst();
        }
        if (t.startsWith('{"frames"') && result.median === undefined) {
          const r = JSON.parse(t);
          result.median = r.median_ms;
          result.p99 = r.p99_ms;
          result.late = r.late_share ?? 0;
          result.scaleMean = r.scale_mean ?? 1;
          result.scaleMin = r.scale_min ?? 1;
          resolve();
        }
      });
    });
    await page.goto(url);
    await Promise.race([done, new Promise((r) => setTimeout(r, kRunMs))]);
    // The second visit: once a service worker holds the build (the game's page registers
    // one), the same page again, timed to its first frame.
    await page.evaluate(() => (navigator.serviceWorker && navigator.serviceWorker.getRegistration()
      ? Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 5000))]) : null)).catch(() => null);
    firstKey = "second";
    const second = new Promise((resolve) => { onFirst = resolve; });
    await page.goto(url);
    await Promise.race([second, new Promise((r) => setTimeout(r, 60000))]);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (result.first === undefined || result.median === undefined || result.second === undefined) {
    console.error("bench-web: no figures from " + url + " at " + screen.name);
    return null;
  }
  return result;
}

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const n = v.length;
  return n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

async function main() {
  if (!fs.existsSync(path.join(webDir, "index.html"))) {
    console.error("bench-web: no " + path.join(webDir, "index.html") + ": run scripts/build-web.sh first");
    return 2;
  }
  const chromium = findChromium();
  if (!chromium) { console.error("bench-web: no chromium (/usr/bin/chromium or on PATH)"); return 2; }
  const server = await serve();
  const base = "http://127.0.0.1:" + server.address().port;
  const extra = process.env.QUERY ? "&" + process.env.QUERY : "";
  const urls = {
    floor: base + "/floor/minimal.html?report-frames&frames=" + frames,
    game: base + "/game/index.html?autopilot&fixed-step&report-frames&frames=" + frames + extra,
  };
  const runs = {};
  for (const sc of screens) runs[sc.name] = { floor: [], game: [] };
  try {
    for (let i = 1; i <= rounds; ++i) {
      for (const sc of screens) {
        for (const name of ["floor", "game"]) {
          const r = await measure(chromium, urls[name], sc);
          if (!r) return 1;
          runs[sc.name][name].push(r);
        }
      }
      console.error("round " + i + " of " + rounds + " done");
    }
  } finally {
    server.close();
  }

  const fmt = (v, d = 1) => (v === undefined ? "-" : v.toFixed(d));
  console.log("medians over " + rounds + " rounds, " + frames + " frames a run; a ratio is the median of the rounds' " +
              "ratios, a difference the median of the rounds' differences");
  for (const sc of screens) {
    const { floor, game } = runs[sc.name];
    const m = (list, key) => median(list.map((r) => r[key]));
    const ratio = (key, floorKey = key) => median(game.map((r, i) => r[key] / floor[i][floorKey]));
    const diff = median(game.map((r, i) => r.median - floor[i].median));
    // The screen's own pixels; the game's canvas holds at most max-pixel-ratio (2) of them
    // per CSS pixel while its governor is on, the floor page's all of them.
    console.log("\n" + sc.name + " (screen " + Math.round(sc.width * sc.ratio) + "x" + Math.round(sc.height * sc.ratio) +
                " device pixels)");
    console.log("  " + "measure".padEnd(22) + "runstack".padStart(10) + "floor".padStart(10) + "game/floor".padStart(12) +
                "target".padStart(12));
    const line = (label, g, f, rel, target, ok) =>
      console.log("  " + label.padEnd(22) + g.padStart(10) + f.padStart(10) + rel.padStart(12) + target.padStart(12) +
                  (ok === undefined ? "" : ok ? " ok" : " OVER"));
    const first = ratio("first"), second = ratio("second", "first"), p99 = ratio("p99");
    const secondBoth = ratio("second");
    line("first frame ms", fmt(m(game, "first"), 0), fmt(m(floor, "first"), 0), fmt(first, 2) + "x", "<= 1.50x", first <= 1.5);
    line("second visit ms", fmt(m(game, "second"), 0), fmt(m(floor, "second"), 0), fmt(second, 2) + "x", "<= 1.25x",
         second <= 1.25);
    line("  against floor's 2nd", "", "", fmt(secondBoth, 2) + "x", "");
    line("median frame ms", fmt(m(game, "median")), fmt(m(floor, "median")), (diff >= 0 ? "+" : "") + fmt(diff, 2),
         "<= +1 ms", diff <= 1);
    line("p99 frame ms", fmt(m(game, "p99")), fmt(m(floor, "p99")), fmt(p99, 2) + "x", "<= 1.25x", p99 <= 1.25);
    line("frames late %", fmt(100 * m(game, "late")), fmt(100 * m(floor, "late")), "", "");
    line("scale mean / min", fmt(m(game, "scaleMean"), 3) + " / " + fmt(Math.min(...game.map((r) => r.scaleMin)), 2), "", "", "");
  }
  console.log("\n(second visit: the game's against the floor's first frame, and against the floor's own second visit " +
              "(no service worker, but a warm browser); late: an interval over 1.5 frames)");
  console.log("\nraw figures (screen page round first_ms second_ms median_ms p99_ms late_share scale_mean scale_min):");
  for (const sc of screens) {
    for (let i = 0; i < rounds; ++i) {
      for (const name of ["floor", "game"]) {
        const r = runs[sc.name][name][i];
        console.log([sc.name, name, i + 1, r.first, r.second, r.median, r.p99, r.late, r.scaleMean, r.scaleMin].join(" "));
      }
    }
  }
  return 0;
}

main().then((code) => process.exit(code), (e) => { console.error("bench-web: " + e.message); process.exit(1); });
