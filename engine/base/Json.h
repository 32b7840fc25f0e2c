#pragma once
// JSON from outside the program (server answers, downloaded files, assets) is
// read here and only here: the nesting depth is bounded before the text is
// parsed, since copying, comparing and writing a JSON value recurse once per
// level and a hostile text nested a million deep would overflow the stack.
// Include <nlohmann/json.hpp> where the result is used.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Far deeper than any answer or record the game reads, far shallower than what
// the recursive JSON operations can take on the main thread's stack.
inline constexpr int kJsonMaxDepth = 64;

struct JsonOptions {
  bool comments = false;  // "//" and "/* */" comments are skipped (record files)
  int maxDepth = kJsonMaxDepth;
};

// The parsed value; nullopt when the text is no JSON or is nested deeper than
// `maxDepth` arrays and objects. `error`, when given, gets the reason; it never
// quotes the text, which may hold secrets.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr,
                                        const JsonOptions& options = {});

// The same, keeping every object's keys in the order of the text (the plain
// form sorts them); for the few readers whose meaning follows that order.
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string* error = nullptr,
                                                       const JsonOptions& options = {});

// The deepest nesting of arrays and objects in `text`, counted without parsing
// (brackets inside strings and, with `comments`, inside comments do not count);
// stops counting once `limit` is passed.
int JsonDepth(std::string_view text, bool comments, int limit);

}  // namespace engine
