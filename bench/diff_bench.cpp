// Structural diff speed. First each TPC-H query of the shared corpus (Spark dialect) against a
// variant with one column renamed: microseconds to parse both texts, to diff the two trees,
// and the ratio of the two (the target is at most 10). Then pairs of generated statements of
// 500, 1,000 and 2,000 leaves, one item in a hundred changed: the diff's time, and that time
// per square of the leaf count, which stays level or falls while the work grows no faster
// than quadratically. Last, long chains against themselves with one term changed: a WHERE of n
// terms joined by AND, the same joined by OR, and an IN list of n numbers, for n up to 64,000:
// the diff's time and that time per term, which stays level while the work grows linearly.
//
//   diff_bench [rounds] [corpus|sizes|chains] [largest n] [AND|OR|IN]   (with a part: that part
//   only, for perf; with a shape: that chain only)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "best_time.h"
#include "core/compound_builders.h"
#include "corpus_queries.h"
#include "diff/diff_tree.h"
#include "diff/edit_script.h"
#include "generator/core/generate_entries.h"
#include "parser/core/parse_entry.h"
#include "traversal/walks.h"

namespace {

using namespace trelvane;
using bench::best_us;

// The best time of diffing the two trees; the diff takes its trees, so each round has copies
// of its own, made beforehand.
double best_diff_us(int rounds, const ast::Expression& a, const ast::Expression& b) {
  std::vector<std::pair<ast::ExprPtr, ast::ExprPtr>> copies;
  for (int r = 0; r < rounds; ++r) copies.emplace_back(copy_node(a), copy_node(b));
  std::size_t round = 0;
  return best_us(rounds, [&] {
    auto& [source, target] = copies[round++];
    if (diff::diff_statements(std::move(source), std::move(target), true, diff::DiffOptions{}).empty()) std::exit(1);
  });
}

ast::ExprPtr parse_or_exit(const std::string& sql) {
  auto statement = parse_one_statement(sql, DialectType::Spark);
  if (!statement) {
    std::fprintf(stderr, "does not parse: %.80s...\n", sql.c_str());
    std::exit(1);
  }
  return std::move(*statement);
}

// The query with its first column renamed, as SQL text.
std::string one_edit_variant(const std::string& sql) {
  ast::ExprPtr tree = parse_or_exit(sql);
  traversal::PreOrderWalk walk(*tree);
  while (const ast::Expression* node = walk.next()) {
    if (node->kind() != ast::Kind::Column) continue;
    // The walk is over; the tree is this function's own.
    auto& name = const_cast<ast::Expression*>(node)->as<ast::Column>().name.name;
    name = std::string(name) + "_renamed";
    break;
  }
  auto text = generate_with_dialect(builtin_dialect(DialectType::Spark), *tree);
  if (!text) std::exit(1);
  return *text;
}

void corpus_rows(int rounds) {
  const std::vector<std::string> queries = bench::tpch_queries();
  if (queries.empty()) {
    std::printf("TPC-H: no corpus beside the repository\n");
    return;
  }
  std::printf("%-6s %14s %12s %8s\n", "query", "parse both us", "diff us", "ratio");
  double parse_total = 0, diff_total = 0;
  for (std::size_t i = 0; i < queries.size(); ++i) {
    const std::string variant = one_edit_variant(queries[i]);
    const double parse = best_us(rounds, [&] {
      static_cast<void>(parse_or_exit(queries[i]));
      static_cast<void>(parse_or_exit(variant));
    });
    const ast::ExprPtr a = parse_or_exit(queries[i]), b = parse_or_exit(variant);
    const double diff = best_diff_us(rounds, *a, *b);
    parse_total += parse;
    diff_total += diff;
    std::printf("q%02zu    %14.1f %12.1f %8.2f\n", i + 1, parse, diff, diff / parse);
  }
  std::printf("%-6s %14.1f %12.1f %8.2f\n", "all", parse_total, diff_total, diff_total / parse_total);
}

// A select list of n / 2 items of two leaves each; `changed` renames one item in a hundred.
std::string wide_select(int leaves, bool changed) {
  std::string sql = "SELECT ";
  for (int i = 0; i < leaves / 2; ++i) {
    if (i > 0) sql += ", ";
    const bool renamed = changed && i % 100 == 50;
    sql += "col_" + std::to_string(i) + (renamed ? "_new" : "") + " * " + std::to_string(i);
  }
  return sql + " FROM t";
}

void size_rows(int rounds) {
  std::printf("\n%-8s %12s %22s\n", "leaves", "diff ms", "ns per leaf squared");
  for (int leaves : {500, 1000, 2000}) {
    const ast::ExprPtr a = parse_or_exit(wide_select(leaves, false)), b = parse_or_exit(wide_select(leaves, true));
    if (diff::diff_tree_leaves(diff::build_diff_tree(*a)).size() != static_cast<std::size_t>(leaves) + 1)
      std::exit(1);  // the items' leaves and the table
    const double us = best_diff_us(std::max(1, rounds / 4), *a, *b);
    std::printf("%-8d %12.2f %22.3f\n", leaves, us / 1000, us * 1000 / (double(leaves) * leaves));
  }
}

// `a1 = 1 AND a2 = 2 ...` (or OR) of n terms; `changed` gives the middle term another number.
std::string chain(int n, const char* joiner, bool changed) {
  std::string sql = "SELECT * FROM t WHERE ";
  for (int i = 1; i <= n; ++i) {
    if (i > 1) sql += joiner;
    sql += "a" + std::to_string(i) + " = " + std::to_string(changed && i == n / 2 ? n + i : i);
  }
  return sql;
}

std::string in_list(int n, bool changed) {
  std::string sql = "SELECT * FROM t WHERE x IN (";
  for (int i = 1; i <= n; ++i) sql += (i > 1 ? ", " : "") + std::to_string(changed && i == n / 2 ? n + i : i);
  return sql + ")";
}

void chain_rows(int rounds, int largest, const std::string& only) {
  struct Shape {
    const char* name;
    std::string (*sql)(int, bool);
  };
  const Shape shapes[] = {
      {"AND", [](int n, bool changed) { return chain(n, " AND ", changed); }},
      {"OR", [](int n, bool changed) { return chain(n, " OR ", changed); }},
      {"IN", in_list},
  };
  std::printf("\n%-6s %8s %12s %14s\n", "chain", "terms", "diff ms", "us per term");
  for (const Shape& shape : shapes) {
    if (!only.empty() && only != shape.name) continue;
    for (int n = 1000; n <= largest; n *= 4) {
      const ast::ExprPtr a = parse_or_exit(shape.sql(n, false)), b = parse_or_exit(shape.sql(n, true));
      try {
        const double us = best_diff_us(std::max(1, rounds / 4), *a, *b);
        std::printf("%-6s %8d %12.2f %14.3f\n", shape.name, n, us / 1000, us / n);
      } catch (const std::bad_alloc&) {
        std::printf("%-6s %8d %12s\n", shape.name, n, "no memory");
      }
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  const std::string part = argc > 2 ? argv[2] : "";
  const int largest = argc > 3 ? std::atoi(argv[3]) : 64000;
  if (part.empty() || part == "corpus") corpus_rows(rounds);
  if (part.empty() || part == "sizes") size_rows(rounds);
  if (part.empty() || part == "chains") chain_rows(rounds, largest, argc > 4 ? argv[4] : "");
  return 0;
}
