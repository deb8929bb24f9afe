// runstack's start-up in the page, before main(): the command line from the URL's query,
// the saves folder on IndexedDB, and where the program's output goes.

// `?autopilot&play=1&seed=7` -> "--autopilot" "" "--play" "1" "--seed" "7": one key and
// one value (empty when none) per entry; the game decides which keys are its options
// (src/app/WebMain.cpp), so a campaign link's own keys never stop it.
if (!Module["arguments"] && typeof location !== "undefined") {
  var runstackArgs = [];
  new URLSearchParams(location.search).forEach(function(value, key) {
    runstackArgs.push(key, value);
  });
  Module["arguments"] = runstackArgs;
}

// stdout: console lines; until the first frame they are kept too, for a run that ends
// without frames (--help, --version), whose output the page then shows.
Module["runstackOutput"] = [];
if (!Module["print"]) {
  Module["print"] = function(text) {
    console.log(text);
    var kept = Module["runstackOutput"];
    if (kept && kept.length < 200) kept.push(text);
  };
}

// stderr: the program's own errors ("runstack: ..." and the lines that follow it up to a
// blank one: a start that fails gives its reasons on lines of their own) are errors, shown
// on the page too; its log lines ("[info] ...", "[warning] ...") are plain console lines.
// A warning that a save file was unusable (set aside, or a field of it reset) is told to
// the player in a short notice.
// A warning about a save file read at start-up, told once a page for each kind: the whole
// file unreadable (set aside, play starts afresh) or some values in it (each reset alone).
var runstackSaveToldWhole = false, runstackSaveToldPart = false;
function runstackSaveWarning(text) {
  if (!/(prefs\.json|Data\.json|preferences file)/.test(text) || !Module["runstackNotice"]) return;
  if (/(unusable|kept aside)/.test(text)) {
    if (!runstackSaveToldWhole) {
      Module["runstackNotice"]("Your saved progress could not be read: it was set aside and the game starts afresh.");
    }
    runstackSaveToldWhole = true;
  } else if (/(is reset|set to)/.test(text)) {
    if (!runstackSaveToldPart) Module["runstackNotice"]("Part of your saved progress could not be read and was reset.");
    runstackSaveToldPart = true;
  }
}

if (!Module["printErr"]) {
  var runstackErrorOpen = false;
  Module["printErr"] = function(text) {
    if (text.indexOf("runstack: ") === 0) {
      console.error(text);
      runstackErrorOpen = true;
      if (Module["showMessage"]) Module["showMessage"](text);
      return;
    }
    if (runstackErrorOpen && text !== "" && text.charAt(0) !== "[") {
      console.error(text);
      if (Module["appendMessage"]) Module["appendMessage"](text);
      return;
    }
    runstackErrorOpen = false;
    if (text.indexOf("[warning]") === 0) {
      console.warn(text);
      runstackSaveWarning(text);
    } else {
      console.log(text);
    }
  };
}

// Saves (prefs.json, Data.json) live in /save/runstack, on IndexedDB where the browser
// allows it: read from IndexedDB before the game starts, written back after each save
// (WebStorage). Without IndexedDB (private browsing, refused, or a page that asks for
// memory saves) the game plays on with its saves in memory.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function() {
  ENV["XDG_CONFIG_HOME"] = "/save";
  ENV["XDG_DATA_HOME"] = "/save";
  FS.mkdir("/save");
  var memoryOnly = function(reason) {
    console.warn("runstack: saves are kept in memory only (" + reason + ")");
    if (Module["runstackNotice"]) {
      Module["runstackNotice"]("This browser keeps no saves for this page: your progress lasts until it is closed.");
    }
  };
  // A page that keeps no saves on purpose (the single file) tells nobody.
  if (Module["runstackMemorySaves"]) {
    console.log("runstack: saves are kept in memory only (this page keeps no saves)");
    return;
  }
  if (typeof indexedDB === "undefined" || !indexedDB) { memoryOnly("no IndexedDB"); return; }
  try {
    FS.mount(IDBFS, {}, "/save");
  } catch (e) {
    memoryOnly(String(e));
    return;
  }
  addRunDependency("runstack-saves");
  FS.syncfs(true, function(err) {
    if (err) {
      memoryOnly("IndexedDB refused: " + err);
    } else {
      Module["runstackSaveMounted"] = true;
    }
    removeRunDependency("runstack-saves");
  });
});
