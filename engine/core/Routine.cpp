/*
 * Steps and owns the coroutine behind a Routine. Each co_await stores its Wait in the promise and
 * suspends; MoveNext resumes the coroutine, and Current shows the stored wait to whoever is
 * stepping it.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Gives Current() something lasting to refer to when there is no wait to read.
const Wait kFinished{};

class RoutineEnumerator final : public Enumerator {
 public:
  explicit RoutineEnumerator(Routine r) : routine_(std::move(r)) {}
  bool MoveNext() override { return routine_.MoveNext(); }
  const Wait& Current() const override { return routine_.Current(); }

 private:
  Routine routine_;
};

}  // namespace

void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends there, as the engine's routines do; the game goes on.
  try {
    // Rethrows the exception in flight to sort it by type. The coroutine then goes to its final
    // suspension, so MoveNext returns false as after a normal end.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

Routine::Awaiter Routine::promise_type::await_transform(Routine&& nested) {
  current = Wait{WaitKind::Nested, 0, {}, std::move(nested).ToEnumerator()};
  return {};
}

Routine::Awaiter Routine::promise_type::await_transform(std::shared_ptr<Enumerator>&& nested) {
  current = Wait{WaitKind::Nested, 0, {}, std::move(nested)};
  return {};
}

Routine::Awaiter Routine::promise_type::await_transform(const std::shared_ptr<Enumerator>& nested) {
  // Shares the enumerator with the caller, so steps taken through either pointer advance both.
  current = Wait{WaitKind::Nested, 0, {}, nested};
  return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // A finished coroutine stays suspended at its end, so its frame must be destroyed here or in
    // the destructor.
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::MoveNext() {
  if (done()) return false;
  handle_.resume();
  // False already on the step that runs the body to its end, so a routine without waits returns
  // false at once.
  return !handle_.done();
}

const Wait& Routine::Current() const {
  if (done()) return kFinished;
  return handle_.promise().current;
}

std::shared_ptr<Enumerator> Routine::ToEnumerator() && {
  return std::make_shared<RoutineEnumerator>(std::move(*this));
}

}  // namespace engine
