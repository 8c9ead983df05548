/*
 * Rewrites HANA built-in calls, struct constructors and date-unit arguments into text the target
 * dialect accepts. A HANA call passes through two steps: map_conversion_function picks a plan from
 * the name, the arguments and the target, or returns an error, and generate_hana_source_call then
 * hands that plan to the matching writer. The writers index the arguments without checking them
 * again, so the planners' checks on count and null have to come first. Struct calls branch on the
 * target directly, and the unit helpers at the end turn a literal, name or cast into a keyword or
 * quoted string while keeping its comments.
 */
#include "generator/functions/named_function_rewrites.h"

#include <algorithm>

#include "core/format_tokens.h"
#include "generator/core/call_writer.h"
#include "generator/functions/date_parts.h"
#include "generator/core/text_util.h"

namespace trelvane::gen {

using D = DialectType;
using DT = ast::DataType;

namespace {

// Targets with a verified form of the HANA conversion functions, and their subgroups.
constexpr DialectSet kGroupP = dialects({D::PostgreSQL, D::DuckDB, D::Trino, D::Presto, D::Athena, D::Materialize,
                                         D::RisingWave, D::CockroachDB, D::Dune});
// The part of kGroupP whose STRPOS takes an occurrence as third argument; its members also get
// TRUNCATE, DATE_FORMAT and DATE_PARSE where the others get TRUNC, STRFTIME and STRPTIME.
constexpr DialectSet kGroupT = dialects({D::Trino, D::Presto, D::Athena, D::Dune});
// DuckDB plus kGroupT: the targets for which write_format_call has function names to write.
constexpr DialectSet kGroupF = dialects({D::DuckDB, D::Trino, D::Presto, D::Athena, D::Dune});

// The result points into the node and lives no longer than it. A national string gives null, which
// locate_plan uses to tell the two literal kinds apart.
const std::string* string_literal_text(const Expression& e) {
  if (e.kind() != Kind::Literal) return nullptr;
  const auto& v = e.as<ast::Literal>().v;
  if (const auto* s = std::get_if<ast::Literal::String>(&v)) return &s->value;
  return nullptr;
}

// Looks at the cast's target type alone, not at the value being cast. HANA's own types are matched
// by exact name, so the stored name has to be upper case.
bool is_date_like_cast(const Expression& e) {
  if (e.kind() != Kind::Cast) return false;
  const DT& to = e.as<ast::Cast>().to;
  if (std::holds_alternative<DT::Date>(to.v) || std::holds_alternative<DT::Time>(to.v) ||
      std::holds_alternative<DT::Timestamp>(to.v))
    return true;
  const auto* hana = std::get_if<DT::Hana>(&to.v);
  return hana && (hana->hana_type.name == "TIME" || hana->hana_type.name == "SECONDDATE" ||
                  hana->hana_type.name == "TIMESTAMP");
}

bool is_date_or_timestamp_literal(const Expression& e) {
  if (e.kind() != Kind::Literal) return false;
  const auto& v = e.as<ast::Literal>().v;
  return std::holds_alternative<ast::Literal::Date>(v) || std::holds_alternative<ast::Literal::Timestamp>(v);
}

// A missing position, a null argument and anything without a literal integer value all give
// nullopt. Where an argument may be omitted, the caller has to look at the count first, as
// locate_plan does.
std::optional<std::int64_t> int_argument(const std::vector<ExprPtr>& args, std::size_t i) {
  return i < args.size() && args[i] ? literal_integer_value(*args[i]) : std::nullopt;
}

bool bmp_argument(const std::vector<ExprPtr>& args, std::size_t i) {
  return i < args.size() && args[i] && is_bmp_string_literal(*args[i]);
}

// Both strings must be literals, because a column's content can't be checked for characters beyond
// the BMP. LOCATE('abcabc', 'c', 4) gives start 4 and occurrence 1.
std::optional<ConversionPlan> locate_plan(const Generator& g, const std::vector<ExprPtr>& args) {
  const std::size_t n = args.size();
  if (n < 2 || n > 4 || !g.target_in(kGroupP) || !bmp_argument(args, 0) || !bmp_argument(args, 1)) return std::nullopt;
  // An omitted start or occurrence counts as 1, but one that is present and not an integer literal
  // stays empty and makes the plan fail below.
  const auto start = n >= 3 ? int_argument(args, 2) : std::optional<std::int64_t>(1);
  const auto occurrence = n == 4 ? int_argument(args, 3) : std::optional<std::int64_t>(1);
  if (!start || !occurrence || *start < 0 || *occurrence < 1) return std::nullopt;
  // Outside kGroupT, write_strpos has no way to express a later occurrence, so the call is refused
  // instead of losing that argument.
  if (*occurrence != 1 && !g.target_in(kGroupT)) return std::nullopt;
  const std::string* needle = string_literal_text(*args[1]);
  // When needle is null, the bmp_argument check above has already shown that the literal is a
  // NationalString, so std::get can't throw here.
  const bool empty_needle = needle ? needle->empty() : std::get<ast::Literal::NationalString>(args[1]->as<ast::Literal>().v).value.empty();
  // An empty needle is accepted just for the first occurrence from the start of the string; other
  // combinations have no mapping.
  if (empty_needle && (*start > 1 || *occurrence != 1)) return std::nullopt;
  // A start of 0 is treated as 1; negative starts were refused above.
  return hana_plan::ToStrpos{std::max<std::int64_t>(*start, 1), *occurrence};
}

// Out-of-range numbers are clamped instead of refused: start 0 with length -2 becomes start 1 with
// length 0. Start and length are clamped independently, so raising the start doesn't shorten the
// length.
std::optional<ConversionPlan> substring_plan(const Generator& g, const std::vector<ExprPtr>& args) {
  const std::size_t n = args.size();
  if ((n != 2 && n != 3) || !g.target_in(kGroupP) || !bmp_argument(args, 0)) return std::nullopt;
  const auto start = int_argument(args, 1);
  const auto length = n == 3 ? int_argument(args, 2) : std::nullopt;
  // An empty length is fine with two arguments, but with three it means the length wasn't an
  // integer literal.
  if (!start || (n == 3 && !length)) return std::nullopt;
  hana_plan::ToSubstring plan{std::max<std::int64_t>(*start, 1), std::nullopt};
  if (length) plan.length = std::max<std::int64_t>(*length, 0);
  return plan;
}

// Returns its own error where the other planners return nullopt, hence the direct return in
// map_conversion_function. Precision runs from 1 to 38 and scale from 0 to the precision: (10, 2)
// passes, while (2, 3) and (39, 0) are refused.
Result<ConversionPlan> decimal_plan(const Generator& g, const std::vector<ExprPtr>& args) {
  const auto precision = int_argument(args, 1);
  const auto scale = int_argument(args, 2);
  if (args.size() != 3 || !g.target_in(kGroupP) || !args[0] || !is_exact_numeric_source(*args[0]) || !precision ||
      !scale || *precision < 1 || *precision > 38 || *scale < 0 || *scale > *precision)
    return std::unexpected(unsupported_in_target(g, "HANA TO_DECIMAL: no verified mapping for these arguments"));
  return hana_plan::ToDecimalCast{*precision, *scale};
}

std::optional<ConversionPlan> format_plan(const Generator& g, const std::string& name, const std::vector<ExprPtr>& args) {
  const bool to_text = name == "TO_VARCHAR" || name == "TO_NVARCHAR";
  // TO_TIMESTAMP is mapped for Trino alone, a narrower set than the one for the other names
  // handled here.
  if (args.size() != 2 || !g.target_in(kGroupF) || (name == "TO_TIMESTAMP" && !g.target_is(D::Trino))) return std::nullopt;
  const std::string* format = args[1] ? string_literal_text(*args[1]) : nullptr;
  if (!format || !args[0]) return std::nullopt;
  // Formatting to text needs a value whose date type shows in the syntax, that is a literal or a
  // cast. A bare column is refused because its type isn't known at this point.
  if (to_text && !is_date_or_timestamp_literal(*args[0]) && !is_date_like_cast(*args[0])) return std::nullopt;
  // The flag selects the token style of kGroupT over DuckDB's. If the format can't be converted,
  // the whole call is refused, so no partly translated format is written.
  auto converted = convert_format_tokens(*format, g.target_in(kGroupT));
  if (!converted) return std::nullopt;
  return hana_plan::ToFormatCall{std::move(*converted), to_text, name == "TO_DATE"};
}

std::optional<ConversionPlan> utc_now_plan(const Generator& g, const std::string& name, const std::vector<ExprPtr>& args) {
  if (!g.target_in(kGroupP) || args.size() > 1) return std::nullopt;
  // CURRENT_UTCDATE is mapped for all of kGroupP, the time and timestamp forms for Trino alone.
  if (name != "CURRENT_UTCDATE" && !g.target_is(D::Trino)) return std::nullopt;
  // Precision is 3 when no argument is given; an explicit one must be an integer literal from 0 to
  // 7, so CURRENT_UTCTIMESTAMP(5) ends as TIMESTAMP(5).
  std::int64_t precision = 3;
  if (args.size() == 1) {
    const auto p = int_argument(args, 0);
    if (!p || *p < 0 || *p > 7) return std::nullopt;
    precision = *p;
  }
  return hana_plan::ToUtcNow{precision, name == "CURRENT_UTCDATE", name == "CURRENT_UTCTIME"};
}

}  // namespace

// Characters above U+FFFF take two UTF-16 units but are one code point, so positions and lengths
// could differ between systems that count differently. One such character, for example U+1F600,
// rejects the literal; an empty string passes.
bool is_bmp_string_literal(const Expression& e) {
  if (e.kind() != Kind::Literal) return false;
  const auto& v = e.as<ast::Literal>().v;
  const std::string* text = nullptr;
  if (const auto* s = std::get_if<ast::Literal::String>(&v)) text = &s->value;
  else if (const auto* n = std::get_if<ast::Literal::NationalString>(&v)) text = &n->value;
  if (!text) return false;
  // The loop has no increment because next_code_point moves i forward itself.
  for (std::size_t i = 0; i < text->size();)
    if (next_code_point(*text, i) > 0xFFFF) return false;
  return true;
}

Result<ConversionPlan> map_conversion_function(const Generator& g, const ast::Function& f) {
  // This has to come before the name matching: a quoted name is kept as written, even when it
  // spells a built-in such as LOCATE.
  if (f.quoted) return hana_plan::KeepCall{};
  const std::string name = ascii_uppered(f.name);
  const auto& args = f.args;
  std::optional<ConversionPlan> plan;
  if (name == "IFNULL" || name == "COALESCE") {
    // With fewer than two arguments the plan stays empty and the call ends in the error below.
    if (args.size() >= 2) plan = hana_plan::ToCoalesce{};
  } else if (name == "LOCATE") {
    plan = locate_plan(g, args);
  } else if (name == "SUBSTR" || name == "SUBSTRING") {
    plan = substring_plan(g, args);
  } else if (name == "TO_DECIMAL") {
    return decimal_plan(g, args);
  } else if (name == "TO_DATE" || name == "TO_VARCHAR" || name == "TO_NVARCHAR" || name == "TO_TIMESTAMP") {
    plan = format_plan(g, name, args);
  } else if (name == "CURRENT_UTCDATE" || name == "CURRENT_UTCTIME" || name == "CURRENT_UTCTIMESTAMP") {
    plan = utc_now_plan(g, name, args);
  }
  if (plan) return std::move(*plan);
  // Unknown names and calls refused by a planner both end here, so a HANA call without a mapping
  // is reported and not passed through under its old name.
  return std::unexpected(unsupported_in_target(g, "HANA " + name + ": no verified mapping for these arguments"));
}

namespace {

// A null expression gives empty text, not an error. Rendering to a string lets a caller place the
// same text more than once, as write_strpos does.
Result<std::string> text_of(const Generator& g, const ExprPtr& e) {
  if (!e) return std::string();
  return generate_to_string_default_config(g, *e);
}

Status write_strpos(Generator& g, const ast::Function& f, const hana_plan::ToStrpos& p) {
  auto haystack = text_of(g, f.args[0]);
  if (!haystack) return std::unexpected(std::move(haystack.error()));
  auto needle = text_of(g, f.args[1]);
  if (!needle) return std::unexpected(std::move(needle.error()));
  std::string position = "STRPOS(";
  if (p.start == 1) {
    position += *haystack;
  } else {
    // Searching from a later start means cutting the string first: for start 4, 'abcabc' is
    // searched as 'abc', where 'c' is at 3.
    position += "SUBSTR(" + *haystack + ", " + std::to_string(p.start) + ")";
  }
  position += ", " + *needle;
  // The group test mirrors locate_plan, which lets an occurrence other than 1 through for kGroupT
  // alone.
  if (p.occurrence != 1 && g.target_in(kGroupT)) position += ", " + std::to_string(p.occurrence);
  position += ")";
  if (p.start == 1) {
    g.write(position);
    return {};
  }
  // LOCATE counts from the start of the whole string; 0 still means not found.
  g.write("CASE WHEN ");
  g.write(position);
  g.write(" = 0 THEN 0 ELSE ");
  g.write(position);
  g.write(" + ");
  // Position 1 in the cut string is position start in the whole one, so start - 1 is added back:
  // with start 4, a hit at 3 becomes 3 + 3 = 6. The CASE keeps a miss at 0, which would otherwise
  // turn into 3.
  g.write_signed(p.start - 1);
  g.write(" END");
  return {};
}

Status write_substring(Generator& g, const ast::Function& f, const hana_plan::ToSubstring& p) {
  g.write_function_name("SUBSTRING");
  g.write('(');
  if (auto s = generate_child(g, *f.args[0]); !s) return s;
  g.write(", ");
  g.write_signed(p.start);
  // No length writes the two-argument form, which reads to the end of the string; a length of 0 is
  // still written and gives an empty result.
  if (p.length) {
    g.write(", ");
    g.write_signed(*p.length);
  }
  g.write(')');
  return {};
}

Status write_decimal_cast(Generator& g, const ast::Function& f, const hana_plan::ToDecimalCast& p) {
  g.write("CAST(");
  g.write(g.target_in(kGroupT) ? "TRUNCATE(" : "TRUNC(");
  if (auto s = generate_child(g, *f.args[0]); !s) return s;
  g.write(", ");
  g.write_signed(p.scale);
  g.write(") AS DECIMAL(");
  g.write_signed(p.precision);
  g.write(", ");
  g.write_signed(p.scale);
  g.write("))");
  return {};
}

Status write_format_call(Generator& g, const ast::Function& f, const hana_plan::ToFormatCall& p) {
  auto value = text_of(g, f.args[0]);
  if (!value) return std::unexpected(std::move(value.error()));
  // The converted format goes back into a literal node so that the generator writes it with the
  // target's own string quoting.
  const ExprPtr format_literal = ast::make_node(Kind::Literal, ast::Literal{ast::Literal::String{p.format}});
  auto format = text_of(g, format_literal);
  if (!format) return std::unexpected(std::move(format.error()));
  const bool trino = g.target_in(kGroupT);
  if (p.to_text) {
    g.write(trino ? "DATE_FORMAT(" : "STRFTIME(");
  } else {
    // DATE_PARSE and STRPTIME return a timestamp, so the outer cast is what makes TO_DATE yield a
    // DATE. Its parenthesis is closed after the type below.
    g.write("CAST(");
    g.write(trino ? "DATE_PARSE(" : "STRPTIME(");
  }
  g.write(*value);
  g.write(", ");
  g.write(*format);
  g.write(')');
  if (!p.to_text) {
    g.write(" AS ");
    g.write(p.to_date ? "DATE" : trino ? "TIMESTAMP(7)" : "TIMESTAMP");
    g.write(')');
  }
  return {};
}

Status write_utc_now(Generator& g, const hana_plan::ToUtcNow& p) {
  const std::string precision = std::to_string(p.precision);
  g.write("CAST(");
  // Converting to UTC before the cast matters because the cast drops the zone: at 02:00 in a UTC+9
  // session, the local date is already one day ahead of the UTC date. The precision goes into
  // CURRENT_TIMESTAMP just for a timestamp result in kGroupT.
  if (p.date || p.time || !g.target_in(kGroupT)) g.write("CURRENT_TIMESTAMP AT TIME ZONE 'UTC'");
  else g.write("CURRENT_TIMESTAMP(" + precision + ") AT TIME ZONE 'UTC'");
  g.write(" AS ");
  if (p.date) g.write("DATE");
  else if (p.time) g.write("TIME(0)");
  else g.write("TIMESTAMP(" + precision + ")");
  g.write(')');
  return {};
}

// Writes the KeepCall plan. The name is rebuilt as a quoted identifier because its quotes are what
// set it apart from the built-in.
Status write_quoted_name_call(Generator& g, const ast::Function& f) {
  if (auto s = generate_identifier(g, ast::Identifier{f.name, true, {}, {}}); !s) return s;
  g.write('(');
  if (auto s = generate_list(g, f.args); !s) return s;
  g.write(')');
  return {};
}

}  // namespace

Status generate_hana_source_call(Generator& g, const ast::Function& f) {
  auto plan = map_conversion_function(g, f);
  if (!plan) return std::unexpected(std::move(plan.error()));
  // Plans carry numbers, flags and the converted format but no argument expressions, which is why
  // most writers also take f. The final else stands for ToUtcNow, so a new plan type needs its own
  // branch before it.
  return std::visit(
      [&]<class P>(const P& p) -> Status {
        if constexpr (std::is_same_v<P, hana_plan::KeepCall>) return write_quoted_name_call(g, f);
        else if constexpr (std::is_same_v<P, hana_plan::ToCoalesce>) return generate_variadic_function(g, "COALESCE", f.args);
        else if constexpr (std::is_same_v<P, hana_plan::ToStrpos>) return write_strpos(g, f, p);
        else if constexpr (std::is_same_v<P, hana_plan::ToSubstring>) return write_substring(g, f, p);
        else if constexpr (std::is_same_v<P, hana_plan::ToDecimalCast>) return write_decimal_cast(g, f, p);
        else if constexpr (std::is_same_v<P, hana_plan::ToFormatCall>) return write_format_call(g, f, p);
        else return write_utc_now(g, p);
      },
      *plan);
}

// ---- STRUCT ----

namespace {

// The value points into the call's arguments, so the fields must not outlive the call. The pointer
// itself is set for every field, but the ExprPtr it points to may be empty.
struct RecordField {
  std::optional<std::string> name;
  const ExprPtr* value;
};

// Guesses a type from syntax alone, since no schema is available here: 3 gives INTEGER, 1.5 gives
// DOUBLE, and anything unrecognised, such as a column, falls back to VARCHAR.
std::string_view inferred_row_field_type(const Expression& value) {
  switch (value.kind()) {
    case Kind::Literal: {
      const auto& v = value.as<ast::Literal>().v;
      if (const auto* n = std::get_if<ast::Literal::Number>(&v)) return n->value.find('.') != std::string::npos ? "DOUBLE" : "INTEGER";
      if (std::holds_alternative<ast::Literal::Date>(v)) return "DATE";
      if (std::holds_alternative<ast::Literal::Timestamp>(v) || std::holds_alternative<ast::Literal::Datetime>(v))
        return "TIMESTAMP";
      return "VARCHAR";
    }
    case Kind::Boolean: return "BOOLEAN";
    case Kind::Function: {
      const std::string& name = value.as<ast::Function>().name;
      if (ascii_iequals(name, "now") || ascii_iequals(name, "current_timestamp")) return "TIMESTAMP";
      if (ascii_iequals(name, "current_date")) return "DATE";
      if (ascii_iequals(name, "struct")) return "ROW";
      return "VARCHAR";
    }
    case Kind::Array: case Kind::ArrayFunc: return "ARRAY(VARCHAR)";
    case Kind::Struct: case Kind::StructFunc: return "ROW";
    default: return "VARCHAR";
  }
}

// Unnamed fields are numbered from 0 by their place among all fields, not among the unnamed ones:
// a field named x followed by an unnamed one gives 'x' and '_1'.
Status write_struct_key(Generator& g, const RecordField& field, std::size_t i) {
  if (field.name) write_string_literal(g, *field.name);
  else g.write("'_" + std::to_string(i) + "'");
  return {};
}

Status write_struct_value(Generator& g, const RecordField& field) {
  return *field.value ? generate_child(g, **field.value) : Status{};
}

}  // namespace

Status generate_struct_call(Generator& g, const ast::Function& f) {
  std::vector<RecordField> fields;
  // Starts false for a call without arguments, so an empty struct doesn't reach the typed cast,
  // which would have no fields to list.
  bool all_named = !f.args.empty();
  for (const ExprPtr& arg : f.args) {
    // An alias supplies the field name and is then dropped, leaving its inner expression as the
    // value. A null argument counts as an unnamed field.
    if (arg && arg->kind() == Kind::Alias) {
      const auto& a = arg->as<ast::Alias>();
      fields.push_back({a.alias.name, &a.this_});
    } else {
      fields.push_back({std::nullopt, &arg});
      all_named = false;
    }
  }
  // Writes the separator between fields and stops at the first error, leaving what was already
  // written in g.
  auto each = [&](std::string_view separator, auto write) -> Status {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) g.write(separator);
      if (auto s = write(fields[i], i); !s) return s;
    }
    return {};
  };
  if (g.target_is(D::Snowflake)) {
    // Laid out in pretty text as the call it reads back as.
    CallWriter call(g, "OBJECT_CONSTRUCT");
    for (std::size_t i = 0; i < fields.size(); ++i)
      call.string_arg(fields[i].name ? *fields[i].name : "_" + std::to_string(i)).arg(*fields[i].value);
    return call.close();
  }
  if (g.target_is(D::DuckDB)) {
    g.write('{');
    if (auto s = each(", ", [&](const RecordField& field, std::size_t i) -> Status {
          if (auto r = write_struct_key(g, field, i); !r) return r;
          g.write(": ");
          return write_struct_value(g, field);
        });
        !s)
      return s;
    g.write('}');
    return {};
  }
  if (g.target_is(D::ClickHouse)) {
    std::vector<const ExprPtr*> values;
    for (const RecordField& field : fields) values.push_back(field.value);
    const bool named = std::ranges::any_of(fields, [](const RecordField& field) { return field.name.has_value(); });
    return write_clickhouse_tuple(g, values, named);
  }
  // A cast to a named ROW type needs a name for each field, so a single unnamed field sends the
  // whole struct to plain ROW(...).
  const bool typed = all_named && g.target_in(dialects({D::Trino, D::Presto}));
  const bool named = std::ranges::any_of(fields, [](const RecordField& field) { return field.name.has_value(); });
  // Where ROW(...) has no names for its fields, s.id no longer reads the value named id.
  if (named && !typed && g.has_target() && !g.target_is(D::Generic))
    if (auto s = report_unsupported(g, "struct field names, which ROW(...) keeps by position only"); !s) return s;
  if (typed) {
    g.write_keyword("CAST");
    g.write('(');
  }
  // Laid out in pretty text as the ROW call it reads back as; untyped, a lower-casing target
  // reads it back as a plain call.
  CallWriter row = typed ? CallWriter(g, "ROW") : CallWriter::plain_call(g, "ROW");
  for (const RecordField& field : fields) row.arg(*field.value);
  if (auto s = row.close(); !s) return s;
  if (!typed) return {};
  g.write_space_keyword("AS");
  g.write_space();
  g.write_keyword("ROW");
  g.write('(');
  // Lists the field types in the order the values were written, as the cast pairs them by
  // position: fields id and name with values 1 and 'a' give CAST(ROW(1, 'a') AS ROW(id INTEGER,
  // name VARCHAR)). Reading field.name without a check relies on typed implying all_named.
  if (auto s = each(", ", [&](const RecordField& field, std::size_t) -> Status {
        if (auto r = generate_identifier(g, ast::Identifier{*field.name, false, {}, {}}); !r) return r;
        g.write_space();
        g.write_keyword(*field.value ? inferred_row_field_type(**field.value) : "VARCHAR");
        return {};
      });
      !s)
    return s;
  // Closes both the ROW type list and the CAST.
  g.write("))");
  return {};
}

// ---- Unit arguments ----

namespace {

bool is_string_type(const DT& t) {
  return std::holds_alternative<DT::Char>(t.v) || std::holds_alternative<DT::VarChar>(t.v) ||
         std::holds_alternative<DT::String>(t.v) || std::holds_alternative<DT::Text>(t.v) ||
         std::holds_alternative<DT::TextWithLength>(t.v);
}

// Decides whether text may be written as a bare keyword. Empty text, spaces, quotes and non-ASCII
// characters fail; a leading digit passes.
bool is_plain_word(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return ascii_alpha(c) || ascii_digit(c) || c == '_'; });
}

}  // namespace

// Returns the unit as spelled in the source, not yet canonical; nullopt tells the caller to
// generate the expression as it stands.
std::optional<std::string> argument_unit_text(const Expression& e) {
  switch (e.kind()) {
    case Kind::Literal:
      if (const std::string* s = string_literal_text(e)) return *s;
      return std::nullopt;
    case Kind::Identifier: return e.as<ast::Identifier>().name;
    case Kind::Column: {
      const auto& c = e.as<ast::Column>();
      // A bare name may be a unit word that was read as a column, but one with a table in front,
      // such as t.year, is a real column reference.
      return c.table ? std::nullopt : std::optional<std::string>(c.name.name);
    }
    case Kind::Cast: {
      const auto& c = e.as<ast::Cast>();
      // Looks through a plain string cast, so CAST('day' AS VARCHAR) gives day. A cast with a
      // format, a default or a non-string type is left alone.
      if (c.format || c.default_ || !is_string_type(c.to) || !c.this_) return std::nullopt;
      if (const std::string* s = string_literal_text(*c.this_)) return *s;
      return std::nullopt;
    }
    case Kind::Var: return e.as<ast::Var>().this_;
    default: return std::nullopt;
  }
}

// A unit the reader wrapped with the comments after it: the word as the bare unit is written,
// then the comments.
template <class Write>
std::optional<Status> write_commented_unit(Generator& g, const Expression& e, Write&& write) {
  // An empty result means the expression isn't a wrapped unit and the caller must write it; a
  // Status, even a failed one, means it was handled here.
  const auto* annotated = e.try_as<ast::Annotated>();
  if (!annotated || !annotated->this_) return std::nullopt;
  if (auto s = write(g, *annotated->this_); !s) return s;
  write_trailing_comments(g, annotated->trailing_comments);
  return Status{};
}

// The comments a unit read as a name holds itself (Dremio's DATEPART(year /* c */, d)).
const ast::CommentList* own_unit_comments(const Expression& e) {
  if (const auto* id = e.try_as<ast::Identifier>()) return &id->trailing_comments;
  // Just one of the two lists is returned: the name's comments count when the column itself has
  // none.
  if (const auto* column = e.try_as<ast::Column>())
    return column->trailing_comments.empty() ? &column->name.trailing_comments : &column->trailing_comments;
  return nullptr;
}

// Writes the unit but hands its comments back, so the caller can place them after whatever must
// directly follow the word.
Status write_unit_keyword_deferring_comments(Generator& g, const Expression& e, std::vector<std::string>& deferred) {
  const Expression* word = &e;
  if (const auto* held = e.try_as<ast::Annotated>(); held && held->this_) {
    word = held->this_.get();
    deferred.insert(deferred.end(), held->trailing_comments.begin(), held->trailing_comments.end());
  }
  if (const auto text = argument_unit_text(*word)) {
    const std::string unit = canonical_unit_name(*text);
    // The unit is written without quotes, so text that isn't a plain word goes to generate_child
    // as an ordinary expression instead.
    if (is_plain_word(unit)) {
      g.write_keyword(unit);
      // The word's own comments go in front because they stood closer to it than the wrapper's.
      // They also land ahead of anything already in the vector.
      if (const ast::CommentList* own = own_unit_comments(*word)) deferred.insert(deferred.begin(), own->begin(), own->end());
      return {};
    }
  }
  return generate_child(g, *word);
}

Status write_unit_keyword(Generator& g, const Expression& e) {
  std::vector<std::string> comments;
  if (auto s = write_unit_keyword_deferring_comments(g, e, comments); !s) return s;
  write_trailing_comments(g, comments);
  return {};
}

Status write_quoted_unit(Generator& g, const Expression& e) {
  // Passing the function itself as the writer unwraps one Annotated layer per call, and the
  // comments follow the quoted word.
  if (auto written = write_commented_unit(g, e, write_quoted_unit)) return *written;
  if (const auto text = argument_unit_text(e)) {
    // No plain-word check is needed as in the keyword form, since the unit ends up inside a string
    // literal.
    write_string_literal(g, canonical_unit_name(*text));
    if (const ast::CommentList* own = own_unit_comments(e)) write_trailing_comments(g, *own);
    return {};
  }
  return generate_child(g, e);
}

// A date literal is written as an explicit cast of its text, so the operand has type DATE and
// isn't taken for a string; other expressions are generated unchanged.
Status write_extract_operand(Generator& g, const Expression& e) {
  if (e.kind() == Kind::Literal)
    if (const auto* d = std::get_if<ast::Literal::Date>(&e.as<ast::Literal>().v)) {
      g.write("CAST(");
      write_string_literal(g, d->value);
      g.write(" AS DATE)");
      return {};
    }
  return generate_child(g, e);
}

}  // namespace trelvane::gen
