// Saved files in the browser: the page mounts IndexedDB (IDBFS) over the save folder and
// copies it into memory before the game starts (web/pre.js); this copies the folder back
// to IndexedDB after saves. AtomicFile's saved hook marks the folder changed; the backend
// calls SyncIfChanged once per frame, so a burst of saves costs one copy, and Flush when
// the page is hidden (a phone may kill a hidden tab). One copy runs at a time: saves made
// during a copy are copied by the next one.
//
// Where the page could not mount IndexedDB (private browsing, storage refused) saves stay
// in memory: the page has printed a one-line warning and nothing here reports again.
#pragma once

namespace rs {

class WebStorage {
 public:
  // Installs the saved hook (AtomicFile::SetOnSaved).
  static void Install();
  // Starts a copy to IndexedDB if anything was saved since the last one.
  static void SyncIfChanged();
  // Starts a copy now if anything was saved (the page is going away or hidden).
  static void Flush() { SyncIfChanged(); }
  // A copy to IndexedDB is running (its transaction has not completed).
  static bool Copying();

 private:
  static void MarkChanged();
};

}  // namespace rs
