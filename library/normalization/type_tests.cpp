/*
 * Builds the check of a value's type that runs inside the query. type_test_of picks the target's
 * row from a constant table, and a caller hands that row, with one of its name lists, to
 * type_is_one_of, which takes over the value and wraps it.
 */
#include "normalization/type_tests.h"

#include <string>
#include <vector>

#include "core/node_builders.h"

namespace trelvane::normalization {
namespace {

using D = DialectType;

constexpr std::string_view kDuckdbIntegerTypes[] = {"TINYINT",  "SMALLINT",  "INTEGER",  "BIGINT",  "HUGEINT",
                                                    "UTINYINT", "USMALLINT", "UINTEGER", "UBIGINT", "UHUGEINT"};
constexpr std::string_view kDuckdbTextTypes[] = {"VARCHAR", "JSON"};
constexpr std::string_view kPostgresIntegerTypes[] = {"smallint", "integer", "bigint"};
// PG_TYPEOF gives a regtype, which reads these names as the types they name.
constexpr std::string_view kPostgresTextTypes[] = {"text", "varchar", "bpchar", "json", "jsonb"};
constexpr TypeTest kTypeTests[] = {{D::DuckDB, "TYPEOF", kDuckdbIntegerTypes, kDuckdbTextTypes},
                                   {D::PostgreSQL, "PG_TYPEOF", kPostgresIntegerTypes, kPostgresTextTypes}};

}  // namespace

const TypeTest* type_test_of(DialectType target) {
  // The pointer is into the constexpr table, so it stays valid for the whole run; a target without
  // a row gives null, to be tested before type_is_one_of dereferences it.
  for (const TypeTest& test : kTypeTests)
    if (test.target == target) return &test;
  return nullptr;
}

ast::ExprPtr type_is_one_of(const TypeTest& test, ast::ExprPtr value, std::span<const std::string_view> names) {
  std::vector<ast::ExprPtr> args;
  args.push_back(std::move(value));
  std::vector<ast::ExprPtr> listed;
  // Names become string literals: DuckDB's text list gives TYPEOF(x) IN ('VARCHAR', 'JSON').
  for (std::string_view name : names) listed.push_back(make_string_literal(std::string(name)));
  return make_in(make_function_expr(std::string(test.call), std::move(args)), std::move(listed));
}

}  // namespace trelvane::normalization
