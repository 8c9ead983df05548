// Prints the qualified form of SQL files against the TPC-H schema, for the engine tests that
// run it beside the unqualified query: each file's statement is read in Spark, its tables and
// columns qualified as analysis qualifies them, and written in the target dialect.
//
//   qualify_columns_print [--keep-stars] TARGET FILE...   (TARGET: spark, postgres, sqlite, mysql, ...)
//
// With --keep-stars, only the columns are qualified, and stars are not expanded.
//
// Output: per file a line "-- NAME", then the SQL on one line, or "-- error: MESSAGE".
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "dialects/dialect.h"
#include "generator/core/generate_entries.h"
#include "optimizer/qualify_columns.h"
#include "optimizer/qualify_for_analysis.h"
#include "optimizer/schema_lookup.h"
#include "parser/core/parse_entry.h"
#include "semantic/schema_index.h"
#include "tpch_schema.h"
#include "transpile/transpile.h"

namespace {

using namespace trelvane;

std::string read_file(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The qualified statement in the target dialect, or the error's message after "error: ".
std::string qualified_text(const std::string& sql, optimizer::SchemaIndexLookup& schema, const Dialect& target,
                           bool expand_stars) {
  const Dialect spark = builtin_dialect(DialectType::Spark);
  auto parsed = parse_one_statement(sql, DialectType::Spark);
  if (!parsed) return "error: " + parsed.error().message;
  constexpr optimizer::QualifyColumnsOptions kKeepStars{.replace_alias_references = true, .allow_unresolved = true};
  optimizer::QualifyResult qualified = expand_stars ? optimizer::qualify_for_analysis(std::move(*parsed), schema)
                                                    : optimizer::qualify_columns(std::move(*parsed), schema, kKeepStars);
  if (!qualified) return "error: " + qualified.error().display();
  auto text = generate_with_dialect(spark, **qualified);
  if (!text) return "error: " + text.error().message;
  if (target.dialect_type == DialectType::Spark) return *text;
  auto written = transpile::transpile_sql(*text, spark, target, transpile::TranspileOptions{});
  if (!written) return "error: " + written.error().message;
  return written->texts.size() == 1 ? written->texts.front() : "error: not one statement";
}

}  // namespace

int main(int argc, char** argv) {
  const bool keep_stars = argc > 1 && std::string_view(argv[1]) == "--keep-stars";
  const int first = keep_stars ? 2 : 1;
  if (argc <= first) {
    std::fprintf(stderr, "usage: qualify_columns_print [--keep-stars] TARGET FILE...\n");
    return 2;
  }
  auto target = resolve_dialect(argv[first]);
  if (!target) {
    std::fprintf(stderr, "unknown dialect: %s\n", argv[first]);
    return 2;
  }
  semantic::SchemaIndex index = semantic::build_schema_index(test::tpch_schema(), DialectType::Spark);
  optimizer::SchemaIndexLookup schema(index);
  for (int i = first + 1; i < argc; ++i) {
    const std::string text = qualified_text(read_file(argv[i]), schema, *target, !keep_stars);
    if (text.starts_with("error: "))
      std::printf("-- %s\n-- %s\n", argv[i], text.c_str());
    else
      std::printf("-- %s\n%s\n", argv[i], text.c_str());
  }
  return 0;
}
