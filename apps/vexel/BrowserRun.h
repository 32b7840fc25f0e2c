#pragma once
// The main job's browser start-up: the browser platform in a scripted page
// against the local back end and the local stand-in of a social network's API
// (servers/social), both on 127.0.0.1. It logs in through the network's
// adapter, lists the friends who play, uploads a screenshot, posts a level on
// the wall and prices a currency pack, and prints what came out.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "apps/vexel/StartupChain.h"
#include "sdk/social/PageBridge.h"

namespace engine {
class World;
}

namespace vexel::app {

struct BrowserOptions {
  std::string network;                         // "vk", "ok", "mm" or "fb"; empty: the phone start-up
  std::string backendDb = "vexel-backend.db";  // the local back end's player store
};

// The local network's answer to its order box for a pack ("item<id>"): the
// order, signed as the store signs it under `storeKey` for the back end's
// `player`; nullopt for any other call of the page.
std::optional<std::string> LocalPackOrder(const sdk::social::PageBridge::Call& call, int64_t player,
                                          const std::string& storeKey, int serial);

struct BrowserResult {
  bool ok = false;        // every step came out
  std::string failure;    // why it could not start
  std::string backend;    // the local back end's address
  bool loggedIn = false;  // through the network
  std::string playerUid, moneyName;
  double loginMs = 0;
  bool profileLoaded = false;  // the back-end login of the network's user
  ProfileLoad profile;
  bool friendsCame = false;
  size_t friends = 0;  // who play
  std::string friendNames;
  bool socialMissionDone = false;
  size_t uploads = 0, refused = 0;  // screenshot uploads, refused requests
  size_t wallPosts = 0;
};

// Each step's outcome in the result, up to the first that did not come.
BrowserResult RunBrowserPlatform(engine::World& world, const BrowserOptions& options);
void PrintBrowserPlatform(const BrowserOptions& options, const BrowserResult& result);
// The stage: the run and its printing.
BrowserResult RunBrowserStage(engine::World& world, const BrowserOptions& options);

}  // namespace vexel::app
