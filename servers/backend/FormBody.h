#pragma once
// A request body as it arrived: URL-encoded fields in their sending order. The
// signature covers the fields in that order, so the body is split here rather
// than by the HTTP library's form parser, which sorts the keys.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/social/Signature.h"

namespace servers::backend {

struct FormBody {
  std::vector<std::pair<std::string, std::string>> fields;  // in arrival order, "sig" included

  // The first value of `key`, or nullptr.
  const std::string* Find(std::string_view key) const;
};

// Splits at "&", each field at its first "=", and decodes "+" and "%XX".
// nullopt for a bad escape, a field without "=", an empty key or more than
// `maxFields` fields.
std::optional<FormBody> ParseFormBody(std::string_view body, size_t maxFields = 256);

// MD5 of `text` as 32 lower-case hexadecimal digits (the social APIs' own);
// SHA-256 as 64.
using sdk::social::Md5Hex;
std::string Sha256Hex(std::string_view text);

// True when "sig" is present once and equals the MD5 of every other field as
// key=value, in arrival order, followed by `secret`.
bool SignatureValid(const FormBody& form, std::string_view secret);

}  // namespace servers::backend
