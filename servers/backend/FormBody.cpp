/*
 * Turns a raw request body into decoded key and value pairs and checks the signature over them.
 * ParseFormBody splits before it decodes, so an escaped "&" or "=" stays inside its key or value.
 * SignatureValid rebuilds the signed text from the decoded pairs, so their order must stay as
 * parsed.
 */
#include "servers/backend/FormBody.h"

#include <openssl/evp.h>

#include <array>

namespace servers::backend {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it, while
      // "%41" has size 3 and passes.
      if (i + 2 >= in.size()) return std::nullopt;
      const int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

const std::string* FormBody::Find(std::string_view key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return &v;
  return nullptr;
}

std::optional<FormBody> ParseFormBody(std::string_view body, size_t maxFields) {
  FormBody form;
  if (body.empty()) return form;
  size_t start = 0;
  // The "<=" gives a trailing "&" one last empty field, which has no "=" and so refuses the body:
  // for "a=1&" start becomes 4, the size, and the loop runs once more.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view field = body.substr(start, end - start);
    const size_t eq = field.find('=');
    if (eq == std::string_view::npos || eq == 0 || form.fields.size() >= maxFields) return std::nullopt;
    auto key = Decode(field.substr(0, eq));
    auto value = Decode(field.substr(eq + 1));
    if (!key || !value || key->empty()) return std::nullopt;
    form.fields.emplace_back(std::move(*key), std::move(*value));
    start = end + 1;
  }
  return form;
}

namespace {

std::string HexDigest(const EVP_MD* md, std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // A failed digest comes back as an empty string, which SignatureValid tests for before it
  // compares.
  if (md == nullptr || EVP_Digest(text.data(), text.size(), digest.data(), &length, md, nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace

std::string Sha256Hex(std::string_view text) { return HexDigest(EVP_sha256(), text); }

bool SignatureValid(const FormBody& form, std::string_view secret) {
  std::string text;
  const std::string* sig = nullptr;
  for (const auto& [k, v] : form.fields) {
    if (k == "sig") {
      if (sig != nullptr) return false;
      sig = &v;
      continue;
    }
    text += k;
    text += '=';
    text += v;
  }
  // With an empty secret the digest would depend on the form alone and prove nothing about the
  // sender.
  if (sig == nullptr || secret.empty()) return false;
  text += secret;
  const std::string expected = Md5Hex(text);
  return !expected.empty() && expected == *sig;
}

}  // namespace servers::backend
