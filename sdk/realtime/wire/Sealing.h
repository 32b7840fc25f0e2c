#pragma once
// Sealed messages: X25519 key agreement, HKDF-SHA256 with the salt
// "vexel-realtime-1", AES-256-GCM with the nonce u32 direction + u64 counter.
// The exchange is not authenticated: it keeps passive listeners out.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace sdk::realtime {

constexpr uint32_t kClientToServer = 0;
constexpr uint32_t kServerToClient = 1;

// One side of the key agreement: a fresh X25519 key pair.
class KeyAgreement {
 public:
  KeyAgreement();  // generates the pair (valid() is false when OpenSSL failed)
  ~KeyAgreement();
  KeyAgreement(KeyAgreement&&) noexcept;
  KeyAgreement& operator=(KeyAgreement&&) noexcept;

  bool valid() const { return key_ != nullptr; }
  std::array<uint8_t, 32> PublicKey() const;
  // The session key shared with the owner of `peerPublic`; nullopt for a key
  // of the wrong size or one that gives no secret.
  std::optional<std::array<uint8_t, 32>> Derive(std::span<const uint8_t> peerPublic) const;

 private:
  void* key_ = nullptr;  // EVP_PKEY
};

// Seals what this side sends and opens what the other side sent.
class Sealer {
 public:
  Sealer(const std::array<uint8_t, 32>& key, uint32_t sendDirection) : key_(key), sendDirection_(sendDirection) {}

  // The body of a Sealed message for `plain`, with the next counter.
  std::vector<uint8_t> Seal(std::span<const uint8_t> plain, uint64_t* counter);
  // The plain bytes, or nullopt when the tag does not verify.
  std::optional<std::vector<uint8_t>> Open(uint64_t counter, std::span<const uint8_t> box) const;

 private:
  std::array<uint8_t, 32> key_;
  uint32_t sendDirection_;
  uint64_t next_ = 0;
};

}  // namespace sdk::realtime
