// The interface language and the content level it allows, profile titles, the
// play lists, the on-screen message lines and the room's pseudo-random sequence.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetFolder.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/http/Http.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Localize.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileUi.h"

namespace vexel {
using data::TryConvert;
namespace {

// The position of a name is its LocaleEnum number, and both LocaleName and locale() cast between
// the two. A new language needs the same place here and in the enum.
constexpr std::string_view kLocaleNames[] = {"en_US", "ru_RU", "pt_PT", "fr_FR", "es_ES", "zh_TW", "zh_CN"};

// A language name becomes part of a file name: letters, digits, "_" and "-" only.
bool SafeLanguageName(std::string_view name) {
  // The loop also turns down "." and "/", so a name stays a single part of the path. The cast to
  // unsigned char is needed because isalnum is undefined for negative values.
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

void AddMessage(std::vector<GameParamsScript::MessagesStruct>& list, float keep, const std::string& text,
                engine::Color color) {
  const float now = engine::Time::realtimeSinceStartup();
  // Drops a repeat of the newest line only; the same text further back does not count.
  if (!list.empty() && list.back().message == text && now - list.back().time < keep) return;
  const float d = (color.r - 1) * (color.r - 1) + (color.g - 1) * (color.g - 1) + (color.b - 1) * (color.b - 1) +
                  (color.a - 1) * (color.a - 1);
  // d is the squared distance from opaque white, and a white line is stamped `keep` seconds ahead.
  // With keep 5 and now 100, a white line gets 105, so its repeat is dropped until 110; a coloured
  // one gets 100 and may repeat from 105.
  list.push_back({text, color, now + (d < 1e-10f ? keep : 0.0f)});
  if (list.size() > GameParamsScript::kMaxMessages) list.erase(list.begin());
}

// A packaged file of at most kMaxTable bytes.
std::optional<std::vector<std::uint8_t>> ReadLocalFile(const std::string& path, std::string& error) {
  constexpr std::uintmax_t kMaxTable = 16u << 20;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The size is checked before the buffer is allocated. The limit is 16777216 bytes, and a file of
  // exactly that size still passes.
  if (ec || size > kMaxTable) {
    error = ec ? ec.message() : "too large";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
  // This one test also covers a file that could not be opened and one that is shorter than its
  // reported size.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "unreadable";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::string_view GameParamsScript::LocaleName(LocaleEnum value) {
  const auto i = static_cast<int>(value);
  return i >= 0 && i < static_cast<int>(std::size(kLocaleNames)) ? kLocaleNames[i] : "BAD";
}

// The reverse of LocaleName: "ru_RU" sits at index 1 and gives the enum value 1. A name outside
// the table gives BAD.
GameParamsScript::LocaleEnum GameParamsScript::locale() const {
  for (size_t i = 0; i < std::size(kLocaleNames); ++i)
    if (kLocaleNames[i] == _locale) return static_cast<LocaleEnum>(i);
  return LocaleEnum::BAD;
}

const std::vector<std::string>& GameParamsScript::localeNames() {
  // Filled on the first call and kept, even when the table is absent and the list is empty.
  if (!_localeNames) _localeNames = Localize::ui_localeNames.value_or(std::vector<std::string>{});
  return *_localeNames;
}

// Tries the asset folder at once and otherwise starts LoadLocaleFile, which finishes later.
// _locale changes only after a table has been loaded, so until then locale() still reports the
// former language. Asking for the current language does nothing and sends no message.
void GameParamsScript::SetLocale(const std::string& name) {
  if (name == _locale) return;
  if (SafeLanguageName(name))
    if (auto bytes = engine::AssetFolder::ReadBytes("locale/" + name + ".txt")) {
      LocalizeUtils::load(std::span<const std::uint8_t>(*bytes));
      _locale = name;
      // DetectCopy works from _locale, so it must follow the assignment; listeners are told last,
      // when table and name agree.
      DetectCopy();
      Vexel::SendMonoMessage("OnLocalize");
      return;
    }
  const auto& platform = ProfileUi::hooks().platformLocale;
  if (!platform) engine::Log::MissingHook("ProfileUi", "platformLocale");
  StartRoutine(LoadLocaleFile(name, platform ? platform() : std::string()));
}

// The packaged file is named by the platform's language; the profile records
// the language that was asked for.
engine::Routine GameParamsScript::LoadLocaleFile(std::string requested, std::string name) {
  const ServerScript* ss = Vexel::SS.get();
  std::optional<std::vector<std::uint8_t>> bytes;
  std::string error = "no language name";
  if (ss != nullptr && SafeLanguageName(name)) {
    const std::string address = ss->assetPath() + name + ".txt";
    if (address.starts_with("file://")) {
      co_await engine::NextFrame();
      bytes = ReadLocalFile(address.substr(7), error);
    } else {
      auto www = engine::Http::Instance().Get(address, 30);
      // The wait holds a bare pointer, which stays valid because www lives in the routine until
      // the wait is over.
      co_await engine::WaitUntil([w = www.get()] { return w->isDone(); });
      error = www->error();
      if (error.empty()) bytes = www->data();
    }
  }
  if (bytes) {
    LocalizeUtils::load(std::span<const std::uint8_t>(*bytes));
    _locale = requested;
    DetectCopy();
  } else {
    engine::Log::Error("GameParamsScript: no language table \"" + name + "\": " + error);
  }
  // Sent after a failure too; the former table and _locale are then still in place.
  Vexel::SendMonoMessage("OnLocalize");
}

void GameParamsScript::DetectCopy() {
  const LocaleEnum l = locale();
  minCopyright = l == LocaleEnum::ru_RU || l == LocaleEnum::pt_PT ? 7 : 0;
}

std::string GameParamsScript::GetTitul(int titleId, int level) const {
  const InventoryScript* is = Vexel::IS.get();
  const int d = is != nullptr ? is->DefaultTitulId : 0;
  const auto& titles = Localize::profileItem;
  const int count = titles ? static_cast<int>(titles->size()) : 0;
  // The default title, an id out of range and a missing table all lead to the formatted default
  // text, the only one that uses the level. With default 0 and ten titles, id 3 gives its own text
  // and id 12 the default.
  if (titleId != d && titleId >= 0 && titleId < count) return (*titles)[static_cast<size_t>(titleId)];
  return Localize::Format("profileItem[" + std::to_string(d) + "]", level);
}

void GameParamsScript::printMessage(const std::string& text, engine::Color color) {
  AddMessage(MessagesStrs, messageTime, text, color);
}

void GameParamsScript::printSystemMessage(const std::string& text, engine::Color color) {
  AddMessage(SystemMessagesStrs, messageTime, text, color);
}

const std::vector<GameType>& GameParamsScript::getPlayList() {
  // Built once, in the order of the config rows; rows changed after the first call do not show in
  // the list.
  if (!playlistXref) {
    playlistXref.emplace();
    for (const GameTypeConfig& row : gameTypeConfig)
      if (row.playlistEnabled) playlistXref->push_back(row.gametype);
  }
  return *playlistXref;
}

std::vector<std::string> GameParamsScript::getGameTypeLocales(int userAvailBit) const {
  std::vector<std::string> out;
  // Bit 2 tests the mask 4. Bit 31 is left out because it is the sign bit of an int; a bit out of
  // range gives an empty list.
  for (const GameTypeConfig& row : gameTypeConfig)
    if (userAvailBit >= 0 && userAvailBit < 31 && (row.userAvailFlags & (1 << userAvailBit)) != 0)
      out.push_back(Localize::T("gameTypeStr[" + std::to_string(static_cast<int>(row.gametype)) + "]"));
  return out;
}

// The index found is the number that getGameTypeLocales puts into its text key, so the two undo
// each other as long as the language stays the same. With equal texts the first one wins.
int GameParamsScript::getGameTypeByLocale(std::string_view text) const {
  const auto& names = Localize::gameTypeStr;
  if (!names) return -1;
  for (size_t i = 0; i < names->size(); ++i)
    if ((*names)[i] == text) return static_cast<int>(i);
  return -1;
}

float GameParamsScript::GetPseudoRandValue() {
  // The seed is chosen once, on the first call. Characters five and six of the room name supply
  // it, so the same room name gives the same sequence; without a map or with a shorter name it
  // stays 33231.
  if (!_isHaveCode) {
    _isHaveCode = true;
    _code = 33231;
    if (Vexel::OH && Vexel::OH->tempMap) {
      const std::string& name = Vexel::OH->tempMap->roomName;  // the current map's room
      if (name.size() >= 6)
        _code = static_cast<unsigned>(
                    TryConvert::ToInt32(std::to_string(ServerScript::DecodeServerCode(name.substr(4, 2))), 0)) &
                0xffffu;
    }
  }
  // Gives 0.00 to 0.99 in steps of 0.01. From 33231 the first value is 0.31; the next code is
  // 1495419 cut to 16 bits, 53627, which gives 0.27.
  const float value = static_cast<float>(_code % 100) / 100.0f;
  _code = (_code * 45 + 24) & 0xffffu;
  return value;
}

}  // namespace vexel
