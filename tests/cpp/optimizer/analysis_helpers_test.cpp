// The scope and column services of the analyses: shared join columns, later join names, the
// confidence of unqualified references, and the source filters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optimizer/analysis_helpers.h"
#include "parser/core/parse_entry.h"
#include "semantic/schema_index.h"

namespace trelvane::optimizer {
namespace {

using Names = std::vector<std::string>;

// A failed parse is recorded as a test failure and gives an empty pointer. Callers dereference the
// result at once, so the text passed in must be one valid statement.
ast::ExprPtr parse(std::string_view sql) {
  auto parsed = parse_one_statement(sql, DialectType::Generic);
  EXPECT_TRUE(parsed) << sql;
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

semantic::SchemaIndex schema_with(std::vector<semantic::SchemaTable> tables) {
  semantic::ValidationSchema schema;
  schema.tables = std::move(tables);
  return semantic::build_schema_index(schema, DialectType::Generic);
}

// Every column is an INT because these tests look at which table holds a name, not at its type.
semantic::SchemaTable table(std::string name, std::vector<std::string> columns) {
  semantic::SchemaTable t{.name = std::move(name)};
  for (std::string& c : columns) t.columns.push_back({.name = std::move(c), .type = "INT"});
  return t;
}

// The texts recorded, in the order of their positions.
std::vector<std::string> confidences(std::string_view sql, const semantic::SchemaIndex& schema) {
  ast::ExprPtr tree = parse(sql);
  const semantic::Scope scope = semantic::build_scope(*tree);
  ConfidenceMap map;
  collect_column_confidence(scope, schema, map);
  std::vector<std::string> out;
  // The key is a pair of start and end offsets into sql, so the reference is cut from the text
  // itself: in SELECT x the pair 7 and 8 gives x.
  for (const auto& [position, confidence] : map)
    out.push_back(std::string(sql.substr(position.first, position.second - position.first)) + ":" +
                  std::string(column_confidence_text(confidence)));
  return out;
}

TEST(AnalysisHelpers, TellsWhenJoinsMergeAColumn) {
  struct Case {
    const char* sql;
    const char* column;
    bool shared;
  };
  // NATURAL merges whatever name is asked for, and USING merges just the names it lists, compared
  // without regard to case. The last two true-looking cases are false: a second source in FROM, or
  // a later join with ON, means the column is no longer shared by all the sources.
  for (const Case& c : std::initializer_list<Case>{
           {"SELECT * FROM a NATURAL JOIN b", "x", true},
           {"SELECT * FROM a JOIN b USING (ID)", "id", true},
           {"SELECT * FROM a JOIN b USING (ID)", "x", false},
           {"SELECT * FROM a, c JOIN b USING (id)", "id", false},
           {"SELECT * FROM a", "id", false},
           {"SELECT * FROM a JOIN b USING (id) JOIN c ON a.id = c.id", "id", false},
       }) {
    ast::ExprPtr tree = parse(c.sql);
    EXPECT_EQ(joins_share_column(*tree, c.column), c.shared) << c.sql << " " << c.column;
  }
}

TEST(AnalysisHelpers, NamesTheTargetsOfLaterJoins) {
  ast::ExprPtr tree = parse("SELECT * FROM a JOIN b ON 1 = 1 JOIN c AS k ON 1 = 1 JOIN (SELECT 1) ON 1 = 1 "
                            "JOIN (SELECT 2) AS s ON 1 = 1");
  const std::vector<ast::Join>& joins = tree->as<ast::Select>().joins;
  // Index 0 is the join of b, so the names start after it: k is taken from the alias, the subquery
  // without an alias adds nothing, and s follows. The last index and one past the end both give an
  // empty list.
  EXPECT_EQ(later_join_source_names(joins, 0), (Names{"k", "s"}));
  EXPECT_EQ(later_join_source_names(joins, 3), Names{});
  EXPECT_EQ(later_join_source_names(joins, 9), Names{});
}

TEST(AnalysisHelpers, RecordsAmbiguousAndUnknownReferences) {
  const semantic::SchemaIndex both = schema_with({table("a", {"x", "y"}), table("b", {"x", "z"})});
  // USING folds the two x columns into one, so nothing is recorded. With ON in the next check both
  // remain and x is ambiguous, while y is held by a alone and gets no entry.
  EXPECT_EQ(confidences("SELECT x FROM a JOIN b USING (x)", both), Names{});
  EXPECT_EQ(confidences("SELECT x, y FROM a JOIN b ON a.x = b.x", both), Names{"x:ambiguous"});
  // Inside a subquery the same rules hold for its own sources.
  EXPECT_EQ(confidences("SELECT 1 FROM a WHERE EXISTS (SELECT x FROM a JOIN b ON 1 = 1)", both), Names{"x:ambiguous"});
  const semantic::SchemaIndex none = schema_with({});
  EXPECT_EQ(confidences("SELECT x, y FROM p, q", none), (Names{"x:unknown", "y:unknown"}));
  // Here x is listed for a, but nothing is known of the columns of missing, so x is recorded as
  // unknown. The reference w, which a does not list, gets no entry.
  const semantic::SchemaIndex one = schema_with({table("a", {"x"})});
  EXPECT_EQ(confidences("SELECT x, w FROM a, missing", one), Names{"x:unknown"});
}

TEST(AnalysisHelpers, StepsThroughSourcesAndFiltersNames) {
  const semantic::SchemaIndex schema = schema_with({table("a", {"x"}), table("b", {"X", "y"})});
  ast::ExprPtr tree = parse("SELECT 1 FROM a, b, missing, (SELECT *) AS d");
  const semantic::Scope scope = semantic::build_query_scope(semantic::build_scope(*tree));
  semantic::Resolver resolver(scope, schema, false);
  // The steps object keeps its place between calls, so one object must serve the whole loop, which
  // ends at the first empty result. The derived table d counts as open because its star has no
  // source to expand from.
  SourceWithUnknownColumnsSteps unknown{resolver};
  Names open;
  while (auto name = next_source_with_unknown_columns(unknown)) open.push_back(*name);
  EXPECT_EQ(open, (Names{"missing", "d"}));

  const SourceColumnLists lists = {{"a", {"x"}}, {"b", {"X", "y"}}, {"c", {"z"}}};
  // The search for x also finds the X of b, since the names are compared without regard to case
  // here; c holds neither and is passed over.
  SourceWithColumnSteps with_x{lists, DialectType::Generic, "x"};
  Names holding;
  while (auto name = next_source_with_column(with_x)) holding.push_back(*name);
  EXPECT_EQ(holding, (Names{"a", "b"}));

  EXPECT_EQ(filter_names_not_in_set({"A", "b", "C"}, TextSet{"a", "c"}, resolver), Names{"b"});
}

}  // namespace
}  // namespace trelvane::optimizer
