// Join kinds, their keyword flags and hints, and the words that do not start a join.
#include <gtest/gtest.h>

#include "parse_cases.h"

namespace trelvane::parser::testing {
namespace {

// Each case joins b to a; the expected text is the one join record.
struct JoinCase {
  // The dialect matters beyond syntax: the same strictness words end up in the join kind in one
  // dialect and in the hint in another.
  DialectType dialect;
  std::string_view join;
  std::string_view expected;
};

// Cuts the join record out of the whole tree text, so that the tables below can show just the part
// that varies.
std::string join_text(const JoinCase& c) {
  const std::string text = parse_text("SELECT * FROM a " + std::string(c.join), c.dialect);
  const std::string prefix = "select([star()], from={[table(name=a)]}, joins=[";
  // Text of another shape, including an error message, is returned whole. The error row in the
  // first table relies on this, and an unexpected tree is shown in full when a case fails.
  if (!text.starts_with(prefix) || !text.ends_with("])")) return text;
  // The last 2 characters removed are the closing "])". The prefix ends in an opening bracket, so
  // the two parts cannot overlap and the length cannot drop below zero.
  return text.substr(prefix.size(), text.size() - prefix.size() - 2);
}

TEST(JoinKinds, WordsFlagsAndHints) {
  // The flags record optional words that do not change the kind, so JOIN and INNER JOIN are both
  // Inner but can be written back as they came. A side combined with SEMI, ANTI or LATERAL gives a
  // kind of its own, such as LeftAnti. A hint word before JOIN is upper-cased, so remote becomes
  // REMOTE, and a comment between the words is kept on the join. CROSS JOIN still accepts an ON
  // condition.
  static constexpr JoinCase cases[] = {
      {G, "JOIN b", "{table(name=b), kind=Inner, nesting_group=0}"},
      {G, "LEFT JOIN b", "{table(name=b), kind=Left, nesting_group=0}"},
      {G, "LEFT OUTER JOIN b", "{table(name=b), kind=Left, nesting_group=0, use_outer_keyword=true}"},
      {G, "INNER JOIN b", "{table(name=b), kind=Inner, nesting_group=0, use_inner_keyword=true}"},
      {G, "LEFT MERGE JOIN b", "{table(name=b), join_hint=MERGE, kind=Left, nesting_group=0}"},
      {G, "RIGHT OUTER remote JOIN b", "{table(name=b), join_hint=REMOTE, kind=Right, nesting_group=0, use_outer_keyword=true}"},
      {G, "LEFT ANTI JOIN b", "{table(name=b), kind=LeftAnti, nesting_group=0}"},
      {G, "RIGHT SEMI JOIN b", "{table(name=b), kind=RightSemi, nesting_group=0}"},
      {G, "RIGHT ANTI JOIN b", "{table(name=b), kind=RightAnti, nesting_group=0}"},
      {G, "LEFT LATERAL JOIN b", "{table(name=b), kind=LeftLateral, nesting_group=0}"},
      {G, "OUTER APPLY b", "{table(name=b), kind=OuterApply, nesting_group=0, use_outer_keyword=true}"},
      {G, "OUTER JOIN b", "{table(name=b), kind=Outer, nesting_group=0, use_outer_keyword=true}"},
      {G, "CROSS JOIN b ON p", "{table(name=b), kind=Cross, nesting_group=0, on=p}"},
      {G, "NATURAL JOIN b", "{table(name=b), kind=Natural, nesting_group=0}"},
      {G, "NATURAL INNER JOIN b", "{table(name=b), kind=Natural, nesting_group=0, use_inner_keyword=true}"},
      {G, "NATURAL LEFT OUTER JOIN b", "{table(name=b), kind=NaturalLeft, nesting_group=0, use_outer_keyword=true}"},
      {G, "NATURAL FULL JOIN b", "{table(name=b), kind=NaturalFull, nesting_group=0}"},
      {G, "SEMI JOIN b", "{table(name=b), kind=Semi, nesting_group=0}"},
      {G, "ANTI JOIN b", "{table(name=b), kind=Anti, nesting_group=0}"},
      {G, "ASOF JOIN b", "{table(name=b), kind=AsOf, nesting_group=0}"},
      {G, "ASOF LEFT JOIN b", "{table(name=b), kind=AsOfLeft, nesting_group=0}"},
      {G, "ASOF RIGHT OUTER JOIN b", "{table(name=b), kind=AsOfRight, nesting_group=0, use_outer_keyword=true}"},
      {G, "LATERAL JOIN b", "{table(name=b), kind=Lateral, nesting_group=0}"},
      {DialectType::MySQL, "STRAIGHT_JOIN b", "{table(name=b), kind=Straight, nesting_group=0}"},
      {G, "POSITIONAL JOIN b", "{table(name=b), kind=Positional, nesting_group=0}"},
      {G, "LEFT /* c */ JOIN b", "{table(name=b), comments=[/* c */], kind=Left, nesting_group=0}"},
      // NATURAL and ASOF look at one word only and read no hint.
      {G, "NATURAL LEFT HASH JOIN b", "Parse error at line 1, column 34: Expected Join, got Var ('HASH') near [a NATURAL LEFT HASH JOIN b]"},
  };
  for (const JoinCase& c : cases) EXPECT_EQ(join_text(c), c.expected) << c.join;
}

TEST(JoinKinds, ClickHouseGlobalStrictnessAndArrays) {
  // GLOBAL and the strictness word are collected in join_hint in that order, wherever the side
  // stands: "GLOBAL LEFT ANY" gives GLOBAL ANY with kind Left. SEMI before LEFT is a hint here
  // too, not the LeftSemi kind. PASTE and ARRAY records show no hint. One array is stored
  // directly, while two or more are gathered in a tuple so that the join still has a single
  // operand.
  static constexpr JoinCase cases[] = {
      {CH, "GLOBAL LEFT ANY JOIN b", "{table(name=b), join_hint=GLOBAL ANY, kind=Left, nesting_group=0}"},
      {CH, "GLOBAL PASTE JOIN b", "{table(name=b), kind=Paste, nesting_group=0}"},
      {CH, "ANY JOIN b", "{table(name=b), join_hint=ANY, kind=Inner, nesting_group=0}"},
      {CH, "SEMI LEFT OUTER JOIN b", "{table(name=b), join_hint=SEMI, kind=Left, nesting_group=0, use_outer_keyword=true}"},
      {CH, "GLOBAL JOIN b", "{table(name=b), join_hint=GLOBAL, kind=Inner, nesting_group=0}"},
      {CH, "ARRAY JOIN arr", "{arr, kind=Array, nesting_group=0}"},
      {CH, "GLOBAL ANY LEFT ARRAY JOIN arr", "{arr, kind=LeftArray, nesting_group=0}"},
      {CH, "ARRAY JOIN arr AS x, arr2", "{tuple([alias(arr, alias=x), arr2]), kind=Array, nesting_group=0}"},
  };
  for (const JoinCase& c : cases) EXPECT_EQ(join_text(c), c.expected) << c.join;
}

// Words that do not start a join leave the cursor where it was, so what follows decides.
TEST(JoinKinds, WordsThatStartNoJoin) {
  // POSITIONAL without JOIN falls back to an alias of a. ANY before GLOBAL is the wrong order, so
  // nothing is consumed and the error points just past ANY, at column 20. In BQ a side and kind
  // before UNION or EXCEPT belong to the set operation, which requires looking past them before
  // committing to a join; the generic parser commits and fails on UNION.
  static constexpr ParseCase cases[] = {
      {G, "SELECT * FROM a POSITIONAL", "select([star()], from={[table(alias=POSITIONAL, name=a)]})"},
      {CH, "SELECT * FROM a ANY GLOBAL LEFT JOIN b", "Parse error at line 1, column 20: Invalid expression / Unexpected token"},
      {BQ, "SELECT * FROM a FULL OUTER UNION ALL SELECT 1",
       "union(select([star()], from={[table(name=a)]}), select([1]), all=true, kind=OUTER, side=FULL)"},
      {BQ, "SELECT * FROM a LEFT INNER EXCEPT DISTINCT SELECT 1",
       "except(select([star()], from={[table(name=a)]}), select([1]), distinct=true, kind=INNER, side=LEFT)"},
      {G, "SELECT * FROM a FULL OUTER UNION SELECT 1",
       "Parse error at line 1, column 33: Expected Join, got Union ('UNION') near [a FULL OUTER UNION SELECT 1]"},
  };
  expect_cases(cases);
}

// Parsing and writing back in the same dialect must keep the optional words, hints and conditions,
// including USING and MATCH_CONDITION, which the join tables above do not cover.
TEST(JoinKinds, SameDialectRoundTrips) {
  static constexpr std::pair<DialectType, std::string_view> cases[] = {
      {G, "SELECT * FROM a LEFT OUTER JOIN b ON a.x = b.x"},
      {G, "SELECT * FROM a FULL OUTER HASH JOIN b ON p"},
      {G, "SELECT * FROM a NATURAL RIGHT JOIN b"},
      {G, "SELECT * FROM a LEFT SEMI JOIN b ON p"},
      {G, "SELECT * FROM a CROSS JOIN b"},
      {G, "SELECT * FROM a JOIN b USING (x, y)"},
      {DialectType::TSQL, "SELECT * FROM a OUTER APPLY b"},
      {CH, "SELECT * FROM a GLOBAL ANY LEFT JOIN b ON p"},
      {CH, "SELECT * FROM a LEFT ARRAY JOIN arr AS x"},
      {DialectType::Snowflake, "SELECT * FROM t1 ASOF JOIN t2 MATCH_CONDITION (t1.ts >= t2.ts) ON t1.id = t2.id"},
  };
  // The helper returns a description of the difference, so comparing with an empty string makes a
  // failure print what went wrong.
  for (const auto& [dialect, sql] : cases) EXPECT_EQ(round_trip_problem(sql, dialect), "") << sql;
}

}  // namespace
}  // namespace trelvane::parser::testing
