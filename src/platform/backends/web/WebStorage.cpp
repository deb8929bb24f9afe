#include "platform/backends/web/WebStorage.h"

#include <emscripten.h>

#include "platform/storage/AtomicFile.h"

namespace rs {

namespace {

bool gChanged = false;

}  // namespace

// Copies the mounted save folder to IndexedDB; false while an earlier copy still runs (or
// when nothing is mounted: then there is nothing to copy to). A failed copy warns once.
EM_JS(int, rs_web_storage_sync, (), {
  if (!Module.runstackSaveMounted) return 1;
  if (Module.runstackSyncing) return 0;
  Module.runstackSyncing = true;
  FS.syncfs(false, function(err) {
    Module.runstackSyncing = false;
    if (err && !Module.runstackSyncWarned) {
      Module.runstackSyncWarned = true;
      console.warn("runstack: saves are not kept (IndexedDB refused them): " + err);
    }
  });
  return 1;
});

void WebStorage::Install() { AtomicFile::SetOnSaved(&WebStorage::MarkChanged); }

void WebStorage::MarkChanged() { gChanged = true; }

void WebStorage::SyncIfChanged() {
  if (gChanged && rs_web_storage_sync() != 0) gChanged = false;
}

}  // namespace rs
