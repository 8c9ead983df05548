#include "normalization/functions/format_targets.h"

#include "generator/temporal/format_models.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/date_formats.h"

namespace trelvane::normalization::functions {
namespace {

constexpr DialectSet kPrestoFamily{D::Trino, D::Presto, D::Athena};
constexpr DialectSet kHive{D::Hive, D::Spark, D::Databricks};

std::string java_pattern(std::string_view format) { return gen::convert_format_to_java(format, true); }
constexpr FormatCall kFormatCalls[] = {
    {{D::PostgreSQL, D::Redshift}, "TO_CHAR", gen::convert_format_to_postgres, gen::directive_without_postgres_element},
    {{D::Oracle}, "TO_CHAR", gen::oracle_format_model, gen::directive_without_oracle_form},
    {{D::Snowflake}, "TO_CHAR", gen::convert_format_to_snowflake, gen::directive_without_snowflake_form},
    {kMySqlFamily, "DATE_FORMAT", gen::convert_format_to_mysql, gen::directive_without_mysql_form},
    {kPrestoFamily, "DATE_FORMAT", gen::convert_format_to_mysql, gen::directive_without_presto_form},
    {kHive, "DATE_FORMAT", java_pattern, gen::directive_without_java_form},
};

}  // namespace

const FormatCall* format_call_of(D target) {
  for (const FormatCall& call : kFormatCalls)
    if (call.targets.contains(target)) return &call;
  return nullptr;
}

bool formats_on_target(D target) { return format_call_of(target) || target == D::SQLite || target == D::DuckDB; }

Result<ExprPtr> formatted_on_target(const NormalizationContext& context, std::string_view what,
                                    const std::string& format, ExprPtr value) {
  const FormatCall* call = format_call_of(context.target);
  auto missing = call ? call->gap(format) : context.target == D::SQLite ? directive_without_sqlite_form(format)
                                                                          : std::nullopt;
  if (missing)
    if (auto noted = note_unkept(context, std::string(what) + *missing); !noted) return std::unexpected(std::move(noted.error()));
  if (call) return fn(std::string(call->name), text_as_timestamp(std::move(value)), str(call->convert(format)));
  if (context.target == D::SQLite) return fn("STRFTIME", str(convert_format(format, kSecondsWithMillis)), std::move(value));
  return fn("STRFTIME", text_as_timestamp(std::move(value)), str(format));
}

}  // namespace trelvane::normalization::functions
