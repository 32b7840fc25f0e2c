#pragma once
// What the start-up load needs of the subsystems above the data: the platform
// (login members, payments, store prices), scene loading and the offline
// tutorial room. The platform installs one on LoadParamsScript; tests use a
// recorder. Without one the load logs once per call and uses safe defaults
// (payments skipped, prices ready, the main menu through VexelApp, the
// graphics quality left alone).
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/backend/LoginIdentity.h"

namespace vexel {

class LoadParamsHost {
 public:
  virtual ~LoadParamsHost() = default;
  // IPlatform's login members.
  virtual LoginIdentity Identity() = 0;
  // IPlatform.InitPayments.
  virtual void InitPayments() = 0;
  // IPlatform.isPriceReady.
  virtual bool isPriceReady() = 0;
  // VexelApp.LoadLevelAsync.
  virtual void LoadScene(std::string_view name) = 0;
  // IPlatform.missionsFromServer: the social missions ("sq"). A platform
  // without social missions or web payment leaves these two as they are.
  virtual void missionsFromServer(const nlohmann::json& /*missions*/) {}
  // The message "EnableWebPaymentHack", and IPlatform.WebPaymentAddress when
  // the answer names one.
  virtual void EnableWebPayment(const std::optional<std::string>& /*address*/) {}
  // The device memory in megabytes (ObjectsHolderScript.DeviceRAM).
  virtual int DeviceRAM() = 0;
  // The offline room "sr_tutorial" of the networking subsystem.
  virtual void OpenTutorialRoom() = 0;
};

}  // namespace vexel
