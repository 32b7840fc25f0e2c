/*
 * Turns a request's fields into the signed list that is posted. SignRequest gathers pointers to
 * the present entries, sorts them with RequestKeyLess, then builds the signed text and the sent
 * fields in one pass, so both keep the same order. RequestKeyLess asks the collator that
 * RootCollator opens once, and falls back to a comparison of its own when there is none or the
 * call fails.
 */
#include "game/backend/RequestSigning.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"
#include "game/app/AuxFunc.h"

namespace vexel {

namespace {

UCollator* RootCollator() {
  static UCollator* collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("", &status);
    if (U_FAILURE(status)) {
      engine::Log::Error("Request keys: no root collation, falling back to an ordinal order");
      if (c) ucol_close(c);
      return static_cast<UCollator*>(nullptr);
    }
    return c;
  }();
  return collator;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool RequestKeyLess(std::string_view a, std::string_view b) {
  if (UCollator* c = RootCollator()) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                          static_cast<int32_t>(b.size()), &status);
    if (U_SUCCESS(status)) {
      if (r != UCOL_EQUAL) return r == UCOL_LESS;
      return a < b;  // keep a strict order for texts that collate alike
    }
  }
  std::string la = Lower(a), lb = Lower(b);
  // Keys that differ only in case go by reversed byte order, which puts lower case first: 'a' (97)
  // > 'A' (65), so "a" sorts before "A".
  return la != lb ? la < lb : a > b;
}

SignedForm SignRequest(const RequestParams& params, std::string_view secret) {
  std::vector<const std::pair<const std::string, std::optional<std::string>>*> entries;
  for (const auto& e : params)
    if (e.second) entries.push_back(&e);
  std::sort(entries.begin(), entries.end(), [](auto* x, auto* y) { return RequestKeyLess(x->first, y->first); });

  SignedForm form;
  std::string text;
  for (auto* e : entries) {
    text += e->first;
    text += '=';
    text += *e->second;
    form.fields.emplace_back(e->first, *e->second);
  }
  text += secret;
  form.sig = AuxFunc::GetMD5(text);
  form.fields.emplace_back("sig", form.sig);
  return form;
}

}  // namespace vexel
