/*
 * Builds answer texts the client can verify by an MD5 taken over the content followed by the
 * shared secret.
 */
#include "servers/backend/Answers.h"

#include "servers/backend/FormBody.h"

namespace servers::backend {

void AppendSegment(std::string& out, std::string_view text, std::string_view secret) {
  const auto n = static_cast<uint32_t>(text.size());
  // Lowest byte first: a length of 300 is written as 2c 01 00 00. The check's 32 digits are not
  // counted in it.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xff);
  out += text;
  if (text.starts_with("{") || text.starts_with("eval")) out += Md5Hex(std::string(text) + std::string(secret));
}

std::string SignedPurchaseAnswer(int64_t playerId, const std::vector<std::string>& fields, int64_t time,
                                 std::string_view secret) {
  std::string covered = std::to_string(playerId);
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Fields 0 and 1 are sent but stay outside the check.
    if (i >= 2) covered += fields[i];
    out += fields[i];
    out += '^';
  }
  const std::string t = std::to_string(time);
  covered += t;
  covered += secret;
  out += Md5Hex(covered);
  out += '^';
  out += t;
  return out;
}

}  // namespace servers::backend
