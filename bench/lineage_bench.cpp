// Lineage against parsing, in one run: for each TPC-H query, the best time of parsing it and
// of tracing every one of its output columns against the TPC-H schema, all columns on one
// preparation (as OpenLineage does), and their ratio; beside it the same with one call per
// column (as from Python), which qualifies and types the query each time; then the
// lineage of one column through chains of CTEs of growing length (each CTE's two columns read
// both of the one before, 2^n paths), in microseconds per level: equal figures down the column
// mean linear growth.
//
//   lineage_bench [rounds] [query]   (with a query, e.g. q01: that one only and on one
//                                     preparation, for a profiler)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "best_time.h"
#include "lineage/lineage.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "tpch_schema.h"

namespace {

using namespace trelvane;
using namespace trelvane::lineage;
using bench::best_us;

ast::ExprPtr parse_or_exit(const std::string& sql, DialectType dialect) {
  auto parsed = parse_one_statement(sql, dialect, std::nullopt);
  if (!parsed) {
    std::fprintf(stderr, "does not parse: %s\n", parsed.error().display().c_str());
    std::exit(1);
  }
  return std::move(*parsed);
}

// Traces every output column by ordinal, on one preparation or one call each; the number traced.
std::size_t trace_all(const ast::Expression& statement, std::size_t columns, const optimizer::SchemaIndexLookup& schema,
                      DialectType dialect, bool shared) {
  std::size_t traced = 0;
  if (!shared) {
    for (std::size_t i = 0; i < columns; ++i)
      traced += build_lineage_at_with_schema(i, statement, schema, dialect).has_value();
    return traced;
  }
  auto tree = prepare_lineage_tree(statement, &schema, dialect);
  if (!tree) return 0;
  for (std::size_t i = 0; i < columns; ++i) traced += trace_output_column(*tree->context, ColumnTarget{i}).has_value();
  return traced;
}

std::string chained_ctes(int levels) {
  std::string sql = "WITH c0 AS (SELECT a, b FROM t)";
  for (int k = 1; k <= levels; ++k)
    sql += ", c" + std::to_string(k) + " AS (SELECT a + b AS a, a + b AS b FROM c" + std::to_string(k - 1) + ")";
  return sql + " SELECT a FROM c" + std::to_string(levels);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
  const std::string only = argc > 2 ? argv[2] : "";
  const DialectType spark = DialectType::Spark;
  semantic::SchemaIndex index = semantic::build_schema_index(test::tpch_schema(), spark);
  const optimizer::SchemaIndexLookup schema(index);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TRELVANE_CORPUS_DIR "/tpch"))
    if (only.empty() || entry.path().stem() == only) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::printf("%-8s %8s %10s %12s %7s %12s %7s\n", "query", "columns", "parse us", "lineage us", "ratio", "per-call us",
              "ratio");
  double worst = 0;
  for (const auto& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string sql = text.str();
    ast::ExprPtr statement = parse_or_exit(sql, spark);
    auto prepared = prepare_lineage_statement(*statement, &schema, spark);
    const std::size_t columns = prepared ? list_output_columns(*prepared->query, spark)->columns.size() : 0;
    const double parse = best_us(rounds, [&] { parse_or_exit(sql, spark); });
    std::size_t traced = 0;
    const double lineage = best_us(rounds, [&] { traced = trace_all(*statement, columns, schema, spark, true); });
    const double per_call =
        only.empty() ? best_us(rounds, [&] { trace_all(*statement, columns, schema, spark, false); }) : 0.0;
    worst = std::max(worst, lineage / parse);
    std::printf("%-8s %4zu/%-3zu %10.1f %12.1f %7.2f %12.1f %7.2f\n", file.stem().c_str(), traced, columns, parse,
                lineage, lineage / parse, per_call, per_call / parse);
  }
  std::printf("worst ratio %.2f (target: at most 5)\n\n", worst);
  if (!only.empty()) return 0;
  std::printf("%-8s %12s %14s\n", "levels", "lineage us", "us per level");
  for (int levels : {8, 16, 32, 60}) {
    ast::ExprPtr statement = parse_or_exit(chained_ctes(levels), DialectType::Generic);
    const double us = best_us(rounds, [&] { static_cast<void>(build_lineage("a", *statement, DialectType::Generic)); });
    std::printf("%-8d %12.1f %14.2f\n", levels, us, us / levels);
  }
  return 0;
}
