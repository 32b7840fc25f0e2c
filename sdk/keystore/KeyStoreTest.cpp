/*
 * Runs the store against a real file in a temporary directory: first a round trip with a check of
 * the file's mode, then the refusals and the recovery from a damaged file.
 */
#include "sdk/keystore/KeyStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sdk::keystore {
namespace {

class KeyStoreTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side apart. dir must stay declared before
  // file, which is built from it.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vexel-keystore-" + std::to_string(::getpid()));
  std::string file = (dir / "keys").string();
  KeyStoreTest() {
    std::filesystem::create_directories(dir);
    KeyStore::Open(file);
  }
  ~KeyStoreTest() override {
    KeyStore::Close();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(KeyStoreTest, KeepsValuesInAFileOnlyItsOwnerReads) {
  EXPECT_EQ(KeyStore::Get("mob.secret"), std::nullopt);
  // The length is explicit because the text holds a zero byte. The blank and the newline are also
  // the file's own separators, so the value comes back whole only because it is encoded.
  const std::string binary("a\0b \n\xff", 6);
  ASSERT_TRUE(KeyStore::Set("mob.secret", binary));
  ASSERT_TRUE(KeyStore::Set("other", "x"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  KeyStore::Close();
  KeyStore::Open(file);  // as after a restart
  EXPECT_EQ(KeyStore::Get("mob.secret"), binary);
  EXPECT_TRUE(KeyStore::Delete("mob.secret"));
  EXPECT_EQ(KeyStore::Get("mob.secret"), std::nullopt);
  EXPECT_EQ(KeyStore::Get("other"), "x");
}

TEST_F(KeyStoreTest, RefusesWhenClosedOversizedOrDamaged) {
  KeyStore::Close();
  EXPECT_FALSE(KeyStore::Set("k", "v"));
  EXPECT_EQ(KeyStore::Get("k"), std::nullopt);
  KeyStore::Open(file);
  // One byte over each limit: 129 for the key here, 4097 for the value below.
  EXPECT_FALSE(KeyStore::Set(std::string(KeyStore::kMaxKeyBytes + 1, 'k'), "v"));
  EXPECT_FALSE(KeyStore::Set("k", std::string(KeyStore::kMaxValueBytes + 1, 'v')));
  // "zz" fails in Unhex, so the whole file reads as damaged. The temporary stream closes at the
  // end of this statement, before Get opens the file.
  std::ofstream(file) << "zz not-hex\n";
  EXPECT_EQ(KeyStore::Get("k"), std::nullopt);
  EXPECT_TRUE(KeyStore::Set("k", "v"));  // a damaged store is replaced
  EXPECT_EQ(KeyStore::Get("k"), "v");
}

}  // namespace
}  // namespace sdk::keystore
