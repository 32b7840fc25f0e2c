#pragma once
// Routines: C++20 coroutines that the world resumes once per frame or after a
// wait, stepped like enumerators so that wrappers (restartable tasks) can see
// every step.
//
//   engine::Routine Blink() {
//     co_await engine::WaitForSeconds(0.5f);
//     co_await Other();            // runs Other to its end first
//   }
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Enumerator;

enum class WaitKind {
  NextFrame,    // resume in the next frame's update phase
  Seconds,      // scaled game time
  RealSeconds,  // unscaled real time
  EndOfFrame,   // after this frame's late update
  FixedUpdate,  // after the next fixed step
  Until,        // each frame until the condition is true
  While,        // each frame while the condition is true
  Nested,       // run another routine to its end, starting at once
};

struct Wait {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  std::function<bool()> condition;
  std::shared_ptr<Enumerator> nested;
};

inline Wait NextFrame() { return {}; }
inline Wait WaitForSeconds(double seconds) { return {WaitKind::Seconds, seconds, {}, {}}; }
inline Wait WaitForSecondsRealtime(double seconds) { return {WaitKind::RealSeconds, seconds, {}, {}}; }
inline Wait WaitForEndOfFrame() { return {WaitKind::EndOfFrame, 0, {}, {}}; }
inline Wait WaitForFixedUpdate() { return {WaitKind::FixedUpdate, 0, {}, {}}; }
// GCC 12 destroys a condition made in place inside a co_await expression twice,
// so such a condition may capture only what needs no destructor (pointers,
// references, numbers); a named std::function passed as it is is fine.
template <class F>
concept WaitCondition = std::is_invocable_r_v<bool, F&> &&
                        (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);

template <class F>
  requires WaitCondition<F>
Wait WaitUntil(F&& c) {
  return {WaitKind::Until, 0, std::function<bool()>(std::forward<F>(c)), {}};
}
template <class F>
  requires WaitCondition<F>
Wait WaitWhile(F&& c) {
  return {WaitKind::While, 0, std::function<bool()>(std::forward<F>(c)), {}};
}

// Anything the world can step: a coroutine, or a wrapper around one.
class Enumerator {
 public:
  virtual ~Enumerator() = default;
  // Runs to the next wait; false when finished.
  virtual bool MoveNext() = 0;
  // The wait the last step stopped on.
  virtual const Wait& Current() const = 0;
  virtual void Reset() {}
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct Awaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Wait current;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    Awaiter await_transform(Wait&& wait) {
      current = std::move(wait);
      return {};
    }
    Awaiter await_transform(const Wait& wait) {
      current = wait;
      return {};
    }
    Awaiter await_transform(Routine&& nested);
    Awaiter await_transform(std::shared_ptr<Enumerator>&& nested);
    Awaiter await_transform(const std::shared_ptr<Enumerator>& nested);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  bool MoveNext();
  const Wait& Current() const;

  // Hands the coroutine to an enumerator the world can own.
  std::shared_ptr<Enumerator> ToEnumerator() &&;

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace engine
