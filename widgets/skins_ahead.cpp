#include "widgets/skins_ahead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/window_api.h"
#include "widgets/skin.h"

namespace {

constexpr uint32_t WM_SKINS_AHEAD_DONE = WM_USER;

// Each skin's state: waiting, loading on a helper, loaded or failed there,
// or left to the GUI thread.
enum TAheadState : uint8_t { asWaiting, asLoading, asLoaded, asFailed, asLeft };

class TSkinsAhead {
 public:
  explicit TSkinsAhead(std::vector<TFileSkin*> skins) : Skins(std::move(skins)), States(Skins.size()) {
    for (size_t i = 0; i < Skins.size(); ++i) {
      Index.emplace(Skins[i], i);
      States[i].store(asWaiting, std::memory_order_relaxed);
    }
    Window = AllocateHWnd(MakeMethod(this, &TSkinsAhead::WndProc));
  }
  TSkinsAhead(const TSkinsAhead&) = delete;
  TSkinsAhead& operator=(const TSkinsAhead&) = delete;
  ~TSkinsAhead() {
    Finish();
    DeallocateHWnd(Window);
  }

  void Start(size_t threads) {
    Running = threads;
    Team.reserve(threads);
    for (size_t i = 0; i < threads; ++i) Team.emplace_back(&TSkinsAhead::Work, this);
  }

  bool Take(TSkin* skin) {
    auto it = Index.find(skin);
    if (it == Index.end()) return false;
    std::atomic<uint8_t>& state = States[it->second];
    // The paint goes on with skins registered near this one: the helpers
    // go on from here.
    Next.store(it->second + 1, std::memory_order_relaxed);
    uint8_t s = asWaiting;
    if (state.compare_exchange_strong(s, asLeft)) return false;
    if (s == asLoading) {
      std::unique_lock lock(Lock);
      Done.wait(lock, [&] { return state.load() != asLoading; });
      s = state.load();
    }
    Index.erase(it);
    if (s != asFailed) return s == asLoaded;
    skin->Unload();
    return false;
  }

  // The loads under way are waited for; the skins loaded ahead but not yet
  // taken are marked loaded here, in registration order. Again: nothing.
  void Finish() {
    for (auto& state : States) {
      uint8_t s = asWaiting;
      state.compare_exchange_strong(s, asLeft);
    }
    for (std::thread& t : Team) t.join();
    Team.clear();
    std::vector<std::pair<size_t, TFileSkin*>> left;
    for (const auto& [skin, i] : Index) left.emplace_back(i, static_cast<TFileSkin*>(skin));
    Index.clear();
    std::sort(left.begin(), left.end());
    for (const auto& [i, skin] : left) {
      if (States[i].load() == asFailed) {
        skin->Unload();
      } else if (States[i].load() == asLoaded) {
        skin->Loaded = true;
        if (skin->OnChange) skin->OnChange(skin);
      }
    }
  }

 private:
  // The first skin still waiting from Next on, around the end, marked
  // loading; false when none is left.
  bool Claim(size_t& index) {
    const size_t count = Skins.size();
    const size_t from = Next.load(std::memory_order_relaxed);
    for (size_t k = 0; k < count; ++k) {
      const size_t i = (from + k) % count;
      uint8_t s = asWaiting;
      if (States[i].compare_exchange_strong(s, asLoading)) {
        // The next helper's search starts after it, unless the GUI thread
        // has moved the place meanwhile.
        size_t expected = from;
        Next.compare_exchange_strong(expected, i + 1, std::memory_order_relaxed);
        index = i;
        return true;
      }
    }
    return false;
  }

  // In registration order, until the first paint asks for a skin: from then
  // on from the last skin it asked for (a box's buttons register their skins
  // one after another, and it paints them one after another).
  void Work() {
    size_t i;
    while (Claim(i)) {
      uint8_t result = asLoaded;
      try {
        Skins[i]->Load();
      } catch (...) {
        result = asFailed;
      }
      {
        std::lock_guard lock(Lock);
        States[i].store(result);
      }
      Done.notify_all();
    }
    if (Running.fetch_sub(1) == 1) PostMessage(Window, WM_SKINS_AHEAD_DONE, 0, 0);
  }

  void WndProc(TMessage& message);

  std::vector<TFileSkin*> Skins;  // in registration order
  std::vector<std::atomic<uint8_t>> States;
  std::unordered_map<TSkin*, size_t> Index;  // the skins not yet taken
  std::vector<std::thread> Team;
  std::atomic<size_t> Running{0};
  std::atomic<size_t> Next{0};  // where the helpers look for work first
  std::mutex Lock;
  std::condition_variable Done;
  HWND Window = 0;
};

std::unique_ptr<TSkinsAhead> Ahead;

// Every helper is done: the threads end and what they loaded counts.
void TSkinsAhead::WndProc(TMessage& message) {
  if (message.Msg == WM_SKINS_AHEAD_DONE) Finish();
}

}  // namespace

void StartLoadingSkinsAhead(int32_t threads) {
  if (Ahead || !Skins || threads <= 0) return;
  std::vector<TFileSkin*> pending;
  for (TSkin* skin : Skins->Items)
    if (auto* file = dynamic_cast<TFileSkin*>(skin); file && !file->Loaded) pending.push_back(file);
  const size_t count =
      std::min<size_t>({size_t(threads), std::thread::hardware_concurrency(), pending.size()});
  if (count == 0) return;
  Ahead = std::make_unique<TSkinsAhead>(std::move(pending));
  Ahead->Start(count);
}

bool TakeSkinLoadedAhead(TSkin* skin) { return Ahead && Ahead->Take(skin); }

void FinishLoadingSkinsAhead() {
  if (Ahead) Ahead->Finish();
}

void ReleaseSkinsAhead() { Ahead.reset(); }
