#pragma once
// The answers the client checks: the segments of the parameters answer and the
// signed purchase answer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace servers::backend {

// Appends one segment: a 4-byte little-endian length, the text, and, for a text
// beginning with "{" or "eval", MD5(text + secret) as 32 hex digits.
void AppendSegment(std::string& out, std::string_view text, std::string_view secret);

// "f0^f1^f2^…^CHECK^TIME" with CHECK = MD5(playerId + f2 + … + TIME + secret).
std::string SignedPurchaseAnswer(int64_t playerId, const std::vector<std::string>& fields, int64_t time,
                                 std::string_view secret);

}  // namespace servers::backend
