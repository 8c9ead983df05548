// The column references of query analysis: from expressions in a scope, from lineage trees with
// their confidences and the recorded spans, table names of sources and data type texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/references.h"
#include "lineage/context.h"
#include "optimizer/analysis_helpers.h"
#include "parser/core/parse_entry.h"
#include "semantic/level_walk.h"
#include "semantic/scope.h"

namespace trelvane::analysis {
namespace {

// Parses short SQL statements and compares the column references that the analysis finds in them
// with expected texts. Expression tests build a scope from the tree and read its first projection.
// Lineage tests put such a scope into a lineage context, trace a column to a node and read the
// references at the ends of its graph. Recorded span confidences, keyed by a column's position in
// the SQL, can change the confidence of what comes out. Parsed trees stay in locals or in Traced,
// because the helpers hand out references and pointers into them.
ast::ExprPtr parse(std::string_view sql, DialectType dialect = DialectType::Generic) {
  auto parsed = parse_one_statement(sql, dialect, std::nullopt);
  EXPECT_TRUE(parsed.has_value()) << sql;
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

// The result points into the statement, so the statement must outlive it. The query node has to be
// a plain SELECT, and at() throws when i is past the last projection.
const ast::Expression& projection(const ast::Expression& statement, std::size_t i) {
  return *semantic::scope_query_node(statement)->as<ast::Select>().expressions.at(i);
}

// sourceName/sourceAlias/table.column:kind:confidence, "-" for absent texts, "~" for unqualified.
std::string text(const ColumnReference& r) {
  // For SELECT a FROM s.t this gives "t/-/s.t.a~:table:resolved": source name t, no alias, table
  // s.t, bare column a, then kind and confidence.
  return r.source_name.value_or("-") + "/" + r.source_alias.value_or("-") + "/" + r.table.value_or("-") + "." +
         r.column + (r.unqualified ? "~" : "") + ":" + std::string(semantic::source_kind_text(r.source_kind)) + ":" +
         std::string(optimizer::column_confidence_text(r.confidence));
}
// Writes the same form for column uses. The span, table_source and quoted fields are left out, so
// tests that care about them compare them separately.
std::string text(const ColumnUseReference& r) {
  return r.source_name.value_or("-") + "/" + r.source_alias.value_or("-") + "/" + r.table.value_or("-") + "." +
         r.column + (r.unqualified ? "~" : "") + ":" + std::string(semantic::source_kind_text(r.source_kind)) + ":" +
         std::string(optimizer::column_confidence_text(r.confidence));
}
template <class R>
std::vector<std::string> texts(const std::vector<R>& references) {
  std::vector<std::string> out;
  // The element type picks the text overload. Order and repeats are kept, so a comparison of the
  // lists also checks both.
  for (const R& r : references) out.push_back(text(r));
  return out;
}

using Texts = std::vector<std::string>;

TEST(FactsExpressionReferences, ResolveAgainstTheScopesOwnSources) {
  struct Case {
    const char* sql;
    Texts expected;
  };
  // No schema is given, so a bare column resolves by the number of sources: one table takes it,
  // two make it ambiguous, and no source at all leaves it unknown. A qualifier that matches no
  // source is still reported as source name and table, as in z/-/z.a, but with kind and confidence
  // unknown.
  const Case cases[] = {
      {"SELECT t.a FROM t", {"t/-/t.a:table:resolved"}},
      {"SELECT a FROM s.t", {"t/-/s.t.a~:table:resolved"}},
      // Repeats count once; the source keeps its alias and the table its name.
      {"SELECT a + x.a + a FROM t AS x", {"x/x/t.a~:table:resolved", "x/x/t.a:table:resolved"}},
      {"SELECT a FROM t, u", {"-/-/-.a~:unknown:ambiguous"}},
      {"SELECT a", {"-/-/-.a~:unknown:unknown"}},
      {"SELECT z.a FROM t", {"z/-/z.a:unknown:unknown"}},
      {"SELECT d.a FROM (SELECT a FROM t) AS d", {"d/-/d.a:derived_table:resolved"}},
      {"SELECT 1 + 2 FROM t", {}},
      // Nested queries are read too, each column where SQL reads it: its own query's sources,
      // an enclosing query's for a qualifier its own does not have or a query without FROM.
      {"SELECT (SELECT MAX(b) FROM u) + a FROM t", {"u/-/u.b~:table:resolved", "t/-/t.a~:table:resolved"}},
      {"SELECT (SELECT MAX(u.b) FROM u WHERE u.k = t.k) FROM t",
       {"u/-/u.b:table:resolved", "u/-/u.k:table:resolved", "t/-/t.k:table:resolved"}},
      {"SELECT (SELECT a) FROM t", {"t/-/t.a~:table:resolved"}},
      {"SELECT (SELECT MAX(x) FROM (SELECT b AS x FROM u) AS d) FROM t",
       {"d/-/d.x~:derived_table:resolved", "u/-/u.b~:table:resolved"}},
      {"SELECT (SELECT a FROM u UNION SELECT z.a FROM v) FROM t", {"u/-/u.a~:table:resolved", "z/-/z.a:unknown:unknown"}},
  };
  for (const Case& c : cases) {
    ast::ExprPtr tree = parse(c.sql);
    const semantic::Scope scope = semantic::build_scope(*tree);
    // The first projection is what gets read, with the scope of the whole statement. Columns
    // inside a FROM subquery are therefore absent: for d.a over (SELECT a FROM t) the result is
    // the column of d, not t.a.
    EXPECT_EQ(texts(expression_column_references(projection(*tree, 0), scope)), c.expected) << c.sql;
  }
}

TEST(FactsDedupe, KeepsTheFirstOfEqualReferencesInOrder) {
  // a and a_unknown differ in nothing but confidence. Both must survive, so a dedupe that compared
  // names alone would fail this test.
  ColumnReference a, b, a_unknown;
  a.column = a_unknown.column = "a";
  b.column = "b";
  a_unknown.confidence = ReferenceConfidence::Unknown;
  const auto kept = dedupe_column_references({b, a, b, a_unknown, a});
  EXPECT_EQ(kept, (std::vector<ColumnReference>{b, a, a_unknown}));
}

TEST(FactsDedupe, LongListsKeepTheFirstOfEqualReferencesInOrder) {
  // Every field tells references apart; each comes three times, interleaved with the others.
  std::vector<ColumnReference> distinct;
  // The last digit of i picks the column and the tens add one more difference each. So 5, 15, 25
  // and 35 all are c5 of source s: the first plain, the next with a table, then also unqualified,
  // then also of unknown confidence. That makes 40 distinct references.
  for (int i = 0; i < 40; ++i) {
    ColumnReference reference;
    reference.column = "c" + std::to_string(i % 10);
    if (i % 10 >= 5) reference.source_name = "s";
    if (i >= 10) reference.table = "t";
    if (i >= 20) reference.unqualified = true;
    if (i >= 30) reference.confidence = ReferenceConfidence::Unknown;
    distinct.push_back(std::move(reference));
  }
  std::vector<ColumnReference> repeated;
  // Whole rounds are appended, giving 120 entries with equal ones 40 apart. Keeping the first of
  // each must give back exactly the first round.
  for (int round = 0; round < 3; ++round) repeated.insert(repeated.end(), distinct.begin(), distinct.end());
  EXPECT_EQ(dedupe_column_references(repeated), distinct);
}

// A statement, its analysis lineage context and the trace of one output column.
struct Traced {
  // Declared before the context so that it is destroyed after it, as members go in reverse order.
  ast::ExprPtr statement;
  std::unique_ptr<lineage::LineageContext> context;
  // Not owned. It stays null when the trace fails, so tests check it before they follow it.
  const lineage::LineageNode* node = nullptr;
};

// The index counts output columns from zero.
Traced trace_output(std::string_view sql, std::uint64_t index) {
  Traced traced;
  traced.statement = parse(sql);
  // The scope is built from the tree already stored in traced. Tree and context both sit behind
  // pointers, so returning the struct does not move either of them.
  traced.context = lineage::build_lineage_context(semantic::build_scope(*traced.statement), {}, DialectType::Generic);
  auto node = lineage::trace_output_column(*traced.context, ColumnTarget{index});
  // A fatal gtest assertion needs a function returning void, so the failure is just recorded and
  // the null node lets the caller stop.
  EXPECT_TRUE(node.has_value()) << sql;
  if (node) traced.node = *node;
  return traced;
}

TEST(FactsLineageReferences, LeavesGiveTheBaseColumnsTheyRead) {
  struct Case {
    const char* sql;
    Texts leaves;
  };
  // With an alias, a lineage leaf keeps the table's name as source name, as in t/x/t.a, while
  // expression_column_references gives the alias in both places, x/x/t.a. A qualified table is
  // named in full: cat.s.t.
  const Case cases[] = {
      {"WITH c AS (SELECT a FROM cat.s.t) SELECT c.a FROM c", {"cat.s.t/-/cat.s.t.a:table:resolved"}},
      // Leaves come in the lineage's order; a leaf reached twice counts once.
      {"SELECT x.a + x.a + b FROM t AS x", {"t/x/t.b:table:resolved", "t/x/t.a:table:resolved"}},
      {"SELECT d.a FROM (SELECT a FROM t UNION ALL SELECT a FROM u) AS d",
       {"t/-/t.a:table:resolved", "u/-/u.a:table:resolved"}},
  };
  for (const Case& c : cases) {
    Traced traced = trace_output(c.sql, 0);
    ASSERT_NE(traced.node, nullptr) << c.sql;
    std::vector<ColumnReference> leaves;
    lineage_leaf_references(*traced.node, leaves);
    // Repeats are removed first, so this checks which leaves are found and in what order, not how
    // often each was collected.
    EXPECT_EQ(texts(dedupe_column_references(leaves)), c.leaves) << c.sql;
  }
}

TEST(FactsLineageReferences, StarLeavesReadEveryColumnOfTheirSource) {
  ast::ExprPtr statement = parse("SELECT x.* FROM s.t AS x");
  const ast::Expression& star = projection(*statement, 0);
  const ast::Expression* table = semantic::scope_query_node(*statement)->as<ast::Select>().from->expressions[0].get();
  struct Case {
    const ast::Expression* source;
    semantic::SourceKind kind;
    const char* expected;
  };
  const Case cases[] = {
      {table, semantic::SourceKind::Table, "t/x/s.t.*~:table:resolved"},
      // A star's qualifier is not its table: only a table source names one.
      {nullptr, semantic::SourceKind::DerivedTable, "t/x/-.*~:derived_table:resolved"},
      {nullptr, semantic::SourceKind::Unknown, "t/x/-.*~:unknown:unknown"},
  };
  for (const Case& c : cases) {
    // The leaf is made by hand so that one star expression can be paired with different sources.
    // Just the source node and its kind change between cases; name t and alias x stay, which shows
    // that the table text s.t comes from the source node.
    lineage::LineageNode leaf{.name = "x.*", .expression = &star, .source = c.source, .downstream = {},
                              .source_name = "t", .source_kind = c.kind, .source_alias = "x", .set_branch = {},
                              .reference_node_name = {}};
    std::vector<ColumnReference> out;
    lineage_leaf_references(leaf, out);
    EXPECT_EQ(texts(out), (Texts{c.expected}));
  }
}

TEST(FactsLineageReferences, AnUnplaceableColumnIsUnknown) {
  ast::ExprPtr statement = parse("SELECT a FROM t JOIN u ON t.k = u.k");
  auto context = lineage::build_lineage_context(semantic::build_scope(*statement), {}, DialectType::Generic);
  // The query has the sources t and u, so nothing can place a column of zz. The trace still gives
  // a node, and that node still gives one reference.
  const lineage::LineageNode& node = lineage::trace_table_column(*context, "zz", "q");
  std::vector<ColumnReference> leaves;
  lineage_leaf_references(node, leaves);
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves[0].confidence, ReferenceConfidence::Unknown);
  QueryAnalysisContext analysis;
  const auto uses = lineage_node_references(analysis, node, SpanPosition{3, 4}, false);
  ASSERT_EQ(uses.size(), 1u);
  EXPECT_EQ(uses[0].confidence, ReferenceConfidence::Unknown);
  // The span handed in comes back unchanged on the reference.
  EXPECT_EQ(uses[0].span, (SpanPosition{3, 4}));
}

TEST(FactsLineageReferences, SharedStepsAreWalkedOnce) {
  // Each CTE reads both columns of the one before: 2^60 paths lead to t, through 120 steps.
  std::string sql = "WITH c0 AS (SELECT a, b FROM t)";
  // Every level doubles the paths: c1.a reaches t over 2 of them, c2.a over 4. A walk that
  // followed each path would not finish in any useful time, so the test ends only if shared nodes
  // are visited once.
  for (int k = 1; k <= 60; ++k)
    sql += ", c" + std::to_string(k) + " AS (SELECT a + b AS a, a + b AS b FROM c" + std::to_string(k - 1) + ")";
  sql += " SELECT a FROM c60";
  Traced traced = trace_output(sql, 0);
  ASSERT_NE(traced.node, nullptr);
  QueryAnalysisContext analysis;
  EXPECT_EQ(texts(lineage_node_references(analysis, *traced.node, std::nullopt, false)),
            (Texts{"t/-/t.b:table:resolved", "t/-/t.a:table:resolved"}));
  // This span belongs to no column on the way. With no match to stop at, the search has to cover
  // the whole graph before it can answer nullopt, which tests the span walk for repeated visits as
  // well.
  SpanConfidenceMap spans{{{0, 1}, ReferenceConfidence::Ambiguous}};
  EXPECT_EQ(lineage_span_confidence(*traced.node, spans), std::nullopt);
}

// Where the first column written `qualifier.name` (or bare `name`) of the tree stands.
SpanPosition span_of(const ast::Expression& tree, std::string_view qualifier, std::string_view name) {
  semantic::TreeWalk walk(tree);
  while (const ast::Expression* node = walk.next()) {
    if (node->kind() != ast::Kind::Column) continue;
    const auto& column = node->as<ast::Column>();
    // A column without a qualifier gets an empty text, so an empty qualifier finds bare columns
    // alone: asking for "" and "a" passes over c.a and finds the a inside the CTE.
    const std::string_view table = column.table ? column.table->name.view() : std::string_view();
    // The walk also enters CTEs and subqueries, and its order decides which match is first. The
    // column must carry a position, since the optional is dereferenced without a check.
    if (column.name.name.view() == name && table == qualifier) return *optimizer::reference_position(*node);
  }
  ADD_FAILURE() << "no column " << name;
  return {};
}

TEST(FactsLineageReferences, RecordedSpansOnTheWayDecideEveryReference) {
  Traced traced = trace_output("WITH c AS (SELECT a FROM t) SELECT x.k + c.a FROM u AS x, c", 0);
  ASSERT_NE(traced.node, nullptr);
  const SpanPosition inner = span_of(*traced.statement, "", "a");
  const SpanPosition outer = span_of(*traced.statement, "x", "k");
  struct Case {
    SpanConfidenceMap spans;
    const char* confidence;
  };
  // Ambiguous wins over unknown whichever column has it, and a span that matches no column leaves
  // the references resolved.
  const Case cases[] = {
      {{}, "resolved"},
      // A span inside the CTE body counts as much as one of the projection.
      {{{inner, ReferenceConfidence::Unknown}}, "unknown"},
      {{{outer, ReferenceConfidence::Unknown}, {inner, ReferenceConfidence::Ambiguous}}, "ambiguous"},
      {{{outer, ReferenceConfidence::Ambiguous}, {inner, ReferenceConfidence::Unknown}}, "ambiguous"},
      {{{{0, 1}, ReferenceConfidence::Ambiguous}}, "resolved"},
  };
  QueryAnalysisContext analysis;
  for (const Case& c : cases) {
    // The context holds a pointer to the map, so the map must live until the references have been
    // read.
    analysis.span_confidence = &c.spans;
    // The last argument marks every reference as unqualified, however it was written: x.k comes
    // out as u.k~ here. Tests that pass false get no mark, even for bare columns.
    const auto references = lineage_node_references(analysis, *traced.node, std::nullopt, true);
    const std::string suffix = std::string(":table:") + c.confidence;
    // Both references get the same confidence. A span recorded on a alone, inside the CTE, also
    // lowers u.k, although a is not on the way to it.
    EXPECT_EQ(texts(references), (Texts{"t/-/t.a~" + suffix, "u/x/u.k~" + suffix}));
    for (const ColumnUseReference& r : references) EXPECT_EQ(r.span, std::nullopt);
  }
}

TEST(FactsLineageReferences, ASourcesColumnReadInOneStepGivesWhatItsTraceGives) {
  const ast::ExprPtr statement = parse("WITH c AS (SELECT t.a + x.b AS v FROM t, s.u AS x) SELECT c.v FROM c");
  const SpanPosition a = span_of(*statement, "t", "a"), b = span_of(*statement, "x", "b");
  const SpanConfidenceMap cases[] = {
      {},
      {{a, ReferenceConfidence::Unknown}},
      {{a, ReferenceConfidence::Ambiguous}, {b, ReferenceConfidence::Unknown}},
      {{{0, 1}, ReferenceConfidence::Ambiguous}},
  };
  for (const SpanConfidenceMap& spans : cases) {
    QueryAnalysisContext analysis;
    analysis.span_confidence = &spans;
    // Each way gets a context of its own, so neither can draw on steps the other has already
    // traced.
    auto fast = lineage::build_lineage_context(semantic::build_scope(*statement), {}, DialectType::Generic);
    lineage::BaseTableOutput read;
    // The direct read reports whether it could follow the column through the query. It must
    // succeed, or read would hold nothing to compare.
    ASSERT_TRUE(lineage::table_column_reads_through_query(*fast, "c", {"v"}, read));
    const auto references = base_table_use_references(analysis, read, std::nullopt, false);
    auto traced = lineage::build_lineage_context(semantic::build_scope(*statement), {}, DialectType::Generic);
    const auto expected =
        lineage_node_references(analysis, lineage::trace_table_column(*traced, "c", "v"), std::nullopt, false);
    EXPECT_EQ(references, expected) << texts(expected).front();
    // v is t.a + x.b, so two base columns are expected. Without this count, two empty lists would
    // pass as equal.
    ASSERT_EQ(references.size(), 2u);
    for (std::size_t i = 0; i < references.size(); ++i) {
      // These two fields are compared by themselves, so the check does not depend on what
      // operator== of the reference covers.
      EXPECT_EQ(references[i].table_source, expected[i].table_source);
      EXPECT_EQ(references[i].quoted, expected[i].quoted);
    }
  }
}

TEST(FactsExpressionSpans, OnlyColumnsOfTheQueryLevelCount) {
  ast::ExprPtr tree = parse("SELECT a + b + (SELECT c FROM u) FROM t");
  const SpanPosition a = span_of(*tree, "", "a"), b = span_of(*tree, "", "b"), c = span_of(*tree, "", "c");
  struct Case {
    SpanConfidenceMap spans;
    std::optional<ReferenceConfidence> expected;
  };
  // The last case records a span on c, which belongs to the nested query, and gets nullopt. This
  // differs from expression_column_references, which does descend into nested queries.
  const Case cases[] = {
      {{}, std::nullopt},
      {{{b, ReferenceConfidence::Unknown}}, ReferenceConfidence::Unknown},
      {{{a, ReferenceConfidence::Ambiguous}, {b, ReferenceConfidence::Unknown}}, ReferenceConfidence::Ambiguous},
      {{{c, ReferenceConfidence::Ambiguous}}, std::nullopt},
  };
  for (const Case& k : cases) EXPECT_EQ(expression_span_confidence(projection(*tree, 0), k.spans), k.expected);
}

TEST(FactsLineageReferences, CteAndDerivedLeavesAreUnknownForColumnUses) {
  // Without the enclosing CTEs the context cannot enter c: the step ends there.
  ast::ExprPtr statement = parse("WITH c AS (SELECT a FROM t) SELECT d.a FROM (SELECT c.a FROM c) AS d");
  // Takes the scope of d out of the temporary statement scope. Moving it into a local keeps it
  // alive after the temporary is gone, until the context takes it over.
  semantic::Scope alone = std::move(semantic::build_scope(*statement).derived_table_scopes.front());
  auto context = lineage::build_lineage_context(std::move(alone), {}, DialectType::Generic);
  const lineage::LineageNode& node = lineage::trace_table_column(*context, "c", "a");
  QueryAnalysisContext analysis;
  const auto references = lineage_node_references(analysis, node, std::nullopt, false);
  ASSERT_EQ(references.size(), 1u);
  // c is a source of d but no base table, so the column use is kept with unknown confidence
  // instead of being dropped.
  EXPECT_EQ(references[0].confidence, ReferenceConfidence::Unknown);
}

TEST(FactsSourceTables, TableNodesGiveTheirDottedName) {
  ast::ExprPtr statement = parse("SELECT 1 FROM cat.s.t AS x, (SELECT 1) AS d");
  const auto& from = semantic::scope_query_node(*statement)->as<ast::Select>().from->expressions;
  // The alias x is not part of the name. A subquery and a null source both give no name.
  EXPECT_EQ(source_qualified_table_name(from[0].get()), "cat.s.t");
  EXPECT_EQ(source_qualified_table_name(from[1].get()), std::nullopt);
  EXPECT_EQ(source_qualified_table_name(nullptr), std::nullopt);
}

TEST(FactsDataTypeSql, WritesTheTypeInTheDialect) {
  struct Case {
    DialectType dialect;
    const char* type;
    const char* sql;
  };
  const Case cases[] = {
      {DialectType::Generic, "INT", "INT"},
      {DialectType::Generic, "DECIMAL(10, 2)", "DECIMAL(10, 2)"},
      {DialectType::PostgreSQL, "VARCHAR(20)", "VARCHAR(20)"},
      {DialectType::ClickHouse, "Int32", "Int32"},
      {DialectType::ClickHouse, "String", "String"},
  };
  for (const Case& c : cases) {
    auto type = parse_data_type(c.type, c.dialect);
    ASSERT_TRUE(type.has_value()) << c.type;
    // The type is parsed and written in the same dialect, and every expected text equals its
    // input. This covers the arguments with their separator, as in DECIMAL(10, 2), and the mixed
    // case of Int32 in ClickHouse.
    EXPECT_EQ(data_type_sql(*type, c.dialect), c.sql) << c.type;
  }
}

}  // namespace
}  // namespace trelvane::analysis
