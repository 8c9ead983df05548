// T-SQL's CONVERT(type, value [, style]) and TRY_CONVERT: rebuilt with a normalized type for
// T-SQL, and elsewhere a cast, or the target's formatting or parsing call when a date style
// applies.
#include <algorithm>
#include <charconv>

#include "core/names.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/numeric_class.h"
#include "normalization/value_texts.h"
#include "core/node_builders.h"
#include "normalization/types/text_try_casts.h"
#include "normalization/types/clickhouse_timestamp_digits.h"
#include "normalization/types/float_casts.h"
#include "normalization/types/type_actions.h"
#include "normalization/types/type_names.h"
#include "normalization/functions/date_formats.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

std::optional<std::uint32_t> digits_value(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<std::uint32_t> style_number(const Expression* e) {
  auto text = e ? number_literal_text(*e) : std::nullopt;
  return text ? digits_value(*text) : std::nullopt;
}

std::optional<std::string_view> tsql_style_pattern(std::uint32_t code) {
  switch (code) {
    case 20: case 120: return "yyyy-MM-dd HH:mm:ss";
    case 21: case 121: return "yyyy-MM-dd HH:mm:ss.SSSSSS";
    case 23: return "yyyy-MM-dd";
    case 101: return "MM/dd/yyyy";
    case 102: return "yyyy.MM.dd";
    case 103: return "dd/MM/yyyy";
    case 104: return "dd.MM.yyyy";
    case 105: return "dd-MM-yyyy";
    case 108: return "HH:mm:ss";
    case 110: return "MM-dd-yyyy";
    case 111: return "yyyy/MM/dd";
    case 112: return "yyyyMMdd";
    case 126: case 127: return "yyyy-MM-dd'T'HH:mm:ss.SSS";
    default: return std::nullopt;
  }
}

std::optional<DataType> type_from_name(std::string_view upper, bool identifier) {
  struct Named {
    std::string_view name;
    DataType as_identifier;
    bool same_for_column;
  };
  auto decimal = [](std::uint32_t p, std::uint32_t s) { return DataType{DataType::Decimal{p, s}}; };
  DataType::Float real;
  real.real_spelling = true;
  const Named kNames[] = {
      {"INT", DataType{DataType::Int{}}, true},          {"INTEGER", DataType{DataType::Int{}}, true},
      {"BIGINT", DataType{DataType::BigInt{}}, true},    {"FLOAT", DataType{DataType::Float{}}, true},
      {"NUMERIC", DataType{DataType::Decimal{}}, true},  {"DATE", DataType{DataType::Date{}}, true},
      {"DATETIME", timestamp_type(), true},              {"DATETIME2", timestamp_type(), true},
      {"CHAR", DataType{DataType::Char{}}, true},        {"NCHAR", DataType{DataType::Char{}}, true},
      {"VARCHAR", DataType{DataType::VarChar{}}, true},  {"NVARCHAR", DataType{DataType::VarChar{}}, true},
      {"BIT", DataType{DataType::Boolean{}}, false},     {"TINYINT", DataType{DataType::TinyInt{}}, false},
      {"SMALLINT", DataType{DataType::SmallInt{}}, false}, {"REAL", DataType{real}, false},
      {"MONEY", decimal(19, 4), false},                  {"SMALLMONEY", decimal(10, 4), false},
      {"TEXT", DataType{DataType::Text{}}, false},
  };
  for (const Named& n : kNames)
    if (n.name == upper) return identifier || n.same_for_column ? n.as_identifier : custom_type(std::string(upper));
  return custom_type(std::string(upper));
}

// The type argument as a data type; none for an expression that names no type.
std::optional<DataType> tsql_type_from_expression(const Expression& e) {
  if (e.kind() == Kind::Identifier) return type_from_name(ascii_uppercase(e.as<Identifier>().name), true);
  if (e.kind() == Kind::Column) return type_from_name(ascii_uppercase(e.as<Column>().name.name), false);
  if (e.kind() == Kind::Function) {
    const auto& f = e.as<Function>();
    const std::string name = ascii_uppercase(f.name);
    const Expression* first = f.args.empty() ? nullptr : f.args[0].get();
    if (name == "CHAR" || name == "NCHAR") return DataType{DataType::Char{style_number(first)}};
    if (name == "VARCHAR" || name == "NVARCHAR") {
      if (first && canonical_upper_name(first) == "MAX" && (first->kind() == Kind::Identifier || first->kind() == Kind::Column))
        return DataType{DataType::Text{}};
      DataType::VarChar v;
      v.length = style_number(first);
      return DataType{v};
    }
    if (name == "NUMERIC" || name == "DECIMAL")
      return DataType{DataType::Decimal{style_number(first), style_number(f.args.size() > 1 ? f.args[1].get() : nullptr)}};
    return std::nullopt;
  }
  if (e.kind() != Kind::DataType) return std::nullopt;
  const DataType& t = e.as<DataType>();
  const auto* custom = std::get_if<DataType::Custom>(&t.v);
  if (!custom) return t;
  const std::string& name = custom->name;
  if (name == "NCHAR") return DataType{DataType::Char{}};
  if (name == "NVARCHAR") return DataType{DataType::VarChar{}};
  if (name == "VARCHAR(MAX)" || name == "NVARCHAR(MAX)") return DataType{DataType::Text{}};
  const bool nchar = name.starts_with("NCHAR(");
  if ((nchar || name.starts_with("NVARCHAR(")) && name.ends_with(')')) {
    const std::string_view inner = std::string_view(name).substr(name.find('(') + 1, name.size() - name.find('(') - 2);
    if (ascii_iequals(inner, "max")) return DataType{DataType::Text{}};
    if (auto length = digits_value(inner)) {
      if (nchar) return DataType{DataType::Char{length}};
      DataType::VarChar v;
      v.length = length;
      return DataType{v};
    }
  }
  return t;
}

enum class TypeClass { String, Temporal, Other };

TypeClass type_class(const DataType& t) {
  if (std::holds_alternative<DataType::Char>(t.v) || std::holds_alternative<DataType::VarChar>(t.v) ||
      std::holds_alternative<DataType::Text>(t.v))
    return TypeClass::String;
  if (std::holds_alternative<DataType::Date>(t.v) || std::holds_alternative<DataType::Timestamp>(t.v)) return TypeClass::Temporal;
  if (const auto* c = std::get_if<DataType::Custom>(&t.v)) {
    const std::string& n = c->name;
    if (n == "NCHAR" || n == "STRING" || n == "VARCHAR" || n == "NVARCHAR" || n.starts_with("NCHAR(") ||
        n.starts_with("NVARCHAR(") || n.starts_with("VARCHAR("))
      return TypeClass::String;
    if (n == "SMALLDATETIME" || n == "DATETIME2" || n == "DATETIME") return TypeClass::Temporal;
  }
  return TypeClass::Other;
}

bool is_try(const Call& c) { return c.key == "TRY_CONVERT"; }
ExprPtr cast_kind(const Call& c, ExprPtr x, DataType t) {
  return is_try(c) ? try_cast_to(std::move(x), std::move(t)) : cast_to(std::move(x), std::move(t));
}

Result<ExprPtr> convert_for_tsql(Call& c) {
  ExprPtr type = c.take(1);
  if (type->kind() == Kind::Identifier || type->kind() == Kind::Column) {
    const std::string name = canonical_upper_name(type.get());
    type = identifier(name == "INT" ? "INTEGER" : name);
  } else if (type->kind() == Kind::DataType && std::holds_alternative<DataType::Int>(type->as<DataType>().v)) {
    type = make_node(Kind::DataType, custom_type("INTEGER"));
  }
  std::vector<ExprPtr> args;
  args.push_back(std::move(type));
  args.push_back(c.take(2));
  if (c.n() >= 3) args.push_back(c.take(3));
  return fn_list(is_try(c) ? "TRY_CONVERT" : "CONVERT", std::move(args));
}

// The type comes first only in T-SQL's CONVERT (and a generic reading of it) and Redshift's
// CONVERT(type, value): MySQL's CONVERT(value, type) and Snowflake's ODBC form name the value first.
bool readable_type(const Call& c) {
  const D s = c.source();
  if (s == D::Redshift) return c.n() == 2 && tsql_type_from_expression(*c.arg(1)).has_value();
  if (s != D::TSQL && s != D::Fabric && s != D::Generic) return false;
  return c.n() >= 2 && tsql_type_from_expression(*c.arg(1)).has_value();
}

// SQLite's CAST to a date or time reads a date's text as a number: the conversion is written
// as the casts' rule writes a cast there (DATE(), DATETIME(), TIME(); NULL for TRY_CONVERT of a
// date's text that names no day). A plain CONVERT of a date's text of no real ISO day is left a
// cast: DATE() reads it otherwise than T-SQL (2023-02-29).
bool sqlite_date_time_convert(const Call& c, const Expression& value, const DataType& type) {
  using DT = DataType;
  const bool date_time = std::holds_alternative<DT::Date>(type.v) || std::holds_alternative<DT::Time>(type.v) ||
                         std::holds_alternative<DT::Timestamp>(type.v);
  if (c.target() != D::SQLite || !date_time) return false;
  const auto text = plain_string_literal_text(value);
  return is_try(c) || !text || std::holds_alternative<DT::Time>(type.v) || is_iso_timestamp_text(*text);
}
Result<ExprPtr> sqlite_date_time_of(Call& c, ExprPtr value, DataType type) {
  return types::sqlite_date_time_value(cast_kind(c, std::move(value), std::move(type)), c.context);
}

Result<ExprPtr> convert_elsewhere(Call& c) {
  DataType dt = *tsql_type_from_expression(*c.arg(1));
  const D t = c.target();
  const bool padded_char = (c.source() == D::TSQL || c.source() == D::Fabric) && types::kPaddedTsqlCharTargets.contains(t);
  if (c.source() == D::TSQL || c.source() == D::Fabric) dt = types::tsql_cast_text_type(std::move(dt), padded_char);
  const TypeClass cls = type_class(dt);
  ExprPtr value = c.take(2);
  // T-SQL reads a date without separators; the targets read ISO's form.
  if (const auto text = plain_string_literal_text(*value); text && cls == TypeClass::Temporal && !std::holds_alternative<DataType::Time>(dt.v))
    if (auto iso = compact_date_text_as_iso(*text)) value = make_string_literal(std::move(*iso));
  std::optional<std::string_view> pattern;
  if (c.n() >= 3)
    if (auto code = style_number(c.arg(3)); code && cls != TypeClass::Other) pattern = tsql_style_pattern(*code);
  if (!pattern) {
    // CHAR(n) pads the text with blanks to n characters, which these targets' CHAR keeps
    // nowhere: the padded text, as T-SQL's CAST is written.
    if (const auto* fixed = std::get_if<DataType::Char>(&dt.v); padded_char && fixed && fixed->length) {
      DPipe padded;
      padded.this_ = cast_kind(c, std::move(value), DataType{DataType::Text{}});
      padded.expression = str(std::string(*fixed->length, ' '));
      return fn("SUBSTR", make_node(Kind::DPipe, std::move(padded)), num(1), num(*fixed->length));
    }
    if (is_try(c) && (c.source() == D::TSQL || c.source() == D::Fabric)) {
      ExprPtr guarded = try_cast_to(copy_node(*value), dt);
      if (types::tsql_text_try_cast_guarded(guarded, t)) return guarded;
    }
    if (c.n() == 2 && (t == D::MySQL || t == D::SingleStore)) {
      if (std::holds_alternative<DataType::TinyInt>(dt.v) || std::holds_alternative<DataType::SmallInt>(dt.v) ||
          std::holds_alternative<DataType::Int>(dt.v) || std::holds_alternative<DataType::BigInt>(dt.v))
        dt = custom_type("SIGNED");
      else if (const auto* vc = std::get_if<DataType::VarChar>(&dt.v))
        dt = DataType{DataType::Char{vc->length}};
    }
    if (sqlite_date_time_convert(c, *value, dt)) return sqlite_date_time_of(c, std::move(value), std::move(dt));
    // TRY_CONVERT reads a text as TRY_CAST does, which the casts' rule has met before this call.
    if (is_try(c)) return types::keep_fraction_cast_rounding(cast_kind(c, std::move(value), std::move(dt)), c.source(), t);
    // A moment's text as the source writes it, which the casts' rule has not met in this call.
    ExprPtr cast = cast_kind(c, std::move(value), std::move(dt));
    if (cls == TypeClass::String) value_forms_as_source_text(cast, c.context);
    return cast;
  }
  const std::string p(*pattern);
  if (cls == TypeClass::String) {
    // A date written as text in the style's pattern: a formatting call.
    if (t == D::MySQL || t == D::SingleStore) {
      DataType dt2 = dt;
      if (const auto* vc = std::get_if<DataType::VarChar>(&dt.v)) dt2 = DataType{DataType::Char{vc->length}};
      return cast_to(fn("DATE_FORMAT", std::move(value), str(convert_format(p, kStyleToMysql))), std::move(dt2));
    }
    // The text cut to the type's length where the style's may be longer (its text is no longer
    // than its pattern), as the cast's rewrite for DuckDB cuts it.
    if (t == D::DuckDB) {
      ExprPtr text = fn("STRFTIME", std::move(value), str(convert_format(p, kStyleToStrftime)));
      const auto* vc = std::get_if<DataType::VarChar>(&dt.v);
      return vc && vc->length && *vc->length < p.size() ? cast_to(std::move(text), std::move(dt)) : std::move(text);
    }
    if (t == D::Hive) return fn("DATE_FORMAT", std::move(value), str(p));
    if (t == D::Spark || t == D::Databricks) {
      const auto* vc = std::get_if<DataType::VarChar>(&dt.v);
      DataType to = vc && vc->length ? dt : custom_type("STRING");
      return cast_kind(c, fn("DATE_FORMAT", std::move(value), str(p)), std::move(to));
    }
    // The text cut to the type's length, as T-SQL cuts the style's text.
    const auto* vc = std::get_if<DataType::VarChar>(&dt.v);
    const bool cut = vc && vc->length && *vc->length < p.size();
    // A cast writes a date as yyyy-MM-dd HH:mm:ss (a DATE without its time, as style 120 does).
    if (p == "yyyy-MM-dd HH:mm:ss") return cast_to(std::move(value), std::move(dt));
    if (t == D::PostgreSQL) {
      ExprPtr text = fn("TO_CHAR", std::move(value), str(convert_format(p, kStyleToPostgres)));
      return cut ? cast_to(std::move(text), std::move(dt)) : std::move(text);
    }
    // SQLite's %f is the seconds with their milliseconds: the styles with fractions are lost.
    if (t == D::SQLite && p.find('S') == std::string::npos) {
      ExprPtr text = fn("STRFTIME", str(convert_format(p, kStyleToStrftime)), std::move(value));
      return cut ? fn("SUBSTR", std::move(text), num(1), num(*vc->length)) : std::move(text);
    }
    // Any other style is lost.
    return unkept(c.context, "CONVERT to text with a date style", cast_to(std::move(value), std::move(dt)));
  }
  // Text read as a date in the style's pattern: a parsing call.
  if (t == D::DuckDB) return fn("STRPTIME", std::move(value), str(convert_format(p, kStyleToStrftime)));
  if (t == D::Hive) return fn("TO_TIMESTAMP", std::move(value), str(p));
  if (t == D::Spark || t == D::Databricks) {
    const bool date = std::holds_alternative<DataType::Date>(dt.v);
    return fn(date ? "TO_DATE" : "TO_TIMESTAMP", std::move(value), str(convert_format(p, kStyleToSpark)));
  }
  // A cast reads ISO dates alone: text in another style's order is read otherwise or not at all.
  if (p.starts_with("yyyy-MM-dd") && sqlite_date_time_convert(c, *value, dt))
    return sqlite_date_time_of(c, std::move(value), std::move(dt));
  ExprPtr cast = cast_to(std::move(value), std::move(dt));
  if (p.starts_with("yyyy-MM-dd")) return cast;
  return unkept(c.context, "CONVERT from text with a date style", std::move(cast));
}

// ClickHouse's toDateTime64(x, p[, 'zone']) is its cast to DateTime64(p[, 'zone']), which each
// target writes as its own timestamp type. A precision or zone not written as a literal stays
// a call.
bool datetime64_call(const Call& c) {
  if (c.source() != D::ClickHouse || (c.n() != 2 && c.n() != 3)) return false;
  const auto digits = number_literal_text(*c.arg(2));
  const auto is_digit = [](char d) { return d >= '0' && d <= '9'; };
  if (!digits || digits->empty() || digits->size() > 2 || !std::all_of(digits->begin(), digits->end(), is_digit))
    return false;
  if (c.n() == 2) return true;
  const auto zone = plain_string_literal_text(*c.arg(3));
  return zone && !zone->empty() && zone->find_first_of("'\\") == std::string_view::npos;
}
Result<ExprPtr> datetime64_cast(Call& c) {
  std::string name = "DateTime64(" + std::string(*number_literal_text(*c.arg(2)));
  if (c.n() == 3) name += ", '" + std::string(*plain_string_literal_text(*c.arg(3))) + "'";
  ExprPtr cast = make_cast(c.take(1), custom_type(name + ")"));
  if (c.target() == D::SQLite) {
    const std::uint32_t digits = *types::clickhouse_datetime64_digits(custom_type(name.substr(0, name.find(',')) + ")"));
    return types::sqlite_clickhouse_timestamp(std::move(cast), digits, c.context, c.n() == 3);
  }
  const auto digits = types::clickhouse_digits_widened(cast->as<Cast>().to, c.target());
  return digits ? types::cut_to_clickhouse_digits(std::move(cast), *digits, c.context) : std::move(cast);
}

// Snowflake's TO_BOOLEAN reads these words in any case, a number as whether it is not zero,
// and fails on any other text.
constexpr std::string_view kTrueWords[] = {"true", "t", "yes", "y", "on", "1"};
constexpr std::string_view kFalseWords[] = {"false", "f", "no", "n", "off", "0"};
std::optional<bool> snowflake_truth_word(std::string_view text) {
  const std::string lower = ascii_lowercase(text);
  if (std::ranges::find(kTrueWords, lower) != std::end(kTrueWords)) return true;
  if (std::ranges::find(kFalseWords, lower) != std::end(kFalseWords)) return false;
  return std::nullopt;
}
ExprPtr is_one_of(const ExprPtr& lowered, std::span<const std::string_view> words) {
  std::vector<ExprPtr> listed;
  for (std::string_view w : words) listed.push_back(str(std::string(w)));
  return make_in(copy_node(*lowered), std::move(listed));
}
bool snowflake_one_value(const Call& c) { return c.n() == 1 && c.source() == D::Snowflake; }
// DuckDB's own form of the call raises by ERROR(), which is volatile (no window may order by
// it): a truth word folds first.
bool snowflake_truth_literal(const Call& c) {
  const auto text = snowflake_one_value(c) ? plain_string_text(c.arg(1)) : std::nullopt;
  return text && snowflake_truth_word(*text);
}
Result<ExprPtr> truth_of_word(Call& c) { return make_boolean(*snowflake_truth_word(*plain_string_text(c.arg(1)))); }
// A text literal folds to its truth value; a number is compared with zero. Another value is
// matched against the words: PostgreSQL's cast to BOOLEAN then fails on a text as Snowflake
// does (and reads an integer), while MySQL and SQLite would read a wrong text as a number.
Result<ExprPtr> snowflake_to_boolean(Call& c) {
  if (auto text = plain_string_text(c.arg(1))) {
    if (auto truth = snowflake_truth_word(*text)) return make_boolean(*truth);
    return unkept(c.context, "TO_BOOLEAN of a text Snowflake fails on", std::move(c.node));
  }
  if (numeric_class_of(*c.arg(1)) != NumericClass::Unknown) return bin(Kind::Neq, c.take(1), num(0));
  const ExprPtr lowered = fn("LOWER", cast_to(c.copy(1), DataType{DataType::Text{}}));
  const bool postgres = c.target() == D::PostgreSQL;
  ExprPtr otherwise = postgres ? cast_to(c.take(1), DataType{DataType::Boolean{}}) : bin(Kind::Neq, c.take(1), num(0));
  CaseBranches whens;
  whens.emplace_back(is_one_of(lowered, kTrueWords), make_boolean(true));
  whens.emplace_back(is_one_of(lowered, kFalseWords), make_boolean(false));
  ExprPtr tested = make_case(std::move(whens), std::move(otherwise));
  if (postgres) return tested;
  return unkept(c.context, "TO_BOOLEAN of a value that may be a text other than a truth word", std::move(tested));
}

constexpr CallRule kRules[] = {
    row("TO_BOOLEAN", {D::DuckDB}, snowflake_truth_literal, truth_of_word),
    row("TO_BOOLEAN", {D::PostgreSQL, D::MySQL, D::SQLite}, snowflake_one_value, snowflake_to_boolean),
    row("CONVERT", {D::TSQL, D::Fabric}, n_at_least<2>, convert_for_tsql),
    others("CONVERT", readable_type, convert_elsewhere),
    row("TRY_CONVERT", {D::TSQL, D::Fabric}, n_at_least<2>, convert_for_tsql),
    others("TRY_CONVERT", readable_type, convert_elsewhere),
    others("TODATETIME64", datetime64_call, datetime64_cast),
};

}  // namespace

std::span<const CallRule> conversion_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
