#pragma once
// JNI signatures as the Java stand-in reads them: one type after another
// ("I", "[I", "Ljava/lang/String;"), method signatures "(…)R", and which
// runtime type may stand where another is declared.
#include <string>
#include <string_view>
#include <vector>

namespace sdk::java::signature {

inline constexpr std::string_view kObjectSig = "Ljava/lang/Object;";

// "a/b/C" → "a.b.C".
std::string Dotted(std::string_view name);
bool IsReference(std::string_view t);
// The parameter types and the result of a method signature; false when malformed.
bool SplitSignature(std::string_view sig, std::vector<std::string_view>& params, std::string_view& result);
// `actual` may stand where `declared` is expected.
bool Fits(std::string_view actual, std::string_view declared);
bool ParamsFit(const std::vector<std::string_view>& actual, const std::vector<std::string_view>& declared);

}  // namespace sdk::java::signature
