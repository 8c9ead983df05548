// Query hints, lateral views per target, HANA grouping options and regular expressions, and
// nested join conditions in pretty layout.
#include <gtest/gtest.h>

#include "generator_test_trees.h"

namespace trelvane::gen::testing {
namespace {

using D = DialectType;

// Tests pass this where they would pass config_for, so the same tree can be checked in one-line
// and in pretty layout.
auto pretty_for(D d) {
  return config_with(d, [](GeneratorConfig& c) { c.pretty = true; });
}

// ---- Hints ----

ExprPtr hinted(std::string raw) {
  // The whole hint text is stored as a single Raw expression, which leaves the splitting into
  // items to the generator under test.
  ast::Select s = select_from({"a"}, "t");
  s.hint = ast::Hint{};
  s.hint->expressions.push_back(ast::HintExpression{ast::HintExpression::Raw{std::move(raw)}});
  return node(std::move(s));
}

TEST(Hints, CommentHintsPerTarget) {
  const ExprPtr q = hinted("FULL(t), INDEX(t idx_a)");
  // An empty target selects default_generator_config() rather than the configuration of a dialect.
  struct Row {
    std::optional<D> target;
    std::string expected;
  };
  // The source text has a comma between its two hints. Spark keeps commas as the separator, while
  // Oracle, MySQL and the default configuration use a space. TSQL and BigQuery write the query
  // without the hint and without an error text.
  const Row rows[] = {
      {D::Spark, "SELECT /*+ FULL(t), INDEX(t idx_a) */ a FROM t"},
      {D::Oracle, "SELECT /*+ FULL(t) INDEX(t idx_a) */ a FROM t"},
      {D::MySQL, "SELECT /*+ FULL(t) INDEX(t idx_a) */ a FROM t"},
      {std::nullopt, "SELECT /*+ FULL(t) INDEX(t idx_a) */ a FROM t"},
      {D::TSQL, "SELECT a FROM t"},
      {D::BigQuery, "SELECT a FROM t"},
  };
  for (const Row& r : rows) {
    const auto config = r.target ? config_for(*r.target) : default_generator_config();
    EXPECT_EQ(sql(*q, config), r.expected) << (r.target ? dialect_name(*r.target) : "no target");
  }
}

TEST(Hints, RawTextIsSplitIntoItems) {
  // With commas as separator the text comes back unchanged; Hive separates the same two items by a
  // space, which shows that the text was taken apart and joined again.
  EXPECT_EQ(sql(*hinted("REPARTITION(3), COALESCE(2)"), D::Databricks), "SELECT /*+ REPARTITION(3), COALESCE(2) */ a FROM t");
  EXPECT_EQ(sql(*hinted("REPARTITION(3), COALESCE(2)"), D::Hive), "SELECT /*+ REPARTITION(3) COALESCE(2) */ a FROM t");
  EXPECT_EQ(sql(*hinted("  APPEND "), D::Spark), "SELECT /*+ APPEND */ a FROM t");
  // Free words after a call keep the text in one piece. Had it been split, Spark would have put
  // commas between the parts.
  EXPECT_EQ(sql(*hinted("FULL(t) use this please"), D::Spark), "SELECT /*+ FULL(t) use this please */ a FROM t");
  // Items may be divided by a comma or by white space alone, and a space between a name and its
  // parenthesis is dropped: "INDEX (t a), APPEND FULL(t)" gives three items.
  EXPECT_EQ(sql(*hinted("INDEX (t a), APPEND FULL(t)"), D::Spark), "SELECT /*+ INDEX(t a), APPEND, FULL(t) */ a FROM t");
}

TEST(Hints, PrettyLayout) {
  // The first hint stays on the SELECT line, the second takes a line of its own, and the
  // projection starts below the closing comment mark.
  EXPECT_EQ(sql(*hinted("FULL(t) INDEX(t idx_a)"), pretty_for(D::Oracle)),
            "SELECT /*+ FULL(t)\n  INDEX(t idx_a) */\n  a\nFROM t");
  // An argument of 80 characters makes the call too wide for one line, so the arguments of LEADING
  // go one to a line and its closing parenthesis returns to the indentation of the hint.
  const std::string long_argument(80, 'x');
  EXPECT_EQ(sql(*hinted("LEADING(" + long_argument + " y z)"), pretty_for(D::Oracle)),
            "SELECT /*+ LEADING(\n    " + long_argument + "\n    y\n    z\n  ) */\n  a\nFROM t");
}

TEST(Hints, DialectHintsOnlyForTheirDialect) {
  // The hint names HANA as its source and is put in query_hints, not in hint, so it is written
  // after the FROM clause as WITH HINT instead of as a comment after SELECT.
  ast::Hint h;
  h.source_dialect = D::HANA;
  // A directive without an argument list is written as a bare name, with no parentheses.
  h.expressions.push_back(ast::HintExpression{ast::HintExpression::Directive{ident("NO_USE_OLAP_PLAN"), std::nullopt, false, false}});
  std::vector<ExprPtr> args;
  args.push_back(number("1"));
  // The two true flags give the words REMOTE and CASCADE after the arguments.
  h.expressions.push_back(ast::HintExpression{ast::HintExpression::Directive{ident("ROUTE_TO"), args, true, true}});
  ast::Select s = select_from({"a"}, "t");
  s.query_hints.push_back(ast::make_node(Kind::Hint, h));
  EXPECT_EQ(sql(*node(s), D::HANA), "SELECT a FROM t WITH HINT (NO_USE_OLAP_PLAN, ROUTE_TO(1) REMOTE CASCADE)");
  // Asked for another dialect, the hint node gives the unsupported message in place of SQL text.
  EXPECT_EQ(sql(*ast::make_node(Kind::Hint, h), D::PostgreSQL),
            "Unsupported: Optimizer hint has no verified target mapping is not supported in postgresql");
}

// ---- Lateral views ----

ExprPtr call(std::string name, std::vector<ExprPtr> args) {
  ast::Function f;
  f.name = std::move(name);
  f.args = std::move(args);
  return ast::make_node(Kind::Function, std::move(f));
}

// Shorthand for the one-argument calls that most lateral view tests need; it forwards to the
// overload with a list.
ExprPtr call(std::string name, ExprPtr arg) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(arg));
  return call(std::move(name), std::move(args));
}

// A missing table alias and an empty column list stay missing in the view, so the generator's own
// defaults for names can be tested.
ast::LateralView lateral(ExprPtr generator, std::optional<std::string> table_alias, std::vector<std::string> columns,
                         bool outer = false) {
  ast::LateralView v;
  v.this_ = std::move(generator);
  if (table_alias) v.table_alias = ident(*table_alias);
  for (auto& c : columns) v.column_aliases.push_back(ident(std::move(c)));
  v.outer = outer;
  return v;
}

// Returns just the part written for the views. The expected head depends on the layout and must be
// built before config is moved into sql(). When the text does not start with that head, as with an
// error message, the whole text is returned so that a failing comparison shows it.
std::string with_views(std::vector<ast::LateralView> views, std::shared_ptr<const GeneratorConfig> config) {
  ast::Select s = select_from({"a"}, "t");
  s.lateral_views = std::move(views);
  const std::string head = config->pretty ? "SELECT\n  a\nFROM t" : "SELECT a FROM t";
  const std::string text = sql(*node(std::move(s)), std::move(config));
  return text.rfind(head, 0) == 0 ? text.substr(head.size()) : text;
}

std::string with_view(ast::LateralView v, D d) {
  std::vector<ast::LateralView> views;
  views.push_back(std::move(v));
  return with_views(std::move(views), config_for(d));
}

TEST(LateralViews, FormsPerTarget) {
  // Hive has the clause itself, so the view is written in its own form, with the table alias
  // before AS and the column after it.
  EXPECT_EQ(with_view(lateral(call("EXPLODE", column("arr")), "t", {"x"}), D::Hive), " LATERAL VIEW EXPLODE(arr) t AS x");
  // An outer view must keep rows whose array gives no elements, so it becomes a left join with the
  // condition TRUE rather than a cross join.
  EXPECT_EQ(with_view(lateral(call("EXPLODE", column("arr")), "t", {"x"}, true), D::Trino),
            " LEFT JOIN LATERAL UNNEST(arr) AS t(x) ON TRUE");
  // Column names need a table alias to hang on, so a missing one is filled in as t. With no column
  // names, as in the next check, no alias is written at all.
  EXPECT_EQ(with_view(lateral(call("EXPLODE", column("arr")), std::nullopt, {"x"}), D::DuckDB), " CROSS JOIN UNNEST(arr) AS t(x)");
  EXPECT_EQ(with_view(lateral(call("EXPLODE", column("arr")), std::nullopt, {}), D::DuckDB), " CROSS JOIN UNNEST(arr)");
  // For PostgreSQL the generator function is kept as a lateral call and not turned into UNNEST.
  EXPECT_EQ(with_view(lateral(call("EXPLODE", column("arr")), "t", {"x"}), D::PostgreSQL),
            " CROSS JOIN LATERAL EXPLODE(arr) AS t(x)");
  // A function the writer does not know as an array generator keeps its name, even on a target
  // where EXPLODE becomes UNNEST.
  EXPECT_EQ(with_view(lateral(call("FOO", column("arr")), "t", {"x"}, true), D::Trino),
            " LEFT JOIN LATERAL FOO(arr) AS t(x) ON TRUE");
}

TEST(LateralViews, PositionAndInlineForms) {
  // POSEXPLODE counts from 0 and puts the position first; WITH ORDINALITY counts from 1 and puts
  // it last. Hence the subtraction p - 1 and the swapped alias list t(v, p).
  EXPECT_EQ(with_view(lateral(call("POSEXPLODE", column("arr")), "t", {"p", "v"}), D::Presto),
            " CROSS JOIN LATERAL (SELECT p - 1 AS p, v FROM UNNEST(arr) WITH ORDINALITY AS t(v, p)) AS t");
  // The function name is matched without regard to case. One column name is given, which goes to
  // the position, and the element falls back to col.
  EXPECT_EQ(with_view(lateral(call("posexplode", column("arr")), std::nullopt, {"p"}), D::Athena),
            " CROSS JOIN LATERAL (SELECT p - 1 AS p, col FROM UNNEST(arr) WITH ORDINALITY AS t(col, p))");
  // With no names at all the columns are called pos and col, and the outer flag again gives LEFT
  // JOIN with ON TRUE.
  EXPECT_EQ(with_view(lateral(call("POSEXPLODE_OUTER", column("arr")), std::nullopt, {}, true), D::DuckDB),
            " LEFT JOIN LATERAL (SELECT pos - 1 AS pos, col FROM UNNEST(arr) WITH ORDINALITY AS t(col, pos)) ON TRUE");
  // Two views in one query: the EXPLODE stays without an alias, while the INLINE in second place
  // gets the generated alias _u_1 to carry its columns a and b. The depth of 2 opens the array and
  // then the structs inside it.
  std::vector<ast::LateralView> views;
  views.push_back(lateral(call("EXPLODE", column("xs")), std::nullopt, {}));
  views.push_back(lateral(call("INLINE", column("arr")), std::nullopt, {"a", "b"}));
  EXPECT_EQ(with_views(std::move(views), config_for(D::DuckDB)),
            " CROSS JOIN UNNEST(xs) CROSS JOIN LATERAL (SELECT UNNEST(arr, max_depth => 2)) AS _u_1(a, b)");
}

TEST(LateralViews, ArrayCallsBecomeConstructorsForUnnest) {
  // The constructor's own text belongs to the collection writers; here only the choice counts.
  std::vector<ExprPtr> two;
  two.push_back(number("1"));
  two.push_back(number("2"));
  // Checks merely that the ARRAY call with parentheses is gone, so a change in how constructors
  // are written does not break this test.
  EXPECT_EQ(with_view(lateral(call("EXPLODE", call("ARRAY", two)), std::nullopt, {}), D::Trino).find("ARRAY(1, 2)"),
            std::string::npos);
  // For DuckDB the argument count decides: with two arguments the call stays as it is, with the
  // single argument below it is replaced.
  EXPECT_EQ(with_view(lateral(call("EXPLODE", call("ARRAY", two)), std::nullopt, {}), D::DuckDB),
            " CROSS JOIN UNNEST(ARRAY(1, 2))");
  EXPECT_EQ(with_view(lateral(call("EXPLODE", call("ARRAY", column("x"))), std::nullopt, {}), D::DuckDB).find("ARRAY(x)"),
            std::string::npos);
  // Where EXPLODE itself is kept, its argument is left alone too.
  EXPECT_EQ(with_view(lateral(call("EXPLODE", call("ARRAY", column("x"))), std::nullopt, {}), D::PostgreSQL),
            " CROSS JOIN LATERAL EXPLODE(ARRAY(x))");
}

TEST(LateralViews, HiveFormInPrettyLayoutAndJoinedTables) {
  std::vector<ast::LateralView> views;
  views.push_back(lateral(call("EXPLODE", column("arr")), "t", {"x"}, true));
  // In pretty layout the keywords take one line and the generator call the next, without
  // indentation.
  EXPECT_EQ(with_views(std::move(views), pretty_for(D::Spark)), "\nLATERAL VIEW OUTER\nEXPLODE(arr) t AS x");
  ast::JoinedTable j;
  j.left = table("a");
  ast::Join join;
  join.this_ = table("b");
  join.on = binary(Kind::Eq, column("x"), column("y"));
  j.joins.push_back(std::move(join));
  // A joined table brings its own parentheses, and an alias goes outside them.
  EXPECT_EQ(sql(*ast::make_node(Kind::JoinedTable, j), D::Generic), "(a JOIN b ON x = y)");
  j.alias = ident("j");
  EXPECT_EQ(sql(*ast::make_node(Kind::JoinedTable, j), D::Generic), "(a JOIN b ON x = y) AS j");
}

// ---- HANA grouping options and regular expressions ----

TEST(HanaGrouping, OptionsOnlyForHana) {
  ast::GroupingSets gs;
  gs.expressions.push_back(column("a"));
  gs.expressions.push_back(column("b"));
  const ExprPtr plain = ast::make_node(Kind::GroupingSets, gs);
  // Grouping sets without options are ordinary SQL: they are written for TSQL as well, and their
  // keywords follow the case setting.
  auto lower = config_with(D::TSQL, [](GeneratorConfig& c) { c.uppercase_keywords = false; });
  EXPECT_EQ(sql(*plain, lower), "grouping sets (a, b)");
  // From here on the node carries options, and their presence is what restricts it to HANA.
  gs.options = ast::GroupingOptions{};
  gs.options->best = number("10");
  gs.options->subtotal = true;
  EXPECT_EQ(sql(*ast::make_node(Kind::GroupingSets, gs), D::HANA), "GROUPING SETS BEST 10 WITH SUBTOTAL (a, b)");
  const std::string feature = "Unsupported: HANA grouping-set selection and result delivery options is not supported in ";
  EXPECT_EQ(sql(*ast::make_node(Kind::GroupingSets, gs), D::TSQL), feature + "tsql");
  // The default configuration refuses the options too and names itself generic in the message.
  EXPECT_EQ(sql(*ast::make_node(Kind::GroupingSets, gs), default_generator_config()), feature + "generic");

  // Every option is set at once to pin the order of the words: BEST, LIMIT, OFFSET, the WITH parts
  // around STRUCTURED RESULT, PREFIX and last MULTIPLE RESULTSETS, all before the column list.
  ast::GroupingOptions all;
  all.best = number("1");
  all.limit = number("2");
  all.offset = number("3");
  all.subtotal = all.balance = all.total = all.structured = all.overview = all.multiple_resultsets = true;
  all.prefix = str("p");
  ast::Rollup rollup;
  rollup.options = all;
  rollup.expressions.push_back(column("a"));
  // Lower-case keywords are asked for, yet the expected text is in upper case: this form does not
  // follow that setting.
  EXPECT_EQ(sql(*ast::make_node(Kind::Rollup, rollup), config_with(D::HANA, [](GeneratorConfig& c) { c.uppercase_keywords = false; })),
            "ROLLUP BEST 1 LIMIT 2 OFFSET 3 WITH SUBTOTAL WITH BALANCE WITH TOTAL STRUCTURED RESULT WITH OVERVIEW PREFIX "
            "'p' MULTIPLE RESULTSETS (a)");
}

// The source dialect marks the expression as read from HANA, whose matching rules are not carried
// over to other targets; the name is the HANA function or operator that the output shows.
ast::RegexOptions hana_options(std::string name) {
  ast::RegexOptions o;
  o.source_dialect = D::HANA;
  o.source_name = std::move(name);
  return o;
}

TEST(HanaRegexp, WrittenInHanasOwnForm) {
  ast::RegexpFunc like;
  like.options = hana_options("LIKE_REGEXPR");
  // Negation is written between the operand and the operator, not as a NOT around the whole
  // expression.
  like.options->negated = true;
  like.this_ = column("x");
  like.pattern = str("a.*");
  like.flags = str("i");
  EXPECT_EQ(sql(*ast::make_node(Kind::RegexpLike, like), D::HANA), "x NOT LIKE_REGEXPR 'a.*' FLAG 'i'");
  EXPECT_EQ(sql(*ast::make_node(Kind::RegexpLike, like), D::PostgreSQL),
            "Unsupported: Regular-expression source semantics have no verified target mapping is not supported in postgresql");

  // HANA puts the pattern first and the searched text after IN: this_ is x, expression is 'a', and
  // position 2 follows FROM.
  ast::RegexpCount count;
  count.options = hana_options("OCCURRENCES_REGEXPR");
  count.this_ = column("x");
  count.expression = str("a");
  count.parameters = str("i");
  count.position = number("2");
  EXPECT_EQ(sql(*ast::make_node(Kind::RegexpCount, count), D::HANA), "OCCURRENCES_REGEXPR('a' FLAG 'i' IN x FROM 2)");

  ast::RegexpReplaceFunc replace;
  replace.options = hana_options("REPLACE_REGEXPR");
  // position_after puts AFTER before the pattern, and occurrence adds the closing OCCURRENCE 2.
  replace.options->position_after = true;
  replace.options->occurrence = number("2");
  replace.this_ = column("x");
  replace.pattern = str("a");
  replace.replacement = str("b");
  EXPECT_EQ(sql(*ast::make_node(Kind::RegexpReplace, replace), D::HANA), "REPLACE_REGEXPR(AFTER 'a' IN x WITH 'b' OCCURRENCE 2)");
}

// ---- Nested joins ----

ast::Join join_on(std::string table_name, ExprPtr on, bool deferred, std::uint64_t group) {
  ast::Join j;
  j.this_ = table(std::move(table_name));
  j.on = std::move(on);
  j.deferred_condition = deferred;
  j.nesting_group = group;
  return j;
}

ExprPtr eq(std::string a, std::string b) { return binary(Kind::Eq, column(std::move(a)), column(std::move(b))); }

// The query is always SELECT x FROM a followed by the given joins, so expected texts differ in the
// join part alone.
std::string joined(std::vector<ast::Join> joins, std::shared_ptr<const GeneratorConfig> config) {
  ast::Select s = select_from({"x"}, "a");
  s.joins = std::move(joins);
  return sql(*node(std::move(s)), std::move(config));
}

TEST(NestedJoins, DeferredConditionsFollowTheirNestedJoins) {
  // A lambda rather than a shared vector, as several checks need the same three joins.
  auto nested = [] {
    std::vector<ast::Join> j;
    // The join of b is deferred, so its condition bk = ak comes after the joins of c and d, which
    // write theirs at once.
    j.push_back(join_on("b", eq("bk", "ak"), true, 1));
    j.push_back(join_on("c", eq("ck", "bk"), false, 1));
    j.push_back(join_on("d", eq("dk", "bk"), false, 1));
    return j;
  };
  EXPECT_EQ(joined(nested(), config_for(D::Generic)), "SELECT x FROM a JOIN b JOIN c ON ck = bk JOIN d ON dk = bk ON bk = ak");
  // Nested joins are indented below b, their conditions one step further; the deferred condition
  // returns to the level of the nested joins.
  EXPECT_EQ(joined(nested(), pretty_for(D::Generic)),
            "SELECT\n  x\nFROM a\nJOIN b\n  JOIN c\n    ON ck = bk\n  JOIN d\n    ON dk = bk\n  ON bk = ak");

  // With two deferred joins the conditions close like brackets, innermost first: c, opened last,
  // gets ck = ak before b gets bk = ak.
  std::vector<ast::Join> two_deferred;
  two_deferred.push_back(join_on("b", eq("bk", "ak"), true, 1));
  two_deferred.push_back(join_on("c", eq("ck", "ak"), true, 1));
  EXPECT_EQ(joined(two_deferred, pretty_for(D::Generic)),
            "SELECT\n  x\nFROM a\nJOIN b\n  JOIN c\n    ON ck = ak\n  ON bk = ak");
  EXPECT_EQ(joined(two_deferred, config_for(D::Generic)), "SELECT x FROM a JOIN b JOIN c ON ck = ak ON bk = ak");

  // A join after the nest (another nesting group) follows the closed conditions.
  std::vector<ast::Join> then_more = nested();
  // The change from group 1 to group 2 closes the nest, so bk = ak is written before JOIN e
  // starts.
  then_more.push_back(join_on("e", eq("ek", "ak"), false, 2));
  EXPECT_EQ(joined(std::move(then_more), config_for(D::Generic)),
            "SELECT x FROM a JOIN b JOIN c ON ck = bk JOIN d ON dk = bk ON bk = ak JOIN e ON ek = ak");
}

TEST(NestedJoins, PrettyOnConditionsTakeOneLinePerOperand) {
  // Builds (a = b AND c = d) AND e = f, nested to the left, with an optional comment on the inner
  // AND.
  auto chain = [](bool commented) {
    ExprPtr left = binary(Kind::And, eq("a", "b"), eq("c", "d"));
    if (commented) left->as<ast::BinaryOp>().trailing_comments.push_back("note");
    return binary(Kind::And, std::move(left), eq("e", "f"));
  };
  std::vector<ast::Join> plain;
  plain.push_back(join_on("b", chain(false), false, 0));
  // The nested ANDs are flattened, so three operands take three lines.
  EXPECT_EQ(joined(std::move(plain), pretty_for(D::Generic)),
            "SELECT\n  x\nFROM a\nJOIN b\n  ON a = b\n  AND c = d\n  AND e = f");
  std::vector<ast::Join> commented;
  commented.push_back(join_on("b", chain(true), false, 0));
  // A comment on the inner AND belongs to that whole pair. Flattening would separate it from its
  // operands, so the pair stays on one line with the comment behind it.
  EXPECT_EQ(joined(std::move(commented), pretty_for(D::Generic)),
            "SELECT\n  x\nFROM a\nJOIN b\n  ON a = b AND c = d /* note */\n  AND e = f");
}

}  // namespace
}  // namespace trelvane::gen::testing
