// Scope building and schema validation against the size of one query: microseconds per
// join of a SELECT with 100, 200 and 400 joins, per CTE of a WITH chain of that length (each
// CTE reads the one before) and per level of IN subqueries nested 50, 100 and 200 deep. Equal figures
// down a column mean the work grows linearly with the query.
//
//   scope_bench [rounds] [joins|ctes|nested n]   (with a shape: that query only, for callgrind)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "best_time.h"
#include "parser/core/parse_entry.h"
#include "semantic/scope.h"
#include "validation/validate.h"

namespace {

using namespace trelvane;
using bench::best_us;

std::string joins_sql(int n) {
  std::string sql = "SELECT t0.a";
  for (int i = 1; i <= n; ++i) sql += ", t" + std::to_string(i) + ".b";
  sql += " FROM t AS t0";
  for (int i = 1; i <= n; ++i) {
    const std::string alias = "t" + std::to_string(i);
    sql += " JOIN t AS " + alias + " ON " + alias + ".a = t" + std::to_string(i - 1) + ".b";
  }
  return sql;
}

std::string ctes_sql(int n) {
  std::string sql = "WITH c0 AS (SELECT a, b FROM t)";
  for (int i = 1; i < n; ++i)
    sql += ", c" + std::to_string(i) + " AS (SELECT a, b + 1 AS b FROM c" + std::to_string(i - 1) + " WHERE a > 0)";
  return sql + " SELECT a, b FROM c" + std::to_string(n - 1);
}

std::string nested_sql(int n) {
  std::string sql = "SELECT a FROM t WHERE b IN (";
  for (int i = 1; i < n; ++i) sql += "SELECT a FROM t AS s" + std::to_string(i) + " WHERE b IN (";
  sql += "SELECT 1";
  for (int i = 0; i < n; ++i) sql += ")";
  return sql;
}

std::shared_ptr<const semantic::ValidationSchema> schema() {
  auto s = std::make_shared<semantic::ValidationSchema>();
  semantic::SchemaTable table;
  table.name = "t";
  table.columns = {{.name = "a", .type = "INT"}, {.name = "b", .type = "INT"}};
  s->tables.push_back(std::move(table));
  return s;
}

struct Figures {
  double scope, validate;
};

Figures measure(const std::string& sql, int rounds) {
  auto parsed = parse_sql(sql, DialectType::Generic);
  if (!parsed || parsed->empty()) {
    std::fprintf(stderr, "does not parse: %.80s...\n", sql.c_str());
    std::exit(1);
  }
  const ast::Expression& statement = *parsed->front();
  const double scope = best_us(rounds, [&] {
    semantic::Scope built = semantic::build_scope(statement);
    if (built.expression == nullptr) std::exit(1);
  });
  validation::ValidationOptions options;
  options.check_references = true;
  options.check_types = true;
  options.semantic = true;
  const auto tables = schema();
  const double parse = best_us(rounds, [&] { static_cast<void>(parse_sql(sql, DialectType::Generic)); });
  const double validate = best_us(rounds, [&] {
    auto result = validation::run_schema_validation(sql, DialectType::Generic, tables, options);
    if (!result.valid) {
      std::fprintf(stderr, "unexpected finding: %s\n", result.errors.front().message.c_str());
      std::exit(1);
    }
  });
  return {scope, validate - parse};
}

std::string shape_sql(const char* shape, int n) {
  if (std::strcmp(shape, "joins") == 0) return joins_sql(n);
  if (std::strcmp(shape, "ctes") == 0) return ctes_sql(n);
  return nested_sql(n);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  if (argc > 3) {
    measure(shape_sql(argv[2], std::atoi(argv[3])), rounds);
    return 0;
  }
  std::printf("%-8s %6s %16s %22s\n", "shape", "n", "scope us/item", "validate-parse us/item");
  for (const char* shape : {"joins", "ctes", "nested"}) {
    // The parser's default nesting limit stops nested subqueries short of 400.
    const int base = std::strcmp(shape, "nested") == 0 ? 50 : 100;
    for (int n : {base, 2 * base, 4 * base}) {
      const Figures f = measure(shape_sql(shape, n), rounds);
      std::printf("%-8s %6d %16.3f %22.3f\n", shape, n, f.scope / n, f.validate / n);
    }
  }
  return 0;
}
