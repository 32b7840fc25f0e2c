/*
 * Turns two X25519 key pairs into one AES-256-GCM session key and seals messages with it. Derive
 * runs the raw shared secret through HKDF, and both sides build a Sealer from the result, with
 * opposite directions. Seal numbers the messages and Open rebuilds the nonce from that number, so
 * the counter has to travel with the box.
 */
#include "sdk/realtime/wire/Sealing.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <cstring>
#include <memory>

namespace sdk::realtime {
namespace {

constexpr char kSalt[] = "vexel-realtime-1";
constexpr size_t kTag = 16;

// One deleter for the three OpenSSL types, so every early return frees what was made.
struct CtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

// Bytes 0 to 3 are the direction and 4 to 11 the counter, big-endian: direction 1 with counter 2
// gives 0,0,0,1,0,0,0,0,0,0,0,2. Both sides use the same key, so the direction keeps their equal
// counters from making the same nonce, which GCM does not allow.
std::array<uint8_t, 12> Nonce(uint32_t direction, uint64_t counter) {
  std::array<uint8_t, 12> n{};
  for (int i = 0; i < 4; ++i) n[size_t(i)] = uint8_t(direction >> (24 - 8 * i));
  for (int i = 0; i < 8; ++i) n[size_t(4 + i)] = uint8_t(counter >> (56 - 8 * i));
  return n;
}

}  // namespace

KeyAgreement::KeyAgreement() {
  std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr));
  EVP_PKEY* key = nullptr;
  // A failure at any step leaves key_ null, which is what valid() reports.
  if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1 && EVP_PKEY_keygen(ctx.get(), &key) == 1) key_ = key;
}

KeyAgreement::~KeyAgreement() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key_)); }

// The source gives up the pointer, so only one object frees the key.
KeyAgreement::KeyAgreement(KeyAgreement&& o) noexcept : key_(o.key_) { o.key_ = nullptr; }

KeyAgreement& KeyAgreement::operator=(KeyAgreement&& o) noexcept {
  if (this != &o) {
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
    key_ = o.key_;
    o.key_ = nullptr;
  }
  return *this;
}

std::array<uint8_t, 32> KeyAgreement::PublicKey() const {
  std::array<uint8_t, 32> out{};
  size_t n = out.size();
  // Without a key pair the result stays all zeros.
  if (key_ != nullptr) EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(key_), out.data(), &n);
  return out;
}

std::optional<std::array<uint8_t, 32>> KeyAgreement::Derive(std::span<const uint8_t> peerPublic) const {
  if (key_ == nullptr || peerPublic.size() != 32) return std::nullopt;
  std::unique_ptr<EVP_PKEY, CtxFree> peer(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peerPublic.data(), peerPublic.size()));
  if (!peer) return std::nullopt;
  std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new(static_cast<EVP_PKEY*>(key_), nullptr));
  uint8_t secret[32];
  size_t secretLength = sizeof secret;
  // The order is fixed: init, then the peer, then derive. OpenSSL also fails here for a peer key
  // that leads to an all-zero secret.
  if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1 ||
      EVP_PKEY_derive(ctx.get(), secret, &secretLength) != 1 || secretLength != 32) {
    return std::nullopt;
  }
  std::unique_ptr<EVP_PKEY_CTX, CtxFree> kdf(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
  std::array<uint8_t, 32> key{};
  size_t keyLength = key.size();
  // The chain stops at the first failed step. The salt goes in without its terminating zero, and
  // both sides need the same salt and hash to get the same key.
  const bool ok = kdf && EVP_PKEY_derive_init(kdf.get()) == 1 &&
                  EVP_PKEY_CTX_set_hkdf_md(kdf.get(), EVP_sha256()) == 1 &&
                  EVP_PKEY_CTX_set1_hkdf_salt(kdf.get(), reinterpret_cast<const unsigned char*>(kSalt),
                                              int(sizeof kSalt - 1)) == 1 &&
                  EVP_PKEY_CTX_set1_hkdf_key(kdf.get(), secret, int(secretLength)) == 1 &&
                  EVP_PKEY_derive(kdf.get(), key.data(), &keyLength) == 1;
  std::memset(secret, 0, sizeof secret);
  if (!ok) return std::nullopt;
  return key;
}

std::vector<uint8_t> Sealer::Seal(std::span<const uint8_t> plain, uint64_t* counter) {
  // The number is used up even if sealing fails below, so no nonce is used twice by this Sealer.
  const uint64_t n = next_++;
  *counter = n;
  const std::array<uint8_t, 12> nonce = Nonce(sendDirection_, n);
  // The ciphertext is as long as the plain bytes, with the tag behind it: 4 bytes become 20.
  std::vector<uint8_t> box(plain.size() + kTag);
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  int len = 0, tail = 0;
  // The tag exists only after the final step. A sealed box has at least 16 bytes, so an empty
  // result means failure.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), box.data(), &len, plain.data(), int(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), box.data() + len, &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTag), box.data() + plain.size()) != 1) {
    return {};
  }
  return box;
}

std::optional<std::vector<uint8_t>> Sealer::Open(uint64_t counter, std::span<const uint8_t> box) const {
  // Also keeps the subtraction below from wrapping. A box of exactly 16 bytes carries an empty
  // message.
  if (box.size() < kTag) return std::nullopt;
  // Flips 0 and 1: what arrives was sealed under the other side's direction.
  const uint32_t fromDirection = sendDirection_ ^ 1u;
  const std::array<uint8_t, 12> nonce = Nonce(fromDirection, counter);
  const size_t n = box.size() - kTag;
  std::vector<uint8_t> plain(n);
  uint8_t tag[kTag];
  std::memcpy(tag, box.data() + n, kTag);
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  int len = 0, tail = 0;
  // The tag must be set before the final step, which verifies it. Until then `plain` holds
  // unverified bytes, so a failure drops them.
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce.data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), plain.data(), &len, box.data(), int(n)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTag), tag) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), plain.data() + len, &tail) != 1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace sdk::realtime
