/*
 * Runs periodic calls one after another on a single thread, which the first Start creates. Start
 * and Stop edit the task list under a mutex and the thread sleeps until the earliest due time, so
 * a slow call delays the others. The mutex is released while a call runs, which lets the call
 * itself use Start and Stop.
 */
#include "sdk/realtime/BackgroundCalls.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace sdk::realtime {
namespace {

using Clock = std::chrono::steady_clock;

class Worker {
 public:
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    // Joined without the lock, since Run needs it to see quit_ and return.
    if (thread_.joinable()) thread_.join();
  }

  int Start(int periodMs, std::function<bool()> call) {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    const int id = ++lastId_;
    tasks_.push_back({id, std::chrono::milliseconds(periodMs < 1 ? 1 : periodMs),
                      Clock::now() + std::chrono::milliseconds(periodMs), std::move(call)});
    wake_.notify_all();
    return id;
  }

  void Stop(int id) {
    std::unique_lock lock(mutex_);
    tasks_.remove_if([&](const Task& t) { return t.id == id; });
    // On the worker's own thread this wait would never end, as the running call would wait for
    // itself. Other callers block until the call returns, so they must not hold a lock that it
    // needs.
    if (std::this_thread::get_id() != thread_.get_id()) {
      idle_.wait(lock, [&] { return running_ != id; });
    }
  }

 private:
  struct Task {
    int id;
    std::chrono::milliseconds period;
    Clock::time_point due;
    std::function<bool()> call;
  };

  void Run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
      auto next = tasks_.end();
      for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
        if (next == tasks_.end() || it->due < next->due) next = it;
      }
      if (next == tasks_.end()) {
        wake_.wait(lock);
        continue;
      }
      if (const Clock::time_point due = next->due; Clock::now() < due) {
        wake_.wait_until(lock, due);  // a copy: Stop may drop the task meanwhile
        continue;
      }
      // Copied before unlocking: Stop may erase the task during the call, so next must not be used
      // afterwards and the removal below goes by id.
      const int id = next->id;
      std::function<bool()> call = next->call;
      // Counted from the due time, not from now. With a period of 100, a call due at 100 that
      // lasts until 350 is followed at once by those due at 200 and 300.
      next->due += next->period;
      running_ = id;
      lock.unlock();
      const bool again = call();
      lock.lock();
      running_ = 0;
      if (!again) tasks_.remove_if([&](const Task& t) { return t.id == id; });
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::list<Task> tasks_;
  std::thread thread_;
  int lastId_ = 0;
  int running_ = 0;
  bool quit_ = false;
};

Worker& worker() {
  static Worker w;
  return w;
}

}  // namespace

int BackgroundCalls::Start(int periodMs, std::function<bool()> call) { return worker().Start(periodMs, std::move(call)); }
void BackgroundCalls::Stop(int id) { worker().Stop(id); }

}  // namespace sdk::realtime
