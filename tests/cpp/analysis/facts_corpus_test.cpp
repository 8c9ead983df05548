// The reference builders and nullability over the TPC-H queries of the corpus, qualified against
// their schema as query analysis qualifies them: every lineage leaf names a real schema column,
// resolved, and no recorded span makes one uncertain.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_scopes.h"
#include "analysis/nullability.h"
#include "analysis/references.h"
#include "analysis/transform_functions.h"
#include "core/dialect_type.h"
#include "lineage/context.h"
#include "optimizer/analysis_helpers.h"
#include "optimizer/qualify_for_analysis.h"
#include "optimizer/schema_lookup.h"
#include "optimizer/tpch_schema.h"
#include "parser/core/parse_entry.h"

namespace trelvane::analysis {
namespace {

constexpr DialectType kSpark = DialectType::Spark;

// Returns file name and full text for each file of a benchmark's folder. A missing folder gives an
// empty list, not an error, so the tests assert on the size before looping; otherwise they would
// pass without checking a query.
std::vector<std::pair<std::string, std::string>> corpus_queries(const char* benchmark) {
  const std::filesystem::path folder = std::filesystem::path(TRELVANE_CORPUS_DIR) / benchmark;
  std::vector<std::pair<std::string, std::string>> queries;
  if (!std::filesystem::exists(folder)) return queries;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(file.path());
    std::stringstream text;
    text << in.rdbuf();
    queries.emplace_back(file.path().filename().string(), text.str());
  }
  // Directory iteration has no fixed order; sorting by file name makes runs repeatable.
  std::sort(queries.begin(), queries.end());
  return queries;
}

// Names are compared exactly, case included, and a reference without a table matches nothing,
// because an empty optional never equals a string.
bool schema_has(const semantic::ValidationSchema& schema, const ColumnReference& reference) {
  return std::any_of(schema.tables.begin(), schema.tables.end(), [&](const semantic::SchemaTable& table) {
    return reference.table == table.name &&
           std::any_of(table.columns.begin(), table.columns.end(),
                       [&](const semantic::SchemaColumn& column) { return column.name == reference.column; });
  });
}

TEST(FactsCorpus, TpchLineageLeavesNameSchemaColumnsResolved) {
  semantic::ValidationSchema schema = test::tpch_schema();
  // Keys as the benchmark declares them, for the nullability of the outputs that read them.
  for (semantic::SchemaTable& table : schema.tables) table.columns.front().primary_key = true;
  // The keys have to be set before this point, since the index and the nullability map are both
  // built from the schema here, once for all queries.
  semantic::SchemaIndex index = semantic::build_schema_index(schema, kSpark);
  const optimizer::SchemaIndexLookup lookup(index);
  const ColumnNullabilityMap columns = build_column_nullability_map(schema);
  const auto queries = corpus_queries("tpch");
  // TPC-H has 22 queries, so a missing or incomplete corpus stops the test here.
  ASSERT_EQ(queries.size(), 22u);
  // Outputs whose nullability the keys decide: a key column read directly, COUNT through a
  // derived table.
  const std::map<std::pair<std::string, std::size_t>, Nullability> known = {
      {{"q03.sql", 0}, Nullability::NonNull}, {{"q03.sql", 2}, Nullability::Unknown},
      {{"q13.sql", 0}, Nullability::NonNull}, {{"q13.sql", 1}, Nullability::NonNull},
      {{"q18.sql", 1}, Nullability::NonNull}, {{"q18.sql", 0}, Nullability::Unknown},
  };
  for (const auto& [file, sql] : queries) {
    std::size_t references = 0;
    auto written = parse_one_statement(sql, kSpark, std::nullopt);
    ASSERT_TRUE(written.has_value()) << file;
    SpanConfidenceMap spans;
    // Confidence is collected from the statement as written, before qualification resolves its
    // columns. The spans recorded here are compared further down with the lineage of the qualified
    // tree.
    optimizer::collect_column_confidence(semantic::build_scope(**written), index, spans);
    // Qualification gets its own ExprPtr made from the parsed one, and its result is used from
    // here on.
    auto qualified = optimizer::qualify_for_analysis(ast::ExprPtr(*written), lookup, kSpark);
    ASSERT_TRUE(qualified.has_value()) << file;
    // The projection state keeps pointers to the scopes of this tree, so it has to stay in place
    // as long as the state is used. The lineage context is given a separate tree built from the
    // same statement.
    const semantic::Scope scope = semantic::build_scope(**qualified);
    auto context = lineage::build_lineage_context(semantic::build_scope(**qualified), {}, kSpark);
    ProjectionNullabilityContext state;
    state.dialect = kSpark;
    state.schema = &index;
    state.column_nullability = &columns;
    state.recorded_spans = &spans;
    register_analysis_scopes(state, scope);
    const auto& projections = semantic::scope_query_node(**qualified)->as<ast::Select>().expressions;
    for (std::size_t i = 0; i < projections.size(); ++i) {
      auto node = lineage::trace_output_column(*context, ColumnTarget{std::uint64_t{i}});
      ASSERT_TRUE(node.has_value()) << file << " #" << i;
      std::vector<ColumnReference> leaves;
      lineage_leaf_references(**node, leaves);
      // Several leaves may name the same column, so repeats are dropped before each reference is
      // checked and counted.
      for (const ColumnReference& r : dedupe_column_references(leaves)) {
        ++references;
        EXPECT_TRUE(schema_has(schema, r)) << file << " #" << i << ": " << r.table.value_or("-") << "." << r.column;
        EXPECT_EQ(r.confidence, ReferenceConfidence::Resolved) << file << " #" << i;
        EXPECT_EQ(r.source_kind, semantic::SourceKind::Table) << file << " #" << i;
      }
      // An empty result means that no recorded span lowers the confidence of any part of this
      // lineage.
      EXPECT_EQ(lineage_span_confidence(**node, spans), std::nullopt) << file << " #" << i;
      // Entry 0 is the outermost scope, i the output, and the last argument the starting depth.
      // Every output is computed, but only those listed in known are compared: output 1 of q18.sql
      // must be NonNull and output 0 Unknown.
      const Nullability nullability = output_nullability(state, 0, i, 0);
      if (const auto it = known.find({file, i}); it != known.end()) {
        EXPECT_EQ(nullability, it->second) << file << " #" << i;
      }
    }
    // Evaluation marks what it is working on to detect cycles; a mark left behind would make later
    // requests look like cycles.
    EXPECT_TRUE(state.in_progress.empty()) << file;
    // Without this, a query whose lineage gave no leaves would pass, as the checks in the loop
    // would never run.
    EXPECT_NE(references, 0u) << file;
  }
}

// Every scope of the tree, each once.
void collect_scopes(const semantic::Scope& scope, std::vector<const semantic::Scope*>& out) {
  // A scope is added before its children, and the pointers are valid only while the root scope
  // lives.
  out.push_back(&scope);
  for (const auto* list : {&scope.cte_scopes, &scope.derived_table_scopes, &scope.subquery_scopes, &scope.branch_scopes})
    for (const semantic::Scope& child : *list) collect_scopes(child, out);
}

TEST(FactsCorpus, TpcdsScopesRegisterOnceAndEveryOutputIsAnswered) {
  const auto queries = corpus_queries("tpcds");
  ASSERT_FALSE(queries.empty());
  for (const auto& [file, sql] : queries) {
    // A file may hold more than one statement, so all of them are parsed and each gets its own
    // scope tree and state.
    auto parsed = parse_sql(sql, kSpark);
    ASSERT_TRUE(parsed.has_value()) << file;
    for (const ast::ExprPtr& statement : *parsed) {
      const semantic::Scope scope = semantic::build_scope(*statement);
      // No schema, nullability map or spans are set, so the answers rest on the statement alone.
      ProjectionNullabilityContext state;
      state.dialect = kSpark;
      register_analysis_scopes(state, scope);
      std::vector<const semantic::Scope*> scopes;
      collect_scopes(scope, scopes);
      // Together with the lookups below, equal counts show that no scope was left out or
      // registered twice; at() throws for a scope that has no identity.
      ASSERT_EQ(state.entries.size(), scopes.size()) << file;
      for (const semantic::Scope* s : scopes) {
        const std::size_t index = state.scope_identities.at(s);
        EXPECT_EQ(state.entries[index].scope, s) << file;
        // Children have higher indexes than their parent, so the countdown below asks inner scopes
        // before outer ones. It asks for four outputs whatever the scope has, so positions past
        // the end must be answered too.
        for (std::size_t child : state.entries[index].children) EXPECT_GT(child, index) << file;
      }
      // Each scope's outputs, the inner ones asked first as well as last.
      for (std::size_t index = state.entries.size(); index-- > 0;)
        for (std::size_t i = 0; i < 4; ++i) output_nullability(state, index, i, 0);
      EXPECT_TRUE(state.in_progress.empty()) << file;
    }
  }
}

// The folder mssql is mapped by hand to TSQL; any other folder must equal a printed dialect name.
// The loop relies on the enum values running from 0 to kDialectCount - 1 without gaps.
std::optional<DialectType> dialect_of_folder(const std::string& folder) {
  if (folder == "mssql") return DialectType::TSQL;
  for (std::size_t i = 0; i < kDialectCount; ++i)
    if (dialect_name(static_cast<DialectType>(i)) == folder) return static_cast<DialectType>(i);
  return std::nullopt;
}

// The ClickBench queries as each system writes them: every scope registers once, every
// projection's nullability, function and column references come out, the references without
// repeats.
TEST(FactsCorpus, ClickbenchInEveryDialect) {
  const std::filesystem::path root = std::filesystem::path(TRELVANE_CORPUS_DIR) / "clickbench";
  ASSERT_TRUE(std::filesystem::exists(root));
  for (const auto& folder : std::filesystem::directory_iterator(root)) {
    const auto dialect = dialect_of_folder(folder.path().filename().string());
    ASSERT_TRUE(dialect) << folder.path();
    std::ifstream in(folder.path() / "queries.sql");
    std::string sql;
    // Each line of the file is one query.
    while (std::getline(in, sql)) {
      auto parsed = parse_one_statement(sql, *dialect, std::nullopt);
      // Lines that do not parse, or whose query is not a plain SELECT, are skipped, so the cast to
      // Select further down holds.
      if (!parsed || !semantic::scope_query_node(**parsed)->try_as<ast::Select>()) continue;
      const semantic::Scope scope = semantic::build_scope(**parsed);
      ProjectionNullabilityContext state;
      state.dialect = *dialect;
      register_analysis_scopes(state, scope);
      std::vector<const semantic::Scope*> scopes;
      collect_scopes(scope, scopes);
      EXPECT_EQ(state.entries.size(), scopes.size()) << sql;
      const auto& projections = semantic::scope_query_node(**parsed)->as<ast::Select>().expressions;
      for (std::size_t i = 0; i < projections.size(); ++i) {
        output_nullability(state, 0, i, 0);
        // The result is dropped, as with the nullability above: the calls only have to finish for
        // each projection.
        single_transform_function(*projections[i], scope, *dialect);
        const auto references = expression_column_references(*projections[i], scope);
        // Removing repeats must change nothing, which shows that the references come out without
        // duplicates.
        EXPECT_EQ(dedupe_column_references(references), references) << sql;
      }
      EXPECT_TRUE(state.in_progress.empty()) << sql;
    }
  }
}

}  // namespace
}  // namespace trelvane::analysis
