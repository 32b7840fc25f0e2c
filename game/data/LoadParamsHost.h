#pragma once
// What the start-up load needs of the subsystems above the data: the platform
// (login members, payments, store prices), scene loading, the offline
// tutorial room, the network layer's region and version settings, the chat and
// the shop. The main job installs one on LoadParamsScript; tests use a
// recorder. Without one the load logs once per call and uses safe defaults
// (payments skipped, prices ready, the main menu through VexelApp, the
// graphics quality left alone). The members with a body log once that nothing
// takes their value and drop it.
#include <cstdint>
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
  // The offline room "sr_tutorial" of the networking subsystem; the app
  // root's map record is set already.
  virtual void OpenTutorialRoom() = 0;
  // The realtime network's game version text, for the start-up log line.
  virtual std::string OnlineVersion() { return {}; }
  // "pha": the realtime network's game version.
  virtual void SetOnlineVersion(const std::string& version);
  // One "sfr" element: the regions (a bit set) that the SmartFox server at
  // `host` serves, applied to the app root's region list.
  virtual void ServeRegionsBySmartfox(int32_t regions, const std::string& host);
  // "phr": the enabled regions (a bit set).
  virtual void SetEnabledRegions(int32_t mask);
  // The stored best and preferred regions forgotten ("phrv" not "2.7.0").
  virtual void ForgetStoredRegions();
  // ChatManager.chatMode from "mchat" when the answer has it, then ChatManager.Init.
  virtual void InitChat(std::optional<int32_t> chatMode);
  // "cl" element 7: the shop's free-case opening delay in seconds.
  virtual void SetFreeCaseOpenDelay(float seconds);

  // The host the client's start-up installed; the loader of a later loading
  // scene (the relogin scene) takes it too. Null until then.
  static LoadParamsHost*& installed();
};

}  // namespace vexel
