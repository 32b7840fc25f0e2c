/*
 * Turns JSON text into a nlohmann value, or into an empty optional with a short reason. A plain
 * scan measures bracket depth first, and only text within options.maxDepth reaches the library,
 * whose exceptions end here as failures.
 */
#include "engine/base/Json.h"

#include <nlohmann/json.hpp>

namespace engine {

// Stops once the limit is passed, so "[[[[" with limit 2 returns 3, not 4. It does not check that
// bracket kinds match; the parser does.
int JsonDepth(std::string_view text, bool comments, int limit) {
  int depth = 0, deepest = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;  // the escaped character cannot end the string
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      // A stray closer must not push the depth below zero, or it would hide later nesting: "]][[["
      // still counts 3.
      if (depth > 0) --depth;
    } else if (comments && c == '/' && i + 1 < text.size()) {
      if (text[i + 1] == '/') {
        size_t end = text.find('\n', i);
        i = end == std::string_view::npos ? text.size() : end;
      } else if (text[i + 1] == '*') {
        size_t end = text.find("*/", i + 2);
        i = end == std::string_view::npos ? text.size() : end + 1;
      }
    }
  }
  return deepest;
}

namespace {

template <class Json>
std::optional<Json> Parse(std::string_view text, std::string* error, const JsonOptions& options) {
  auto fail = [&](std::string why) -> std::optional<Json> {
    // The caller may pass null for error. On success the string is left untouched.
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (JsonDepth(text, options.comments, options.maxDepth) > options.maxDepth)
    return fail("JSON nested deeper than " + std::to_string(options.maxDepth) + " levels");
  try {
    // The comments flag must match the one given to the scan, or the two would disagree on which
    // brackets count.
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, options.comments);
  } catch (const nlohmann::json::parse_error& e) {
    // The library's message quotes the bytes it read last; the position is enough.
    return fail("malformed JSON at byte " + std::to_string(e.byte));
  } catch (const std::exception&) {
    // Reached by library errors other than parse_error, such as out_of_range for the number 1e999.
    return fail("malformed JSON");
  }
}

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error, const JsonOptions& options) {
  return Parse<nlohmann::json>(text, error, options);
}

// Keeps object keys in insertion order, where ParseJson sorts them.
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string* error,
                                                       const JsonOptions& options) {
  return Parse<nlohmann::ordered_json>(text, error, options);
}

}  // namespace engine
