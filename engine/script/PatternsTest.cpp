// The sandbox's pattern functions give what Lua's own give, errors included,
// and stop within the script's budget however the pattern backtracks.
#include <gtest/gtest.h>

#include "engine/script/Interpreter.h"

namespace engine::script {
namespace {

// Runs `expression` and renders every result (or the error) as one text.
std::string Outcome(Interpreter& in, const std::string& expression) {
  // The inner pcall turns a Lua error into ordinary results, and table.pack's r.n keeps trailing
  // nils that #r could miss. ('hello'):find('l+') gives "boolean:true number:3 number:4", a miss
  // gives "boolean:true nil:nil", and an error gives "boolean:false" followed by its message.
  const std::string code =
      "local r = table.pack(pcall(function() return " + expression +
      " end))\n"
      "local out = {}\n"
      "for i = 1, r.n do out[i] = type(r[i]) .. ':' .. tostring(r[i]) end\n"
      "return table.concat(out, ' ')";
  // A chunk that does not compile fails outside the inner pcall, so it shows up as a host error
  // instead.
  CallResult r = in.Run(code, "test");
  return r.ok ? *r.first().AsString() : "host error: " + r.error;
}

// Builds an expression for Outcome: a function called in place that joins what gmatch yields. All
// three arguments are Lua source, so text and pattern bring their own quotes. "'k=v, a=b'" with
// "'(%w+)=(%w+)'" gives "k,v;a,b"; a pattern with fewer than two captures leaves b as "nil".
std::string Gathered(const std::string& text, const std::string& pattern, const std::string& init = "nil") {
  return "(function() local t = {} for a, b in (" + text + "):gmatch(" + pattern + ", " + init +
         ") do t[#t + 1] = tostring(a) .. ',' .. tostring(b) end return table.concat(t, ';') end)()";
}

// No expected values are written down: the same expression runs in both interpreters and the two
// texts must be equal.
TEST(InterpreterPatterns, MatchLuasOwnFunctions) {
  // Start positions are tried at their edges: on 'hello', an empty pattern matches at 6, one past
  // the end, but not at 10, and -100 counts as 1.
  const std::vector<std::string> expressions = {
      // find
      "('hello world'):find('o w')", "('hello'):find('l+')", "('hello'):find('^h')", "('hello'):find('^e')",
      "('hello'):find('()ll()')", "('a.b'):find('.', 1, true)", "('hello'):find('l', -2)", "('hello'):find('', 10)",
      "('hello'):find('', 6)", "('hello'):find('l', -100)", "('a+b'):find('+', 1, true)", "('a\\0b'):find('\\0b')",
      "('a\\0b'):find('%z', 1)",
      // match
      "('key = value'):match('(%w+)%s*=%s*(%w+)')", "('THE (quick) fox'):match('%((%a+)%)')",
      "('f(a(b)c)d'):match('%b()')", "('THE (quick) fox'):match('%f[%a]%a+', 5)", "('hello'):match('(h)(e)(l)(l)(o)')",
      "('aaa'):match('a-b')", "('aaab'):match('a-b')", "('  x  '):match('^%s*(.-)%s*$')", "('abcabc'):match('(abc)%1')",
      "('[x]]'):match('[]x[]+')", "('a-b'):match('[a%-]+')", "('z'):match('[^a-y]')", "('09'):match('%d%D?')",
      "('hello'):match('l*')", "('hello'):match('.-$')", "('abc'):match('a?b?c?d?')", "('x$y'):match('x$y')",
      "(''):match('^$')", "('A1_b'):match('[%w_]+')", "('\\1\\2 x'):match('%c+')", "('aXb'):match('%u')",
      "('ab12'):match('%x+', 2)", "('a.b,c'):match('%p')", "('  x'):match('%S')", "('word'):match('%f[%w]%w+%f[%W]')",
      "('[[x]]'):match('%[(%b[])%]')", "('a(b'):match('%b()')", "('abc'):match('((a)(b))')", "('hello'):match('()', 3)",
      "('x'):match('[a-]')", "('-'):match('[a-]')", "('b'):match('[%a-z]')",
      // gsub
      "('hello world'):gsub('o', '0')", "('hello world'):gsub('(%w+)', '<%1>')", "('hello'):gsub('', '-')",
      "('abc'):gsub('%w', '%0%0')", "('abc'):gsub('%w', {a = 1, b = false})", "('abc'):gsub('%w', {a = true})",
      "('abc'):gsub('%w', function(c) if c == 'b' then return nil end return c:upper() end)",
      "('abc'):gsub('b', '%2')", "('hello world'):gsub('o', '0', 1)", "('abc'):gsub('^a', 'x')",
      "('abc'):gsub('()', '%1')", "('x'):gsub('x', '%')", "('x'):gsub('x', '%%')", "('abc'):gsub('', 'x', 2)",
      "('abc'):gsub('.', 7)", "('abc'):gsub('b', {})", "('abc'):gsub('(b)', function(b) return {} end)",
      // malformed patterns
      "('a'):find('(()')", "('a'):find('%')", "('a'):find('[a')", "('a'):find('(%1)')", "('a'):find(')')",
      "('a'):find('%b')", "('a'):find('%fx')", "('a'):find('%g%')", "('a'):find(string.rep('()', 33))",
      "('a'):find(string.rep('(', 250) .. string.rep(')', 250))", "('a'):match('%1')",
      // gmatch
      Gathered("'one two three'", "'%a+'"), Gathered("'k=v, a=b'", "'(%w+)=(%w+)'"), Gathered("'abc'", "''"),
      Gathered("'abc'", "'()'"), Gathered("'hello'", "'l'", "4"), Gathered("'hello'", "'l'", "10"),
      Gathered("'^a^a'", "'^a'"), Gathered("'aaa'", "'a*'"),
  };
  // One interpreter per side serves the whole list, which works because the expressions set no
  // globals.
  Interpreter ours;
  Options stock;
  stock.libraries = Libraries::Full;
  Interpreter lua(stock);
  for (const std::string& e : expressions) EXPECT_EQ(Outcome(ours, e), Outcome(lua, e)) << e;
}

// No subject holds a 'b', so each pattern fails only after trying the ways to split the run of
// a's. The third script catches errors in a loop of 1e9 rounds, so the stop has to end the script
// even through pcall.
TEST(InterpreterPatterns, BacktrackingStopsWithinTheBudget) {
  const char* bombs[] = {
      "return string.rep('a', 150):find('.-.-.-.-b')",
      "return string.rep('a', 3000):match(string.rep('a*', 12) .. 'b')",
      "for i = 1, 1e9 do pcall(string.find, string.rep('a', 150), '.-.-.-.-b') end",
      "return string.rep('a', 200):gsub('.-.-.-.-b', 'x')",
      "for a in string.rep('a', 200):gmatch('.-.-.-.-b') do end",
  };
  for (const char* code : bombs) {
    // A fresh interpreter per script keeps the count below to that script's own work.
    Options o;
    o.instructionBudget = 1'000'000;
    Interpreter in(o);
    CallResult r = in.Run(code, "test");
    EXPECT_FALSE(r.ok) << code;
    // The text tells a budget stop from any other error the script could raise.
    EXPECT_NE(r.error.find("budget of 1000000 instructions"), std::string::npos) << code << " -> " << r.error;
    // The count may pass the budget slightly, up to 1,009,999.
    EXPECT_LT(in.instructionsUsed(), 1'000'000 + 10'000) << code;
  }
}

}  // namespace
}  // namespace engine::script
