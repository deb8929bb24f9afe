// runstack's page: checks that the browser can run the game, shows the loading bar, passes
// messages from the game, and notes when the first frame is drawn. Shared by index.html
// (which fetches runstack.wasm and runstack.data with progress) and the single-file page.
"use strict";

var Module = typeof Module !== "undefined" ? Module : {};

(function() {
  var message = document.getElementById("message");
  var fill = document.getElementById("fill");
  var loading = document.getElementById("loading");
  var notice = document.getElementById("notice");
  var turn = document.getElementById("turn");

  function show(text, fatal) {
    message.textContent = text;
    message.className = fatal ? "fatal" : "";
    message.style.display = "block";
  }

  // Short notices (a bad option in the address, saves kept in memory only): at the top,
  // taking no touches, gone after a few seconds or at the next tap. Several at once are
  // shown together.
  var noticeTimer = 0;
  function hideNotice() {
    notice.style.display = "none";
    notice.textContent = "";
  }
  function showNotice(text) {
    var line = document.createElement("div");
    line.textContent = text;
    notice.appendChild(line);
    notice.style.display = "block";
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(hideNotice, 6000);
  }
  document.addEventListener("pointerdown", function() {
    if (notice.style.display === "block") setTimeout(hideNotice, 300);
  }, true);

  // The game's frames wait while any reason to hold them stands (a phone held sideways,
  // an ad container that is not showing the ad); the web backend asks every frame.
  var holds = {};
  function hold(reason, on) {
    if (on) holds[reason] = true; else delete holds[reason];
  }
  Module.runstackHeld = function() {
    for (var k in holds) return true;
    return false;
  };

  // A phone held sideways: the game is a portrait column, which would be a strip a
  // quarter of the screen wide, so it asks for the phone to be turned and waits. Screens
  // that are wide by nature (a laptop, also one with a touch screen, a tablet on its side)
  // show the centred column.
  function sideways() {
    var touch = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    return touch && window.innerWidth > window.innerHeight && window.innerHeight < 540;
  }
  function followOrientation() {
    var on = sideways();
    if (turn) turn.style.display = on ? "flex" : "none";
    hold("sideways", on);
  }
  window.addEventListener("resize", followOrientation);
  followOrientation();

  // The WebGL 2 context is the game's to make (SDL's OpenGL ES 3.0 request): one context a
  // page, which on a software rasteriser costs a quarter of a second or more. Made here it
  // would be there while SDL sets up its window, which sizes the canvas to 1x1 and back to
  // see whether CSS sizes it: two new drawing buffers, each a wait for the GPU process.
  // So the page only asks whether the browser knows WebGL 2 at all; a browser that knows it
  // but refuses a context (turned off, a blocked device) gets the game's own message.
  // The canvas's pixels per CSS pixel, as the game will choose them (WebBackend): the
  // screen's, but at most the address's max-pixel-ratio (2 by default) unless it fixes the
  // render scale.
  function canvasPixelRatio() {
    var ratio = window.devicePixelRatio || 1;
    var query = new URLSearchParams(window.location.search);
    if (query.has("render-scale") && query.get("render-scale") !== "auto") return ratio;
    var cap = parseFloat(query.get("max-pixel-ratio"));
    if (!(cap >= 1 && cap <= 8)) cap = 2;
    return Math.min(ratio, cap);
  }
  function browserProblem() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
      return "needs a browser with WebAssembly.";
    }
    if (typeof WebGL2RenderingContext === "undefined") {
      return "needs WebGL 2, which this browser or device does not offer (or has turned off).";
    }
    // The canvas gets the size the game will give it (its CSS size in device pixels) now,
    // while no context holds a drawing buffer for it.
    var canvas = Module.canvas;
    var box = canvas.getBoundingClientRect();
    var ratio = canvasPixelRatio();
    if (box.width > 0 && box.height > 0) {
      canvas.width = Math.round(box.width * ratio);
      canvas.height = Math.round(box.height * ratio);
    }
    return null;
  }

  window.runstackPage = {
    // False (with the reason on the page) when the game cannot run here.
    check: function() {
      var problem = browserProblem();
      if (problem) {
        loading.style.display = "none";
        show("runstack " + problem, true);
        console.warn("runstack: " + problem);
        return false;
      }
      return true;
    },
    progress: function(loaded, total) {
      if (total > 0) fill.style.width = Math.min(100, 100 * loaded / total).toFixed(1) + "%";
    },
    show: show,
    notice: showNotice,
    hold: hold
  };

  Module.canvas = document.getElementById("canvas");
  Module.showMessage = function(text) { show(text, false); };
  // The lines that follow an error (the reasons of a start that failed).
  Module.appendMessage = function(text) {
    if (message.style.display !== "block") { show(text, false); return; }
    message.textContent += "\n" + text;
  };
  Module.runstackNotice = showNotice;
  // The game returned without frames: a failure keeps its message up; otherwise what it
  // printed (the options for ?help, the version) is shown.
  Module.runstackEnded = function(status) {
    loading.style.display = "none";
    if (status !== 0) {
      if (message.style.display !== "block") show("runstack could not start (status " + status + ")", true);
      message.className = "fatal";
      return;
    }
    var text = (Module.runstackOutput || []).join("\n");
    var panel = document.createElement("pre");
    panel.id = "output";
    panel.textContent = text;
    document.body.appendChild(panel);
  };
  // Called when the game's first frame is drawn. The browser shows it once the frame
  // callback has returned; the next animation frame starts when it is on screen, so that
  // is the moment logged (performance.now() counts from the start of the navigation).
  Module.onFirstFrame = function() {
    loading.style.display = "none";
    Module.runstackOutput = null;
    requestAnimationFrame(function() {
      var ms = performance.now();
      Module.firstFrameMs = ms;
      console.log("runstack: first frame " + ms.toFixed(0) + " ms after navigation");
    });
  };
  Module.setStatus = function(text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
    if (m) window.runstackPage.progress(+m[1], +m[2]);
  };
  Module.onAbort = function(what) {
    loading.style.display = "none";
    show("runstack stopped: " + what, true);
  };
  Module.canvas.addEventListener("webglcontextlost", function(e) {
    e.preventDefault();
    show("The graphics device was lost: reload the page to play on.", true);
  }, false);
  Module.canvas.addEventListener("contextmenu", function(e) { e.preventDefault(); });
})();
