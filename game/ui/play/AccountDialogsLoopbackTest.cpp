// The name and promo-code dialogs against the local back end on 127.0.0.1:
// what the player types reaches the stored profile, and a code grants its
// items once.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "game/app/Localize.h"
#include "game/data/ProfileTesting.h"
#include "game/ui/play/AccountDialogs.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

using nlohmann::json;

// Every test gets its own back end and a logged-in session, so a code used up in one test is fresh
// in the next.
class AccountDialogsLoopback : public testing::ProfileFixture {
 protected:
  std::unique_ptr<servers::backend::testing::EditedBackend> local;
  // The back end's clock. The lambda given to the back end shares ownership, so the value lives as
  // long as either side needs it, and being atomic it may be read from another thread while a test
  // moves it.
  std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(1735776000);

  void SetUp() override {
    // WELCOME2 is the only code set; the tests expect it to give two of item 3 and 500 money.
    local = std::make_unique<servers::backend::testing::EditedBackend>(
        [](json& f) { f["codes"] = {{"WELCOME2", "i3;2;$0;500"}}; }, "account-dialogs",
        [clock = now] { return clock->load(); });
    ASSERT_TRUE(local->started());
    const auto params = local->Login();
    ASSERT_TRUE(params);
    // Points the session at the local server with the token of the login just made, so requests go
    // out as that player.
    ss->phpServer = local->backend().server().Url();
    ss->secret_token = (*params)["token"].get<std::string>();
    // Starting from zero lets the tests compare totals directly; eight slots make index 3 valid.
    gps->playerMoney = 0;
    gps->inventarItems.assign(8, 0);
  }
  template <class T>
  T& Dialog(const char* name) {
    engine::SceneObject& o = world.Spawn(name);
    // Build returns nothing for these dialogs, so the component is fetched from the object
    // afterwards.
    T::Build(o);
    return *o.GetComponent<T>();
  }
  // Runs the click callbacks directly, so no pointer position or hit test is involved.
  static void Press(engine::SceneObject& dialog, const char* button) {
    dialog.transform().Find(button)->gameObject().GetComponent<engine::ui::Button>()->onClick.Execute();
  }
  // The name the back end gives at the next login.
  std::string StoredName() {
    const auto params = local->Login();
    return params && (*params)["r"].is_array() ? (*params)["r"][1].get<std::string>() : std::string();
  }
};

TEST_F(AccountDialogsLoopback, ATypedNameIsStoredAndShown) {
  auto& dialog = Dialog<NameDialog>(NameDialog::kName);
  dialog.nickname->set_value("  Zed   Vex ");
  Press(dialog.gameObject(), "apply");
  Settle();
  EXPECT_EQ(gps->playerName(), "Zed Vex");
  EXPECT_EQ(dialog.nickname->value(), "Zed Vex");
  EXPECT_FALSE(dialog.gameObject().activeSelf()) << "closed once accepted";
  EXPECT_EQ(StoredName(), "Zed Vex");
}

TEST_F(AccountDialogsLoopback, ACodeGrantsItsItemsOnceAndIsThenRefused) {
  auto& dialog = Dialog<PromocodeDialog>(PromocodeDialog::kName);
  // Lower case and surrounding blanks check that CleanCode turns this into WELCOME2 before it is
  // sent.
  dialog.input->set_value(" welcome2 ");
  Press(dialog.gameObject(), "button");
  Settle();
  EXPECT_EQ(gps->inventarItems[3], 2);
  EXPECT_EQ(gps->playerMoney, 500);
  ASSERT_EQ(boxes.size(), 1u) << "what it gave";

  // Past the back end's replay window, so the same body is a new request.
  *now += 301;
  // The first click closed the dialog. It must be shown again before typing, because OnEnable
  // clears the input.
  dialog.gameObject().SetActive(true);
  dialog.input->set_value("WELCOME2");
  Press(dialog.gameObject(), "button");
  Settle();
  EXPECT_EQ(gps->inventarItems[3], 2) << "used before: nothing more";
  EXPECT_EQ(gps->playerMoney, 500);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], Localize::ui_promoerror.value_or(""));
}

}  // namespace
}  // namespace vexel
