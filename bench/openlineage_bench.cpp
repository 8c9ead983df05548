// OpenLineage run events against parsing, in one run: for each TPC-H query written as an
// INSERT into a report table, the best time of parsing it and of its whole run event (parse,
// output fields, one trace per field, datasets, facets and envelope, written as JSON text) with
// the TPC-H schema, and their ratio. The parse is the event's own: the same dialect and limits.
// The two take turns in spells of rounds, so that a busy spell of the machine weighs on both.
//
//   openlineage_bench [rounds [directory of queries]]
//   openlineage_bench dump [directory of queries]   (each run event's JSON text, with the schema and
//                                                    without, one line each, for comparing builds)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "best_time.h"
#include "core/guard.h"
#include "dialects/dialect.h"
#include "lineage/openlineage/event_writer.h"
#include "parser/core/parse_entry.h"

namespace {

using namespace trelvane;
namespace ol = trelvane::lineage::openlineage;

// The TPC-H tables with their column types.
std::shared_ptr<const semantic::ValidationSchema> tpch_schema() {
  const std::vector<std::pair<std::string, std::vector<std::string>>> tables{
      {"region", {"r_regionkey", "r_name", "r_comment"}},
      {"nation", {"n_nationkey", "n_name", "n_regionkey", "n_comment"}},
      {"part", {"p_partkey", "p_name", "p_mfgr", "p_brand", "p_type", "p_size", "p_container", "p_retailprice", "p_comment"}},
      {"supplier", {"s_suppkey", "s_name", "s_address", "s_nationkey", "s_phone", "s_acctbal", "s_comment"}},
      {"partsupp", {"ps_partkey", "ps_suppkey", "ps_availqty", "ps_supplycost", "ps_comment"}},
      {"customer", {"c_custkey", "c_name", "c_address", "c_nationkey", "c_phone", "c_acctbal", "c_mktsegment", "c_comment"}},
      {"orders", {"o_orderkey", "o_custkey", "o_orderstatus", "o_totalprice", "o_orderdate", "o_orderpriority", "o_clerk",
                  "o_shippriority", "o_comment"}},
      {"lineitem", {"l_orderkey", "l_partkey", "l_suppkey", "l_linenumber", "l_quantity", "l_extendedprice", "l_discount",
                    "l_tax", "l_returnflag", "l_linestatus", "l_shipdate", "l_commitdate", "l_receiptdate",
                    "l_shipinstruct", "l_shipmode", "l_comment"}},
  };
  auto schema = std::make_shared<semantic::ValidationSchema>();
  for (const auto& [name, columns] : tables) {
    semantic::SchemaTable& table = schema->tables.emplace_back();
    table.name = name;
    for (const std::string& column : columns) table.columns.push_back({column, "VARCHAR"});
  }
  return schema;
}

std::string read_query(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string sql = text.str();
  while (!sql.empty() && (sql.back() == '\n' || sql.back() == ';' || sql.back() == ' ')) sql.pop_back();
  return "INSERT INTO report " + sql;
}

// Each query's run event as JSON text (or its error), with the options' schema and without.
void dump(const std::vector<std::filesystem::path>& files, ol::Options options) {
  for (const auto& file : files) {
    const std::string sql = read_query(file);
    for (const bool with_schema : {true, false}) {
      ol::Options given = options;
      if (!with_schema) given.schema = nullptr;
      auto event = ol::openlineage_run_event(sql, given);
      std::printf("%s%s\t%s\n", file.stem().c_str(), with_schema ? "" : "/no-schema",
                  event ? ol::event_json(*event).c_str() : event.error().display().c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool dumping = argc > 1 && std::string_view(argv[1]) == "dump";
  const int rounds = argc > 1 && !dumping ? std::atoi(argv[1]) : 50;
  ol::Options options;
  options.producer = "https://example.com/trelvane";
  options.dataset_namespace = "tpch";
  options.schema = tpch_schema();
  options.job_namespace = "bench";
  options.job_name = "tpch";
  options.event_time = "2026-12-29T15:00:00Z";
  options.run_id = "3f0e6a52-5c1b-4b8e-9d43-2f6a7f1c9b10";
  options.event_type = ol::EventType::Complete;
  std::vector<std::filesystem::path> files;
  const std::filesystem::path directory = argc > 2 ? argv[2] : TRELVANE_CORPUS_DIR "/tpch";
  for (const auto& entry : std::filesystem::directory_iterator(directory)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (dumping) {
    dump(files, options);
    return 0;
  }
  const Dialect dialect = builtin_dialect(options.dialect);
  const int spells = std::max(1, std::min(5, rounds));  // each of rounds / spells calls
  std::printf("%-8s %10s %10s %7s\n", "query", "parse us", "event us", "ratio");
  double worst = 0, parse_total = 0, event_total = 0;
  for (const auto& file : files) {
    const std::string sql = read_query(file);
    if (!ol::openlineage_run_event(sql, options)) {
      std::fprintf(stderr, "%s: no run event\n", file.stem().c_str());
      return 1;
    }
    double parse = 1e300, event = 1e300;
    for (int spell = 0; spell < spells; ++spell) {
      parse = std::min(parse, bench::best_us(rounds / spells, [&] {
        static_cast<void>(parse_sql_with_guard(dialect, sql, default_guard_options_for(options.dialect)));
      }));
      event = std::min(event, bench::best_us(rounds / spells, [&] {
        static_cast<void>(ol::event_json(*ol::openlineage_run_event(sql, options)));
      }));
    }
    worst = std::max(worst, event / parse);
    parse_total += parse;
    event_total += event;
    std::printf("%-8s %10.1f %10.1f %7.2f\n", file.stem().c_str(), parse, event, event / parse);
  }
  std::printf("worst ratio %.2f, all queries together %.2f (target: at most 6)\n", worst, event_total / parse_total);
  return 0;
}
