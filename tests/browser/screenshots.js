// Screenshots of the browser build at the screen sizes players bring: for each, the page's
// start screen, the game a few seconds into a run, the playable ad and its end card. For
// looking at by hand (not a test).
//
//   node tests/browser/screenshots.js BUILD_WEB_DIR OUT_DIR
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, launch, findChromium, canvasBox, sleep } = require("./browser_test.js");

// width x height in CSS pixels at a device pixel ratio; touch for the phones and tablets.
const kSizes = [
  { name: "360x640@2", width: 360, height: 640, deviceScaleFactor: 2, touch: true },
  { name: "390x844@3", width: 390, height: 844, deviceScaleFactor: 3, touch: true },
  { name: "412x915@2.6", width: 412, height: 915, deviceScaleFactor: 2.6, touch: true },
  { name: "768x1024@2", width: 768, height: 1024, deviceScaleFactor: 2, touch: true },
  { name: "844x390@3", width: 844, height: 390, deviceScaleFactor: 3, touch: true },
  { name: "1366x768@1", width: 1366, height: 768, deviceScaleFactor: 1, touch: false },
];

async function firstFrame(page) {
  for (let i = 0; i < 300; ++i) {
    if (await page.evaluate(() => typeof Module !== "undefined" && !!Module.firstFrameMs)) return true;
    await sleep(100);
  }
  return false;
}

async function shoot(browser, base, size, out) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.deviceScaleFactor,
                           isMobile: size.touch, hasTouch: size.touch });
  const file = (what) => path.join(out, size.name + "-" + what + ".png");
  await page.goto(base + "index.html", { waitUntil: "load" });
  const drawn = await firstFrame(page);
  await sleep(1200);
  await page.screenshot({ path: file("start") });
  if (drawn) {
    const box = await canvasBox(page);
    const x = box.x + box.w / 2, y = box.y + box.h * (940 / 1280);
    if (size.touch) await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
    await sleep(4000);
    await page.screenshot({ path: file("run") });
  }
  await page.goto(base + "runstack-playable.html", { waitUntil: "load" });
  await firstFrame(page);
  await sleep(800);
  await page.screenshot({ path: file("playable") });
  await page.evaluate(() => runstackPlayable.showEndCard(true));
  await sleep(300);
  await page.screenshot({ path: file("endcard") });
  await context.close();
  console.log(size.name + ": " + (drawn ? "start, run" : "start (no frame drawn)") + ", playable, end card");
}

async function main() {
  const webDir = path.resolve(process.argv[2] || "build/web");
  const out = path.resolve(process.argv[3] || "screenshots");
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(webDir);
  const base = "http://127.0.0.1:" + server.address().port + "/";
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "runstack-chromium-shots-"));
  const browser = await launch(findChromium(), profile);
  try {
    for (const size of kSizes) await shoot(browser, base, size, out);
  } finally {
    await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
