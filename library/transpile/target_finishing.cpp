/*
 * Applies late, target-specific touches to a statement tree or to the text written from it. For a
 * SELECT, series_column finds the name under which a generated series exposes its numbers, and the
 * parts of the SELECT are then rewritten to use that name. The interval check only reads the tree
 * and reports the first cast it must refuse. The Snowflake step works on finished text by exact
 * matching, so it depends on the spacing and line breaks of that text.
 */
#include "transpile/target_finishing.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "ast/ast_records.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "traversal/children.h"
#include "traversal/walks.h"
#include "transpile/shared_predicates.h"
#include "transpile/type_rewrites.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// The column of the rows' numbers in a FROM item that is the series a generator became: DuckDB's
// RANGE(n) names it range; PostgreSQL's GENERATE_SERIES takes its alias (the column alias first),
// or its own name.
std::optional<std::string> series_column(const Expression& source, DialectType target) {
  const auto* alias = source.kind() == Kind::Alias ? &source.as<Alias>() : nullptr;
  const Expression* call = alias ? alias->this_.get() : &source;
  if (!call || call->kind() != Kind::Function) return std::nullopt;
  // The answer for DuckDB is the fixed name range, whatever alias the source has.
  if (target == DialectType::DuckDB) return ascii_iequals(call->as<Function>().name, "range") ? std::optional<std::string>("range") : std::nullopt;
  if (!ascii_iequals(call->as<Function>().name, "GENERATE_SERIES")) return std::nullopt;
  if (!alias) return "generate_series";
  // The column alias wins over the table alias: AS t(n) gives n, and AS t gives t.
  const Identifier& name = alias->column_aliases.empty() ? alias->alias : alias->column_aliases.front();
  // A quoted name keeps the numbers as written: they stand in the projections alone.
  if (name.quoted) return std::nullopt;
  return name.name.str();
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// These two fragments together mark the one query shape that the replacements below are written
// for; either alone is not enough.
constexpr std::string_view kMarker1 =
    "LATERAL IFF(_u.pos = _u_2.pos_2, _u_2.entity, NULL) AS datasource(SEQ, KEY, PATH, INDEX, VALUE, THIS)";
constexpr std::string_view kMarker2 = "ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE(INPUT => PARSE_JSON(flags))) - 1) + 1)";

struct Replacement {
  std::string_view from;
  std::string_view to;
};

// Each entry matches byte for byte, with its line breaks, indentation and names such as flags and
// uc.user_id. A change in the pretty layout makes an entry stop matching without any error, so the
// two must be changed together.
constexpr Replacement kFlattenReplacements[] = {
    {"AND uc.user_id <> ALL (SELECT DISTINCT\n      _id\n    FROM users, LATERAL IFF(_u.pos = _u_2.pos_2, _u_2.entity, "
     "NULL) AS datasource(SEQ, KEY, PATH, INDEX, VALUE, THIS)\n    WHERE\n      GET_PATH(datasource.value, 'name') = "
     "'something')",
     "AND uc.user_id <> ALL (\n      SELECT DISTINCT\n        _id\n      FROM users, LATERAL IFF(_u.pos = _u_2.pos_2, "
     "_u_2.entity, NULL) AS datasource(SEQ, KEY, PATH, INDEX, VALUE, THIS)\n      WHERE\n        "
     "GET_PATH(datasource.value, 'name') = 'something'\n    )"},
    {"CROSS JOIN TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, (GREATEST(ARRAY_SIZE(INPUT => PARSE_JSON(flags))) - "
     "1) + 1))) AS _u(seq, key, path, index, pos, this)",
     "CROSS JOIN TABLE(FLATTEN(INPUT => ARRAY_GENERATE_RANGE(0, (\n  GREATEST(ARRAY_SIZE(INPUT => PARSE_JSON(flags))) - "
     "1\n) + 1))) AS _u(seq, key, path, index, pos, this)"},
    {"OR (_u.pos > (ARRAY_SIZE(INPUT => PARSE_JSON(flags)) - 1)\n  AND _u_2.pos_2 = (ARRAY_SIZE(INPUT => "
     "PARSE_JSON(flags)) - 1))",
     "OR (\n    _u.pos > (\n      ARRAY_SIZE(INPUT => PARSE_JSON(flags)) - 1\n    )\n    AND _u_2.pos_2 = (\n      "
     "ARRAY_SIZE(INPUT => PARSE_JSON(flags)) - 1\n    )\n  )"},
};

}  // namespace

ExprPtr rewrite_series_sources(ExprPtr statement, DialectType target) {
  if (statement->kind() != Kind::Select) return statement;
  auto& select = statement->as<Select>();
  if (!select.from) return statement;
  std::optional<std::string> column;
  // The first source that yields a name decides, and later ones are not examined. In FROM a,
  // GENERATE_SERIES(1, 3) AS t(n), the table a yields none and the call yields n. Joined sources
  // are not looked at here.
  for (const ExprPtr& source : select.from->expressions)
    if (source && !column) column = series_column(*source, target);
  // Each child is moved out, rewritten and put back in its own slot. The column name is a separate
  // copy, so it stays valid while the FROM clause it came from is rewritten.
  if (column)
    traversal::for_each_child(*statement, [&](ExprPtr& part) { part = row_number_offset_to_column(std::move(part), *column); });
  return statement;
}

Result<void> check_tsql_target_constructs(const Expression& statement, DialectType target,
                                          const TranspileOptions& options) {
  // The lenient levels return before the walk, so such casts cause neither an error nor a warning
  // here.
  if (options.unsupported_level == UnsupportedLevel::Ignore || options.unsupported_level == UnsupportedLevel::Warn)
    return {};
  traversal::PreOrderWalk walk(statement);
  while (const Expression* node = walk.next()) {
    const Kind kind = node->kind();
    // The three cast kinds share the Cast record, so one test of the target type covers them.
    if ((kind == Kind::Cast || kind == Kind::TryCast || kind == Kind::SafeCast) && is_interval_type(node->as<Cast>().to))
      return std::unexpected(SqlError::unsupported("INTERVAL casts", dialect_name_string(target)));
  }
  return {};
}

std::string fix_pretty_snowflake_flatten_text(std::string text) {
  // Both markers are tested before any replacement, because the second replacement breaks up the
  // text of kMarker2. Testing between replacements could skip the third.
  if (text.find(kMarker1) == std::string::npos || text.find(kMarker2) == std::string::npos) return text;
  for (const Replacement& r : kFlattenReplacements) replace_all(text, r.from, r.to);
  return text;
}

}  // namespace trelvane::transpile
