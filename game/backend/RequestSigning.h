#pragma once
// How a back-end request becomes a signed form: the keys in the invariant
// culture's order (ICU's root collation: letters without regard to case first,
// lower case before upper case on a tie, digits before letters), every present
// entry signed as key=value with no separator, the secret appended, and "sig",
// the MD5 of that text, sent last.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexel {

// A request's fields. An absent value is neither signed nor sent; an empty one is
// signed as "key=" and sent empty.
using RequestParams = std::map<std::string, std::optional<std::string>>;

// Ascending in the invariant culture's order.
bool RequestKeyLess(std::string_view a, std::string_view b);

struct SignedForm {
  std::vector<std::pair<std::string, std::string>> fields;  // sorted, "sig" last
  std::string sig;
};

SignedForm SignRequest(const RequestParams& params, std::string_view secret);

}  // namespace vexel
