// Parsing text into dates and timestamps: each target's function, argument order and format
// notation; for T-SQL and Fabric CONVERT with a style number or a plain CAST.
#include "generator/temporal/parse_writers.h"

#include <algorithm>

#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/text_util.h"
#include "generator/temporal/format_models.h"
#include "generator/temporal/interval_text.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// The search resumes after the inserted text, so a replacement may contain what it replaces: T
// becomes 'T' once and is not quoted again. `from` must not be empty, or the loop would never end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Pairs a strftime layout with its style number. Lookup compares the whole layout text, so a
// format that differs by one character has no style.
struct ConvertStyle {
  std::string_view format;
  int style;
};

// The layouts T-SQL's CONVERT knows by number.
constexpr ConvertStyle kConvertStyles[] = {
    {"%m/%d/%y", 1},     {"%y.%m.%d", 2},    {"%d/%m/%y", 3},    {"%d.%m.%y", 4},
    {"%d-%m-%y", 5},     {"%d %b %y", 6},    {"%b %d, %y", 7},   {"%m-%d-%y", 10},
    {"%y/%m/%d", 11},    {"%y%m%d", 12},     {"%Y-%m-%d", 23},   {"%b %d %Y %-I:%M%p", 100},
    {"%m/%d/%Y", 101},   {"%Y.%m.%d", 102},  {"%d/%m/%Y", 103},  {"%d.%m.%Y", 104},
    {"%d-%m-%Y", 105},   {"%d %b %Y", 106},  {"%b %d, %Y", 107}, {"%H:%M:%S", 108},
    {"%b %d %Y %-I:%M:%S:%f%p", 109},        {"%m-%d-%Y", 110},  {"%Y/%m/%d", 111},
    {"%Y%m%d", 112},     {"%d %b %Y %H:%M:%S:%f", 113},          {"%H:%M:%S:%f", 114},
    {"%Y-%m-%d %H:%M:%S", 120},              {"%Y-%m-%d %H:%M:%S.%f", 121},
    {"%Y-%m-%dT%H:%M:%S", 126},              {"%Y-%m-%dT%H:%M:%S.%f", 126},
};


// The first n characters of a text.
std::string prefix_chars(std::string_view text, std::size_t n) {
  // Counts code points, not bytes, so a multi-byte character is never cut in half. A text shorter
  // than n comes back whole.
  std::size_t i = 0;
  for (; n > 0 && i < text.size(); --n) next_code_point(text, i);
  return std::string(text.substr(0, i));
}

// CHAR without a length counts as one character. For the other string types a missing length gives
// none, which the caller takes as no cut.
std::optional<std::size_t> string_type_length(const ast::DataType& t) {
  if (const auto* c = std::get_if<ast::DataType::Char>(&t.v)) return c->length.value_or(1);
  if (const auto* c = std::get_if<ast::DataType::VarChar>(&t.v)) return c->length;
  if (const auto* c = std::get_if<ast::DataType::String>(&t.v)) return c->length;
  if (const auto* c = std::get_if<ast::DataType::TextWithLength>(&t.v)) return c->length;
  return std::nullopt;
}

// Writes CONVERT when the format has a style number. With no format, or with one that has no
// style, it falls back to a plain CAST; the second case is reported first, and a failed report
// stops the writing.
Status write_tsql_conversion(Generator& g, const ExprPtr& value, const std::optional<std::string>& format,
                             std::string_view type) {
  auto cast = [&]() -> Status {
    CallWriter call(g, "CAST");
    call.child(value).raw(" AS ");
    g.write_keyword(type);
    return call.close();
  };
  if (!format) return cast();
  const auto style = tsql_convert_style(*format);
  if (!style) {
    const std::string message =
        "T-SQL/Fabric " + std::string(type) + " parsing format '" + *format + "' has no CONVERT style mapping";
    if (auto s = report_unsupported(g, message); !s) return s;
    return cast();
  }
  // Only a constant text can be tested here; a column or other expression goes through without a
  // report. The test applies to DATE alone, so DATETIME2 conversions skip it.
  if (type == "DATE" && g.source_is(D::PostgreSQL) && value)
    if (const auto text = constant_string_value(*value); text && literal_year_outside_date_range(*text, *format))
      if (auto s = report_unsupported(
              g, "PostgreSQL TO_DATE literal is outside the T-SQL/Fabric DATE range 0001-01-01 through 9999-12-31");
          !s)
        return s;
  // For the format %d/%m/%Y this gives CONVERT(DATE, x, 103).
  CallWriter call(g, "CONVERT");
  call.keyword_arg(type).arg(value).raw_arg(std::to_string(*style));
  return call.close();
}

// A percent sign is what tells a strftime format from a format model such as YYYY-MM-DD. The
// helpers below choose their conversion by it.
bool has_percent(std::string_view format) { return format.find('%') != std::string_view::npos; }

std::string strftime_text(std::string_view format) {
  return has_percent(format) ? std::string(format) : convert_snowflake_format_to_strftime(format);
}

// `padded` matters only for strftime formats; a format model is converted without it.
std::string java_text(std::string_view format, bool padded) {
  return has_percent(format) ? convert_format_to_java(format, padded) : convert_snowflake_format_to_java(format);
}

// Takes the result of a directive_without_..._form check. None means that the target can express
// the whole format, and nothing is reported.
Status note_directive_without_form(Generator& g, const std::optional<std::string>& missing) {
  if (!missing) return {};
  return report_unsupported(g, "a strftime format with " + *missing + " is not supported in " + target_dialect_name(g));
}

// TO_DATE with each target's format model: Oracle's, Snowflake's, Exasol's, and for Vertica the
// PostgreSQL template it shares.
Status write_to_date(Generator& g, const ExprPtr& value, const std::optional<std::string>& format) {
  CallWriter call(g, "TO_DATE");
  call.arg(value);
  if (!format) return call.close();
  // Both notations are brought to strftime first, so the checks and conversions below deal with a
  // single input form.
  const std::string f = strftime_text(*format);
  std::optional<std::string> missing;
  std::string model;
  if (g.target_is(D::Oracle)) {
    missing = directive_without_oracle_form(f);
    model = oracle_format_model(f);
  } else if (g.target_is(D::Snowflake)) {
    missing = directive_without_snowflake_form(f);
    model = convert_format_to_snowflake(f);
  } else if (g.target_is(D::Exasol)) {
    // No directive check is made on this path, so `missing` stays empty and nothing is reported.
    model = convert_format_to_exasol(f);
  } else {
    missing = directive_without_postgres_form(f);
    model = convert_format_to_oracle(f);
  }
  if (auto r = note_directive_without_form(g, missing); !r) return r;
  return call.string_arg(model).close();
}

// Picks the call by target, and the first matching branch returns. The format is optional, so each
// branch must also cope with its absence. Targets that match no branch reach STR_TO_DATE at the
// end.
Status write_str_to_date(Generator& g, const Expression& e) {
  const auto& s = e.as<ast::StrToDate>();
  const auto& f = s.format;
  if (g.target_in(dialects({D::TSQL, D::Fabric}))) return write_tsql_conversion(g, s.this_, f, "DATE");
  if (g.target_in(dialects({D::PostgreSQL, D::Redshift}))) {
    CallWriter call(g, "TO_DATE");
    call.arg(s.this_);
    if (f) call.string_arg(convert_format_to_oracle(*f));
    return call.close();
  }
  if (g.target_is(D::BigQuery)) {
    // BigQuery takes the format before the value, the reverse of the TO_DATE and STR_TO_DATE
    // calls.
    CallWriter call(g, "PARSE_DATE");
    if (f) call.string_arg(*f);
    return call.arg(s.this_).close();
  }
  if (g.target_is(D::DuckDB)) {
    // STRPTIME yields a timestamp, hence the outer cast: CAST(STRPTIME(x, '%d/%m/%Y') AS DATE).
    // The outer writer is created before the inner one, and the inner one must be closed before AS
    // DATE is added.
    CallWriter cast(g, "CAST");
    CallWriter call(g, "STRPTIME");
    call.arg(s.this_);
    if (f) call.string_arg(*f);
    if (auto r = call.close(); !r) return r;
    return cast.mark_written().raw(" ").keyword("AS").raw(" ").keyword("DATE").close();
  }
  if (g.target_in(dialects({D::Hive, D::Spark, D::Databricks, D::Drill}))) {
    CallWriter call(g, "TO_DATE");
    call.arg(s.this_);
    if (f) call.string_arg(convert_format_to_java(*f, true));
    return call.close();
  }
  if (g.target_is(D::Teradata)) {
    // The FORMAT phrase reads letters as its elements and has no quoted text, unlike TO_CHAR.
    const std::string model = f ? convert_format_to_teradata(*f) : std::string();
    // A double quote in the model shows that the conversion had to quote literal letters. The cast
    // is still written if the report lets generation go on.
    if (model.find('"') != std::string::npos)
      if (auto r = report_unsupported(g, "a date format with literal letters is not supported in teradata"); !r) return r;
    CallWriter call(g, "CAST");
    call.arg(s.this_).raw(" ").keyword("AS").raw(" ").keyword("DATE");
    if (f) call.raw(" ").keyword("FORMAT").raw(" ").literal(model);
    return call.close();
  }
  if (g.target_in(dialects({D::Oracle, D::Snowflake, D::Exasol, D::Vertica}))) return write_to_date(g, s.this_, f);
  if (g.target_in(dialects({D::Trino, D::Presto, D::Athena, D::Dune}))) {
    if (f)
      if (auto r = note_directive_without_form(g, directive_without_mysql_form(strftime_text(*f))); !r) return r;
    CallWriter cast(g, "CAST");
    // DATE_PARSE needs a format, so a missing one becomes %Y-%m-%d. It returns a timestamp, which
    // the surrounding cast reduces to a date.
    if (auto r = CallWriter(g, "DATE_PARSE").arg(s.this_).string_arg(mysql_format(f.value_or("%Y-%m-%d"))).close(); !r)
      return r;
    return cast.mark_written().raw(" ").keyword("AS").raw(" ").keyword("DATE").close();
  }
  // Three cases share the final call: the MySQL family gets a checked and converted format,
  // another named target gets a report and the format unchanged, and a generator without a target
  // gets the format unchanged with no report.
  const bool mysql = g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks}));
  // Elsewhere no call parses a date by a format.
  if (!mysql && g.has_target())
    if (auto r = report_unsupported(g, "parsing a date by a format is not supported in " + target_dialect_name(g)); !r) return r;
  if (mysql && f)
    if (auto r = note_directive_without_form(g, directive_without_mysql_form(strftime_text(*f))); !r) return r;
  CallWriter call(g, "STR_TO_DATE");
  call.arg(s.this_);
  if (f) call.string_arg(mysql ? mysql_format(*f) : *f);
  return call.close();
}

// Covers the targets whose call takes the value first and the format second.
Status write_str_to_time_call(Generator& g, std::string_view name, const ExprPtr& value, const std::string& format) {
  return CallWriter(g, name).arg(value).string_arg(format).close();
}

// The format goes first and is written as it stands, whatever the target.
Status write_parse_time(Generator& g, const Expression& e) {
  const auto& p = e.as<ast::ParseTime>();
  return CallWriter(g, "PARSE_TIME").string_arg(p.format).arg(p.this_).close();
}

// The order is format, value, zone, with the format left out when there is none.
Status write_parse_datetime(Generator& g, const Expression& e) {
  const auto& p = e.as<ast::ParseDatetime>();
  CallWriter call(g, "PARSE_DATETIME");
  if (p.format) call.string_arg(*p.format);
  return call.arg(p.this_).arg(p.zone).close();
}

// Unwraps the node so that the table below can use generate_str_to_time, which takes the typed
// record instead of a general expression.
Status write_str_to_time_node(Generator& g, const Expression& e) { return generate_str_to_time(g, e.as<ast::StrToTime>()); }

// Each writer reads its node as one fixed record type without checking the kind, so a row must
// pair a kind with the writer made for it.
constexpr KindWriterRow kRows[] = {
    {Kind::StrToDate, write_str_to_date},
    {Kind::StrToTime, write_str_to_time_node},
    {Kind::ParseTime, write_parse_time},
    {Kind::ParseDatetime, write_parse_datetime},
};

}  // namespace

// MySQL, Trino and Presto spell several directives differently (%i for minutes, %e for an
// unpadded day).
std::optional<int> tsql_convert_style(std::string_view format) {
  // A linear search by exact text. %Y-%m-%d gives 23, while a layout missing from the table gives
  // none and leads the caller to a CAST.
  for (const ConvertStyle& s : kConvertStyles)
    if (s.format == format) return s.style;
  return std::nullopt;
}

// Passes through strftime first, so a format model without percent signs is accepted too.
std::string mysql_format(std::string_view format) { return convert_format_to_mysql(strftime_text(format)); }

// constinit guarantees initialization before any dynamic initializer runs, so the rows can be read
// at startup regardless of the order in which source files are initialized.
constinit const std::span<const KindWriterRow> kTemporalParseWriters{kRows};

// Finds the text of a string literal, looking through nested casts to string types and applying
// their lengths. CAST(CAST('2024-05' AS VARCHAR(4)) AS CHAR) gives 2024 and then 2. Any other
// expression gives none.
std::optional<std::string> constant_string_value(const Expression& e) {
  if (e.kind() == Kind::Literal) {
    if (const auto* s = std::get_if<ast::Literal::String>(&e.as<ast::Literal>().v)) return s->value;
    return std::nullopt;
  }
  if (e.kind() != Kind::Cast && e.kind() != Kind::TryCast && e.kind() != Kind::SafeCast) return std::nullopt;
  const auto& c = e.as<ast::Cast>();
  if (!c.this_ || !is_string_data_type(c.to)) return std::nullopt;
  // Casts can nest as deeply as the query does, so the recursion runs with room to extend the
  // stack.
  auto inner = with_stack_growth([&] { return constant_string_value(*c.this_); });
  if (!inner) return std::nullopt;
  // The cut comes after the inner value is known, so lengths apply from the innermost cast
  // outwards.
  if (const auto length = string_type_length(c.to)) return prefix_chars(*inner, *length);
  return inner;
}

// Locates the year by its place in the format: at the front, as a word of its own, or last after a
// separator. When none of these fits, the answer is false, meaning only that no year outside the
// range was found.
bool literal_year_outside_date_range(std::string_view date, std::string_view format) {
  date = trim_unicode_space(date);
  format = trim_unicode_space(format);
  if (format.size() >= 2 && format.starts_with("%Y")) {
    std::size_t i = 0;
    // The sign is stepped over to find the digits but stays in the text passed on, so a leading
    // minus still makes the year negative.
    if (i < date.size() && (date[i] == '+' || date[i] == '-')) ++i;
    std::size_t end = i;
    while (end < date.size() && ascii_digit(date[end])) ++end;
    if (end == i) return false;
    // %Y%m%d: the year runs straight into the next field and takes four digits.
    if (format.size() > 2 && format[2] == '%') end = std::min(end, i + 4);
    // With %Y-%m-%d, '10000-01-01' gives 10000, which is outside. With %Y%m%d, '20240501' is held
    // to 2024, which is inside; its full run of eight digits would wrongly count as outside.
    return is_year_text_out_of_range(date.substr(0, end), false);
  }
  // Words of the format and the date are matched by position: for %d %b %Y the year is word 2
  // counting from zero, so '05 May 10000' yields 10000. A date with too few words goes on to the
  // separator test.
  const auto format_words = split_unicode_space(format);
  const auto at = std::find(format_words.begin(), format_words.end(), "%Y");
  if (at != format_words.end()) {
    const auto date_words = split_unicode_space(date);
    const auto position = static_cast<std::size_t>(at - format_words.begin());
    if (position < date_words.size()) return is_year_text_out_of_range(date_words[position], false);
  }
  for (std::string_view separator : {"/", ".", "-"}) {
    if (!format.ends_with(std::string(separator) + "%Y")) continue;
    const std::size_t last = date.rfind(separator);
    if (last == std::string_view::npos) continue;
    // The last hyphen separates the fields or is the year's own minus sign. In '01-02--5' another
    // hyphen stands before it, so the year is negative 5. The test on `last` also keeps the index
    // within the text.
    const bool negative = separator == "-" && last > 1 && date[last - 1] == '-';
    return is_year_text_out_of_range(date.substr(last + 1), negative);
  }
  return false;
}

// Here the format is always present, but it may be a strftime format or a format model. Most of
// the care below goes into telling the two apart before converting.
Status generate_str_to_time(Generator& g, const ast::StrToTime& s) {
  const std::string& f = s.format;
  if (g.target_in(dialects({D::TSQL, D::Fabric}))) return write_tsql_conversion(g, s.this_, f, "DATETIME2");
  if (g.target_is(D::Oracle))
    return write_str_to_time_call(g, "TO_TIMESTAMP", s.this_, has_percent(f) ? oracle_format_model(f) : f);
  if (g.target_in(dialects({D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::Vertica})))
    return write_str_to_time_call(g, "TO_TIMESTAMP", s.this_,
                                  has_percent(f) ? convert_format_to_oracle(f) : convert_format_to_postgres(f));
  if (g.target_in(dialects({D::MySQL, D::SingleStore, D::TiDB, D::Doris, D::StarRocks}))) {
    if (auto r = note_directive_without_form(g, directive_without_mysql_form(strftime_text(f))); !r) return r;
    return write_str_to_time_call(g, "STR_TO_DATE", s.this_, mysql_format(f));
  }
  if (g.target_in(dialects({D::Trino, D::Presto, D::Athena, D::Dune})))
    return write_str_to_time_call(g, "DATE_PARSE", s.this_, mysql_format(f));
  if (g.target_is(D::BigQuery)) {
    std::string text = strftime_text(f);
    // Shortens the full date and time groups: %Y-%m-%d %H:%M:%S becomes %F %T.
    replace_all(text, "%Y-%m-%d", "%F");
    replace_all(text, "%H:%M:%S", "%T");
    return CallWriter(g, "PARSE_TIMESTAMP").string_arg(text).arg(s.this_).close();
  }
  if (g.target_is(D::Snowflake)) {
    // Without percent signs the format is taken as Snowflake's own model and written unchanged.
    if (!has_percent(f)) return write_str_to_time_call(g, "TO_TIMESTAMP", s.this_, f);
    if (auto r = note_directive_without_form(g, directive_without_snowflake_form(f)); !r) return r;
    return write_str_to_time_call(g, "TO_TIMESTAMP", s.this_, convert_format_to_snowflake(f));
  }
  if (g.target_is(D::DuckDB)) return write_str_to_time_call(g, "STRPTIME", s.this_, strftime_text(f));
  if (g.target_is(D::Hive)) {
    const std::string java = java_text(f, false);
    static constexpr std::string_view kPlain[] = {"yyyy-M-d", "yyyy-MM-dd", "yyyy-M-d H:m:s", "yyyy-MM-dd HH:mm:ss"};
    // These layouts need no format, since a plain CAST reads them. The original text is compared
    // as well as the converted one, because a format may already be in Java notation.
    const bool plain = std::find(std::begin(kPlain), std::end(kPlain), java) != std::end(kPlain) ||
                       f == "yyyy-MM-dd" || f == "yyyy-MM-dd HH:mm:ss";
    CallWriter cast(g, "CAST");
    if (plain) {
      cast.child(s.this_);
    } else {
      // UNIX_TIMESTAMP counts whole seconds.
      if (java.find('S') != std::string::npos)
        if (auto r = report_unsupported(g, "a fraction of a second parsed by a format is not supported in hive"); !r) return r;
      // Other layouts become CAST(FROM_UNIXTIME(UNIX_TIMESTAMP(x, 'dd/MM/yyyy')) AS TIMESTAMP).
      // The writers are created from the outside in and closed from the inside out, and that order
      // produces the nesting.
      CallWriter from(g, "FROM_UNIXTIME");
      if (auto r = CallWriter(g, "UNIX_TIMESTAMP").arg(s.this_).string_arg(java).close(); !r) return r;
      if (auto r = from.mark_written().close(); !r) return r;
      cast.mark_written();
    }
    return cast.raw(" ").keyword("AS TIMESTAMP").close();
  }
  if (g.target_in(dialects({D::Spark, D::Databricks})))
    return write_str_to_time_call(g, "TO_TIMESTAMP", s.this_, java_text(f, false));
  if (g.target_is(D::Drill)) {
    // Java date patterns reserve letters, so a bare T between date and time must be quoted to
    // stand for itself.
    std::string java = java_text(f, true);
    // Literal letters of a strftime format are quoted by the conversion already.
    if (!has_percent(f)) replace_all(java, "T", "'T'");
    return write_str_to_time_call(g, "TO_TIMESTAMP", s.this_, java);
  }
  if (g.target_is(D::Exasol)) return write_str_to_time_call(g, "TO_DATE", s.this_, convert_format_to_exasol(f));
  // Elsewhere no call parses a timestamp by a format.
  if (g.has_target())
    if (auto r = report_unsupported(g, "parsing a timestamp by a format is not supported in " + target_dialect_name(g)); !r)
      return r;
  // Reached by a generator without a target, or by a target whose report let generation continue;
  // the format is written unconverted.
  return write_str_to_time_call(g, "STR_TO_TIME", s.this_, f);
}

}  // namespace trelvane::gen
