#pragma once
// The back-end client's settings record (config/BackendSettings.json): what a
// release configures and the code must not carry.
#include <string>
#include <string_view>

namespace vexel {

struct BackendSettings {
  static constexpr std::string_view kRecordType = "BackendSettings";

  // The seed phrase of the request signature, shared with the back end (62
  // characters); empty when none is set.
  std::string signingSeed;

  template <class F>
  void Fields(F& f) {
    f("signingSeed", signingSeed);
  }

  // The record at `name` under the assets folder; empty settings when it cannot
  // be read (logged).
  static BackendSettings Read(std::string_view name);
};

}  // namespace vexel
