#include "game/social/clans/MyClanDialog.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cctype>

#include "game/data/Clans.h"

namespace vexel {

namespace {

size_t Points(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string TrimOneTrailingBlank(std::string text) {
  if (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

}  // namespace

std::string MyClanDialog::CleanTag(std::string_view typed) {
  std::string out;
  for (unsigned char c : typed)
    if (c < 0x80 && std::isalnum(c)) out += static_cast<char>(c);
  return out;
}

std::string MyClanDialog::CleanText(std::string_view typed) {
  std::string out;
  bool first = true;
  for (int32_t i = 0, n = static_cast<int32_t>(typed.size()); i < n;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(typed.data()), i, n, c);
    if (c < 0) continue;
    const bool blank = u_isUWhiteSpace(c);
    const bool keep = blank || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
    if (first && blank) {
      first = false;
      continue;  // the one leading blank
    }
    first = false;
    if (keep) out.append(typed.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
  }
  for (size_t at = out.find("  "); at != std::string::npos; at = out.find("  ", at + 1)) out.replace(at, 2, " ");
  return out;
}

std::optional<std::string> MyClanDialog::Check(const Form& f) {
  if (f.creating && f.money < f.price) return "no_money";
  const std::string tag = Upper(f.tag);
  const std::string name = TrimOneTrailingBlank(f.name);
  if (Points(tag) < _minTagSymbols) return "ui_minclantaglength";
  if (Points(name) < _minNameSymbols) return "ui_minclannamelength";
  if ((f.creating || tag != Upper(f.currentTag)) && !data::Clans::checkShortName(tag)) return "ui_tagbusy";
  if (!f.groupLinkAccepted) return "clan_url_default";
  return std::nullopt;
}

}  // namespace vexel
