// The browser game against the browser's floor: loads bench/web/minimal.html (a WebGL 2
// page that draws one textured quad a frame) and the game's page alternately in Debian's
// chromium (headless, WebGL on SwiftShader), a fresh browser and profile for every load,
// and prints for both, as medians over the rounds: the time from navigation to the first
// frame shown, and the median and 99th-percentile frame interval; then the game's figures
// against the browser issue's targets and as ratios to the floor, then every run.
//
//   node bench/web/bench_web.js BUILD_WEB_DIR [ROUNDS]     (scripts/bench-web.sh runs it)
//   FRAMES=600 (frames measured per run), QUERY= (more of the game's options), CHROMIUM=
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

// One load in a fresh browser: { first, median, p99 } in ms, or null with the reason printed.
async function measure(chromium, url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "runstack-bench-web-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--window-size=720,1280",
                "--no-first-run", "--no-default-browser-check"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: "new", args, userDataDir: profile,
                                           defaultViewport: { width: 720, height: 1280, deviceScaleFactor: 1 } });
  const result = {};
  try {
    const page = await browser.newPage();
    const done = new Promise((resolve) => {
      page.on("console", (m) => {
        const t = m.text();
        const first = /first frame (\d+) ms after navigation/.exec(t);
        if (first) result.first = +first[1];
        if (t.startsWith('{"frames"')) {
          const r = JSON.parse(t);
          result.median = r.median_ms;
          result.p99 = r.p99_ms;
          resolve();
        }
      });
    });
    await page.goto(url);
    await Promise.race([done, new Promise((r) => setTimeout(r, kRunMs))]);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (result.first === undefined || result.median === undefined) {
    console.error("bench-web: no figures from " + url);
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
  const runs = { floor: [], game: [] };
  try {
    for (let i = 1; i <= rounds; ++i) {
      for (const name of ["floor", "game"]) {
        const r = await measure(chromium, urls[name]);
        if (!r) return 1;
        runs[name].push(r);
      }
      console.error("round " + i + " of " + rounds + " done");
    }
  } finally {
    server.close();
  }

  const rows = [["first frame ms", "first", 1000], ["median frame ms", "median", 16.7], ["p99 frame ms", "p99", null]];
  console.log("medians over " + rounds + " rounds, " + frames + " frames a run; ratio: the median of the rounds' ratios");
  console.log("measure".padEnd(18) + "runstack".padStart(10) + "floor".padStart(10) + "ratio".padStart(9) +
              "target".padStart(10));
  for (const [label, key, target] of rows) {
    const game = median(runs.game.map((r) => r[key]));
    const floor = median(runs.floor.map((r) => r[key]));
    const ratio = median(runs.game.map((r, i) => r[key] / runs.floor[i][key]));
    const verdict = target === null ? "" : (game < target ? " ok" : " OVER");
    console.log(label.padEnd(18) + game.toFixed(1).padStart(10) + floor.toFixed(1).padStart(10) +
                (ratio.toFixed(2) + "x").padStart(9) + (target === null ? "-" : "< " + target).padStart(10) + verdict);
  }
  console.log("\nraw figures (page round first_ms median_ms p99_ms):");
  for (let i = 0; i < rounds; ++i) {
    for (const name of ["floor", "game"]) {
      const r = runs[name][i];
      console.log(name + " " + (i + 1) + " " + r.first + " " + r.median + " " + r.p99);
    }
  }
  return 0;
}

main().then((code) => process.exit(code), (e) => { console.error("bench-web: " + e.message); process.exit(1); });
