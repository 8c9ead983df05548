/*
 * Turns a strftime format and a value into the expression that formats it on the target. Most
 * targets go through one table row, which pairs a call name with a format converter and a check
 * for directives that have no counterpart. SQLite's result is instead pieced together from several
 * expressions joined by concatenation, and DuckDB receives the format as it is.
 */
#include "normalization/functions/format_targets.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "core/compound_builders.h"
#include "generator/temporal/format_models.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/date_formats.h"

namespace trelvane::normalization::functions {
namespace {


// The table stores converters as plain pointers taking one argument, so this wrapper fixes the
// second one.
std::string java_pattern(std::string_view format) { return gen::convert_format_to_java(format, true); }
constexpr FormatCall kFormatCalls[] = {
    {{D::PostgreSQL, D::Redshift}, "TO_CHAR", gen::convert_format_to_postgres, gen::directive_without_postgres_element},
    {{D::Oracle}, "TO_CHAR", gen::oracle_format_model, gen::directive_without_oracle_form},
    {{D::Snowflake}, "TO_CHAR", gen::convert_format_to_snowflake, gen::directive_without_snowflake_form},
    {kMySqlFamily, "DATE_FORMAT", gen::convert_format_to_mysql, gen::directive_without_mysql_form},
    {kPrestoFamily, "DATE_FORMAT", gen::convert_format_to_mysql, gen::directive_without_presto_form},
    {kHive, "DATE_FORMAT", java_pattern, gen::directive_without_java_form},
};

// SQLite's STRFTIME has no names of weekdays or months: each becomes a CASE over the day's
// number (%w, from Sunday at 0) or the month's (%m, from '01').
constexpr std::array<std::string_view, 7> kWeekdays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths{"January", "February", "March",     "April",   "May",      "June",
                                                   "July",    "August",   "September", "October", "November", "December"};

// The value is copied, not consumed, since one format may need it for several parts. For 'b',
// index 8 gives the branch '09' to 'Sep' and index 9 gives '10' to 'Oct'.
ExprPtr sqlite_name(char directive, const ExprPtr& value) {
  const bool weekday = directive == 'A' || directive == 'a';
  const bool whole = directive == 'A' || directive == 'B';
  CaseBranches branches;
  const std::size_t count = weekday ? kWeekdays.size() : kMonths.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = weekday ? kWeekdays[i] : kMonths[i];
    std::string number = weekday ? std::to_string(i) : (i < 9 ? "0" : "") + std::to_string(i + 1);
    branches.emplace_back(str(std::move(number)), str(std::string(whole ? name : name.substr(0, 3))));
  }
  ExprPtr named = make_case(std::move(branches), nullptr);
  // STRFTIME returns text, so the branch keys are strings too, and months need their leading zero
  // to match. A NULL value matches no branch and, with no ELSE, stays NULL.
  named->as<ast::Case>().operand = fn("STRFTIME", str(weekday ? "%w" : "%m"), copy_node(*value));
  return named;
}

// A run of a format without names: its STRFTIME, or its text where it has no directive.
ExprPtr sqlite_run(const std::string& run, const ExprPtr& value) {
  std::string text;
  for (std::size_t i = 0; i < run.size(); ++i) {
    // One real directive sends the whole run to STRFTIME, which unescapes %% itself; the text
    // gathered so far is dropped.
    if (run[i] == '%' && (i + 1 == run.size() || run[i + 1] != '%')) return fn("STRFTIME", str(run), copy_node(*value));
    text.push_back(run[i]);
    // Skips the second half of a %% pair, so "100%%" becomes the literal '100%'.
    i += run[i] == '%';
  }
  return str(std::move(text));
}

}  // namespace

// "%d %b" becomes STRFTIME('%d ', value) || CASE ... END: plain stretches collect in `run`, which
// is flushed before each name and once at the end.
ExprPtr sqlite_formatted(const std::string& format, ExprPtr value) {
  ExprPtr result;
  std::string run;
  auto put = [&result](ExprPtr part) { result = result ? bin(Kind::Concat, std::move(result), std::move(part)) : std::move(part); };
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char next = i + 1 < format.size() ? format[i + 1] : '\0';
    if (format[i] == '%' && std::string_view("aAbB").find(next) != std::string_view::npos) {
      if (!run.empty()) put(sqlite_run(std::exchange(run, std::string()), value));
      put(sqlite_name(next, value));
      ++i;
      continue;
    }
    run.push_back(format[i]);
    // Takes the directive's letter along with its percent sign. Otherwise the second % of "%%a"
    // would pair with the a and be read as a weekday name.
    if (format[i] == '%' && next != '\0') run.push_back(format[++i]);
  }
  // An empty format still yields an empty string literal, so the result is never null.
  if (!run.empty() || !result) put(sqlite_run(run, value));
  return result;
}

// Null for SQLite and DuckDB too, which have no row, so callers must test the result.
const FormatCall* format_call_of(D target) {
  for (const FormatCall& call : kFormatCalls)
    if (call.targets.contains(target)) return &call;
  return nullptr;
}

bool formats_on_target(D target) { return format_call_of(target) || target == D::SQLite || target == D::DuckDB; }

// Call only where formats_on_target holds: any target without a row other than SQLite falls
// through to DuckDB's form.
Result<ExprPtr> formatted_on_target(const NormalizationContext& context, std::string_view what,
                                    const std::string& format, ExprPtr value) {
  const FormatCall* call = format_call_of(context.target);
  auto missing = call ? call->gap(format) : context.target == D::SQLite ? directive_without_sqlite_form_or_name(format)
                                                                          : std::nullopt;
  // The gap is looked for in the original format, before conversion. If noting it succeeds, the
  // call is still written; if not, the error is returned.
  if (missing)
    if (auto noted = note_unkept(context, std::string(what) + *missing); !noted) return std::unexpected(std::move(noted.error()));
  if (call) return fn(std::string(call->name), text_as_timestamp(std::move(value)), str(call->convert(format)));
  if (context.target == D::SQLite) return sqlite_formatted(convert_format(format, kSecondsWithMillis), std::move(value));
  return fn("STRFTIME", text_as_timestamp(std::move(value)), str(format));
}

}  // namespace trelvane::normalization::functions
