#pragma once
// The loading scene's component that fetches the player's parameters after the
// platform login: it sends the login request, cuts and verifies the answer's
// segments (ParamsAnswer), runs a lone verified server script through the
// sandboxed script bridge and asks again with its fields, or merges the
// segments into one key table and reads it in a fixed order: the server's
// time zone, the price tables, the profile, the watchdog's settings, payments,
// and finally the first scene. A bad answer applies nothing and leaves the
// player on the connection-error screen. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/backend/RequestSigning.h"

namespace vexel {

class LoadParamsHost;

class LoadParamsScript : public engine::Behaviour {
 public:
  bool waitPrices = true;
  // The platform's side; may be null (see LoadParamsHost).
  LoadParamsHost* host = nullptr;

  void Awake() override;
  void Start() override;

  // Also reached by the message "LoadDataFromNetwork" and the retry button.
  void LoadDataFromNetwork();
  void ParamsLoaded(const std::vector<uint8_t>& bytes);
  void ParamsFailed(const std::string& error);
  // The profile reader alone on a ready table.
  void ParamsLoadedJSON(const nlohmann::json& table);
  void InitSocialNet() {}

  // The readers of the merged table; they do not pause.
  void _parsePrice(const nlohmann::json& priceData);
  // The older positional price list (a JSON array whose last element is the
  // header of counts); the start-up chain does not use it.
  static void parseLegacyPrice(const nlohmann::json& priceData);
  void _parseProfile(const nlohmann::json& data);
  void LoadFirstScene();
  // Graphics quality from the device memory (megabytes), once per installation.
  void SetQualityByRAM(int ramValue);
  // "access_end" of "price": pairs of an item ("i7") or pack ("pack12") name and its end date.
  static void ParseItemsExpireTimers(const nlohmann::json& value);
  // "admemreq": entry i ("total;min;state;ssd") overwrites the app root's
  // memory row i; an unreadable field keeps the row's value.
  static void ParseMemoryLimits(const nlohmann::json& list);

  // The fast-inventory text of the player record, by its first character.
  void LoadFI(std::string_view text);
  void LoadFISix(std::string_view text);
  void LoadLegacyFI(std::string_view text);

  // True once the chain reached the first scene (tests, the loading screen).
  bool finished() const { return finished_; }

 private:
  engine::Routine _ParamsLoadedJSON(std::vector<std::string> segments);
  engine::Routine _WaitPriceReady();
  void RunServerScript(std::string_view script);
  // The login request, with a server script's extra fields when given.
  void SendLogin(const RequestParams* extra);
  // A bad check value: reported, and the player gets the error screen.
  void StartCheat();
  void OpenConnectionError();
  void LoadFIGrid(std::string_view text, int slots);
  // The new player's first scene: the tutorial's offline room.
  void EnterTutorialRoom();
  void ReadPlayerRecord(const nlohmann::json& data);

  bool finished_ = false;
  // The keys of "cfg_bomb" in the order of the answer's text, whose shop
  // lists follow it; the merged table keeps its keys sorted.
  std::vector<std::string> bombKeyOrder_;

  ENGINE_MESSAGES(LoadParamsScript)
};

}  // namespace vexel
