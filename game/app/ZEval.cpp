#include "game/app/ZEval.h"

#include <zlib.h>

#include <cstdlib>
#include <set>

#include "engine/script/HostType.h"
#include "engine/script/ModuleFiles.h"
#include "game/app/AuxFunc.h"
#include "game/app/LuaCSTypes.h"
#include "game/app/LuaJavaClassDescriptor.h"
#include "sdk/java/Java.h"

namespace vexel {

namespace {

using engine::script::CallContext;
using engine::script::HostArray;
using engine::script::HostObject;
using engine::script::ScriptValue;

std::set<std::string, std::less<>>& JavaAllowList() {
  static std::set<std::string, std::less<>> list{"java.lang.Object"};
  return list;
}

std::string Dotted(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '/') c = '.';
  return out;
}

std::filesystem::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
    return std::filesystem::path(xdg) / "vexel";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    return std::filesystem::path(home) / ".local" / "share" / "vexel";
  return {};
}

std::filesystem::path& Folder() {
  static std::filesystem::path folder = DefaultDataFolder();
  return folder;
}

}  // namespace

std::optional<std::string> ZEval::DecodeBase64(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = value(c);
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>(bits >> 8);
      out += static_cast<char>(bits);
      bits = 0;
      count = 0;
    }
  }
  if (count == 2) out += static_cast<char>(bits >> 4);
  if (count == 3) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>(bits >> 2);
  }
  return out;
}

namespace {

std::optional<std::string> RawDeflate(std::string_view text) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  if (separator.empty()) {
    if (!text.empty()) parts.emplace_back(text);
    return parts;
  }
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  return parts;
}

}  // namespace

void ZEval::RegisterRuntime(engine::script::Interpreter& in, Files files) {
  LuaCSTypes::Register();

  in.SetGlobal("__req", in.Function("__req", [](CallContext& ctx) {
    std::string name = ctx.String(1);
    const auto* type = engine::script::TypeRegistry::Find(name);
    if (type == nullptr) ctx.Error("__req: host type '" + name + "' is not available to scripts");
    return ctx.Return(HostObject::Static(*type));
  }));
  in.SetGlobal("__tt", LuaCSTypes::Tokens());
  in.SetGlobal("__req_j", in.Function("__req_j", [](CallContext& ctx) {
    std::string name = ctx.String(1);
    if (name == "?") name = "java.lang.Object";
    name = Dotted(name);
    if (!IsJavaClassAllowed(name)) ctx.Error("__req_j: Java class '" + name + "' is not available to scripts");
    sdk::java::ClassRef cls = sdk::java::JavaVM::FindClass(name);
    if (!cls) ctx.Error("java.lang.ClassNotFoundException: " + name);
    return ctx.Return(LuaJava::ClassObject(cls));
  }));
  in.SetGlobal("__bind_j", in.Function("__bind_j", LuaJava::Bind));
  in.SetGlobal("__new", in.Function("__new", [](CallContext& ctx) {
    const auto* element = LuaCSTypes::FindCLRType(ctx.Arg(1));
    int64_t count = ctx.Integer(2);
    if (count < 0 || count > kMaxArrayLength)
      ctx.Error("__new: " + std::to_string(count) + " elements is outside 0 to " + std::to_string(kMaxArrayLength));
    // The slots are the script's memory: they count under its cap.
    auto memory = ctx.interpreter().NewHostMemory();
    if (!memory->Grow(static_cast<size_t>(count) * sizeof(ScriptValue)))
      ctx.Error("__new: not enough memory for " + std::to_string(count) + " elements under the script's cap");
    std::vector<ScriptValue> items(static_cast<size_t>(count), element->defaultValue());
    return ctx.Return(HostArray::Make(*element, std::move(items), std::move(memory)));
  }));
  if (files == Files::Allowed) {
    in.SetGlobal("__rft", in.Function("__rft", [](CallContext& ctx) {
      std::string path = ctx.String(1);
      std::string error;
      auto text = engine::script::ReadFileBelow(DataFolder(), path, kMaxFileBytes, &error);
      if (!text) ctx.Error("__rft: " + error);
      return ctx.Return(ctx.interpreter().List(Lines(*text)));
    }));
  } else {
    in.SetGlobal("__rft", in.Function("__rft", [](CallContext& ctx) -> int {
      ctx.Error("__rft: scripts from the servers have no file access");
    }));
  }
  in.SetGlobal("__sstr", in.Function("__sstr", [](CallContext& ctx) {
    return ctx.Return(ctx.interpreter().List(Split(ctx.String(1), ctx.String(2))));
  }));
  in.SetGlobal("__dec", in.Function("__dec", [](CallContext& ctx) {
    std::optional<std::string> text = DecodeBase64(ctx.String(1));
    if (!text) ctx.Error("__dec: the text is not base64");
    return ctx.Return(*text);
  }));
  in.SetGlobal("__aux", in.Function("__aux", [](CallContext& ctx) { return ctx.Return(AuxFunc::GetMD5(ctx.String(1))); }));
  in.SetGlobal("__def", in.Function("__def", [](CallContext& ctx) {
    std::optional<std::string> packed = RawDeflate(ctx.String(1));
    if (!packed) ctx.Error("__def: compression failed");
    return ctx.Return(AuxFunc::GetBase64(*packed));
  }));
}

void ZEval::AllowJavaClass(std::string_view name) { JavaAllowList().insert(Dotted(name)); }

void ZEval::DisallowJavaClass(std::string_view name) {
  std::string dotted = Dotted(name);
  if (dotted == "java.lang.Object") return;
  JavaAllowList().erase(dotted);
}

bool ZEval::IsJavaClassAllowed(std::string_view name) { return JavaAllowList().count(Dotted(name)) != 0; }

const std::filesystem::path& ZEval::DataFolder() { return Folder(); }

void ZEval::SetDataFolder(std::filesystem::path folder) { Folder() = std::move(folder); }

}  // namespace vexel
