// Type annotation speed beside parse speed, in the same run: the 22 TPC-H queries of the
// shared corpus (Spark dialect) parsed, then annotated against the TPC-H tables' column types
// (the target is at most twice the parse time). Then nested single-query arrays
// (ClickHouse `[(SELECT [(SELECT ...)])]`) and nested scalar subqueries at growing depths,
// parsed without limits: the time per level must stay flat where the work is linear. A nested
// array's type grows with its depth, so the arrays' time per level grows with the size of the
// types written, not with the annotation's own work. Nested parentheses go a hundred times
// deeper, where the time per level grows with the memory the tree and the step's table take.
//
//   annotate_bench [iterations] [tpch]   (tpch: the TPC-H row alone, for profiling)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/guard.h"
#include "dialects/dialect.h"
#include "optimizer/annotate_types.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/schema_index.h"

namespace {

using namespace trelvane;
using Clock = std::chrono::steady_clock;

// The best of many short rounds: other work on the machine only ever adds time.
template <class F>
double best_microseconds(int iterations, F&& call) {
  double best = 1e300;
  for (int round = 0; round < 15; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < iterations; ++i) call();
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / iterations);
  }
  return best;
}

std::vector<std::string> corpus_files(const char* folder_name) {
  std::vector<std::filesystem::path> paths;
  const std::filesystem::path folder = std::filesystem::path(TRELVANE_CORPUS_DIR) / folder_name;
  if (!std::filesystem::exists(folder)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(folder)) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> texts;
  for (const auto& path : paths) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

semantic::ValidationSchema tpch_schema() {
  struct Table {
    const char* name;
    std::vector<std::pair<const char*, const char*>> columns;
  };
  const Table tables[] = {
      {"region", {{"r_regionkey", "INT"}, {"r_name", "CHAR(25)"}, {"r_comment", "VARCHAR(152)"}}},
      {"nation", {{"n_nationkey", "INT"}, {"n_name", "CHAR(25)"}, {"n_regionkey", "INT"}, {"n_comment", "VARCHAR(152)"}}},
      {"part", {{"p_partkey", "INT"}, {"p_name", "VARCHAR(55)"}, {"p_mfgr", "CHAR(25)"}, {"p_brand", "CHAR(10)"},
                {"p_type", "VARCHAR(25)"}, {"p_size", "INT"}, {"p_container", "CHAR(10)"},
                {"p_retailprice", "DECIMAL(15,2)"}, {"p_comment", "VARCHAR(23)"}}},
      {"supplier", {{"s_suppkey", "INT"}, {"s_name", "CHAR(25)"}, {"s_address", "VARCHAR(40)"}, {"s_nationkey", "INT"},
                    {"s_phone", "CHAR(15)"}, {"s_acctbal", "DECIMAL(15,2)"}, {"s_comment", "VARCHAR(101)"}}},
      {"partsupp", {{"ps_partkey", "INT"}, {"ps_suppkey", "INT"}, {"ps_availqty", "INT"},
                    {"ps_supplycost", "DECIMAL(15,2)"}, {"ps_comment", "VARCHAR(199)"}}},
      {"customer", {{"c_custkey", "INT"}, {"c_name", "VARCHAR(25)"}, {"c_address", "VARCHAR(40)"},
                    {"c_nationkey", "INT"}, {"c_phone", "CHAR(15)"}, {"c_acctbal", "DECIMAL(15,2)"},
                    {"c_mktsegment", "CHAR(10)"}, {"c_comment", "VARCHAR(117)"}}},
      {"orders", {{"o_orderkey", "INT"}, {"o_custkey", "INT"}, {"o_orderstatus", "CHAR(1)"},
                  {"o_totalprice", "DECIMAL(15,2)"}, {"o_orderdate", "DATE"}, {"o_orderpriority", "CHAR(15)"},
                  {"o_clerk", "CHAR(15)"}, {"o_shippriority", "INT"}, {"o_comment", "VARCHAR(79)"}}},
      {"lineitem", {{"l_orderkey", "INT"}, {"l_partkey", "INT"}, {"l_suppkey", "INT"}, {"l_linenumber", "INT"},
                    {"l_quantity", "DECIMAL(15,2)"}, {"l_extendedprice", "DECIMAL(15,2)"},
                    {"l_discount", "DECIMAL(15,2)"}, {"l_tax", "DECIMAL(15,2)"}, {"l_returnflag", "CHAR(1)"},
                    {"l_linestatus", "CHAR(1)"}, {"l_shipdate", "DATE"}, {"l_commitdate", "DATE"},
                    {"l_receiptdate", "DATE"}, {"l_shipinstruct", "CHAR(25)"}, {"l_shipmode", "CHAR(10)"},
                    {"l_comment", "VARCHAR(44)"}}},
  };
  semantic::ValidationSchema schema;
  for (const Table& table : tables) {
    semantic::SchemaTable& out = schema.tables.emplace_back();
    out.name = table.name;
    for (const auto& [name, type] : table.columns) out.columns.push_back({.name = name, .type = type});
  }
  return schema;
}

void tpch_row(int iterations) {
  const std::vector<std::string> texts = corpus_files("tpch");
  if (texts.empty()) {
    std::printf("TPC-H: no corpus beside the repository\n");
    return;
  }
  const Dialect& spark = builtin_dialect(DialectType::Spark);
  const ComplexityGuardOptions guard = default_guard_options_for(DialectType::Spark);
  std::vector<ast::ExprPtr> trees;
  const double parse = best_microseconds(iterations, [&] {
    trees.clear();
    for (const std::string& text : texts) {
      auto statements = parse_sql_with_guard(spark, text, guard);
      if (!statements) std::abort();
      for (ast::ExprPtr& statement : *statements) trees.push_back(std::move(statement));
    }
  });
  semantic::SchemaIndex index = semantic::build_schema_index(tpch_schema(), DialectType::Spark);
  optimizer::SchemaIndexLookup lookup(index);
  const double annotate = best_microseconds(iterations, [&] {
    for (ast::ExprPtr& tree : trees) optimizer::annotate_types_in_tree(*tree, &lookup, DialectType::Spark);
  });
  std::printf("TPC-H, 22 queries (spark): parse %.1f us, annotate with schema %.1f us (%.2fx parse)\n", parse,
              annotate, annotate / parse);
}

std::string nested(std::string_view open, std::string_view close, std::size_t depth) {
  std::string out = "SELECT ";
  for (std::size_t i = 0; i < depth; ++i) out += open;
  out += "1";
  for (std::size_t i = 0; i < depth; ++i) out += close;
  return out;
}

void depth_rows(const char* label, std::string_view open, std::string_view close, DialectType dialect,
                std::initializer_list<std::size_t> depths = {50, 100, 200, 400, 800}) {
  const Dialect& parser = builtin_dialect(dialect);
  for (std::size_t depth : depths) {
    auto statements = parse_sql_with_guard(parser, nested(open, close, depth), ComplexityGuardOptions{});
    if (!statements) std::abort();
    ast::Expression& tree = *statements->front();
    const double micro = best_microseconds(3, [&] { optimizer::annotate_types_in_tree(tree, nullptr, dialect); });
    std::printf("%s, depth %4zu: %9.1f us, %6.3f us per level\n", label, depth, micro, micro / depth);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::atoi(argv[1]) : 20;
  tpch_row(iterations);
  if (argc > 2 && std::string_view(argv[2]) == "tpch") return 0;
  depth_rows("nested arrays of one query", "[(SELECT ", ")]", DialectType::ClickHouse);
  depth_rows("nested scalar subqueries", "(SELECT ", ")", DialectType::ClickHouse);
  // Each level once looked down the whole chain below it: 37 s at 100,000 levels.
  depth_rows("nested parentheses", "(", ")", DialectType::Generic, {12500, 25000, 50000, 100000});
  return 0;
}
