#pragma once
// Stand-in for the phone's protected key store: small secrets by key, kept in
// one file that only its owner may read or write (mode 0600). Values are
// written at once. Main thread only.
#include <optional>
#include <string>
#include <string_view>

namespace sdk::keystore {

class KeyStore {
 public:
  // The store's file; made on the first write. Closing forgets the path.
  static void Open(std::string path);
  static void Close();
  static bool isOpen();

  // None when the key is absent, the store is closed or its file is unreadable.
  static std::optional<std::string> Get(std::string_view key);
  // False (logged) when the store is closed or the file cannot be written.
  static bool Set(std::string_view key, std::string_view value);
  static bool Delete(std::string_view key);

  static constexpr size_t kMaxFileBytes = 64 * 1024;
  static constexpr size_t kMaxKeyBytes = 128;
  static constexpr size_t kMaxValueBytes = 4096;
};

}  // namespace sdk::keystore
