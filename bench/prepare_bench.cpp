// The preparation that lineage, OpenLineage and query analysis with a schema run, in phases, for
// bench/prepare_instructions.py to count under callgrind: every TPC-H query (TPC-H schema) and
// every TPC-DS query (TPC-DS schema), read in Spark, `rounds` times parsed, copied, qualified as
// analysis qualifies them, and typed. Each phase is a function of its own, so that a profile
// gives each phase's instructions apart.
//
//   prepare_bench [rounds] [tpch|tpcds]   (with a corpus named, that one only)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "optimizer/annotate_types.h"
#include "optimizer/qualify_for_analysis.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/schema_index.h"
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

void run(const char* kind, const semantic::ValidationSchema& document, int rounds) {
  const std::vector<std::string> queries = bench::corpus_queries(kind);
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

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
  const char* only = argc > 2 ? argv[2] : "";
  if (std::string_view(only) != "tpcds") run("tpch", test::tpch_schema(), rounds);
  if (std::string_view(only) != "tpch") run("tpcds", test::tpcds_schema(), rounds);
  return 0;
}
