// The scope arena and the nullability of every output column against the size of one query:
// microseconds per join of a SELECT that outer-joins 1,000 to 8,000 tables and reads one
// column of each, and per CTE of a WITH chain of that length (each CTE reads the one before).
// Equal figures down a column mean the work grows linearly with the query.
//
//   nullability_bench [rounds]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/analysis_scopes.h"
#include "analysis/nullability.h"
#include "best_time.h"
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

// Registers the scopes and asks for every output column of the statement.
double arena_and_nullability_us(int rounds, const std::string& sql) {
  auto parsed = parse_one_statement(sql, DialectType::Generic, ComplexityGuardOptions{});
  if (!parsed) {
    std::fprintf(stderr, "parse failed: %s\n", parsed.error().message.c_str());
    std::exit(1);
  }
  const semantic::Scope scope = semantic::build_scope(**parsed);
  const std::size_t outputs = semantic::scope_query_node(**parsed)->as<ast::Select>().expressions.size();
  return best_us(rounds, [&] {
    analysis::ProjectionNullabilityContext state;
    analysis::register_analysis_scopes(state, scope);
    for (std::size_t i = 0; i < outputs; ++i) analysis::output_nullability(state, 0, i, 0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  std::printf("%8s %16s %16s\n", "size", "us/join", "us/cte");
  for (int n : {1000, 2000, 4000, 8000})
    std::printf("%8d %16.3f %16.3f\n", n, arena_and_nullability_us(rounds, joins_sql(n)) / n,
                arena_and_nullability_us(rounds, ctes_sql(n)) / n);
}
