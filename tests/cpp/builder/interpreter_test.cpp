/*
 * Runs whole builder plans and compares the SQL or the error text they end in. A table of named
 * cases covers one step or a few at a time, each case building its plan only when its test runs.
 * Separate tests cover what a single string comparison cannot: lookup of a dialect by name,
 * repeated reading of one fragment under different tokenizer settings, and chains deep enough to
 * exhaust the stack if they were built or freed recursively.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ast/ast_records.h"
#include "builder/evaluate.h"
#include "builder_support.h"
#include "tokens/tokenizer_config.h"

namespace trelvane::builder::testing {
namespace {

// The SELECT is wrapped as a Plan input, so a case that adds steps to it also exercises a plan
// nested inside another.
BuilderInput select_from(std::string_view projections, std::string_view table) {
  BuilderPlan plan{make_input(input::Select{list(sql(projections))}), {}};
  plan.steps.push_back(step::From{sql(table)});
  return make_input(input::Plan{std::move(plan)});
}

// The build member is a function, not a finished string, so setting up the table runs no plan. A
// failure then belongs to the test of its own case.
struct Case {
  const char* name;
  std::function<std::string()> build;
  const char* expected;
};

// A fragment may expand to several items in a select list, FROM or ORDER BY, but a condition, a
// join and a merge source each take exactly one. Some rows also fix which check comes first:
// Having without conditions on an INSERT reports the missing condition, not the unsupported
// statement.
const Case kCases[] = {
    {"no steps", [] { return run_root(sql("a + 1")); }, "a + 1"},
    {"select list expands fragments", [] { return run_root(make_input(input::Select{list(sql("a, b AS c"), sql("d"))})); },
     "SELECT a, b AS c, d"},
    {"select without append replaces",
     [] { return run_step(select_from("a, b, c", "t"), step::Select{{list(sql("x")), false}}); }, "SELECT x FROM t"},
    {"where appends with AND",
     [] {
       // Conditions from one step and from separate steps end up in the same AND chain. The first
       // step gives x = 1, and the second adds y = 2 and z = 3 behind it.
       BuilderPlan plan{select_from("a", "t"), {}};
       plan.steps.push_back(step::Where{{list(sql("x = 1")), true}});
       plan.steps.push_back(step::Where{{list(sql("y = 2"), sql("z = 3")), true}});
       return run(std::move(plan));
     },
     "SELECT a FROM t WHERE x = 1 AND y = 2 AND z = 3"},
    {"where on insert", [] { return run_step(node_input("INSERT INTO t VALUES (1)"), step::Where{{list(sql("x")), true}}); },
     "error: Invalid input: where is not supported for insert"},
    {"having inputs come first",
     [] { return run_step(node_input("INSERT INTO t VALUES (1)"), step::Having{{InputList{}, true}}); },
     "error: Invalid input: at least one condition is required"},
    {"a condition is one expression",
     [] { return run_step(select_from("a", "t"), step::Where{{list(sql("id = 1, tenant = 7")), true}}); },
     "error: Invalid input: a condition must be one expression, not a list"},
    {"distinct cleared", [] { return run_step(node_input("SELECT DISTINCT a FROM t"), step::Distinct{false}); },
     "SELECT a FROM t"},
    {"union of statement text",
     [] { return run_step(sql("SELECT 1"), step::Union{sql("SELECT 2"), false}); }, "SELECT 1 UNION ALL SELECT 2"},
    {"union of a DELETE",
     [] { return run_step(sql("DELETE FROM t"), step::Union{sql("SELECT 2"), true}); },
     "error: Invalid input: set operations require query expressions"},
    {"union of two statements",
     [] { return run_step(sql("SELECT 1; SELECT 2"), step::Union{sql("SELECT 2"), true}); },
     "error: Invalid input: builder SQL must contain exactly one statement"},
    {"order by keeps directions",
     [] { return run_step(select_from("a", "t"), step::OrderBy{{list(sql("a DESC, b"), sql("c NULLS FIRST")), true}}); },
     "SELECT a FROM t ORDER BY a DESC, b, c NULLS FIRST"},
    {"order by fragment with a LIMIT",
     [] { return run_step(select_from("a", "t"), step::OrderBy{{list(sql("a LIMIT 5")), true}}); },
     "error: Invalid input: ORDER BY fragment holds more than ordering items"},
    {"from keeps several sources", [] { return run_step(make_input(input::Select{}), step::From{sql("t1, t2")}); },
     "SELECT FROM t1, t2"},
    {"from refuses a WHERE", [] { return run_step(make_input(input::Select{}), step::From{sql("t1 WHERE x")}); },
     "error: Invalid input: FROM fragment holds more than table sources"},
    {"from refuses a join",
     [] { return run_step(make_input(input::Select{}), step::From{sql("a JOIN b ON a.id = b.id")}); },
     "error: Invalid input: FROM fragment holds more than table sources"},
    {"a fragment of two statements", [] { return run_root(sql("1; SELECT 2")); },
     "error: Invalid input: SQL fragment holds more than one statement"},
    {"join of two tables",
     [] { return run_step(select_from("a", "t"), step::Join{sql("u, v"), {}, BuilderJoinKind::Left}); },
     "error: Invalid input: join takes one source, not a list"},
    {"join",
     [] { return run_step(select_from("a", "t"), step::Join{sql("u"), box(sql("t.id = u.id")), BuilderJoinKind::Left}); },
     "SELECT a FROM t LEFT JOIN u ON t.id = u.id"},
    {"hint with a comment end",
     [] { return run_step(select_from("a", "t"), step::Hint{"x */ DELETE FROM t; /*"}); },
     "error: Invalid input: hint text must not contain comment delimiters"},
    {"subquery of a union",
     [] { return run_step(node_input("SELECT 1 UNION SELECT 2"), step::Subquery{"s"}); }, "(SELECT 1 UNION SELECT 2) AS s"},
    {"subquery alias is quoted", [] { return run_step(select_from("a", "t"), step::Subquery{"my s"}); },
     "(SELECT a FROM t) AS \"my s\""},
    {"subquery of a column", [] { return run_step(sql("c"), step::Subquery{{}}); },
     "error: Invalid input: subquery is not supported for column"},
    {"ctas of an update", [] { return run_step(node_input("UPDATE t SET a = 1"), step::Ctas{"x", false, false}); },
     "error: Invalid input: ctas requires a query expression"},
    {"when and else keep their order",
     [] {
       // Each When adds a branch after the earlier ones, but Else holds a single value. The second
       // Else replaces the first, so ELSE 2 is what remains.
       BuilderPlan plan{make_input(input::Case{}), {}};
       plan.steps.push_back(step::When{sql("a = 1"), sql("'x'")});
       plan.steps.push_back(step::When{sql("a = 2"), sql("'y'")});
       plan.steps.push_back(step::Else{sql("1")});
       plan.steps.push_back(step::Else{sql("2")});
       return run(std::move(plan));
     },
     "CASE WHEN a = 1 THEN 'x' WHEN a = 2 THEN 'y' ELSE 2 END"},
    {"columns are quoted as needed",
     [] { return run_step(node_input("INSERT INTO t VALUES (1)"), step::Columns{{"x, y", "ok"}}); },
     "INSERT INTO t (\"x, y\", ok) VALUES (1)"},
    {"when matched update needs an assignment",
     [] { return run_step(make_input(input::MergeInto{"t"}), step::WhenMatchedUpdate{}); },
     "error: Invalid input: when_matched_update requires at least one assignment"},
    {"merge source of two tables",
     [] { return run_step(make_input(input::MergeInto{"t"}), step::MergeUsing{sql("a, b"), sql("1 = 1")}); },
     "error: Invalid input: merge takes one source, not a list"},
};

class Interpreter : public ::testing::TestWithParam<Case> {};

TEST_P(Interpreter, BuildsTheStatement) { EXPECT_EQ(GetParam().build(), GetParam().expected); }

// GoogleTest allows only letters, digits and underscores in these names, so "where on insert"
// becomes where_on_insert. Case names must still differ after this replacement, because duplicate
// test names are rejected.
INSTANTIATE_TEST_SUITE_P(Plans, Interpreter, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  // The loop variable is a reference so that the name itself changes. The cast to unsigned char
  // keeps isalnum defined for characters with a negative value.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

TEST(Interpreter, MergeBranchesInOrder) {
  BuilderPlan plan{make_input(input::MergeInto{"t"}), {}};
  plan.steps.push_back(step::MergeUsing{sql("s"), sql("t.id = s.id")});
  // The value is a typed integer input rather than SQL text, and it prints as the plain literal 1.
  Assignments set;
  set.push_back({"v", box(value(std::int64_t{1}))});
  // The branch with a condition has to stay ahead of the unconditional DELETE: MERGE uses the
  // first branch that fits a row, so in the other order the UPDATE would never be reached.
  plan.steps.push_back(step::WhenMatchedUpdate{std::move(set), box(sql("s.x > 0"))});
  plan.steps.push_back(step::WhenMatchedDelete{});
  // Columns and values are separate lists matched by position, here id with 2. The empty last
  // member means no extra condition, so no AND follows NOT MATCHED.
  plan.steps.push_back(step::WhenNotMatchedInsert{{"id"}, list(value(std::int64_t{2})), {}});
  EXPECT_EQ(run(std::move(plan)),
            "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED AND s.x > 0 THEN UPDATE SET v = 1 "
            "WHEN MATCHED THEN DELETE WHEN NOT MATCHED THEN INSERT (id) VALUES (2)");
}

TEST(Interpreter, UnknownDialect) {
  BuilderPlan plan{sql("a"), {}};
  // The name is resolved when the plan is run, and an unknown one comes back as an ordinary error
  // result.
  auto tree = run_builder_with_dialect_name(plan, "nope");
  ASSERT_FALSE(tree);
  EXPECT_EQ(tree.error().display(), "Invalid input: unknown dialect: nope");
}

// A dialect of the same type that tokenizes otherwise (as a custom dialect may) reads the same
// text anew, however often both read it in turn.
TEST(Interpreter, FragmentsReadAgainUnderTheirOwnTokenizerSettings) {
  // The copy keeps Generic's dialect type and changes only the tokenizer settings. A result
  // remembered by type and text alone would therefore be handed to the wrong dialect.
  Dialect quoting_strings = generic();
  quoting_strings.tokenizer_config = tokens::builtin_tokenizer_config(DialectType::MySQL);
  // Both dialects read the text in every round, so from the second read on, a result left over
  // from the other dialect would show as the wrong kind.
  for (int round = 0; round < 3; ++round) {
    // The cast gives both list entries the type const Dialect*; without it the element type of the
    // braced list could not be deduced.
    for (const Dialect* dialect : {&generic(), static_cast<const Dialect*>(&quoting_strings)}) {
      auto read = parse_expression_fragment(*dialect, "\"a\"");
      ASSERT_TRUE(read);
      ASSERT_EQ(read->size(), 1u);
      // Under Generic the double quotes enclose an identifier, which gives a Column; under the
      // MySQL settings they enclose a string, which gives a Literal. Comparing addresses works
      // because generic() returns the same static object on each call.
      EXPECT_EQ((*read)[0]->kind(), dialect == &generic() ? ast::Kind::Column : ast::Kind::Literal) << round;
    }
  }
}

TEST(Interpreter, DeepAndChainIsBuiltAndFreed) {
  // Each turn makes the chain so far the left operand of a new And, so the input ends up 199,999
  // levels deep on that side. One stack frame per level could exhaust the stack, while building
  // the tree as well as while freeing the tree and the plan.
  BuilderInput chain = sql("c0");
  for (int i = 1; i < 200000; ++i)
    chain = make_input(input::Binary{BuilderBinaryOp::And, box(std::move(chain)), box(make_input(input::Column{"c"}))});
  BuilderPlan plan{std::move(chain), {}};
  auto tree = run_builder_plan(generic(), plan);
  ASSERT_TRUE(tree);
  // Checking the root is enough here: the test is about getting through the build and the cleanup,
  // not about the text.
  EXPECT_EQ((*tree)->kind(), ast::Kind::And);
}

TEST(Interpreter, DeepPlanFreedUnbuilt) {
  // No plan is run on this chain of 199,999 nested Not inputs, so the destructor of the input
  // meets it at full depth. The test above frees its chain only after a build.
  BuilderInput chain = sql("c0");
  for (int i = 1; i < 200000; ++i)
    chain = make_input(input::Unary{BuilderUnaryOp::Not, box(std::move(chain))});
  SUCCEED();  // dropping the chain must not exhaust the stack
}

}  // namespace
}  // namespace trelvane::builder::testing
