/*
 * Looks up a dialect's alias matching rule in a constant table and brings names to the form that
 * rule compares, so two names match when their forms are equal.
 */
#include "core/alias_case.h"

#include "core/dialect_families.h"
#include "core/text_case.h"

namespace trelvane {
namespace {

using D = DialectType;

struct AliasCaseRow {
  DialectSet dialects;
  AliasCase rule;
};
constexpr AliasCaseRow kAliasCases[] = {
    {DialectSet{D::PostgreSQL, D::Materialize, D::RisingWave, D::CockroachDB}, AliasCase::FoldLower},
    {DialectSet{D::Snowflake, D::Oracle}, AliasCase::FoldUpper},
    {kMySqlFamily | kTsqlFamily | kTrinoFamily | DialectSet{D::DuckDB, D::SQLite, D::Spark, D::Databricks, D::Hive,
                                                            D::BigQuery, D::Redshift},
     AliasCase::Ignored},
};

}  // namespace

std::optional<AliasCase> alias_case(DialectType dialect) {
  for (const AliasCaseRow& row : kAliasCases)
    if (row.dialects.contains(dialect)) return row.rule;
  return std::nullopt;
}

std::string alias_form(std::string_view name, bool quoted, AliasCase rule) {
  std::string form(name);
  // Under a folding rule, quotes protect the spelling: with FoldUpper a bare Tot gives TOT, but a
  // quoted Tot stays Tot. Ignored lowers both to tot.
  if (quoted && rule != AliasCase::Ignored) return form;
  for (char& c : form) c = rule == AliasCase::FoldUpper ? ascii_upper(c) : ascii_lower(c);
  return form;
}

}  // namespace trelvane
