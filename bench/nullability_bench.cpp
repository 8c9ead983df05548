// The scope arena and the nullability of every output column against the size of one query:
// microseconds per join of a SELECT that outer-joins 1,000 to 8,000 tables and reads one
// column of each, and per CTE of a WITH chain of that length (each CTE reads the one before).
// Then joins of 500 to 2,000 tables whose qualification against the schema fails (one column
// names a source that is not there), so each unqualified column is found among all the sources.
// Equal figures down a column mean the work grows linearly with the query.
//
//   nullability_bench [rounds]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/analysis_scopes.h"
#include "analysis/nullability.h"
#include "best_time.h"
#include "optimizer/analysis_helpers.h"
#include "optimizer/qualify_for_analysis.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/scope.h"

namespace {

using namespace trelvane;
using bench::best_us;

std::string joins_sql(int n) {
  std::string sql = "SELECT t0.a";
  for (int i = 1; i < n; ++i) sql += ", t" + std::to_string(i) + ".a";
  sql += " FROM t0";
  for (int i = 1; i < n; ++i) {
    const std::string t = "t" + std::to_string(i);
    sql += " LEFT JOIN " + t + " ON " + t + ".k = t0.k";
  }
  return sql;
}

std::string ctes_sql(int n) {
  std::string sql = "WITH c0 AS (SELECT 1 AS a, NULL AS b)";
  for (int i = 1; i < n; ++i) sql += ", c" + std::to_string(i) + " AS (SELECT a, b FROM c" + std::to_string(i - 1) + ")";
  return sql + " SELECT a, b FROM c" + std::to_string(n - 1);
}

ast::ExprPtr parse(const std::string& sql) {
  auto parsed = parse_one_statement(sql, DialectType::Generic, ComplexityGuardOptions{});
  if (!parsed) {
    std::fprintf(stderr, "parse failed: %s\n", parsed.error().message.c_str());
    std::exit(1);
  }
  return std::move(*parsed);
}

// Registers the scopes and asks for every output column of the statement.
double arena_and_nullability_us(int rounds, const std::string& sql) {
  const ast::ExprPtr tree = parse(sql);
  const semantic::Scope scope = semantic::build_scope(*tree);
  const std::size_t outputs = semantic::scope_query_node(*tree)->as<ast::Select>().expressions.size();
  return best_us(rounds, [&] {
    analysis::ProjectionNullabilityContext state;
    analysis::register_analysis_scopes(state, scope);
    for (std::size_t i = 0; i < outputs; ++i) analysis::output_nullability(state, 0, i, 0);
  });
}

// Tables t0 .. t(n-1), each with a key k and its own column v<i>.
semantic::ValidationSchema joins_schema(int n) {
  semantic::ValidationSchema schema;
  for (int i = 0; i < n; ++i) {
    const std::string v = "v" + std::to_string(i);
    schema.tables.push_back({.name = "t" + std::to_string(i),
                             .columns = {{.name = "k", .type = "INT", .nullable = false},
                                         {.name = v, .type = "INT", .nullable = i % 2 == 0}}});
  }
  return schema;
}

// v0 .. v(n-1) unqualified, or qualified in another case than the tables are written in
// (T0.v0, ...), and a column of a source that is not there: qualification fails and the
// statement is analysed as written.
std::string unqualified_joins_sql(int n, bool qualified) {
  std::string sql = "SELECT nowhere.k";
  for (int i = 0; i < n; ++i) sql += ", " + (qualified ? "T" + std::to_string(i) + "." : std::string()) + "v" + std::to_string(i);
  sql += " FROM t0";
  for (int i = 1; i < n; ++i) sql += " JOIN t" + std::to_string(i) + " ON TRUE";
  return sql;
}

double failed_qualification_us(int rounds, int n, bool qualified) {
  const semantic::ValidationSchema schema = joins_schema(n);
  semantic::SchemaIndex index = semantic::build_schema_index(schema, DialectType::Generic);
  const analysis::ColumnNullabilityMap columns = analysis::build_column_nullability_map(schema);
  const std::string sql = unqualified_joins_sql(n, qualified);
  if (optimizer::qualify_for_analysis(parse(sql), optimizer::SchemaIndexLookup(index), DialectType::Generic)) {
    std::fprintf(stderr, "qualification was expected to fail\n");
    std::exit(1);
  }
  const ast::ExprPtr tree = parse(sql);
  const semantic::Scope scope = semantic::build_scope(*tree);
  optimizer::ConfidenceMap spans;
  optimizer::collect_column_confidence(scope, index, spans);
  return best_us(rounds, [&] {
    analysis::ProjectionNullabilityContext state;
    state.schema = &index;
    state.column_nullability = &columns;
    state.recorded_spans = &spans;
    analysis::register_analysis_scopes(state, scope);
    for (int i = 0; i <= n; ++i) analysis::output_nullability(state, 0, static_cast<std::size_t>(i), 0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  std::printf("%8s %16s %16s\n", "size", "us/join", "us/cte");
  for (int n : {1000, 2000, 4000, 8000})
    std::printf("%8d %16.3f %16.3f\n", n, arena_and_nullability_us(rounds, joins_sql(n)) / n,
                arena_and_nullability_us(rounds, ctes_sql(n)) / n);
  std::printf("\nqualification failed:\n%8s %16s %16s %16s %16s\n", "joins", "us/join", "ms", "T<i>.v us/join",
              "T<i>.v ms");
  for (int n : {500, 1000, 2000}) {
    const double bare = failed_qualification_us(rounds, n, false);
    const double qualified = failed_qualification_us(rounds, n, true);
    std::printf("%8d %16.3f %16.3f %16.3f %16.3f\n", n, bare / n, bare / 1000, qualified / n, qualified / 1000);
  }
}
