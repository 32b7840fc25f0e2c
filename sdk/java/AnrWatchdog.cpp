/*
 * Finds out whether the main loop still runs by posting it small tasks and looking, one time-out
 * later, whether any has run. The Java methods and the thread share one State, whose mutex guards
 * the settings and counters; the first accepted Listen starts the thread, later calls change what
 * it reads. A single Holder owns the State and the Java instance under a mutex of its own, and its
 * Stop ends and joins the thread. The thread calls the listener with neither mutex held.
 */
#include "sdk/java/AnrWatchdog.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "sdk/java/Java.h"

namespace sdk::java {

namespace {

using Clock = std::chrono::steady_clock;

struct State {
  std::mutex mutex;
  std::condition_variable wake;
  std::thread thread;
  bool stop = false;
  bool listening = false;
  ObjectRef listener;
  int timeoutMs = 5000;
  int response = 0;
  uint64_t answered = 0;  // probes the main loop has run
  uint64_t settings = 0;  // bumped by every change, so a wait starts over
  int reports = 0;
  std::vector<int> responses;
};

// The parameter is a reference, but std::thread keeps its own copy of the pointer, so the State
// lives at least as long as this loop.
void Run(const std::shared_ptr<State>& s) {
  std::unique_lock lock(s->mutex);
  while (!s->stop) {
    if (!s->listening) {
      s->wake.wait(lock, [&] { return s->stop || s->listening; });
      continue;
    }
    uint64_t seen = s->answered;
    uint64_t settings = s->settings;
    // The task may sit in a stalled queue for long. With a weak pointer it does nothing once the
    // State is gone, instead of keeping the State and its listener alive.
    std::weak_ptr<State> weak = s;
    engine::MainThread::Post([weak] {
      if (auto state = weak.lock()) {
        std::lock_guard guard(state->mutex);
        ++state->answered;
        state->wake.notify_all();
      }
    });
    auto deadline = Clock::now() + std::chrono::milliseconds(s->timeoutMs);
    // An answer does not end this wait; it is looked at only when the time is up, which spaces the
    // probes. At 5000 ms, a loop that answers after 10 ms still gets its next probe at about 5000
    // ms.
    s->wake.wait_until(lock, deadline, [&] { return s->stop || s->settings != settings; });
    if (s->stop) break;
    // Changed settings drop the round without judging it. Any probe that has run counts as an
    // answer, a late one from an earlier round included.
    if (s->settings != settings || s->answered != seen) continue;

    // A whole time-out without an answer: report once, then wait for the loop.
    ObjectRef listener = s->listener;
    std::string report = "Application Not Responding: the main thread did not answer for " +
                         std::to_string(s->timeoutMs) + " ms";
    int response = s->response;
    // Released because the listener may call Listen or SetTimeOut, which lock this same mutex.
    // What the report needs was copied first, since the settings can change from here on.
    lock.unlock();
    if (listener) {
      JValue text = report;
      JavaResult r = JavaVM::Call(listener, "onAppNotResponding", std::span<const JValue>(&text, 1));
      if (!r.ok()) engine::Log::Error("ANR watchdog: the listener failed: " + r.exception);
    }
    if (response != 0)
      engine::Log::Warning("ANR watchdog: response " + std::to_string(response) + " (not taken by this build)");
    lock.lock();
    // Counted after the listener has returned, so a SpawnANR call woken by the new count finds the
    // listener done.
    ++s->reports;
    s->responses.push_back(response);
    s->wake.notify_all();
    // Compares with the value from before the probe: if the loop answered while the listener ran,
    // this wait ends at once and a new round begins.
    s->wake.wait(lock, [&] { return s->stop || s->answered != seen || !s->listening; });
  }
}

struct Holder {
  std::mutex mutex;
  std::shared_ptr<State> state;
  ObjectRef instance;

  Holder() {
    // The main loop's queue must outlive this holder, whose destructor joins
    // a thread that posts to it; using the queue first orders the two.
    engine::MainThread::Post([] {});
  }
  ~Holder() { Stop(); }

  std::shared_ptr<State> Get() {
    std::lock_guard lock(mutex);
    if (!state) state = std::make_shared<State>();
    return state;
  }

  void Stop() {
    std::shared_ptr<State> s;
    {
      std::lock_guard lock(mutex);
      // Leaves the Holder empty, so a second Stop returns early and a later Get starts with a new
      // State.
      s = std::move(state);
      instance = nullptr;
    }
    if (!s) return;
    {
      std::lock_guard lock(s->mutex);
      s->stop = true;
      s->wake.notify_all();
    }
    // Joined with no mutex held: the thread needs the State's mutex to see stop and leave its
    // loop.
    if (s->thread.joinable()) s->thread.join();
  }
};

Holder& Watchdog() {
  static Holder holder;
  return holder;
}

// The caller must hold s.mutex. A refused value leaves the old time-out in place; 1 is the least
// accepted, and an argument that is no int32_t is refused with the same text.
JavaResult SetTimeout(State& s, const JValue& value) {
  const int32_t* ms = std::get_if<int32_t>(&value);
  if (ms == nullptr || *ms < 1) return JavaResult::Throw("java.lang.IllegalArgumentException: time-out must be positive");
  s.timeoutMs = *ms;
  return {};
}

}  // namespace

void AnrWatchdog::Define() {
  ClassRef cls = JavaVM::DefineClass(kClassName);
  JavaVM::DefineClass(kListenerName);
  const std::string self = ClassSignature(kClassName);
  cls->StaticMethod("instance", "()" + self, [](const ObjectRef&, std::span<const JValue>) -> JavaResult {
    Holder& h = Watchdog();
    // Get locks the Holder's mutex, which is not recursive, so it has to return before the lock
    // below.
    std::shared_ptr<State> state = h.Get();
    std::lock_guard lock(h.mutex);
    if (!h.instance) {
      h.instance = JavaVM::NewObject(JavaVM::FindClass(kClassName));
      if (!h.instance) return JavaResult::Throw("java.lang.NoClassDefFoundError: " + std::string(kClassName));
      h.instance->native = state;
    }
    return JavaResult{h.instance, {}};
  });
  cls->Method("Listen", "(" + ClassSignature(kListenerName) + "II)V",
              [](const ObjectRef& self, std::span<const JValue> args) -> JavaResult {
                auto s = std::static_pointer_cast<State>(self->native);
                if (!s) return JavaResult::Throw("java.lang.IllegalStateException: no watchdog");
                std::lock_guard lock(s->mutex);
                // Checked before anything else is stored, so a refused Listen keeps the earlier
                // listener and response and starts no thread.
                if (JavaResult r = SetTimeout(*s, args[1]); !r.ok()) return r;
                const auto* listener = std::get_if<ObjectRef>(&args[0]);
                s->listener = listener != nullptr ? *listener : nullptr;
                s->response = std::get_if<int32_t>(&args[2]) ? std::get<int32_t>(args[2]) : 0;
                s->listening = true;
                ++s->settings;
                // One thread serves the State: a further Listen finds it joinable and only wakes
                // it.
                if (!s->thread.joinable()) s->thread = std::thread(Run, s);
                s->wake.notify_all();
                return {};
              });
  cls->Method("SetResponce", "(I)V", [](const ObjectRef& self, std::span<const JValue> args) -> JavaResult {
    auto s = std::static_pointer_cast<State>(self->native);
    if (!s) return JavaResult::Throw("java.lang.IllegalStateException: no watchdog");
    const int32_t* kind = std::get_if<int32_t>(&args[0]);
    if (kind == nullptr) return JavaResult::Throw("java.lang.IllegalArgumentException: a response is an int");
    std::lock_guard lock(s->mutex);
    // The settings counter stays as it is: the response is read when a stall is reported, so a
    // wait under way picks up the new one without starting over.
    s->response = *kind;
    return {};
  });
  cls->Method("SetTimeOut", "(I)V", [](const ObjectRef& self, std::span<const JValue> args) -> JavaResult {
    auto s = std::static_pointer_cast<State>(self->native);
    if (!s) return JavaResult::Throw("java.lang.IllegalStateException: no watchdog");
    std::lock_guard lock(s->mutex);
    if (JavaResult r = SetTimeout(*s, args[0]); !r.ok()) return r;
    ++s->settings;
    s->wake.notify_all();
    return {};
  });
  // Blocks the calling (main) thread until the watchdog has reported the
  // stall, or for twice the time-out and a second when nothing listens.
  cls->Method("SpawnANR", "()V", [](const ObjectRef& self, std::span<const JValue>) -> JavaResult {
    auto s = std::static_pointer_cast<State>(self->native);
    if (!s) return JavaResult::Throw("java.lang.IllegalStateException: no watchdog");
    std::unique_lock lock(s->mutex);
    int before = s->reports;
    // Doubling in 64 bits keeps a large time-out from overflowing int. A time-out of 5000 ms gives
    // a limit of 11000 ms.
    auto limit = Clock::now() + std::chrono::milliseconds(2 * int64_t{s->timeoutMs} + 1000);
    s->wake.wait_until(lock, limit, [&] { return s->stop || s->reports != before; });
    return {};
  });
}

void AnrWatchdog::Shutdown() { Watchdog().Stop(); }

int AnrWatchdog::reports() {
  // Get makes a new State when there is none, so after Shutdown the count reads 0.
  auto s = Watchdog().Get();
  std::lock_guard lock(s->mutex);
  return s->reports;
}

std::vector<int> AnrWatchdog::responsesTaken() {
  auto s = Watchdog().Get();
  std::lock_guard lock(s->mutex);
  return s->responses;
}

bool AnrWatchdog::running() {
  auto s = Watchdog().Get();
  std::lock_guard lock(s->mutex);
  // True from the start of the thread until Stop has joined it, also while it waits between
  // reports.
  return s->thread.joinable();
}

}  // namespace sdk::java
