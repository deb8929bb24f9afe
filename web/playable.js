// runstack's playable ad: the single file an ad network shows (runstack-playable.html).
//
// - The game's code and data are inside the file, gzip-compressed and base64-encoded;
//   boot() unpacks them with the browser's DecompressionStream. Nothing is fetched.
// - In an ad container (MRAID: the page's mraid.js tag), the game starts only once the
//   container is ready and shows the ad; while the ad is not in view the game holds and
//   is silent, and while the container's volume is 0 it is silent. Without a container
//   the page plays as a plain page as soon as it is loaded and shown.
// - An end card with an install button comes after the first level ends or after a set
//   time of play (both chosen at build time, with the store's address: CONFIG); the small
//   install button opens it at any time. Install calls mraid.open(url), or window.open
//   without a container. Nothing ever leaves the page by itself.
"use strict";

window.runstackPlayable = (function() {
  var config = window.runstackPlayableConfig || {};
  var storeUrl = config.storeUrl || "";
  var endCardSeconds = config.endCardSeconds > 0 ? config.endCardSeconds : 0;
  var endCardAfterLevel = config.endCardAfterLevel !== false;
  // Seconds between the first level's end and its end card: the reward screen is seen.
  var kAfterLevelSeconds = 2.0;

  var container = window.mraid && typeof window.mraid.getState === "function" ? window.mraid : null;
  var ready = !container;
  var viewable = !container && !document.hidden;
  var muted = false;
  var runtimeReady = false;
  var started = false;
  var playedSeconds = 0;
  var endCard = document.getElementById("endcard");
  var endCardFinal = false;

  Module.runstackMemorySaves = true;  // an ad keeps no saves
  Module.noInitialRun = true;         // main() runs once the ad is in view

  function log(text) { console.log("runstack ad: " + text); }

  function install() {
    log("install: " + storeUrl);
    if (container && typeof container.open === "function") container.open(storeUrl);
    else window.open(storeUrl, "_blank");
  }

  function showEndCard(isFinal) {
    endCardFinal = endCardFinal || isFinal;
    endCard.className = endCardFinal ? "shown final" : "shown";
    runstackPage.hold("endcard", true);
    log("end card");
  }
  function hideEndCard() {
    if (endCardFinal) return;
    endCard.className = "";
    runstackPage.hold("endcard", false);
  }

  // Sound follows the container: off while the ad is out of view or muted. The game's
  // audio context appears at the first tap; it is kept to the wanted state from then on.
  function followAudio() {
    var context = Module.runstackAudio && Module.runstackAudio.context;
    if (!context) return;
    var silent = muted || !viewable || endCard.className !== "";
    if (silent && context.state === "running") context.suspend().catch(function() {});
    if (!silent && context.state === "suspended" && context.resume) context.resume().catch(function() {});
  }
  Module.runstackMuted = function() { return muted || !viewable; };

  function follow() {
    runstackPage.hold("not-viewable", !viewable);
    followAudio();
    if (!started && runtimeReady && ready && viewable) {
      started = true;
      log("start");
      Module.runstackStartMs = performance.now();
      Module.callMain(Module["arguments"] || []);
    }
  }

  if (container) {
    var onReady = function() {
      ready = true;
      viewable = typeof container.isViewable === "function" ? !!container.isViewable() : true;
      container.addEventListener("viewableChange", function(on) { viewable = !!on; follow(); });
      container.addEventListener("audioVolumeChange", function(percent) {
        muted = percent !== null && percent !== undefined && +percent === 0;
        follow();
      });
      follow();
    };
    if (container.getState() === "loading") container.addEventListener("ready", onReady);
    else onReady();
  } else {
    document.addEventListener("visibilitychange", function() { viewable = !document.hidden; follow(); });
  }
  Module.onRuntimeInitialized = function() { runtimeReady = true; follow(); };

  // The first level's result line ends the level.
  Module.print = function(text) {
    console.log(text);
    if (endCardAfterLevel && text.indexOf('{"level":') === 0) {
      setTimeout(function() { showEndCard(true); }, kAfterLevelSeconds * 1000);
    }
  };

  // Seconds of play (in view, no end card) toward the timed end card.
  setInterval(function() {
    followAudio();
    if (!started || Module.runstackHeld()) return;
    playedSeconds += 0.25;
    if (endCardSeconds > 0 && playedSeconds >= endCardSeconds) showEndCard(true);
  }, 250);

  var buttons = document.querySelectorAll("button.install");
  for (var i = 0; i < buttons.length; ++i) buttons[i].addEventListener("click", install);
  document.getElementById("install-mini").addEventListener("click", function() { showEndCard(false); });
  endCard.querySelector("button.back").addEventListener("click", hideEndCard);

  // The embedded bytes, unpacked.
  function unpack(id) {
    var text = document.getElementById(id).textContent;
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Response(stream).arrayBuffer();
  }

  function boot() {
    if (typeof DecompressionStream === "undefined" || typeof Blob.prototype.stream !== "function") {
      runstackPage.show("runstack needs a newer browser (one that can unpack gzip).", true);
      document.getElementById("loading").style.display = "none";
      return;
    }
    if (!runstackPage.check()) return;
    var wasm = unpack("game-wasm").then(function(bytes) { return WebAssembly.compile(bytes); });
    var data = unpack("game-data");
    var code = unpack("game-js");
    var failed = function(e) {
      document.getElementById("loading").style.display = "none";
      runstackPage.show("runstack could not be unpacked: " + e.message, true);
    };
    Module.instantiateWasm = function(imports, receive) {
      wasm.then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) { receive(instance, module); });
      }).catch(failed);
      return {};
    };
    Promise.all([data, code]).then(function(parts) {
      Module.getPreloadedPackage = function() { return parts[0]; };
      var script = document.createElement("script");
      script.textContent = new TextDecoder().decode(parts[1]);
      document.body.appendChild(script);
    }).catch(failed);
  }

  return { boot: boot, install: install, showEndCard: showEndCard };
})();
