/*
 * Forwards the game's watchdog calls to a Java object whose handle is shared by all methods here.
 * Listen wraps the handler in a Java proxy, fetches the handle if none is held yet, and passes the
 * proxy on with the settings. The other calls go through CallHandle, which drops them silently
 * until a Listen has obtained the handle.
 */
#include "game/app/AnrWatchdogBridge.h"

#include "engine/base/Log.h"
#include "sdk/java/AnrWatchdog.h"
#include "sdk/java/Java.h"

namespace vexel {

namespace {

using sdk::java::JavaResult;
using sdk::java::JavaVM;
using sdk::java::JValue;

sdk::java::ObjectRef& Handle() {
  static sdk::java::ObjectRef handle;
  return handle;
}

void CallHandle(const char* method, std::span<const JValue> args) {
  if (!Handle()) return;
  JavaResult r = JavaVM::Call(Handle(), method, args);
  if (!r.ok()) engine::Log::Error(std::string("ANR watchdog: ") + method + " failed: " + r.exception);
}

}  // namespace

bool AnrWatchdogBridge::Listen(Handler handler, int32_t timeoutMs, AnrResponse response) {
  JavaVM::AttachCurrentThread();
  sdk::java::ObjectRef listener = JavaVM::NewProxy(
      sdk::java::AnrWatchdog::kListenerName,
      [handler = std::move(handler)](std::string_view method, std::span<const JValue> args) {
        // Other methods, a wrong argument count and an empty handler are answered with an empty
        // result. Calling an empty std::function would throw.
        if (method != "onAppNotResponding" || !handler || args.size() != 1) return JavaResult{};
        const std::string* text = std::get_if<std::string>(&args[0]);
        handler(text != nullptr ? *text : std::string());
        return JavaResult{};
      });
  if (!Handle()) {
    sdk::java::ClassRef cls = JavaVM::FindClass(sdk::java::AnrWatchdog::kClassName);
    if (!cls) {
      engine::Log::Error(
          std::string("ANR watchdog: java.lang.ClassNotFoundException: ").append(sdk::java::AnrWatchdog::kClassName));
      return false;
    }
    JavaResult r = JavaVM::CallStatic(cls, "instance");
    const auto* instance = std::get_if<sdk::java::ObjectRef>(&r.value);
    // The handle is stored only after these tests, so after a failure the next Listen tries again.
    if (!r.ok() || instance == nullptr || !*instance) {
      engine::Log::Error("ANR watchdog: no instance: " + (r.ok() ? std::string("null") : r.exception));
      return false;
    }
    Handle() = *instance;
  }
  const JValue args[] = {listener, timeoutMs, static_cast<int32_t>(response)};
  JavaResult r = JavaVM::Call(Handle(), "Listen", args);
  // A refused call leaves the handle in place, so the setters still reach the watchdog.
  if (!r.ok()) {
    engine::Log::Error("ANR watchdog: Listen failed: " + r.exception);
    return false;
  }
  return true;
}

void AnrWatchdogBridge::SetResponce(int32_t kind) {
  const JValue args[] = {kind};
  CallHandle("SetResponce", args);
}

void AnrWatchdogBridge::SetTimeOut(int32_t timeoutMs) {
  const JValue args[] = {timeoutMs};
  CallHandle("SetTimeOut", args);
}

void AnrWatchdogBridge::SpawnANR() { CallHandle("SpawnANR", {}); }

bool AnrWatchdogBridge::hasHandle() { return Handle() != nullptr; }

void AnrWatchdogBridge::ForgetHandle() { Handle() = nullptr; }

}  // namespace vexel
