#include "platform/render/SpriteLibrary.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/SpritePainter.h"
#include "platform/storage/AtomicFile.h"

namespace rs {

namespace {
struct Job;
}

// One sprite of the library. In a deque: painted sprites and refs are handed out by
// address, and a deque keeps its elements in place as it grows.
struct SpriteEntry {
  std::string name;
  SpriteLibrary::Paint paint = nullptr;
  std::optional<Vec2> nativeSize;  // declared at registration; the painted sprite takes it
  std::optional<Sprite> sprite;
  std::shared_ptr<Job> ahead;  // while painted ahead, until taken
};

namespace {

Sprite PaintWhite() {
  SpritePainter p(1, 1);
  p.Fill([](Vec2) { return -1.0f; }, Color(1, 1, 1, 1));
  return p.Finish("white");
}

Sprite PaintCircle() {
  SpritePainter p(128, 128);
  p.Fill([](Vec2 q) { return sdf::Circle(q, {64, 64}, 63); }, Color(1, 1, 1, 1));
  return p.Finish("circle");
}

// Where baked pictures are read from; empty: every sprite is painted. Set before sprites
// are made, read by the helper too.
std::string& BakedFolder() {
  static std::string folder;
  return folder;
}

// A name that is safe as a file name: letters, digits, '_' and '-'.
bool FileSafe(std::string_view inName) {
  if (inName.empty()) return false;
  for (const char c : inName) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The sprite's picture: its baked file when there is one, else painted. A baked file that
// is no picture is said in a warning and the sprite painted instead.
Sprite Make(const std::string& inName, SpriteLibrary::Paint inPaint) {
  const std::string& folder = BakedFolder();
  if (!folder.empty() && FileSafe(inName)) {
    const std::string path = folder + "/" + inName + SpriteLibrary::kBakedSuffix;
    if (AtomicFile::Exists(path)) {
      std::string error;
      if (std::optional<Sprite> baked = Sprite::Load(inName, path, &error)) return std::move(*baked);
      Log::Warning("SpriteLibrary: " + error + "; painting \"" + inName + "\" instead");
    }
  }
  return inPaint();
}

// A sprite painted ahead: whoever takes it first (the helper or the main thread asking for
// it) paints it.
struct Job {
  std::string name;
  SpriteLibrary::Paint paint = nullptr;
  std::mutex mutex;
  std::condition_variable finished;
  bool taken = false;
  bool done = false;
  std::optional<Sprite> sprite;
};

// The helper: one thread at a time works through the queue and ends when it is empty.
struct Helper {
  std::mutex mutex;
  std::vector<std::shared_ptr<Job>> queue;
  bool running = false;
  bool on = false;
};

Helper& TheHelper() {
  // Never destroyed: a helper still at work when the process ends finds its queue intact.
  static Helper* helper = new Helper;
  return *helper;
}

void RunHelper() {
  Helper& h = TheHelper();
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::lock_guard<std::mutex> lock(h.mutex);
      if (h.queue.empty()) {
        h.running = false;
        return;
      }
      job = std::move(h.queue.front());
      h.queue.erase(h.queue.begin());
    }
    {
      std::lock_guard<std::mutex> lock(job->mutex);
      if (job->taken) continue;
      job->taken = true;
    }
    Sprite painted = Make(job->name, job->paint);
    {
      std::lock_guard<std::mutex> lock(job->mutex);
      job->sprite.emplace(std::move(painted));
      job->done = true;
    }
    job->finished.notify_all();
  }
}

void PaintAhead(SpriteEntry& ioEntry) {
  Helper& h = TheHelper();
  auto job = std::make_shared<Job>();
  job->name = ioEntry.name;
  job->paint = ioEntry.paint;
  ioEntry.ahead = job;
  std::lock_guard<std::mutex> lock(h.mutex);
  h.queue.push_back(std::move(job));
  if (!h.running) {
    h.running = true;
    // Detached: it ends by itself once the queue is empty. It touches only the queue (never
    // destroyed) and the jobs it holds a share of, so a process that ends while it still
    // paints loses nothing but pictures nobody asked for.
    std::thread(RunHelper).detach();
  }
}

std::deque<SpriteEntry>& Entries() {
  static std::deque<SpriteEntry> entries = [] {
    std::deque<SpriteEntry> e;
    e.push_back({"white", PaintWhite, std::nullopt, std::nullopt, nullptr});
    e.push_back({"circle", PaintCircle, std::nullopt, std::nullopt, nullptr});
    return e;
  }();
  return entries;
}

SpriteEntry* EntryNamed(std::string_view inName) {
  for (SpriteEntry& e : Entries()) {
    if (e.name == inName) return &e;
  }
  return nullptr;
}

void Keep(SpriteEntry& ioEntry, Sprite&& inSprite) {
  ioEntry.sprite.emplace(std::move(inSprite));
  if (ioEntry.nativeSize) ioEntry.sprite->SetNativeSize(*ioEntry.nativeSize);
}

const Sprite& Painted(SpriteEntry& ioEntry) {
  if (ioEntry.sprite) {
    // Pixels let go after upload are painted again for whoever asks now: painting is a
    // pure function, so it is the same picture, in the same place.
    if (!ioEntry.sprite->hasPixels()) Keep(ioEntry, Make(ioEntry.name, ioEntry.paint));
    return *ioEntry.sprite;
  }
  if (ioEntry.ahead) {
    Job& job = *ioEntry.ahead;
    std::unique_lock<std::mutex> lock(job.mutex);
    if (job.taken) {
      job.finished.wait(lock, [&] { return job.done; });
      Keep(ioEntry, std::move(*job.sprite));
    } else {
      job.taken = true;  // the helper has not reached it: paint it here
      lock.unlock();
      Keep(ioEntry, Make(ioEntry.name, ioEntry.paint));
    }
    lock = {};
    ioEntry.ahead.reset();
    return *ioEntry.sprite;
  }
  Keep(ioEntry, Make(ioEntry.name, ioEntry.paint));
  return *ioEntry.sprite;
}

// Takes over the helper's picture when it has finished it; false while it is still at it
// (or has not started).
bool TakeIfFinished(SpriteEntry& ioEntry) {
  Job& job = *ioEntry.ahead;
  {
    std::lock_guard<std::mutex> lock(job.mutex);
    if (!job.done) return false;
    Keep(ioEntry, std::move(*job.sprite));
  }
  ioEntry.ahead.reset();
  return true;
}

}  // namespace

bool SpriteLibrary::Register(std::string_view inName, Paint inPaint) {
  if (inPaint == nullptr || EntryNamed(inName) != nullptr) return false;
  std::deque<SpriteEntry>& entries = Entries();
  entries.push_back({std::string(inName), inPaint, std::nullopt, std::nullopt, nullptr});
  if (TheHelper().on) PaintAhead(entries.back());
  return true;
}

bool SpriteLibrary::Register(std::string_view inName, Paint inPaint, const Vec2& inNativeSize) {
  if (!Register(inName, inPaint)) return false;
  Entries().back().nativeSize = inNativeSize;
  return true;
}

void SpriteLibrary::SetPaintAhead(bool inOn) { TheHelper().on = inOn; }

void SpriteLibrary::SetBakedFolder(std::string_view inFolder) { BakedFolder() = std::string(inFolder); }

bool SpriteLibrary::SaveBaked(std::string_view inFolder, std::string* outError) {
  bool ok = true;
  ForEach([&](const Sprite& inSprite) {
    if (!ok) return;
    if (!FileSafe(inSprite.name())) {
      if (outError) *outError = "the sprite name \"" + inSprite.name() + "\" cannot be a file name";
      ok = false;
      return;
    }
    ok = inSprite.Save(std::string(inFolder) + "/" + inSprite.name() + kBakedSuffix, outError);
  });
  return ok;
}

const Sprite* SpriteLibrary::Find(std::string_view inName) { return Ref(inName).get(); }

SpriteRef SpriteLibrary::Ref(std::string_view inName) { return SpriteRef(EntryNamed(inName)); }

int SpriteLibrary::ImageIn(Canvas2D& ioList, const SpriteRef& inSprite) {
  if (!inSprite) return -1;
  const int id = ioList.FindImage(inSprite.name());
  if (id >= 0) return id;
  const Sprite& s = Painted(*inSprite.entry_);
  return ioList.RegisterImage(s.name(), s.width(), s.height(), s.sharedPixels());
}

bool SpriteLibrary::PaintNext() {
  bool left = false;
  for (SpriteEntry& e : Entries()) {
    if (e.sprite) continue;
    if (e.ahead) {
      if (!TakeIfFinished(e)) left = true;  // the helper paints it: never here
      continue;
    }
    Painted(e);
    return true;
  }
  return left;
}

bool SpriteLibrary::ReleaseShownPixels(Canvas2D& ioList, int inImage) {
  const Canvas2D::ImageData* img = ioList.image(inImage);
  if (img == nullptr || !img->hasPixels()) return false;
  SpriteEntry* e = EntryNamed(img->name);
  // Only the sprite's own bytes: they can be painted again, other bytes could not.
  if (e == nullptr || !e->sprite || !e->sprite->hasPixels() || e->sprite->sharedPixels() != img->pixels) return false;
  e->sprite->ReleasePixels();
  ioList.ReleasePixels(inImage);
  return true;
}

void SpriteLibrary::ForEach(const std::function<void(const Sprite&)>& inFn) {
  for (SpriteEntry& e : Entries()) inFn(Painted(e));
}

size_t SpriteLibrary::count() { return Entries().size(); }

// ---- SpriteRef --------------------------------------------------------------------------

const std::string& SpriteRef::name() const {
  static const std::string kNone;
  return entry_ != nullptr ? entry_->name : kNone;
}

const Sprite* SpriteRef::get() const { return entry_ != nullptr ? &Painted(*entry_) : nullptr; }

Vec2 SpriteRef::size() const {
  if (entry_ == nullptr) return Vec2(0.0f);
  if (entry_->sprite) return entry_->sprite->size();  // known with or without its pixels
  if (entry_->nativeSize) return *entry_->nativeSize;
  return Painted(*entry_).size();
}

bool SpriteRef::painted() const { return entry_ != nullptr && entry_->sprite.has_value(); }

}  // namespace rs
