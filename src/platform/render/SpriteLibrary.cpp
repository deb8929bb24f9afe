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

#include "platform/render/Canvas2D.h"
#include "platform/render/SpritePainter.h"

namespace rs {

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

// A sprite painted ahead: whoever takes it first (the helper or the main thread asking for
// it) paints it.
struct Job {
  SpriteLibrary::Paint paint = nullptr;
  std::mutex mutex;
  std::condition_variable finished;
  bool taken = false;
  bool done = false;
  std::optional<Sprite> sprite;
};

// In a deque: painted sprites are handed out by address, and a deque keeps its elements in
// place as it grows.
struct Entry {
  std::string name;
  SpriteLibrary::Paint paint;
  std::optional<Sprite> sprite;
  std::shared_ptr<Job> ahead;  // while painted ahead, until taken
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
    Sprite painted = job->paint();
    {
      std::lock_guard<std::mutex> lock(job->mutex);
      job->sprite.emplace(std::move(painted));
      job->done = true;
    }
    job->finished.notify_all();
  }
}

void PaintAhead(Entry& ioEntry) {
  Helper& h = TheHelper();
  auto job = std::make_shared<Job>();
  job->paint = ioEntry.paint;
  ioEntry.ahead = job;
  std::lock_guard<std::mutex> lock(h.mutex);
  h.queue.push_back(std::move(job));
  if (!h.running) {
    h.running = true;
    // Detached: it ends by itself once the queue is empty; the first frame's hand-over
    // takes every sprite, so none is still being painted by then.
    std::thread(RunHelper).detach();
  }
}

std::deque<Entry>& Entries() {
  static std::deque<Entry> entries = [] {
    std::deque<Entry> e;
    e.push_back({"white", PaintWhite, std::nullopt, nullptr});
    e.push_back({"circle", PaintCircle, std::nullopt, nullptr});
    return e;
  }();
  return entries;
}

const Sprite& Painted(Entry& ioEntry) {
  if (ioEntry.sprite) return *ioEntry.sprite;
  if (ioEntry.ahead) {
    Job& job = *ioEntry.ahead;
    std::unique_lock<std::mutex> lock(job.mutex);
    if (job.taken) {
      job.finished.wait(lock, [&] { return job.done; });
      ioEntry.sprite.emplace(std::move(*job.sprite));
    } else {
      job.taken = true;  // the helper has not reached it: paint it here
      lock.unlock();
      ioEntry.sprite.emplace(ioEntry.paint());
    }
    lock = {};
    ioEntry.ahead.reset();
    return *ioEntry.sprite;
  }
  ioEntry.sprite.emplace(ioEntry.paint());
  return *ioEntry.sprite;
}

}  // namespace

bool SpriteLibrary::Register(std::string_view inName, Paint inPaint) {
  if (inPaint == nullptr) return false;
  std::deque<Entry>& entries = Entries();
  for (const Entry& e : entries) {
    if (e.name == inName) return false;
  }
  entries.push_back({std::string(inName), inPaint, std::nullopt, nullptr});
  if (TheHelper().on) PaintAhead(entries.back());
  return true;
}

void SpriteLibrary::SetPaintAhead(bool inOn) { TheHelper().on = inOn; }

const Sprite* SpriteLibrary::Find(std::string_view inName) {
  for (Entry& e : Entries()) {
    if (e.name == inName) return &Painted(e);
  }
  return nullptr;
}

void SpriteLibrary::ForEach(const std::function<void(const Sprite&)>& inFn) {
  for (Entry& e : Entries()) inFn(Painted(e));
}

size_t SpriteLibrary::count() { return Entries().size(); }

void SpriteLibrary::HandOver(Canvas2D& ioList, size_t* ioHandedOver) {
  if (count() == *ioHandedOver) return;
  ForEach([&](const Sprite& s) {
    if (ioList.FindImage(s.name()) < 0) ioList.RegisterImage(s.name(), s.width(), s.height(), s.sharedPixels());
  });
  *ioHandedOver = count();
}

}  // namespace rs
