// string.find, match, gmatch and gsub for sandboxed scripts. They follow Lua's
// pattern rules, and every step of the matcher is charged to the script's
// instruction budget: a backtracking pattern (".-.-.-.-b" on a long text costs
// the fifth power of its length) cannot hold the main thread past the budget,
// which the count hook alone cannot see inside a library call.
#include <cctype>
#include <cstring>
#include <optional>

#include "engine/script/LuaInternal.h"

namespace engine::script {

namespace {

constexpr char kEsc = '%';
constexpr char kSpecials[] = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
constexpr int kMaxDepth = 200;  // nested matcher calls, as Lua allows
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;
constexpr int64_t kChargeEvery = 1024;

unsigned char U(char c) { return static_cast<unsigned char>(c); }

struct MatchState {
  lua_State* L;
  StateCore* core;
  const char* srcInit;
  const char* srcEnd;
  const char* pEnd;
  int depth = 0;
  int level = 0;
  int64_t steps = 0;
  struct {
    const char* init;
    ptrdiff_t len;
  } capture[kMaxCaptures];

  MatchState(lua_State* l, const char* s, size_t ls, const char* p, size_t lp)
      : L(l), core(CoreOf(l)), srcInit(s), srcEnd(s + ls), pEnd(p + lp) {}
  ~MatchState() { Charge(); }
  MatchState(const MatchState&) = delete;
  MatchState& operator=(const MatchState&) = delete;

  void Restart() {
    level = 0;
    depth = 0;
  }
  // Moves the counted steps into the budget; raises once it is spent.
  void Charge() {
    core->spent += steps;
    steps = 0;
  }
  void Step() {
    if (++steps >= kChargeEvery) CheckBudget();
  }
  void CheckBudget() {
    Charge();
    if (core->budget > 0 && core->spent > core->budget) RaiseOverBudget(L, "string pattern work");
  }
};

const char* Match(MatchState& ms, const char* s, const char* p);

int CaptureToClose(MatchState& ms) {
  for (int level = ms.level - 1; level >= 0; --level)
    if (ms.capture[level].len == kUnfinished) return level;
  return luaL_error(ms.L, "invalid pattern capture");
}

int CheckCapture(MatchState& ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms.level || ms.capture[l].len == kUnfinished)
    return luaL_error(ms.L, "invalid capture index %%%d", l + 1);
  return l;
}

// The end of the single-character class starting at p.
const char* ClassEnd(MatchState& ms, const char* p) {
  char c = *p++;
  if (c == kEsc) {
    if (p == ms.pEnd) luaL_error(ms.L, "malformed pattern (ends with '%%')");
    return p + 1;
  }
  if (c == '[') {
    if (*p == '^') p++;
    do {  // the first character after [ or [^ is a member, even ']'
      if (p == ms.pEnd) luaL_error(ms.L, "malformed pattern (missing ']')");
      if (*(p++) == kEsc && p < ms.pEnd) p++;
    } while (*p != ']');
    return p + 1;
  }
  return p;
}

bool MatchClass(int c, int cl) {
  bool res;
  switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c) != 0; break;
    case 'c': res = std::iscntrl(c) != 0; break;
    case 'd': res = std::isdigit(c) != 0; break;
    case 'g': res = std::isgraph(c) != 0; break;
    case 'l': res = std::islower(c) != 0; break;
    case 'p': res = std::ispunct(c) != 0; break;
    case 's': res = std::isspace(c) != 0; break;
    case 'u': res = std::isupper(c) != 0; break;
    case 'w': res = std::isalnum(c) != 0; break;
    case 'x': res = std::isxdigit(c) != 0; break;
    case 'z': res = c == 0; break;  // kept for old scripts; %c covers it
    default: return cl == c;
  }
  return std::isupper(cl) ? !res : res;
}

// p is the '[' of a set and ec its closing ']'.
bool MatchBracketClass(int c, const char* p, const char* ec) {
  bool sig = true;
  if (*(p + 1) == '^') {
    sig = false;
    p++;
  }
  while (++p < ec) {
    if (*p == kEsc) {
      p++;
      if (MatchClass(c, U(*p))) return sig;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      p += 2;
      if (U(*(p - 2)) <= c && c <= U(*p)) return sig;
    } else if (U(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

bool SingleMatch(MatchState& ms, const char* s, const char* p, const char* ep) {
  if (s >= ms.srcEnd) return false;
  int c = U(*s);
  switch (*p) {
    case '.': return true;
    case kEsc: return MatchClass(c, U(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return U(*p) == c;
  }
}

const char* MatchBalance(MatchState& ms, const char* s, const char* p) {
  if (p >= ms.pEnd - 1) luaL_error(ms.L, "malformed pattern (missing arguments to '%%b')");
  if (s >= ms.srcEnd || *s != *p) return nullptr;
  char open = *p, close = *(p + 1);
  int depth = 1;
  while (++s < ms.srcEnd) {
    ms.Step();
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      depth++;
    }
  }
  return nullptr;
}

const char* MaxExpand(MatchState& ms, const char* s, const char* p, const char* ep) {
  ptrdiff_t i = 0;
  while (SingleMatch(ms, s + i, p, ep)) {
    ms.Step();
    i++;
  }
  for (; i >= 0; i--) {  // the longest run first, giving back one at a time
    if (const char* res = Match(ms, s + i, ep + 1)) return res;
  }
  return nullptr;
}

const char* MinExpand(MatchState& ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    if (const char* res = Match(ms, s, ep + 1)) return res;
    if (!SingleMatch(ms, s, p, ep)) return nullptr;
    s++;
  }
}

const char* StartCapture(MatchState& ms, const char* s, const char* p, ptrdiff_t what) {
  if (ms.level >= kMaxCaptures) luaL_error(ms.L, "too many captures");
  ms.capture[ms.level].init = s;
  ms.capture[ms.level].len = what;
  ms.level++;
  const char* res = Match(ms, s, p);
  if (res == nullptr) ms.level--;
  return res;
}

const char* EndCapture(MatchState& ms, const char* s, const char* p) {
  int l = CaptureToClose(ms);
  ms.capture[l].len = s - ms.capture[l].init;
  const char* res = Match(ms, s, p);
  if (res == nullptr) ms.capture[l].len = kUnfinished;
  return res;
}

const char* MatchCapture(MatchState& ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  size_t len = static_cast<size_t>(ms.capture[l].len);
  if (static_cast<size_t>(ms.srcEnd - s) >= len && std::memcmp(ms.capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

// The steps of Match: each matches the item at p and answers true to go on
// with the next item (s and p moved past it), or false when the match ends at
// s (null when it failed).

// An escape that is not a single character class: %b, %f or a back reference;
// none for a class such as %a, which matches as a literal.
std::optional<bool> MatchEscape(MatchState& ms, const char*& s, const char*& p) {
  switch (*(p + 1)) {
    case 'b':
      s = MatchBalance(ms, s, p + 2);
      if (s == nullptr) return false;
      p += 4;
      return true;
    case 'f': {
      p += 2;
      if (*p != '[') luaL_error(ms.L, "missing '[' after '%%f' in pattern");
      const char* ep = ClassEnd(ms, p);
      int previous = s == ms.srcInit ? 0 : U(*(s - 1));
      int current = s < ms.srcEnd ? U(*s) : 0;
      if (!MatchBracketClass(previous, p, ep - 1) && MatchBracketClass(current, p, ep - 1)) {
        p = ep;
        return true;
      }
      s = nullptr;
      return false;
    }
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      s = MatchCapture(ms, s, U(*(p + 1)));
      if (s == nullptr) return false;
      p += 2;
      return true;
    default:
      return std::nullopt;
  }
}

// A single character class with its repetition, if any.
bool MatchSingleItem(MatchState& ms, const char*& s, const char*& p) {
  const char* ep = ClassEnd(ms, p);
  if (!SingleMatch(ms, s, p, ep)) {
    if (*ep == '*' || *ep == '?' || *ep == '-') {  // accepts none
      p = ep + 1;
      return true;
    }
    s = nullptr;
    return false;
  }
  switch (*ep) {
    case '?':
      if (const char* res = Match(ms, s + 1, ep + 1)) {
        s = res;
        return false;
      }
      p = ep + 1;
      return true;
    case '+':
      s = MaxExpand(ms, s + 1, p, ep);
      return false;
    case '*':
      s = MaxExpand(ms, s, p, ep);
      return false;
    case '-':
      s = MinExpand(ms, s, p, ep);
      return false;
    default:
      s++;
      p = ep;
      return true;
  }
}

bool MatchItem(MatchState& ms, const char*& s, const char*& p) {
  switch (*p) {
    case '(':
      s = *(p + 1) == ')' ? StartCapture(ms, s, p + 2, kPosition) : StartCapture(ms, s, p + 1, kUnfinished);
      return false;
    case ')':
      s = EndCapture(ms, s, p + 1);
      return false;
    case '$':
      if (p + 1 != ms.pEnd) break;  // a '$' inside the pattern is a literal
      s = s == ms.srcEnd ? s : nullptr;
      return false;
    case kEsc:
      if (const std::optional<bool> goOn = MatchEscape(ms, s, p)) return *goOn;
      break;
    default:
      break;
  }
  return MatchSingleItem(ms, s, p);
}

// Pattern texts come from Lua and end in a NUL, so reading *pEnd is safe.
const char* Match(MatchState& ms, const char* s, const char* p) {
  if (++ms.depth > kMaxDepth) luaL_error(ms.L, "pattern too complex");
  for (;;) {
    ms.Step();
    if (p == ms.pEnd || !MatchItem(ms, s, p)) break;
  }
  ms.depth--;
  return s;
}

// Capture i's length and start; a position capture pushes its number instead.
ptrdiff_t GetCapture(MatchState& ms, int i, const char* s, const char* e, const char** cap) {
  if (i >= ms.level) {
    if (i != 0) luaL_error(ms.L, "invalid capture index %%%d", i + 1);
    *cap = s;
    return e - s;
  }
  ptrdiff_t len = ms.capture[i].len;
  *cap = ms.capture[i].init;
  if (len == kUnfinished) luaL_error(ms.L, "unfinished capture");
  if (len == kPosition) lua_pushinteger(ms.L, (ms.capture[i].init - ms.srcInit) + 1);
  return len;
}

void PushCapture(MatchState& ms, int i, const char* s, const char* e) {
  const char* cap;
  ptrdiff_t len = GetCapture(ms, i, s, e, &cap);
  if (len != kPosition) lua_pushlstring(ms.L, cap, static_cast<size_t>(len));
}

int PushCaptures(MatchState& ms, const char* s, const char* e) {
  int n = ms.level == 0 && s != nullptr ? 1 : ms.level;
  luaL_checkstack(ms.L, n, "too many captures");
  for (int i = 0; i < n; i++) PushCapture(ms, i, s, e);
  return n;
}

// A start position as Lua counts it: negative from the end, at least 1.
size_t StartIndex(lua_Integer pos, size_t len) {
  if (pos > 0) return static_cast<size_t>(pos);
  if (pos == 0) return 1;
  if (pos < -static_cast<lua_Integer>(len)) return 1;
  return len + static_cast<size_t>(pos) + 1;
}

bool NoSpecials(const char* p, size_t lp) {
  for (size_t i = 0; i < lp; ++i)
    if (std::strchr(kSpecials, p[i]) != nullptr && p[i] != '\0') return false;
  return true;
}

const char* FindPlain(const char* s, size_t ls, const char* p, size_t lp) {
  if (lp == 0) return s;
  if (lp > ls) return nullptr;
  const char* last = s + (ls - lp);
  for (const char* at = s; at <= last; ++at) {
    at = static_cast<const char*>(std::memchr(at, *p, static_cast<size_t>(last - at) + 1));
    if (at == nullptr) return nullptr;
    if (std::memcmp(at + 1, p + 1, lp - 1) == 0) return at;
  }
  return nullptr;
}

int FindOrMatch(lua_State* L, bool find) {
  size_t ls, lp;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  size_t init = StartIndex(luaL_optinteger(L, 3, 1), ls) - 1;
  if (init > ls) {
    luaL_pushfail(L);
    return 1;
  }
  if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
    const char* at = FindPlain(s + init, ls - init, p, lp);
    if (at == nullptr) {
      luaL_pushfail(L);
      return 1;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(at - s) + 1);
    lua_pushinteger(L, static_cast<lua_Integer>(at - s + lp));
    return 2;
  }
  bool anchor = *p == '^';
  if (anchor) {
    p++;
    lp--;
  }
  MatchState ms(L, s, ls, p, lp);
  ms.CheckBudget();
  const char* s1 = s + init;
  do {
    ms.Restart();
    if (const char* e = Match(ms, s1, p)) {
      if (!find) return PushCaptures(ms, s1, e);
      lua_pushinteger(L, static_cast<lua_Integer>(s1 - s) + 1);
      lua_pushinteger(L, static_cast<lua_Integer>(e - s));
      return PushCaptures(ms, nullptr, nullptr) + 2;
    }
  } while (s1++ < ms.srcEnd && !anchor);
  luaL_pushfail(L);
  return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int MatchFn(lua_State* L) { return FindOrMatch(L, false); }

// gmatch's iterator: the text and pattern are its upvalues, the offsets a
// userdata beside them.
struct GmatchPlace {
  size_t next;       // where the next search starts
  ptrdiff_t last;    // end of the last match, -1 before the first
};

int GmatchStep(lua_State* L) {
  size_t ls, lp;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
  const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
  auto* place = static_cast<GmatchPlace*>(lua_touserdata(L, lua_upvalueindex(3)));
  if (place->next > ls) return 0;
  MatchState ms(L, s, ls, p, lp);
  ms.CheckBudget();
  for (const char* src = s + place->next; src <= ms.srcEnd; src++) {
    ms.Restart();
    const char* e = Match(ms, src, p);
    if (e != nullptr && e - s != place->last) {
      place->next = static_cast<size_t>(e - s);
      place->last = e - s;
      return PushCaptures(ms, src, e);
    }
  }
  return 0;
}

int Gmatch(lua_State* L) {
  size_t ls;
  luaL_checklstring(L, 1, &ls);
  luaL_checkstring(L, 2);
  size_t init = StartIndex(luaL_optinteger(L, 3, 1), ls) - 1;
  if (init > ls) init = ls + 1;  // starts after the end: no match
  lua_settop(L, 2);
  auto* place = static_cast<GmatchPlace*>(lua_newuserdatauv(L, sizeof(GmatchPlace), 0));
  place->next = init;
  place->last = -1;
  lua_pushcclosure(L, GmatchStep, 3);
  return 1;
}

void AddText(MatchState& ms, luaL_Buffer& b, const char* s, const char* e) {
  lua_State* L = ms.L;
  size_t l;
  const char* news = lua_tolstring(L, 3, &l);
  const char* p;
  while ((p = static_cast<const char*>(std::memchr(news, kEsc, l))) != nullptr) {
    luaL_addlstring(&b, news, static_cast<size_t>(p - news));
    p++;
    if (*p == kEsc) {
      luaL_addchar(&b, *p);
    } else if (*p == '0') {
      luaL_addlstring(&b, s, static_cast<size_t>(e - s));
    } else if (std::isdigit(U(*p))) {
      const char* cap;
      ptrdiff_t len = GetCapture(ms, *p - '1', s, e, &cap);
      if (len == kPosition) {
        luaL_addvalue(&b);
      } else {
        luaL_addlstring(&b, cap, static_cast<size_t>(len));
      }
    } else {
      luaL_error(L, "invalid use of '%c' in replacement string", kEsc);
    }
    l -= static_cast<size_t>(p + 1 - news);
    news = p + 1;
  }
  luaL_addlstring(&b, news, l);
}

// Appends the replacement of the match s..e; false when the text was kept.
bool AddValue(MatchState& ms, luaL_Buffer& b, const char* s, const char* e, int tr) {
  lua_State* L = ms.L;
  if (tr == LUA_TFUNCTION) {
    lua_pushvalue(L, 3);
    int n = PushCaptures(ms, s, e);
    lua_call(L, n, 1);
  } else if (tr == LUA_TTABLE) {
    PushCapture(ms, 0, s, e);
    lua_gettable(L, 3);
  } else {
    AddText(ms, b, s, e);
    return true;
  }
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    luaL_addlstring(&b, s, static_cast<size_t>(e - s));
    return false;
  }
  if (!lua_isstring(L, -1)) luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  luaL_addvalue(&b);
  return true;
}

int Gsub(lua_State* L) {
  size_t srcl, lp;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checklstring(L, 2, &lp);
  const char* lastmatch = nullptr;
  int tr = lua_type(L, 3);
  lua_Integer maxN = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
  luaL_argexpected(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                   "string/function/table");
  bool anchor = *p == '^';
  if (anchor) {
    p++;
    lp--;
  }
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  MatchState ms(L, src, srcl, p, lp);
  ms.CheckBudget();
  lua_Integer n = 0;
  bool changed = false;
  while (n < maxN) {
    ms.Restart();
    const char* e = Match(ms, src, p);
    if (e != nullptr && e != lastmatch) {
      n++;
      changed = AddValue(ms, b, src, e, tr) || changed;
      src = lastmatch = e;
    } else if (src < ms.srcEnd) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  if (!changed) {
    lua_pushvalue(L, 1);
  } else {
    luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
  }
  lua_pushinteger(L, n);
  return 2;
}

}  // namespace

void InstallBoundedPatterns(lua_State* L) {
  const luaL_Reg functions[] = {{"find", Find}, {"match", MatchFn}, {"gmatch", Gmatch}, {"gsub", Gsub}, {nullptr, nullptr}};
  lua_getglobal(L, LUA_STRLIBNAME);  // also the strings' method table
  luaL_setfuncs(L, functions, 0);
  lua_pop(L, 1);
}

}  // namespace engine::script
