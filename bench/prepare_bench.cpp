// The preparation that lineage, OpenLineage and query analysis with a schema run, in phases, for
// bench/prepare_instructions.py to count under callgrind: every TPC-H query (TPC-H schema) and
// every TPC-DS query (TPC-DS schema), read in Spark, `rounds` times parsed, copied, qualified as
// analysis qualifies them, and typed. Each phase is a function of its own, so that a profile
// gives each phase's instructions apart.
//
//   prepare_bench [rounds] [tpch|tpcds] [N]   (with a corpus named, that one only; with N, its
//                                             Nth query in file order alone, for a profile)
//   prepare_bench dump                    (what the preparation makes of each query, as text)
//
// `dump` writes every prepared TPC-H and TPC-DS query (with its schema) and every ClickBench
// query of each dialect's file (without a schema) as the SQL the qualified tree gives, then the
// type of every typed node in pre-order, so that two builds' preparations can be compared with
// diff.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/node_classification.h"
#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "optimizer/annotate_types.h"
#include "optimizer/qualify_for_analysis.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/schema_index.h"
#include "traversal/children.h"
#include "corpus_queries.h"
#include "tpcds_schema.h"

namespace {

using namespace trelvane;
using Trees = std::vector<ast::ExprPtr>;

[[gnu::noinline]] Trees parse_phase(const std::vector<std::string>& queries) {
  Trees trees;
  for (const std::string& sql : queries) {
    auto parsed = parse_one_statement(sql, DialectType::Spark);
    if (!parsed) {
      std::fprintf(stderr, "a query does not parse: %s\n", parsed.error().display().c_str());
      std::exit(1);
    }
    trees.push_back(std::move(*parsed));
  }
  return trees;
}

[[gnu::noinline]] void free_phase(Trees& trees) { trees.clear(); }

[[gnu::noinline]] Trees copy_phase(const Trees& trees) { return trees; }

[[gnu::noinline]] void qualify_phase(Trees& trees, const optimizer::SchemaIndexLookup& schema) {
  for (ast::ExprPtr& tree : trees) {
    optimizer::QualifyResult result = optimizer::qualify_for_analysis(std::move(tree), schema, DialectType::Spark);
    if (!result) {
      std::fprintf(stderr, "a query does not qualify: %s\n", result.error().display().c_str());
      std::exit(1);
    }
    tree = std::move(*result);
  }
}

[[gnu::noinline]] void annotate_phase(Trees& trees, const optimizer::SchemaIndexLookup& schema) {
  for (ast::ExprPtr& tree : trees) optimizer::annotate_types_in_tree(*tree, &schema, DialectType::Spark);
}

void run(const char* kind, const semantic::ValidationSchema& document, int rounds, std::size_t only_query) {
  std::vector<std::string> queries = bench::corpus_queries(kind);
  if (only_query > 0 && only_query <= queries.size()) queries = {queries[only_query - 1]};
  const semantic::SchemaIndex index = semantic::build_schema_index(document, DialectType::Spark);
  const optimizer::SchemaIndexLookup schema(index);
  for (int round = 0; round < rounds; ++round) {
    Trees parsed = parse_phase(queries);
    Trees prepared = copy_phase(parsed);
    free_phase(parsed);
    qualify_phase(prepared, schema);
    annotate_phase(prepared, schema);
    free_phase(prepared);
  }
  std::printf("%s: %zu queries, %d rounds\n", kind, queries.size(), rounds);
}

// The SQL of a tree and the types of its typed nodes, in pre-order.
std::string tree_text(const ast::Expression& tree, const Dialect& dialect) {
  auto sql = generate_with_dialect(dialect, tree);
  std::string out = sql ? std::move(*sql) : sql.error().display().insert(0, 1, '!');
  std::vector<const ast::Expression*> stack{&tree};
  while (!stack.empty()) {
    const ast::Expression* node = stack.back();
    stack.pop_back();
    if (const ast::DataType* type = inferred_type_of(*node)) {
      auto text = generate_with_dialect(dialect, *ast::make_node(ast::Kind::DataType, *type));
      out += ' ';
      out += text ? *text : "?";
    }
    const std::size_t pushed = stack.size();
    traversal::push_child_refs(*node, stack);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(pushed), stack.end());
  }
  return out;
}

void dump_one(const char* name, std::string_view sql, DialectType type, const optimizer::SchemaIndexLookup& schema) {
  const Dialect dialect = builtin_dialect(type);
  auto parsed = parse_one_statement(sql, type);
  std::string text;
  if (!parsed) {
    text = "!parse " + parsed.error().display();
  } else if (optimizer::QualifyResult qualified = optimizer::qualify_for_analysis(std::move(*parsed), schema, type);
             !qualified) {
    text = "!qualify " + qualified.error().display();
  } else {
    optimizer::annotate_types_in_tree(**qualified, &schema, type);
    text = tree_text(**qualified, dialect);
  }
  std::printf("%s\t%s\n", name, text.c_str());
}

// The statements of a ClickBench file: one per line, each ending in a semicolon.
std::vector<std::string> statements_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == ';' || line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

void dump() {
  for (const auto& [kind, document] : {std::pair{"tpch", test::tpch_schema()}, std::pair{"tpcds", test::tpcds_schema()}}) {
    const semantic::SchemaIndex index = semantic::build_schema_index(document, DialectType::Spark);
    const optimizer::SchemaIndexLookup schema(index);
    const std::vector<std::string> queries = bench::corpus_queries(kind);
    for (std::size_t i = 0; i < queries.size(); ++i)
      dump_one((std::string(kind) + "/" + std::to_string(i + 1)).c_str(), queries[i], DialectType::Spark, schema);
  }
  const std::filesystem::path folder = std::filesystem::path(TRELVANE_CORPUS_DIR) / "clickbench";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path() / "queries.sql");
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    const std::string dialect_name = file.parent_path().filename().string();
    const std::optional<DialectType> type = find_dialect_name(dialect_name);
    if (!type || !std::filesystem::exists(file)) continue;
    const semantic::SchemaIndex index(*type);
    const optimizer::SchemaIndexLookup schema(index);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> queries = statements_of(text.str());
    for (std::size_t i = 0; i < queries.size(); ++i)
      dump_one(("clickbench/" + dialect_name + "/" + std::to_string(i + 1)).c_str(), queries[i], *type, schema);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "dump") {
    dump();
    return 0;
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
  const char* only = argc > 2 ? argv[2] : "";
  const std::size_t query = argc > 3 ? static_cast<std::size_t>(std::atoi(argv[3])) : 0;
  if (std::string_view(only) != "tpcds") run("tpch", test::tpch_schema(), rounds, query);
  if (std::string_view(only) != "tpch") run("tpcds", test::tpcds_schema(), rounds, query);
  return 0;
}
