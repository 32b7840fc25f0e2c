// The four network adapters against a scripted page and the local stand-in
// of the networks' APIs on 127.0.0.1.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/render/ScreenCapture.h"
#include "game/app/Vexel.h"
#include "game/backend/ParamsAnswer.h"
#include "game/backend/BackendTesting.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/platform/PlatformLinks.h"
#include "game/platform/web/PlatformFB.h"
#include "game/platform/web/PlatformMM.h"
#include "game/platform/web/PlatformOK.h"
#include "game/platform/web/PlatformVK.h"
#include "game/platform/web/PlatformWeb.h"
#include "sdk/social/PageBridge.h"
#include "sdk/social/Signature.h"
#include "servers/backend/BackendServer.h"
#include "servers/social/SocialServer.h"

namespace vexel {
namespace {

using nlohmann::json;
using sdk::social::PageBridge;

// Stands for the game object the adapters report to: tests pass "Done", "Shot" or "Friends" as the
// method name along with this object. The two counters are not reset within a test, so several
// launches or purchases add up to running totals.
struct Receiver : engine::Behaviour {
  int done = 0, shots = 0;
  std::vector<std::vector<std::string>> reports;  // the uids of each friends report
  std::vector<std::string> names;
  void Done() { ++done; }
  void Shot() { ++shots; }
  void Friends(const engine::Value& list) {
    std::vector<std::string> uids;
    names.clear();
    if (const auto* items = list.TryGet<engine::ValueArray>())
      for (const engine::Value& item : *items)
        if (const auto* table = item.TryGet<engine::Hashtable>()) {
          uids.push_back(*table->Get(engine::Value(std::string("uid"))).AsString());
          names.push_back(*table->Get(engine::Value(std::string("name"))).AsString());
        }
    // Recorded even when the list is empty or is no array, so a test can tell an empty report (one
    // entry without uids) from no report at all.
    reports.push_back(uids);
  }
  ENGINE_MESSAGES_INLINE(Receiver, Done, Shot, Friends)
};

servers::social::SocialConfig Networks(std::vector<servers::social::SocialFriend> friends) {
  servers::social::SocialConfig c;
  c.playerUid = "100";
  c.friends = std::move(friends);
  c.vkAccessToken = "vk-token-secret";
  c.okApplicationKey = "okapp";
  c.okSessionKey = "ok-session-secret";
  c.okSessionSecretKey = "ok-key-secret";
  c.mmAppId = "1";
  c.mmSessionKey = "mm-session-secret";
  c.mmPrivateKey = "mm-key-secret";
  c.fbAccessToken = "fb-token-secret";
  c.fbAppId = "fbapp";
  c.fbAppSecret = "fb-app-secret";
  return c;
}

// Ids rise in steps of two from `first`: Friends(3) gives 5, 7 and 9, named "F0 L", "F1 L" and "F2
// L". With the default start they are odd, so the player's own 100 is not among them.
std::vector<servers::social::SocialFriend> Friends(int n, int first = 5) {
  std::vector<servers::social::SocialFriend> out;
  for (int i = 0; i < n; ++i) out.push_back({std::to_string(first + 2 * i), "F" + std::to_string(i), "L", true});
  return out;
}

// Plays the browser around PlatformWeb: a scripted page answers the bridge calls, `api` takes the
// networks' part and the inherited `backend` the game server's. A test fills userInfo or calls
// Serve if it needs other data, then calls Launch to log in; a further Launch changes the network
// within the same world.
class Browser : public testing::ClientFixture {
 protected:
  // Collects over the whole test and is not emptied between launches, so counts are taken before
  // and after a step.
  engine::LogCapture log;
  // Replaced by each Serve, and its seen() records with it. The addresses in web->settings still
  // name the old server until they are set again, as Launch does.
  std::unique_ptr<servers::social::SocialServer> api;
  PlatformWeb* web = nullptr;
  Receiver* receiver = nullptr;
  GameParamsScript* gps = nullptr;
  // Read by the page script at the moment the game asks, so both must be filled in before Init
  // runs.
  json vars, userInfo = json::object();

  Browser() {
    PageBridge::Reset();
    gps = &world.Spawn("Data").AddComponent<GameParamsScript>();
    receiver = &world.Spawn("Receiver").AddComponent<Receiver>();
    // The error screen of a refused login loads a scene of its own.
    engine::DontDestroyOnLoad(gps->gameObject());
    engine::DontDestroyOnLoad(receiver->gameObject());
    Serve(Friends(3));
    // Answers are sent from inside the call itself, so a login is over when Launch returns; tests
    // check `done` right after it without stepping.
    PageBridge::SetPage([this](const PageBridge::Call& call) {
      if (call.function == "SendSettingsToPlayer") PageBridge::SendToGame("PageVars", vars.dump());
      if (call.function == "GetUserInfo") PageBridge::SendToGame("OnUserInfo", userInfo.dump());
    });
    web = &world.Spawn("PlatformWeb").AddComponent<PlatformWeb>();
  }
  // The page script holds `this`, so it must leave the static bridge before the fixture dies.
  ~Browser() override { PageBridge::Reset(); }

  void Serve(std::vector<servers::social::SocialFriend> friends, bool avatars = true) {
    auto config = Networks(std::move(friends));
    config.avatars = avatars;
    api = std::make_unique<servers::social::SocialServer>(std::move(config));
    ASSERT_TRUE(api->Start());
  }
  // Logs in as user 100 of the network `sn`. The settings are rewritten on each call, so a test
  // that redirects one of them must do it after Launch. `sn` has to be one of the four: an unknown
  // one would send the previous page values again.
  void Launch(const std::string& sn, const json& page = json::object()) {
    web->settings.backendHosts = "http://127.0.0.1";
    web->settings.vkApi = api->Url("/vk/method/");
    web->settings.vkSite = "https://vk.invalid/";
    web->settings.mmApi = api->Url("/mm/");
    web->settings.mmPrivateKey = "mm-key-secret";
    web->settings.fbApi = api->Url("/fb/");
    web->settings.viralStoreUrl = "https://store.invalid/app";
    web->settings.vkViral = SNViral{};
    // Sixty entries make 59 the last valid index, which the wall post for level 500 relies on.
    for (int i = 0; i < 60; ++i) web->settings.vkViral.rank.push_back("rank" + std::to_string(i));
    web->settings.vkViral.spec = {"spec0", "spec1"};
    web->settings.vkViral.hat = {""};
    if (sn == "vk") vars = {{"sn", "vk"}, {"viewer_id", "100"}, {"access_token", "vk-token-secret"}, {"auth_key", "ak"}};
    if (sn == "ok")
      vars = {{"sn", "ok"},          {"api_server", api->Url("/ok/")}, {"session_key", "ok-session-secret"},
              {"auth_sig", "sig1"},  {"application_key", "okapp"},     {"session_secret_key", "ok-key-secret"},
              {"api_id", "5"},       {"logged_user_id", "100"}};
    if (sn == "mm") vars = {{"sn", "mm"}, {"session_key", "mm-session-secret"}, {"app_id", "1"}, {"vid", "100"}};
    if (sn == "fb") vars = {{"sn", "fb"}, {"uid", "100"}, {"access_token", "fb-token-secret"}};
    // Set before update(), so a login test can name its own back end in `page`, whose keys win
    // over the defaults above.
    vars["server"] = backend.Url("/game/");
    vars.update(page);
    web->Init(&receiver->gameObject(), "Done");
  }
  // Arguments of the calls to one page function, oldest first and across launches; hence the use
  // of back() for the latest one.
  std::vector<std::vector<std::string>> Calls(const std::string& function) {
    std::vector<std::vector<std::string>> out;
    for (const auto& call : PageBridge::calls())
      if (call.function == function) out.push_back(call.args);
    return out;
  }
  // Goes through the log as it stands, so it belongs at the end of a test. `more` takes values
  // that arise during the test, such as computed proofs.
  void NoSecretLogged(const std::vector<std::string>& more = {}) {
    std::vector<std::string> secrets = {"vk-token-secret", "ok-session-secret", "ok-key-secret", "mm-session-secret",
                                        "mm-key-secret",   "fb-token-secret",   "fb-app-secret", "sig1"};
    secrets.insert(secrets.end(), more.begin(), more.end());
    for (const std::string& secret : secrets)
      for (const auto& line : log.entries()) EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
  }
  size_t Refusals() const {
    size_t n = 0;
    for (const auto& line : log.entries()) n += line.message.find("refused: auth") != std::string::npos ? 1 : 0;
    return n;
  }
  // The player record of the back end's answer to the login of the network's
  // user that `page` launches; null when the back end refuses it.
  json BackEndLogin(const std::string& sn, const json& page) {
    // Taken before Launch, so that only a refusal of this login ends the wait below.
    const size_t refusals = Refusals();
    Launch(sn, page);
    std::optional<std::vector<uint8_t>> answer;
    bool failed = false;
    ss->LoadPlayersParams(
        PlatformIdentity(*web), [&](const std::vector<uint8_t>& bytes) { answer = bytes; },
        [&](const std::string&) { failed = true; });
    // A refusal goes to the error screen and calls neither callback.
    RunUntil([&] { return answer || failed || Refusals() > refusals; });
    // Stays null unless a segment is a JSON object with an "id". Segments that don't parse are
    // passed over, and the last fitting one wins.
    json player;
    if (answer)
      for (const std::string& segment : CutParamsAnswer(*answer, ss->phpSecret).segments)
        if (auto parsed = engine::ParseJson(segment); parsed && parsed->is_object() && parsed->contains("id"))
          player = *parsed;
    return player;
  }
};

// One receiver and one PlatformWeb go through the four logins in turn, so `done` climbs from 1 to
// 4 and each launch must replace the values of the network before it.
TEST_F(Browser, EachNetworkCompletesTheLogin) {
  userInfo = {{"sex", 2}, {"bdate", "1.2.2000"}};
  Launch("vk");
  EXPECT_EQ(receiver->done, 1);
  EXPECT_TRUE(web->initialized);
  EXPECT_EQ(web->playerUID(), "100");
  EXPECT_EQ(web->secret(), "ak");
  EXPECT_EQ(web->sex(), 2);
  EXPECT_GE(web->age(), 26);
  ASSERT_EQ(Calls("GetUserInfo").size(), 1u);
  EXPECT_EQ(Calls("GetUserInfo")[0], std::vector<std::string>{"100"});

  Launch("ok");
  EXPECT_EQ(receiver->done, 2);
  EXPECT_EQ(web->sessionKey(), "ok-session-secret");
  EXPECT_EQ(web->secret(), "sig1");
  EXPECT_TRUE(web->hasMoneyIcon());
  EXPECT_EQ(web->moneyName(), "RUB");

  Launch("mm");
  EXPECT_EQ(receiver->done, 3);
  EXPECT_EQ(web->moneyName(), "мэйликов");
  EXPECT_FALSE(web->hasMoneyIcon());

  // The birthday can't be read, so the age falls back to the lower end of age_range, 21. The rate
  // comes as the text "0.9" and has to be turned into a number.
  userInfo = {{"currency", {{"user_currency", "EUR"}, {"usd_exchange_inverse", "0.9"}}},
              {"locale", "de_DE"},
              {"gender", "female"},
              {"birthday", "not a date"},
              {"age_range", {{"min", 21}}}};
  Launch("fb");
  EXPECT_EQ(receiver->done, 4);
  EXPECT_EQ(web->moneyName(), "EUR");
  EXPECT_FLOAT_EQ(web->moneyValue(), 0.9f);
  EXPECT_EQ(web->locale(), "de_DE");
  EXPECT_EQ(web->sex(), 1);
  EXPECT_EQ(web->age(), 21);
  EXPECT_EQ(web->playerUID(), "100");
  NoSecretLogged();
}

// The Odnoklassniki parameters go in unsorted, so the expected digest also proves the sorting. The
// address the adapter builds is checked after the bare signatures.
TEST_F(Browser, SignedRequestsOfOdnoklassnikiAndMailRu) {
  // Written by hand: the MD5 of "application_key=Aformat=JSONmethod=users.getInfosession_key=S" "K".
  EXPECT_EQ(sdk::social::OkSignature(
                {{"method", "users.getInfo"}, {"session_key", "S"}, {"application_key", "A"}, {"format", "JSON"}}, "K"),
            "80dc0e941db4f7baec7f012afda5e4c7");
  // The player's id first: "100" "app_id=1format=JSONmethod=friends.getAppUserssession_key=S" "P".
  EXPECT_EQ(sdk::social::MmSignature(
                "100", {{"app_id", "1"}, {"format", "JSON"}, {"method", "friends.getAppUsers"}, {"session_key", "S"}},
                "P"),
            "2cd1d01b21551b4d232a85be5dabae54");

  Launch("ok");
  auto* ok = dynamic_cast<PlatformOK*>(web->po.get());
  ASSERT_NE(ok, nullptr);
  // The value holds a comma, an ampersand and an equals sign. Escaped it stays one field;
  // unescaped, the part after the ampersand would become a field named x.
  const std::string url = ok->wwwreq({{"method", "users.getInfo"}, {"uids", "5,7&x=1"}});
  EXPECT_TRUE(url.starts_with(api->Url("/ok/fb.do?application_key=okapp&format=JSON&method=users.getInfo&")));
  EXPECT_NE(url.find("&uids=5%2C7%26x%3D1&sig="), std::string::npos) << "a value adds no field";
}

// Follows one friends request to its end: the ids, the names joined from first and last name, one
// avatar download for each friend, then the mission with index 2, which needs three friends, and
// its report to the back end under code 901.
TEST_F(Browser, VkFriendsWhoPlayWithMissionThree) {
  Launch("vk");
  web->FillFriendsRating(&receiver->gameObject(), "Friends");
  ASSERT_TRUE(RunUntil([&] { return !receiver->reports.empty(); }));
  EXPECT_EQ(receiver->reports[0], (std::vector<std::string>{"5", "7", "9"}));
  EXPECT_EQ(receiver->names, (std::vector<std::string>{"F0 L", "F1 L", "F2 L"}));
  EXPECT_EQ(api->seen().avatars, 3u);
  EXPECT_TRUE(web->isMissionDone(2));
  ASSERT_TRUE(RunUntil([&] { return !Sent(901).empty(); }));
  EXPECT_NE(Sent(901)[0].find("mission=2"), std::string::npos);
  EXPECT_TRUE(log.Contains("Got friends! "));
  NoSecretLogged();

  // Two friends are no mission; 250 are asked for in batches of 100.
  for (int n : {2, 250}) {
    // Without avatars, since the report waits for them and 250 friends would mean as many
    // downloads.
    Serve(Friends(n), false);
    web->settings.vkApi = api->Url("/vk/method/");
    Launch("vk");
    // The first part of the test completed this mission. It is cleared so that n = 2 can show it
    // staying undone and n = 250 completing it.
    web->_missions[2] = false;
    receiver->reports.clear();
    web->FillFriendsRating(&receiver->gameObject(), "Friends");
    ASSERT_TRUE(RunUntil([&] { return !receiver->reports.empty(); })) << n;
    EXPECT_EQ(receiver->reports[0].size(), static_cast<size_t>(n));
    EXPECT_EQ(web->isMissionDone(2), n > 2);
  }
  // The record belongs to the last Serve alone, so the batch for two friends is not in it: 250 =
  // 100 + 100 + 50.
  EXPECT_EQ(api->seen().profileBatches, (std::vector<size_t>{100, 100, 50}));
}

TEST_F(Browser, FriendsOfTheOtherNetworks) {
  auto friends = Friends(3);
  friends[0].installed = false;  // Facebook lists it, without "installed"
  Serve(friends);
  Launch("fb");
  web->FillFriendsRating(&receiver->gameObject(), "Friends");
  ASSERT_TRUE(RunUntil([&] { return !receiver->reports.empty(); }));
  EXPECT_EQ(receiver->reports[0], (std::vector<std::string>{"7", "9"}));
  // Friend 5 is left out, so two remain, one short of the mission's three.
  EXPECT_FALSE(web->isMissionDone(2));

  for (const char* sn : {"ok", "mm"}) {
    Serve(Friends(3));
    Launch(sn);
    web->settings.mmApi = api->Url("/mm/");
    if (std::string(sn) == "mm") Launch(sn);
    receiver->reports.clear();
    web->FillFriendsRating(&receiver->gameObject(), "Friends");
    ASSERT_TRUE(RunUntil([&] { return !receiver->reports.empty(); })) << sn;
    EXPECT_EQ(receiver->reports[0], (std::vector<std::string>{"5", "7", "9"})) << sn;
    EXPECT_EQ(receiver->names[1], std::string(sn) == "ok" ? "F1 L" : "F1") << sn;
    // front() is evaluated only when the expectation fails, and then the list has an entry.
    EXPECT_TRUE(api->seen().refused.empty()) << sn << ": " << api->seen().refused.front();
  }
  // Nobody plays: the player alone.
  Serve({});
  Launch("ok");
  receiver->reports.clear();
  web->FillFriendsRating(&receiver->gameObject(), "Friends");
  ASSERT_TRUE(RunUntil([&] { return !receiver->reports.empty(); }));
  EXPECT_EQ(receiver->reports[0], std::vector<std::string>{"100"});
  NoSecretLogged();
}

TEST_F(Browser, ScreenshotsAreUploaded) {
  Launch("vk");
  // A static count that other tests may have raised, so only the difference means something.
  const auto before = engine::ScreenCapture::captures();
  web->TakeScreenshot();
  ASSERT_TRUE(RunUntil([&] { return !Calls("PostOnWallLevelUp").empty(); }));
  EXPECT_EQ(Calls("PostOnWallLevelUp")[0], (std::vector<std::string>{"100", "photo100_1"}));
  EXPECT_EQ(api->seen().wallPhotos, std::vector<std::string>{"photo100_1"});
  EXPECT_EQ(engine::ScreenCapture::captures(), before + 1);

  Launch("ok");
  web->TakeScreenshot(&receiver->gameObject(), "Shot");
  ASSERT_TRUE(RunUntil([&] { return receiver->shots == 1; }));
  // The committed and the posted id differ: photo2 is confirmed to the network, while the page
  // gets aphoto2.
  EXPECT_EQ(Calls("PostOnWallLevelUp").back(), (std::vector<std::string>{"100", "aphoto2"}));
  EXPECT_EQ(api->seen().committed, std::vector<std::string>{"photo2"});

  Launch("mm");
  web->TakeScreenshot(&receiver->gameObject(), "Shot");
  ASSERT_TRUE(RunUntil([&] { return receiver->shots == 2; }));
  EXPECT_EQ(api->seen().albumPhotos.size(), 1u);

  Launch("fb");
  web->TakeScreenshot(&receiver->gameObject(), "Shot");
  ASSERT_TRUE(RunUntil([&] { return receiver->shots == 3; }));
  EXPECT_EQ(api->seen().fbPhotos, std::vector<std::string>{"screenshot"});
  EXPECT_EQ(api->seen().uploads, 4u);
  EXPECT_TRUE(api->seen().refused.empty()) << api->seen().refused.front();
  NoSecretLogged();
}

TEST_F(Browser, AnUploadAddressOutsideTheWebIsNotUsed) {
  engine::testing::LocalServer hostile;
  // Odnoklassniki's paths get an empty address, the others a VK answer with a file address whose
  // slashes are escaped. VkUploadUrl undoes the escapes, and the result still begins with neither
  // http nor https.
  hostile.server().Get(".*", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.path.find("getUploadUrl") != std::string::npos || req.path.find("fb.do") != std::string::npos
                        ? R"({"upload_url": "", "photo_ids": ["p"]})"
                        : R"({"response": {"upload_url": "file:\/\/\/etc\/passwd"}})",
                    "application/json");
  });
  Launch("vk");
  web->settings.vkApi = hostile.Url("/vk/");
  dynamic_cast<PlatformVK*>(web->po.get())->access_token = "t";
  const auto before = engine::ScreenCapture::captures();
  web->TakeScreenshot();
  // Nothing is meant to happen, so there is no event to wait for; a fixed time is stepped through
  // instead.
  StepFor(0.2);
  EXPECT_TRUE(log.Contains("Screenshot: no http or https upload address"));
  vars = {{"sn", "ok"}, {"api_server", hostile.Url("/")}, {"logged_user_id", "1"}, {"server", backend.Url("/game/")}};
  web->Init(&receiver->gameObject(), "Done");
  web->TakeScreenshot(&receiver->gameObject(), "Shot");
  StepFor(0.2);
  EXPECT_EQ(engine::ScreenCapture::captures(), before) << "no capture without an upload address";
  EXPECT_EQ(receiver->shots, 0);
}

TEST_F(Browser, WallPostsAndOrders) {
  Launch("vk");
  // Level 500 lies beyond the sixty rank entries, so text and picture both use the last index, 59.
  // In the same way spec 7 of two entries becomes spec1 below.
  web->PostLevelUpOnWall(500);
  ASSERT_EQ(Calls("VexelPostOnWall").size(), 1u);
  EXPECT_EQ(Calls("VexelPostOnWall")[0], (std::vector<std::string>{"У меня новый уровень - 59!", "rank59"}));
  auto* vk = dynamic_cast<PlatformVK*>(web->po.get());
  vk->PostSpecOnWall(7);
  EXPECT_EQ(Calls("VexelPostOnWall")[1], (std::vector<std::string>{"", "spec1"}));
  vk->PostClothesOnWall(0);  // an empty entry posts nothing
  vk->PostWeaponOnWall(1);   // an empty list neither
  EXPECT_EQ(Calls("VexelPostOnWall").size(), 2u);

  web->BuyVIP(2, &receiver->gameObject(), "Done");
  PackInfo pack;
  pack.id = 14;
  web->BuyPack(pack);
  const auto orders = Calls("eval");
  ASSERT_EQ(orders.size(), 2u);
  // Compared whole, so the quoting and the line break count too. VIP 2 is ordered as vip2, and
  // pack 14 as item14.
  EXPECT_EQ(orders[0][0], "var params = {\"type\": \"item\", \"item\": \"vip2\"};\nVK.callMethod(\"showOrderBox\", params);");
  EXPECT_NE(orders[1][0].find("\"item\": \"item14\""), std::string::npos);

  Launch("ok");
  web->PostLevelUpOnWall(12);
  EXPECT_EQ(Calls("VexelPostOnWall").back(), (std::vector<std::string>{"У меня новый уровень - 12!", "ok/l/12.png"}));
  Launch("fb");
  web->PostLevelUpOnWall(12);
  web->PostWeaponOnWall(1);  // weapons 2 and up only
  web->PostMapSlot(3);
  EXPECT_EQ(Calls("VexelPostStory"),
            (std::vector<std::vector<std::string>>{{"gain", "level", "level", "12"}, {"buy", "map", "map", "3"}}));
}

// Only the newest purchase is pending. Starting the pack drops the currency purchase before it, so
// order-0 leaves `shots` at 0 and goes to the back end as the pack's order; the second ShowPayment
// is the one that order-1 completes.
TEST_F(Browser, APaymentReachesItsOwnReceiver) {
  // Registered in static state, so it has to be unregistered at the end, before the world that
  // holds it goes away.
  auto& is = world.Spawn("Catalogue").AddComponent<InventoryScript>();
  Vexel::Register(Vexel::IS, &is);
  gps->exchangeSpec[1] = {4.99f, 100, 0, 120};
  Launch("vk");
  web->ShowPayment(1, &receiver->gameObject(), "Shot");
  ASSERT_FALSE(Calls("eval").empty());
  // The 4.99 set above is asked for as 4 votes: the fraction is cut off, not rounded.
  EXPECT_NE(Calls("eval").back()[0].find("\"votes\": 4}"), std::string::npos);
  PackInfo pack;
  pack.id = 14;
  pack.items = {FastInventar{}};
  web->BuyPack(pack);  // replaces the currency pack's receiver
  PageBridge::SendToGame("OnOrderSuccess2", "order-0");
  EXPECT_EQ(receiver->shots, 0);
  ASSERT_TRUE(RunUntil([&] { return !Sent(903).empty(); })) << "the pack's order goes to the back end";

  web->ShowPayment(1, &receiver->gameObject(), "Shot");
  PageBridge::SendToGame("OnOrderSuccess2", "order-1");
  EXPECT_EQ(receiver->shots, 1);
  Launch("fb");
  PageBridge::SendToGame("OnOrderSuccess2", "order-2");
  EXPECT_EQ(receiver->shots, 1) << "on Facebook the second report notifies nobody";
  Vexel::Unregister(Vexel::IS, &is);
}

// A pack bought in the page is granted only through the order the page
// names: reported once (903), and asked for (1001) only once the back end
// recorded it. No order, a foreign one or the same one again grants nothing.
TEST_F(Browser, APackIsGrantedOnlyThroughAnOrderTheBackEndRecorded) {
  auto& is = world.Spawn("Catalogue").AddComponent<InventoryScript>();
  Vexel::Register(Vexel::IS, &is);
  // A request with code 903 is answered "1" for order-7 and "0" for another order; other requests
  // get an empty object.
  backend.Answer([](const httplib::Request& req, httplib::Response& res) {
    const bool purchase = req.body.find("requestCode=903") != std::string::npos;
    const bool recorded = req.body.find("object=order-7") != std::string::npos;
    res.set_content(purchase ? (recorded ? "1" : "0") : "{}", "text/plain");
  });
  Launch("vk");
  PackInfo pack;
  pack.id = 14;
  pack.items = {FastInventar{}};
  // Bought once for the whole test: the pack stays pending through the unusable reports and the
  // refused order, until order-7 grants it.
  web->BuyPack(pack);
  const auto errors = [&](const std::string& part) {
    size_t n = 0;
    for (const auto& line : log.entries())
      n += line.level == engine::LogLevel::Error && line.message.find(part) != std::string::npos ? 1 : 0;
    return n;
  };

  struct Report {
    const char* method;
    std::string order;
    const char* error;  // what is logged; nothing reaches the back end
  };
  // No id through either method, then an id of 2000 characters, which is treated like a missing
  // one.
  for (const Report& r :
       {Report{"OnOrderSuccess", "", "named no order"}, Report{"OnOrderSuccess2", "", "no order id for 14.pack"},
        Report{"OnOrderSuccess2", std::string(2000, 'x'), "no order id for 14.pack"}}) {
    // The last two cases log the same text, so the count is compared with the one before it, not
    // with 1.
    const size_t before = errors(r.error);
    PageBridge::SendToGame(r.method, r.order);
    StepFor(0.2);
    EXPECT_EQ(errors(r.error), before + 1) << r.method << " " << r.order.size();
    EXPECT_TRUE(Sent(903).empty());
  }

  // This order is passed on, and the answer "0" ends it: one 903 request, one error in the log and
  // no 1001.
  PageBridge::SendToGame("OnOrderSuccess2", "order-foreign");
  ASSERT_TRUE(RunUntil([&] { return errors("did not credit the order of 14.pack") == 1; }));
  ASSERT_EQ(Sent(903).size(), 1u);
  EXPECT_NE(Sent(903)[0].find("item=14.pack"), std::string::npos);
  EXPECT_NE(Sent(903)[0].find("object=order-foreign"), std::string::npos);
  EXPECT_NE(Sent(903)[0].find("rp=WebGLPlayer"), std::string::npos);
  EXPECT_TRUE(Sent(1001).empty()) << "a refused order asks for no pack";

  PageBridge::SendToGame("OnOrderSuccess2", "order-7");
  ASSERT_TRUE(RunUntil([&] { return Sent(1001).size() == 1; })) << "a recorded order asks for the pack's items";
  // One for order-foreign and one for order-7; the repeat below must leave the count at 2.
  EXPECT_EQ(Sent(903).size(), 2u);
  PageBridge::SendToGame("OnOrderSuccess2", "order-7");
  StepFor(0.5);
  EXPECT_EQ(errors("was reported again"), 1u);
  EXPECT_EQ(Sent(903).size(), 2u);
  EXPECT_EQ(Sent(1001).size(), 1u) << "granted once";
  Vexel::Unregister(Vexel::IS, &is);
}

TEST_F(Browser, MissionsAndTheViralEvent) {
  Launch("vk");
  // The mask "5" is binary 101, so missions 0 and 2 are done and 1 is not.
  web->missionsFromServer(json{{"m", "5"}, {"c", 1}, {"money", "100"}, {"gold", "5"}, {"bonus", "3;2"}});
  EXPECT_TRUE(web->isMissionDone(0));
  EXPECT_FALSE(web->isMissionDone(1));
  EXPECT_TRUE(web->isMissionDone(2));
  EXPECT_TRUE(web->isQuestDone());
  EXPECT_EQ(web->socialQuest().money, "100");

  const auto missions = web->getMissions();
  ASSERT_EQ(missions.size(), 4u);
  EXPECT_EQ(Calls("GetMissionStatus").size(), 1u);
  web->gotoMission(3);
  web->gotoMission(2);
  web->gotoMission(1);
  EXPECT_EQ(Calls("InviteFrends").size(), 1u);
  EXPECT_EQ(Calls("InstallMenu").size(), 1u);
  EXPECT_EQ(Calls("PostInvite").size(), 1u);

  web->gotoViralTask(0, 3);
  EXPECT_TRUE(web->isViralTaskDone(0, 3));
  EXPECT_EQ(Calls("OpenUrl").back(), std::vector<std::string>{"https://store.invalid/app"});
  ASSERT_TRUE(RunUntil([&] { return !Sent(906).empty(); }));
  // Task 3 is sent as its bit: 1 << 3 = 8.
  EXPECT_NE(Sent(906)[0].find("value=8"), std::string::npos);
  web->gotoViralTask(0, 2);  // no adapter posts it
  EXPECT_FALSE(web->isViralTaskDone(0, 2));
  EXPECT_FALSE(web->isViralEventDone(0, nullptr));
  // Leaves time for a report of task 2, which must not come.
  StepFor(0.1);
  EXPECT_EQ(Sent(906).size(), 1u);
}

// Without usable ids the friends routine ends and reports nothing. Once it has ids, a failed
// profile request costs the names but not the report.
TEST_F(Browser, HostileAnswersEndTheRoutineQuietly) {
  engine::testing::LocalServer hostile;
  int answer = 0;
  // In turn: an error object, JSON that breaks off, a response that is no array, and three valid
  // ids. VkFriendIds returns nullopt for the first three.
  const char* answers[] = {R"({"error": {"error_code": 5}})", "[1,2", R"({"response": {"not": "a list"}})",
                           R"({"response": [1, 2, 3]})"};
  hostile.server().Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.path.find("getProfiles") != std::string::npos ? "{\"error\": 1}" : answers[answer],
                    "application/json");
  });
  Launch("vk");
  web->settings.vkApi = hostile.Url("/");
  // The loop runs on the very index the server reads and leaves it at 3, the list of ids, which
  // the step after the loop relies on.
  for (answer = 0; answer < 3; ++answer) {
    web->FillFriendsRating(&receiver->gameObject(), "Friends");
    StepFor(0.1);
    EXPECT_TRUE(receiver->reports.empty()) << answers[answer];
  }
  // Ids, then a refused profile request: the ids alone.
  web->FillFriendsRating(&receiver->gameObject(), "Friends");
  ASSERT_TRUE(RunUntil([&] { return !receiver->reports.empty(); }));
  EXPECT_EQ(receiver->reports[0], (std::vector<std::string>{"1", "2", "3"}));

  // A wrong signature or token is refused by the network, and nothing is reported.
  receiver->reports.clear();
  for (const char* sn : {"ok", "mm", "fb"}) {
    Launch(sn);
    // Changed after Launch, so the login itself is in order. One of the three casts fits the
    // adapter just launched; the others give null and are skipped.
    if (auto* ok = dynamic_cast<PlatformOK*>(web->po.get())) ok->session_secret_key = "guess";
    if (auto* mm = dynamic_cast<PlatformMM*>(web->po.get())) mm->private_key = "guess";
    if (auto* fb = dynamic_cast<PlatformFB*>(web->po.get())) fb->access_token = "guess";
    web->FillFriendsRating(&receiver->gameObject(), "Friends");
    StepFor(0.2);
  }
  EXPECT_EQ(api->seen().refused,
            (std::vector<std::string>{"ok: bad signature", "mm: bad signature", "fb: bad access token"}));
  // Odnoklassniki and Mail.ru end silently while Facebook sends one report without uids, hence one
  // entry for three refusals.
  ASSERT_EQ(receiver->reports.size(), 1u) << "Facebook reports no friends";
  EXPECT_TRUE(receiver->reports[0].empty());

  // A new launch message drops the adapter, and its routines with it.
  receiver->reports.clear();
  // The Facebook adapter is still active, with its wrong token. Left alone it would report an
  // empty list as above, so the missing report shows that the routine was dropped.
  web->FillFriendsRating(&receiver->gameObject(), "Friends");
  Launch("mm");
  StepFor(0.2);
  EXPECT_TRUE(receiver->reports.empty());
}

// The network's user logs in to the back end as that network's player with
// the proof the network signed for the session; a forged proof is refused.
TEST_F(Browser, TheNetworksUserLogsInToTheBackEndAsItsPlayer) {
  using servers::backend::BackendConfig;
  // The id equals the application_key that Launch sends. The secret goes to the back end alone;
  // the game is given only the finished proof.
  const BackendConfig::WebLoginKey key{"okapp", "ok-app-secret"};
  BackendConfig config;
  config.signingSeed = std::string(ServerScript::kDevelopmentSeed);
  config.webLoginKeys = {{"ok", key}};
  servers::backend::BackendServer players(std::move(config));
  ASSERT_TRUE(players.Start());
  // The networks' proofs: md5 of "1_100_s" and of "100" "session" "s".
  EXPECT_EQ(servers::backend::WebLoginProof("vk", "100", "", {"1", "s"}), "6e3daa509283fed55a34683c357c49d9");
  EXPECT_EQ(servers::backend::WebLoginProof("ok", "100", "session", {"okapp", "s"}), "c8e6fec05a45a0e33f588a9b298ca12f");
  std::vector<std::string> proofs;
  // An empty `proof` stands for the right one, computed for this uid and session; another value is
  // sent as given. Each is kept, because the log must not show it either.
  const auto login = [&](const std::string& session, std::string proof, const std::string& uid = "100") {
    if (proof.empty()) proof = servers::backend::WebLoginProof("ok", uid, session, key);
    proofs.push_back(proof);
    return BackEndLogin(
        "ok", {{"server", players.Url()}, {"session_key", session}, {"auth_sig", proof}, {"logged_user_id", uid}});
  };
  const json first = login("ok-session-secret", "");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["f"], 1);
  const json again = login("ok-session-2", "");  // a new session brings a new proof
  ASSERT_TRUE(again.is_object());
  // The player is found by the uid and not by the session, so the second session leads to the same
  // id.
  EXPECT_EQ(again["id"], first["id"]);
  EXPECT_EQ(again["f"], 0);
  // A first visit with a forged proof makes no player.
  EXPECT_TRUE(login("ok-session-3", std::string(32, 'a'), "200").is_null());
  EXPECT_TRUE(log.Contains("request 1 refused: auth"));
  NoSecretLogged(proofs);
}

// Mail.ru's user logs in with the network's signature of its launch values,
// Facebook's with an access token the Graph API confirms to the back end as
// that user's; anything else is refused, on a first visit too.
TEST_F(Browser, MailRuAndFacebookUsersLogInOnlyWithWhatTheNetworkVouchesFor) {
  using servers::backend::BackendConfig;
  using servers::backend::WebLoginProof;
  const BackendConfig::WebLoginKey mmKey{"1", "mm-app-secret"};
  BackendConfig config;
  config.signingSeed = std::string(ServerScript::kDevelopmentSeed);
  config.webLoginKeys = {{"mm", mmKey}, {"fb", {"fbapp", "fb-app-secret"}}};
  config.facebookGraph = api->Url("/fb/");
  servers::backend::BackendServer players(std::move(config));
  ASSERT_TRUE(players.Start());
  // By hand: the MD5 of "app_id=1session_key=Svid=100" "k".
  EXPECT_EQ(WebLoginProof("mm", "100", "S", {"1", "k"}), "a7dba54c42503d0bcb83d13854c13dee");
  // `uid` is the user claimed, `signedUid` the one the signature was made for. They are equal in a
  // genuine login; 200 with 100 gives the stranger.
  const auto mm = [&](const std::string& session, const std::string& uid, const std::string& signedUid) {
    return json{{"session_key", session}, {"vid", uid}, {"sig", WebLoginProof("mm", signedUid, session, mmKey)}};
  };
  const auto fb = [](const std::string& uid, const std::string& token) {
    return json{{"uid", uid}, {"access_token", token}};
  };
  struct Case {
    std::string sn;
    json first, again, forged, stranger;  // the user's two sessions; a forgery for it; one for a new id
  };
  // Mail.ru's first two logins use two sessions, Facebook's the same token twice, so one token
  // must serve for more than one login.
  const Case cases[] = {
      {"mm", mm("mm-session-secret", "100", "100"), mm("mm-session-2", "100", "100"),
       json{{"session_key", "mm-session-3"}, {"vid", "100"}, {"sig", std::string(32, 'a')}},
       mm("mm-session-secret", "200", "100")},  // user 100's signature naming user 200
      {"fb", fb("100", "fb-token-secret"), fb("100", "fb-token-secret"), fb("100", "fb-forged-token"),
       fb("200", "fb-token-secret")},  // user 100's token naming user 200
  };
  std::vector<std::string> secrets = {"mm-session-2", "mm-session-3", "fb-forged-token"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sn);
    const auto login = [&](json page) {
      if (page.contains("sig")) secrets.push_back(page["sig"]);
      page["server"] = players.Url();
      return BackEndLogin(c.sn, page);
    };
    const json first = login(c.first);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["f"], 1);  // the same id on the other network is someone else
    const json again = login(c.again);
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["id"], first["id"]);
    EXPECT_EQ(again["f"], 0);
    // A null result alone could also mean that the wait ran out. Two more refusals in the log show
    // that both logins were turned down.
    const size_t refusals = Refusals();
    EXPECT_TRUE(login(c.forged).is_null());
    EXPECT_TRUE(login(c.stranger).is_null());
    EXPECT_EQ(Refusals(), refusals + 2);
    // The stranger has no player: the real user 200 logs in as a new one.
    if (c.sn == "mm") {
      EXPECT_EQ(login(mm("mm-session-4", "200", "200"))["f"], 1);
    }
  }
  // A network the back end has no key for cannot tell its users apart.
  EXPECT_TRUE(BackEndLogin("vk", {{"server", players.Url()}}).is_null());
  EXPECT_TRUE(log.Contains("no login key for vk"));
  // One check for each Facebook login: first, again, forged and stranger. Mail.ru's logins add
  // none, as they are decided by the signature.
  EXPECT_EQ(api->seen().tokenChecks, 4u);
  NoSecretLogged(secrets);
}

}  // namespace
}  // namespace vexel
