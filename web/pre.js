// runstack's start-up in the page, before main(): the command line from the URL's query,
// the saves folder on IndexedDB, and where the program's output goes.

// `?autopilot&fixed-step&play=1&seed=7` -> --autopilot --fixed-step --play 1 --seed 7
if (!Module["arguments"] && typeof location !== "undefined") {
  var runstackArgs = [];
  new URLSearchParams(location.search).forEach(function(value, key) {
    runstackArgs.push("--" + key);
    if (value !== "") runstackArgs.push(value);
  });
  Module["arguments"] = runstackArgs;
}

// stderr: the program's own errors ("runstack: ...") are errors, shown on the page too;
// its log lines ("[info] ...", "[warning] ...") are plain console lines.
if (!Module["printErr"]) {
  Module["printErr"] = function(text) {
    if (text.indexOf("runstack: ") === 0) {
      console.error(text);
      if (Module["showMessage"]) Module["showMessage"](text);
    } else if (text.indexOf("[warning]") === 0) {
      console.warn(text);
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
  };
  if (Module["runstackMemorySaves"]) { memoryOnly("this page keeps no saves"); return; }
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
