#include "platform/backends/web/WebStorage.h"

#include <emscripten.h>

#include "platform/storage/AtomicFile.h"

namespace rs {

namespace {

bool gChanged = false;

}  // namespace

// Copies the mounted save folder to IndexedDB. A save made while an earlier copy still
// runs is copied as soon as that one ends, from the copy's own callback, so the last save
// reaches IndexedDB even when no frame follows (the run ended, the page was hidden). A
// failed copy warns once.
EM_JS(void, rs_web_storage_sync, (), {
  if (!Module.runstackSaveMounted) return;
  if (Module.runstackSyncing) {
    Module.runstackSyncAgain = true;
    return;
  }
  const copy = function() {
    Module.runstackSyncing = true;
    Module.runstackSyncAgain = false;
    FS.syncfs(false, function(err) {
      Module.runstackSyncing = false;
      if (err && !Module.runstackSyncWarned) {
        Module.runstackSyncWarned = true;
        console.warn("runstack: saves are not kept (IndexedDB refused them): " + err);
      }
      if (Module.runstackSyncAgain) copy();
    });
  };
  copy();
});

EM_JS(int, rs_web_storage_copying, (), {
  return Module.runstackSyncing ? 1 : 0;
});

bool WebStorage::Copying() { return rs_web_storage_copying() != 0; }

void WebStorage::Install() { AtomicFile::SetOnSaved(&WebStorage::MarkChanged); }

void WebStorage::MarkChanged() { gChanged = true; }

void WebStorage::SyncIfChanged() {
  if (!gChanged) return;
  gChanged = false;
  rs_web_storage_sync();
}

}  // namespace rs
