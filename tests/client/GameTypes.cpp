/*
 * Reads C++ sources as plain text to find which game types lead back to Component through their
 * base names. ReadTree gathers a folder's files, Code blanks their comments and literals, and
 * ReadClasses records the types that have a base list under their unqualified names. Both trees
 * are read before IsComponent follows the names, since a game type's chain can pass through engine
 * types. Namespaces play no part in the matching.
 */
#include "tests/client/GameTypes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace vexel::testing {
namespace {

namespace fs = std::filesystem;

struct Declared {
  std::vector<std::string> bases;  // unqualified, template arguments dropped
  bool abstract = false;
  std::string file;
  bool game = false;
};

// The text with comments, string and character literals blanked out.
std::string Code(const std::string& text) {
  // Characters are overwritten with spaces, not removed, so names on either side of a comment stay
  // separate words.
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out.compare(i, 2, "//") == 0) {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      const size_t end = out.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? out.size() : end + 2;
      for (; i < stop; ++i)
        if (out[i] != '\n') out[i] = ' ';
      // The outer loop's ++i would otherwise skip the character right after the comment.
      --i;
    } else if (out[i] == '"' && i > 0 && out[i - 1] == 'R') {
      const size_t open = out.find('(', i);
      if (open == std::string::npos) break;
      const std::string close = ")" + out.substr(i + 1, open - i - 1) + "\"";
      const size_t end = out.find(close, open);
      const size_t stop = end == std::string::npos ? out.size() : end + close.size();
      // Stops on the closing quote, which the outer ++i then passes; left to the next turn, it
      // would open a new literal.
      for (++i; i < stop - 1; ++i) out[i] = ' ';
    } else if (out[i] == '"' || (out[i] == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(out[i - 1]))))) {
      // An apostrophe after a hex digit, as in 1'000, does not get here: it is taken as a digit
      // separator.
      const char quote = out[i];
      for (++i; i < out.size() && out[i] != quote && out[i] != '\n'; ++i) {
        if (out[i] == '\\' && i + 1 < out.size()) out[i++] = ' ';
        out[i] = ' ';
      }
    }
  }
  return out;
}

bool IdChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The last name of "engine::ui::Widget<Foo>" (a base as written).
std::string BaseName(std::string base) {
  if (const size_t lt = base.find('<'); lt != std::string::npos) base.resize(lt);
  while (!base.empty() && !IdChar(base.back())) base.pop_back();
  size_t start = base.size();
  while (start > 0 && IdChar(base[start - 1])) --start;
  return base.substr(start);
}

std::vector<std::string> Bases(const std::string& list) {
  std::vector<std::string> out;
  int depth = 0;
  std::string current;
  // The added comma flushes the last base. Commas inside brackets do not split: "public A<B, C>,
  // D" gives A and D.
  for (char c : list + ",") {
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (c == ',' && depth == 0) {
      if (std::string name = BaseName(current); !name.empty()) out.push_back(name);
      current.clear();
    } else {
      current += c;
    }
  }
  return out;
}

// Whether the "=" at `at` follows a function's declarator ("f() = 0",
// "f() const = 0"), not a member's name ("int count = 0").
bool AfterDeclarator(const std::string& code, size_t at) {
  size_t end = at;
  while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
  if (end > 0 && code[end - 1] == ')') return true;
  size_t start = end;
  while (start > 0 && IdChar(code[start - 1])) --start;
  const std::string word = code.substr(start, end - start);
  return word == "const" || word == "override" || word == "noexcept" || word == "final";
}

// Whether the body that opens at `open` declares a pure virtual member.
bool DeclaresPure(const std::string& code, size_t open) {
  // Depth 1 is the class's own body, so function bodies and nested types are not looked at; the
  // brace that closes it ends the search.
  int depth = 0;
  for (size_t i = open; i < code.size(); ++i) {
    if (code[i] == '{') ++depth;
    if (code[i] == '}' && --depth == 0) return false;
    if (depth == 1 && code[i] == '=') {
      size_t j = i + 1;
      while (j < code.size() && code[j] == ' ') ++j;
      // A lone 0 is needed: 0x10 fails here, and 0.5 fails at the semicolon test below.
      if (j + 1 < code.size() && code[j] == '0' && !IdChar(code[j + 1])) {
        size_t k = j + 1;
        while (k < code.size() && std::isspace(static_cast<unsigned char>(code[k]))) ++k;
        if (k < code.size() && code[k] == ';' && AfterDeclarator(code, i)) return true;
      }
    }
  }
  return false;
}

void ReadClasses(const std::string& code, const std::string& file, bool game, std::map<std::string, Declared>& out) {
  for (const std::string keyword : {"class", "struct"}) {
    for (size_t at = code.find(keyword); at != std::string::npos; at = code.find(keyword, at + 1)) {
      if ((at > 0 && IdChar(code[at - 1])) || !std::isspace(static_cast<unsigned char>(code[at + keyword.size()])))
        continue;
      size_t before = at;
      while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
      if (before >= 4 && code.compare(before - 4, 4, "enum") == 0) continue;
      // The first of these characters must be a single colon. "class A;" stops at the semicolon,
      // "class A {" at the brace and "template <class T>" at the bracket, so none of them is
      // recorded.
      const size_t colon = code.find_first_of(":;{()=<>", at);
      if (colon == std::string::npos || code[colon] != ':' || code.compare(colon, 2, "::") == 0) continue;
      const size_t open = code.find_first_of("{;", colon);
      if (open == std::string::npos || code[open] != '{') continue;
      std::istringstream head(code.substr(at + keyword.size(), colon - at - keyword.size()));
      // "class [[nodiscard]] Foo final" leaves Foo, the last word that is neither final nor an
      // attribute.
      std::string name, word;
      while (head >> word)
        if (word != "final" && word.find('[') == std::string::npos) name = word;
      if (name.empty() || !IdChar(name[0])) continue;
      Declared d{Bases(code.substr(colon + 1, open - colon - 1)), DeclaresPure(code, open), file, game};
      out.emplace(name, std::move(d));  // the first declaration seen of a name counts
    }
  }
}

bool TestHelper(const fs::path& relative) {
  const std::string s = relative.generic_string();
  const std::string file = relative.filename().string();
  return s.find("/testing/") != std::string::npos || s.find("/fuzz/") != std::string::npos ||
         file.find("Test") != std::string::npos;
}

void ReadTree(const fs::path& root, const std::string& folder, bool game, std::map<std::string, Declared>& out) {
  // Directory iteration has no specified order and ReadClasses keeps the first declaration of a
  // name, so the files are sorted before any is read.
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // headers before sources of one name, in a fixed order
  for (const fs::path& path : files) {
    const fs::path relative = fs::relative(path, root);
    if (TestHelper(relative)) continue;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    ReadClasses(Code(text.str()), relative.generic_string(), game, out);
  }
}

struct Classes {
  std::map<std::string, Declared> engine, game;
};

// A game type named as the engine type it derives from ("Button : public
// engine::Button") reaches the engine's by that base.
bool IsComponent(const std::string& name, bool inGame, const Classes& classes, std::set<std::string>& seen) {
  if (name == "Component") return true;
  // The prefix makes an engine and a game type of one name two separate visits. A repeated visit
  // ends here, which stops a cycle of names from recursing forever.
  if (!seen.insert((inGame ? "g:" : "e:") + name).second) return false;
  const Declared* d = nullptr;
  if (auto it = classes.game.find(name); inGame && it != classes.game.end()) d = &it->second;
  if (auto it = classes.engine.find(name); !d && it != classes.engine.end()) d = &it->second;
  if (!d) return false;
  // Game Button with base Button asks for the engine's Button, as the names are equal; game Shop
  // with base Button tries the game's Button first.
  for (const std::string& base : d->bases)
    if (IsComponent(base, d->game && base != name, classes, seen)) return true;
  return false;
}

}  // namespace

std::map<std::string, std::string> ConcreteGameComponents(const fs::path& root) {
  Classes classes;
  ReadTree(root, "engine", false, classes.engine);
  ReadTree(root, "game", true, classes.game);
  std::map<std::string, std::string> out;
  for (const auto& [name, d] : classes.game) {
    // Each start needs a fresh set: if A derives from Component and B from A, a shared set would
    // already hold A, and B would come out false.
    std::set<std::string> seen;
    // Only pure virtuals in a type's own body exclude it; types derived from it are still
    // considered.
    if (!d.abstract && IsComponent(name, true, classes, seen)) out.emplace(name, d.file);
  }
  return out;
}

}  // namespace vexel::testing
