#pragma once
// The script bridge's globals, installed into an interpreter:
//   __req(type name)          a registered host type's static object
//   __tt                      the kind tokens (LuaCSTypes)
//   __req_j(Java class name)  a Java class object; "?" is java.lang.Object
//   __bind_j(...)             binds a Java member for scripts
//   __new(type, count, init)  a host array of count empty elements
//   __rft(path)               the lines of a file below the app's data folder
//   __sstr(text, separator)   the parts between separators, empty ones left out
//   __dec(base64)             the decoded text
//   __aux(text)               the MD5 of the text as 32 lower-case hex digits
//   __def(text)               the text raw-deflated, in base64
// Host types come only from the TypeRegistry and Java classes only from the
// allow-list here, so a script reaches nothing the code did not offer.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/script/Interpreter.h"

namespace vexel {

class ZEval {
 public:
  enum class Files { Allowed, Refused };
  // `files`: whether __rft may read (scripts from the servers may not).
  static void RegisterRuntime(engine::script::Interpreter& interpreter, Files files = Files::Allowed);

  // Java classes that __req_j may open; java.lang.Object always.
  static void AllowJavaClass(std::string_view name);
  static void DisallowJavaClass(std::string_view name);
  static bool IsJavaClassAllowed(std::string_view name);

  // The app's own data folder; $XDG_DATA_HOME/vexel or ~/.local/share/vexel
  // unless set. Empty: no file access.
  static const std::filesystem::path& DataFolder();
  static void SetDataFolder(std::filesystem::path folder);

  // Strict standard base64 (padding optional); nullopt for anything else.
  static std::optional<std::string> DecodeBase64(std::string_view text);

  // Most bytes __rft reads.
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;
  // Most elements __new makes.
  static constexpr int64_t kMaxArrayLength = int64_t{1} << 20;
};

}  // namespace vexel
