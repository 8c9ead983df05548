// Output names of queries and the alignment of name-matched set operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/core/parse_entry.h"
#include "semantic/output_names.h"

namespace trelvane::semantic {
namespace {

using D = DialectType;

// A failed parse is recorded without ending the test and gives a null tree, which alignment and
// names_or_error turn into a placeholder text instead of dereferencing it.
ast::ExprPtr parse(std::string_view sql, D dialect) {
  auto parsed = parse_one_statement(sql, dialect);
  EXPECT_TRUE(parsed.has_value()) << sql << ": " << (parsed ? "" : parsed.error().message);
  return parsed ? std::move(*parsed) : ast::ExprPtr();
}

// "name:left:right" per aligned column ("-" for an absent position), or the error's text.
std::vector<std::string> alignment(std::string_view sql, D dialect) {
  ast::ExprPtr tree = parse(sql, dialect);
  if (!tree) return {"<no parse>"};
  SetOpAlignment result = set_operation_name_alignment(*tree, dialect);
  if (std::holds_alternative<PositionalAlignment>(result)) return {"positional"};
  if (auto* error = std::get_if<NameAlignedSetOpError>(&result)) return {format_set_op_alignment_error(*error)};
  std::vector<std::string> out;
  auto pos = [](const std::optional<std::size_t>& i) { return i ? std::to_string(*i) : std::string("-"); };
  // The positional and error outcomes have returned by now; std::get would throw if the result
  // held anything but the column list.
  for (const AlignedOutputColumn& c : std::get<std::vector<AlignedOutputColumn>>(result))
    out.push_back(c.name.name + ":" + pos(c.left_index) + ":" + pos(c.right_index));
  return out;
}

// Gives either the whole list of names or the error's text, never a partial list. Quoting is
// dropped here, so a test that cares about it must look at the identifiers themselves.
std::string names_or_error(std::string_view sql, D dialect) {
  ast::ExprPtr tree = parse(sql, dialect);
  if (!tree) return "<no parse>";
  auto result = query_output_names(*tree, dialect);
  if (auto* error = std::get_if<NameAlignedSetOpError>(&result)) return format_set_op_alignment_error(*error);
  std::string out;
  for (const ast::Identifier& id : std::get<std::vector<ast::Identifier>>(result)) out += (out.empty() ? "" : ",") + id.name;
  return out;
}

// Uses the same comma form as names_or_error, so expectations for both functions read alike.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

TEST(OutputNames, ProjectionsAliasesAndFallbacks) {
  // The two functions treat a gap differently. The literal 1 has no name, so query_output_names
  // fails for the whole query, while output_column_names leaves it out and gives a,b,d. Likewise a
  // star is an error for the first and the plain name "*" for the second.
  EXPECT_EQ(names_or_error("SELECT a, t.b, c AS d, 1 FROM t", D::Generic),
            "name-aligned set operation contains an unnamed output");
  EXPECT_EQ(joined(output_column_names(*parse("SELECT a, t.b, c AS d, 1 FROM t", D::Generic), D::Generic)), "a,b,d");
  EXPECT_EQ(names_or_error("SELECT * FROM t", D::Generic), "name-aligned set operation contains an unresolved wildcard");
  EXPECT_EQ(joined(output_column_names(*parse("SELECT * FROM t", D::Generic), D::Generic)), "*");
  // The star is not expanded even though the derived table under it lists its columns.
  EXPECT_EQ(names_or_error("SELECT * FROM (SELECT a, b FROM t) AS s(x)", D::PostgreSQL),
            "name-aligned set operation contains an unresolved wildcard");
  const ast::ExprPtr tree = parse("SELECT x FROM (SELECT a, b FROM t) AS s(x)", D::PostgreSQL);
  const ast::Expression& derived = *tree->as<ast::Select>().from->expressions[0];
  // An alias list shorter than the projection renames from the left: x replaces a, and b keeps its
  // own name.
  EXPECT_EQ(joined(output_column_names(derived, D::PostgreSQL)), "x,b");
  // Names given to a CTE do not count as outputs of the query; only the outer projection does, and
  // its literal is unnamed.
  EXPECT_EQ(names_or_error("WITH c(k) AS (SELECT a, b FROM t) SELECT 1", D::Generic), "name-aligned set operation contains an unnamed output");
  // The SELECT and its column make two; the identifier inside the column is not counted as a node
  // of its own.
  EXPECT_EQ(count_tree_nodes(*parse("SELECT a", D::Generic)), 2u);
}

// A SELECT's names are read on their own path; the same SELECT as a derived table goes the
// general way, through its wrapper: both must give the same names, fallbacks and errors.
TEST(OutputNames, SelectReadAsItsDerivedTableIs) {
  struct Case {
    std::string_view select;
    D dialect;
  };
  const Case cases[] = {
      {"SELECT a, t.b, c AS d FROM t", D::Generic},
      {"SELECT \"Mixed Case\", b AS \"B\" FROM t", D::PostgreSQL},
      {"SELECT a, 1, b FROM t", D::Generic},
      {"SELECT a, *, b FROM t", D::Generic},
      {"SELECT t.*, a FROM t", D::Generic},
      {"SELECT stack(2, 1, 2, 3, 4) AS (p, q), r FROM t", D::Spark},
      {"SELECT a::INT AS x, b FROM t", D::PostgreSQL},
  };
  for (const Case& c : cases) {
    const std::string sql = "SELECT * FROM (" + std::string(c.select) + ") AS s";
    const ast::ExprPtr tree = parse(sql, c.dialect);
    // Both readings start from one tree: the derived table in FROM, and the SELECT held inside it.
    // The alias s has no column list, so the wrapper renames nothing.
    const ast::Expression& derived = *tree->as<ast::Select>().from->expressions[0];
    const ast::Expression& select = *derived.as<ast::Subquery>().this_;
    EXPECT_EQ(output_column_names(select, c.dialect), output_column_names(derived, c.dialect)) << c.select;
    auto direct = query_output_names(select, c.dialect);
    auto wrapped = query_output_names(derived, c.dialect);
    // Both results must hold the same alternative before either is unpacked, since std::get on the
    // wrapped one would throw otherwise.
    ASSERT_EQ(direct.index(), wrapped.index()) << c.select;
    if (auto* names = std::get_if<std::vector<ast::Identifier>>(&direct)) {
      const auto& other = std::get<std::vector<ast::Identifier>>(wrapped);
      // The sizes must agree before the loop indexes the second list by the first one's length.
      ASSERT_EQ(names->size(), other.size()) << c.select;
      for (std::size_t i = 0; i < names->size(); ++i) {
        EXPECT_EQ((*names)[i].name, other[i].name) << c.select;
        EXPECT_EQ((*names)[i].quoted, other[i].quoted) << c.select;
      }
    } else {
      EXPECT_EQ(std::get<NameAlignedSetOpError>(direct), std::get<NameAlignedSetOpError>(wrapped)) << c.select;
    }
  }
}

// BY NAME in BigQuery demands equal column sets, whereas in DuckDB it keeps columns of either
// side. CORRESPONDING keeps the shared columns, LEFT adds those of the left input and FULL those
// of both. Without such a keyword the match is positional.
TEST(OutputNames, NameAlignedSetOperations) {
  struct Case {
    std::string_view sql;
    D dialect;
    std::vector<std::string> expected;
  };
  // Positions count from zero within each input, and columns come in left order, then those found
  // on the right only. For a, b against b, c the DuckDB union gives a:0:-, b:1:0 and c:-:1. In
  // Snowflake an unquoted a folds to A and collides with the second column, while a quoted "a"
  // stays distinct from it.
  const Case cases[] = {
      {"SELECT a, b FROM t UNION BY NAME SELECT b, c FROM u", D::DuckDB, {"a:0:-", "b:1:0", "c:-:1"}},
      {"SELECT a, b FROM t INTERSECT SELECT b, c FROM u", D::DuckDB, {"positional"}},
      {"SELECT a, b FROM t UNION ALL BY NAME SELECT b, a FROM u", D::BigQuery, {"a:0:1", "b:1:0"}},
      {"SELECT a, b FROM t UNION ALL BY NAME SELECT b, c FROM u", D::BigQuery,
       {"BY NAME requires both inputs to expose the same set of output columns"}},
      {"SELECT a, b FROM t UNION ALL CORRESPONDING SELECT b, c FROM u", D::BigQuery, {"b:1:0"}},
      {"SELECT a, b FROM t LEFT UNION ALL CORRESPONDING SELECT b, c FROM u", D::BigQuery, {"a:0:-", "b:1:0"}},
      {"SELECT a, b FROM t FULL UNION ALL CORRESPONDING SELECT b, c FROM u", D::BigQuery, {"a:0:-", "b:1:0", "c:-:1"}},
      {"SELECT a, A FROM t UNION BY NAME SELECT b FROM u", D::Snowflake,
       {"duplicate output column 'A' in name-aligned set operation"}},
      {"SELECT \"a\", A FROM t UNION BY NAME SELECT b FROM u", D::Snowflake, {"a:0:-", "A:1:-", "b:-:0"}},
      {"SELECT a, b FROM t UNION SELECT b, c FROM u", D::PostgreSQL, {"positional"}},
  };
  for (const Case& c : cases) EXPECT_EQ(alignment(c.sql, c.dialect), c.expected) << c.sql;
}

}  // namespace
}  // namespace trelvane::semantic
