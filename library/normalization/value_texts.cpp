#include "normalization/value_texts.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/node_shapes.h"
#include "core/stack_growth.h"
#include "core/text_case.h"
#include "core/timestamp_places.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/numeric_class.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/tsql_date_arithmetic.h"
#include "normalization/type_tests.h"
#include "normalization/types/float_casts.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;
using DT = DataType;
using functions::fn;
using functions::str;

// How a dialect writes a double as text. PostgreSQL: the shortest digits, an exponent from
// 1e15 and below 1e-4 (1e+15, 1e-05), a whole number without a point (3, -0); DuckDB the same
// with the exponent from 1e16 and ".0" after a whole number (3.0, -0.0); the MySQL family an
// exponent without its plus and padding (1e20); SQLite fifteen digits with a point always
// (1.0e+20, 3.0).
enum class NumberText : std::uint8_t { Postgres, DuckDB, MySQL, SQLite, Unknown };

NumberText number_text(D dialect) {
  switch (dialect) {
    // BigQuery's FLOAT64 text is PostgreSQL's: the shortest digits, 1e+20, 3 for a whole number.
    case D::BigQuery:
    case D::PostgreSQL: return NumberText::Postgres;
    case D::DuckDB: return NumberText::DuckDB;
    case D::MySQL:
    case D::TiDB:
    case D::SingleStore: return NumberText::MySQL;
    case D::SQLite: return NumberText::SQLite;
    default: return NumberText::Unknown;
  }
}

// Dialects whose decimal literal (1.50) is a decimal, written as it stands; SQLite's is a REAL.
constexpr DialectSet kDecimalLiteralAsWritten{D::PostgreSQL, D::DuckDB, D::MySQL,  D::TiDB,  D::SingleStore,
                                              D::TSQL,       D::Fabric, D::Trino,  D::Spark, D::Databricks,
                                              D::Snowflake, D::Redshift};

struct Scientific {
  std::string digits;  // significant digits, no point
  int exponent = 0;    // of the first digit
  bool negative = false;
};

// d.ddde+XX as to_chars or printf writes it.
Scientific read_scientific(std::string_view text) {
  Scientific s;
  if (!text.empty() && text.front() == '-') {
    s.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') s.digits += c;
  while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), s.exponent);
  return s;
}

std::optional<std::string> double_text(double value, NumberText style) {
  char buffer[64];
  Scientific s;
  if (style == NumberText::SQLite) {
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    s = read_scientific(buffer);
  } else {
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    s = read_scientific(std::string_view(buffer, written.ptr));
  }
  const int least = -4, below = style == NumberText::DuckDB ? 16 : 15;
  // MySQL writes 1e-7 where MariaDB writes 0.0000001.
  if (style == NumberText::MySQL && s.exponent < least) return std::nullopt;
  std::string text = s.negative ? "-" : "";
  if (s.exponent >= least && s.exponent < below) {
    std::string whole = "0", fraction = s.digits;
    if (s.exponent >= 0) {
      whole = s.digits.substr(0, std::min<std::size_t>(s.digits.size(), s.exponent + 1));
      whole.append(s.exponent + 1 - whole.size(), '0');
      fraction = s.digits.size() > whole.size() ? s.digits.substr(s.exponent + 1) : "";
    } else {
      fraction.insert(0, -s.exponent - 1, '0');
    }
    const bool point_always = style == NumberText::DuckDB || style == NumberText::SQLite;
    return text + whole + (!fraction.empty() ? "." + fraction : point_always ? ".0" : "");
  }
  text += s.digits.substr(0, 1);
  if (s.digits.size() > 1) text += "." + s.digits.substr(1);
  else if (style == NumberText::SQLite) text += ".0";
  const int magnitude = s.exponent < 0 ? -s.exponent : s.exponent;
  if (style == NumberText::MySQL) return text + "e" + (s.exponent < 0 ? "-" : "") + std::to_string(magnitude);
  return text + "e" + (s.exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
}

struct NumberLiteral {
  std::string whole, fraction;
  int exponent = 0;
  bool has_point = false, has_exponent = false, negative = false;
};

// A sign, digits, a point with digits on both sides of it (no 01.5 or .5, which engines write
// apart) and an exponent, eighteen digits at most.
std::optional<NumberLiteral> read_literal(std::string_view text) {
  NumberLiteral n;
  n.negative = text.starts_with('-');
  std::size_t at = n.negative ? 1 : 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') n.whole += text[at++];
  if (n.whole.empty() || (n.whole.size() > 1 && n.whole.front() == '0')) return std::nullopt;
  if (at < text.size() && text[at] == '.') {
    n.has_point = true;
    while (++at < text.size() && text[at] >= '0' && text[at] <= '9') n.fraction += text[at];
    if (n.fraction.empty()) return std::nullopt;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    n.has_exponent = true;
    const std::string_view rest = text.substr(at + 1 + (at + 1 < text.size() && text[at + 1] == '+'));
    auto read = std::from_chars(rest.data(), rest.data() + rest.size(), n.exponent);
    if (read.ec != std::errc{} || read.ptr != rest.data() + rest.size() || n.exponent > 300 || n.exponent < -300)
      return std::nullopt;
    at = text.size();
  }
  if (at != text.size() || n.whole.size() + n.fraction.size() > 18) return std::nullopt;
  return n;
}

// PostgreSQL's NUMERIC of 1.5e2: its digits at the point the exponent moves, to the places
// the mantissa had less the exponent (150, 0.015).
std::string numeric_text(const NumberLiteral& n) {
  std::string digits = n.whole + n.fraction;
  const int zeros = n.exponent - static_cast<int>(n.fraction.size());
  if (zeros >= 0) {
    digits.append(zeros, '0');
  } else {
    const std::size_t scale = -zeros;
    if (digits.size() <= scale) digits.insert(0, scale - digits.size() + 1, '0');
    digits.insert(digits.size() - scale, ".");
  }
  while (digits.size() > 1 && digits[0] == '0' && digits[1] != '.') digits.erase(0, 1);
  return (n.negative ? "-" : "") + digits;
}

// Oracle's text of a NUMBER: no trailing zeros of the fraction and no zero before the point
// (.5, -.5, 2.5 of 2.50).
std::string oracle_number_text(const NumberLiteral& n) {
  std::string text = numeric_text(n);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  const std::size_t sign = text.starts_with('-') ? 1 : 0;
  if (text.compare(sign, 2, "0.") == 0) text.erase(sign, 1);
  return text == "-0" ? "0" : text;
}

// The dialect's text of a number literal cast to text; none where it is not known or a whole
// number, which every dialect writes alike.
std::optional<std::string> literal_text(std::string_view written, D dialect) {
  const auto n = read_literal(written);
  if (!n || (!n->has_point && !n->has_exponent)) return std::nullopt;
  if (dialect == D::Oracle) return oracle_number_text(*n);
  const NumberText style = number_text(dialect);
  // BigQuery's literal of a point or an exponent is a FLOAT64.
  const bool float_literal = dialect == D::BigQuery;
  if (n->has_exponent && style == NumberText::Postgres && !float_literal) return numeric_text(*n);
  if (n->has_exponent || style == NumberText::SQLite || float_literal) {
    if (style == NumberText::Unknown) return std::nullopt;
    double value = 0;
    std::from_chars(written.data(), written.data() + written.size(), value);
    return double_text(value, style);
  }
  if (!kDecimalLiteralAsWritten.contains(dialect)) return std::nullopt;
  return (n->negative ? "-" : "") + n->whole + "." + n->fraction;
}

// A number literal as the source's text of it, where the target writes another or may: true
// when it was made a text. MySQL's text of a double below 1e-4 is not known (MariaDB writes
// no exponent there), so it is noted.
bool literal_as_source_text(ExprPtr& value, std::string_view written, const NormalizationContext& context) {
  const auto source = literal_text(written, context.source);
  if (!source) {
    const auto n = read_literal(written);
    if (n && n->has_exponent && number_text(context.source) == NumberText::MySQL)
      dialects::note_unsupported("a double written as text, whose digits and exponent the source writes otherwise,");
    return false;
  }
  // BigQuery reads no number as text: its || and CONCAT take texts alone. MariaDB sizes the
  // text of a double literal by the literal as written where GROUP_CONCAT orders it (1e5 is cut
  // to '1000'): a longer text is written.
  const bool longer_in_mysql = context.target == D::MySQL && source->size() > written.size();
  if (context.target != D::BigQuery && !longer_in_mysql && literal_text(written, context.target) == source) return false;
  value = make_string_literal(*source);
  return true;
}

// MIN and MAX (of a window too), ARG_MAX, ARG_MIN, LAG, LEAD, FIRST_VALUE, LAST_VALUE and
// NTH_VALUE pick one of their argument's values, and a timestamp plus or less an interval is one:
// the type is their operand's. A SUM of a decimal keeps its places, and so do its negation and ABS.
const Expression* typed_operand(const Expression& value) {
  const Expression* e = &value;
  if (e->kind() == Kind::WindowFunction) e = e->as<WindowFunction>().this_.get();
  if (!e) return nullptr;
  if (e->kind() == Kind::Neg) return e->as<UnaryOp>().this_.get();
  if (e->kind() == Kind::Abs) return e->as<UnaryFunc>().this_.get();
  if (e->kind() == Kind::Min || e->kind() == Kind::Max) return e->as<AggFunc>().this_.get();
  if (e->kind() == Kind::ArgMax) return e->as<ArgMax>().this_.get();
  if (e->kind() == Kind::ArgMin) return e->as<ArgMin>().this_.get();
  if (e->kind() == Kind::AggregateFunction && name_in(e->as<AggregateFunction>().name, {"MAX_BY", "MIN_BY", "ARG_MAX", "ARG_MIN"}))
    return e->as<AggregateFunction>().args.empty() ? nullptr : e->as<AggregateFunction>().args.front().get();
  if (e->kind() == Kind::Sum) {
    const Expression* summed = e->as<AggFunc>().this_.get();
    const Expression* inner = summed ? without_parens(summed) : nullptr;
    while (inner && inner->kind() == Kind::Neg) inner = without_parens(inner->as<UnaryOp>().this_.get());
    return inner && is_cast_like(*inner) && std::holds_alternative<DT::Decimal>(inner->as<Cast>().to.v) ? summed : nullptr;
  }
  if (e->kind() == Kind::Lag || e->kind() == Kind::Lead) return e->as<LeadLagFunc>().this_.get();
  if (e->kind() == Kind::FirstValue || e->kind() == Kind::LastValue) return e->as<ValueFunc>().this_.get();
  if (e->kind() == Kind::NthValue) return e->as<NthValueFunc>().this_.get();
  if (e->kind() != Kind::Add && e->kind() != Kind::Sub) return nullptr;
  const auto& op = e->as<BinaryOp>();
  const Expression* step = op.right ? without_parens(op.right.get()) : nullptr;
  return step && step->kind() == Kind::Interval ? op.left.get() : nullptr;
}

const DataType* type_of(const Expression& value) {
  const Expression* e = &value;
  for (;;) {
    if (is_cast_like(*e)) return &e->as<Cast>().to;
    if (const DataType* inferred = inferred_type_of(*e)) return inferred;
    const Expression* operand = typed_operand(*e);
    if (!operand) return nullptr;
    e = without_parens(operand);
  }
}

// SQLite's REAL results: AVG, TOTAL and ROUND always, and arithmetic with a literal of a point
// or an exponent, which is a REAL there (x * 1.0).
bool holds_sqlite_real(const Expression& value) {
  constexpr KindSet kArithmetic{Kind::Add, Kind::Sub, Kind::Mul, Kind::Div};
  if (value.kind() == Kind::Avg || is_function_named_any(value, {"AVG", "TOTAL", "ROUND"})) return true;
  if (!kArithmetic.contains(value.kind())) return false;
  for (const Expression* operand : {value.as<BinaryOp>().left.get(), value.as<BinaryOp>().right.get()}) {
    const auto written = operand ? number_literal_text(*without_parens(operand)) : std::nullopt;
    if (written && written->find_first_of(".eE") != std::string_view::npos) return true;
  }
  return false;
}

bool holds_double(const Expression& value, D source) {
  if (types::holds_source_float(&value, number_text(source) != NumberText::Postgres)) return true;
  if (source == D::SQLite && holds_sqlite_real(value)) return true;
  const DataType* type = inferred_type_of(value);
  return type && types::is_float_type(*type);
}

// A decimal's places where the type names them or the dialect's bare DECIMAL has a fixed
// scale (MySQL's DECIMAL(10, 0), DuckDB's DECIMAL(18, 3)).
std::optional<std::uint32_t> decimal_scale(const DT::Decimal& decimal, D dialect) {
  if (decimal.scale) return decimal.scale;
  if (decimal.precision) return 0;
  if (number_text(dialect) == NumberText::MySQL) return 0;
  if (dialect == D::DuckDB) return 3;
  return std::nullopt;
}

// SQLite holds a decimal as a REAL and writes 1.5 for 1.50: PRINTF writes its places, where
// fifteen digits hold the value. PRINTF writes NULL as 0.00, so NULL is kept apart.
void decimal_into_sqlite(ExprPtr& value, const DT::Decimal& decimal, const NormalizationContext& context) {
  const auto scale = decimal_scale(decimal, context.source);
  if (!scale || decimal.precision.value_or(15) > 15 || !dialects::copies_affordably(*value)) {
    dialects::note_unsupported("a decimal written as text with its places, which SQLite holds as a REAL,");
    return;
  }
  ExprPtr text = fn("PRINTF", str("%." + std::to_string(*scale) + "f"), copy_node(*value));
  value = functions::case_when(functions::is_null(std::move(value)), make_null(), std::move(text));
}

// A timestamp's places of the second where it has a fixed number of them (not a zone's).
std::optional<std::uint32_t> timestamp_places_of(const Expression& value, D dialect) {
  const DataType* type = type_of(value);
  if (!type) return std::nullopt;
  if (const auto* timestamp = std::get_if<DT::Timestamp>(&type->v))
    return timestamp->timezone ? std::nullopt : std::optional(timestamp->precision.value_or(timestamp_places(dialect).plain));
  // The MySQL family's DATETIME and DATETIME(p), as read or as written for it already.
  const auto* custom = std::get_if<DT::Custom>(&type->v);
  if (!custom) return std::nullopt;
  const std::string name = ascii_uppercase(custom->name);
  if (name == "DATETIME") return 0;
  std::uint32_t places = 0;
  if (name.size() != 11 || !name.starts_with("DATETIME(") || name.back() != ')' ||
      std::from_chars(name.data() + 9, name.data() + 10, places).ec != std::errc{} || places > 6)
    return std::nullopt;
  return places;
}

bool writes_all_places(D dialect) { return number_text(dialect) == NumberText::MySQL; }
// The Hive family's text of a timestamp leaves trailing zeros of the second out too; Spark's DATE_FORMAT
// writes p places with p S's.
constexpr DialectSet kSparkTexts{D::Spark, D::Databricks};
bool leaves_trailing_zeros_out(D dialect) {
  return dialect == D::PostgreSQL || dialect == D::DuckDB || kHiveFamily.contains(dialect);
}
ExprPtr spark_places_text(ExprPtr value, std::uint32_t places, D target) {
  ExprPtr text = fn("DATE_FORMAT", std::move(value), str("yyyy-MM-dd HH:mm:ss." + std::string(places, 'S')));
  text->as<Function>().source_dialect = target;
  return text;
}

// MySQL's text of a DATETIME(p), its p places, on a target whose text leaves trailing zeros out.
void all_places_text(ExprPtr& value, std::uint32_t places, const NormalizationContext& context) {
  const std::string digits = std::to_string(places);
  if (context.target == D::PostgreSQL) {
    value = fn("TO_CHAR", std::move(value), str("YYYY-MM-DD HH24:MI:SS.FF" + digits));
  } else if (context.target == D::DuckDB) {
    value = fn("LEFT", fn("STRFTIME", std::move(value), str("%Y-%m-%d %H:%M:%S.%f")), functions::num(20 + places));
  } else if (kSparkTexts.contains(context.target)) {
    value = spark_places_text(std::move(value), places, context.target);
  }
}

ExprPtr trailing_trimmed(ExprPtr text, std::string character) {
  TrimFunc trim;
  trim.this_ = std::move(text);
  trim.characters = str(std::move(character));
  trim.position = TrimPosition::Trailing;
  trim.sql_standard_syntax = trim.position_explicit = true;
  return make_node(Kind::Trim, std::move(trim));
}

// PostgreSQL's and DuckDB's text of a timestamp, its trailing zeros of the second left out,
// on the MySQL family's DATETIME(p), which writes all p: the six places of DATE_FORMAT's %f
// trimmed, then the point if nothing is left after it.
void trailing_zeros_left_out(ExprPtr& value) {
  ExprPtr text = fn("DATE_FORMAT", std::move(value), str("%Y-%m-%d %H:%i:%s.%f"));
  value = trailing_trimmed(trailing_trimmed(std::move(text), "0"), ".");
}

// T-SQL's text of a DATETIME2(p) writes all p places (seven for DATETIME2): PostgreSQL's and
// DuckDB's six of the microseconds, cut or with a zero after them. SQLite's DATETIME() keeps
// whole seconds: its places are zeros. MySQL's DATETIME(6) and another SQLite value do not say
// the places the source's type had: noted.
void tsql_all_places_text(ExprPtr& value, std::uint32_t places, const NormalizationContext& context) {
  const auto ended = [&](ExprPtr text) {
    if (places == 7) return operators::pipe(std::move(text), str("0"));
    return places == 6 ? std::move(text) : fn("LEFT", std::move(text), functions::num(places ? 20 + places : 19));
  };
  const Expression* inner = without_parens(value.get());
  if (context.target == D::PostgreSQL)
    value = ended(fn("TO_CHAR", std::move(value), str("YYYY-MM-DD HH24:MI:SS.US")));
  else if (context.target == D::DuckDB)
    value = ended(fn("STRFTIME", std::move(value), str("%Y-%m-%d %H:%M:%S.%f")));
  else if (context.target == D::SQLite && inner && is_function_named(*inner, "DATETIME"))
    value = operators::pipe(std::move(value), str("." + std::string(places, '0')));
  else if (writes_all_places(context.target) || context.target == D::SQLite)
    dialects::note_unsupported("T-SQL's text of a DATETIME2, all the places of its type,");
}

void timestamp_as_source_text(ExprPtr& value, std::uint32_t places, const NormalizationContext& context) {
  if (kTsqlFamily.contains(context.source) && !kTsqlFamily.contains(context.target) && places > 0) {
    tsql_all_places_text(value, places, context);
    return;
  }
  if (places == 0) return;
  if (writes_all_places(context.source) && (leaves_trailing_zeros_out(context.target) || kSparkTexts.contains(context.target)))
    all_places_text(value, places, context);
  else if (leaves_trailing_zeros_out(context.source) && writes_all_places(context.target))
    trailing_zeros_left_out(value);
}

// The places of the second of a time of day without a zone, as the dialect reads its type:
// TIME(p), or a bare TIME's own places.
std::optional<std::uint32_t> time_places_of(const Expression& value, D dialect) {
  const DataType* type = type_of(value);
  const auto* time = type ? std::get_if<DT::Time>(&type->v) : nullptr;
  if (!time || time->timezone) return std::nullopt;
  if (time->precision) return *time->precision <= 6 ? time->precision : std::nullopt;
  const auto places = time_places(dialect);
  return places ? std::optional(places->plain) : std::nullopt;
}

// MySQL's text of a TIME(p) writes its p places, where PostgreSQL's and DuckDB's leave trailing
// zeros out (DuckDB formats a timestamp only: the time on a day); the other way, the six of
// TIME_FORMAT's %f trimmed.
void time_as_source_text(ExprPtr& value, std::uint32_t places, const NormalizationContext& context) {
  if (places == 0) return;
  if (writes_all_places(context.source) && context.target == D::PostgreSQL) {
    value = fn("TO_CHAR", std::move(value), str("HH24:MI:SS.FF" + std::to_string(places)));
  } else if (writes_all_places(context.source) && context.target == D::DuckDB) {
    ExprPtr on_a_day = functions::bin(Kind::Add, make_cast(str("1970-01-01"), DataType{DT::Date{}}), std::move(value));
    value = fn("LEFT", fn("STRFTIME", std::move(on_a_day), str("%H:%M:%S.%f")), functions::num(9 + places));
  } else if (leaves_trailing_zeros_out(context.source) && writes_all_places(context.target)) {
    ExprPtr text = fn("TIME_FORMAT", std::move(value), str("%H:%i:%s.%f"));
    value = trailing_trimmed(trailing_trimmed(std::move(text), "0"), ".");
  }
}

// -1.50 as read: the literal under its sign, but for a zero, whose sign the engines keep or drop
// each its own way.
std::optional<std::string> negated_literal_text(const Expression& value) {
  if (value.kind() != Kind::Neg) return std::nullopt;
  const Expression* operand = without_parens(value.as<UnaryOp>().this_.get());
  const auto written = operand ? number_literal_text(*operand) : std::nullopt;
  if (!written || written->find_first_of("123456789") >= written->find_first_of("eE")) return std::nullopt;
  return "-" + std::string(*written);
}

// A MySQL timestamp or time literal is a DATETIME or TIME of the places written, all of which
// its text keeps; PostgreSQL's and DuckDB's text leaves trailing zeros out, SQLite keeps a
// literal's text as written. Between them a literal whose places end in a zero, cast to text or
// concatenated, is the source's text of it. `whole` is the literal's shape up to its places.
bool temporal_literal_as_source_text(ExprPtr& value, std::string_view written, std::string_view whole,
                                     const NormalizationContext& context) {
  const bool all_places = writes_all_places(context.source) && leaves_trailing_zeros_out(context.target);
  const bool trimmed = leaves_trailing_zeros_out(context.source) && context.target == D::SQLite;
  if (!all_places && !trimmed) return false;
  if (written.size() <= whole.size() || written.size() > whole.size() + 6 || written.back() != '0') return false;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const char shape = i < whole.size() ? whole[i] : '0';
    if (shape == '0' ? written[i] < '0' || written[i] > '9' : written[i] != shape) return false;
  }
  std::string text(written);
  if (trimmed) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  value = make_string_literal(std::move(text));
  return true;
}

constexpr KindSet kCurrentTimeKinds{Kind::CurrentTimestamp, Kind::Localtimestamp};
// The targets whose translation of SQLite's DATETIME('now') and of MySQL's DATE_FORMAT with
// whole seconds, and with %f, is their own formatting call.
constexpr DialectSet kSqliteNowTargets{D::PostgreSQL, D::DuckDB, D::MySQL, D::TiDB, D::SingleStore};
constexpr DialectSet kPlacesFormatTargets{D::PostgreSQL, D::DuckDB, D::Redshift, D::Trino, D::TSQL, D::Snowflake};
constexpr DialectSet kSecondsFormatTargets{D::SQLite, D::Spark, D::Databricks, D::ClickHouse};

// The current time as the source writes it as text, in the source's own formatting call, which
// the translation carries over: MySQL's NOW(p) and its kin are a DATETIME(p), written with its
// p places and no zone (where PostgreSQL's CURRENT_TIMESTAMP writes six and the zone), SQLite's
// CURRENT_TIMESTAMP the whole seconds of DATETIME('now'). None for other values.
ExprPtr current_time_as_source_text(const Expression& value, const NormalizationContext& context) {
  if (value.kind() != Kind::Function) return nullptr;
  const auto& args = value.as<Function>().args;
  if (context.source == D::SQLite)
    return kSqliteNowTargets.contains(context.target) && is_function_named_any(value, {"CURRENT_TIMESTAMP"}) && args.empty()
               ? fn("DATETIME", str("now"))
               : nullptr;
  if (leaves_trailing_zeros_out(context.source) && (writes_all_places(context.target) || context.target == D::SQLite) &&
      (kCurrentTimeKinds.contains(value.kind()) ||
       is_function_named_any(value, {"NOW", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP", "TRANSACTION_TIMESTAMP",
                                     "STATEMENT_TIMESTAMP", "CLOCK_TIMESTAMP", "GET_CURRENT_TIMESTAMP"}))) {
    dialects::note_unsupported("the current time written as text, with its places of the second and its zone,");
    return nullptr;
  }
  if (!writes_all_places(context.source) || writes_all_places(context.target) ||
      !is_function_named_any(value, {"NOW", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP", "LOCALTIME", "SYSDATE", "UTC_TIMESTAMP"}))
    return nullptr;
  std::uint32_t places = 0;
  if (!args.empty()) {
    const auto written = number_literal_text(*args.front());
    if (args.size() > 1 || !written || written->size() != 1 ||
        std::from_chars(written->data(), written->data() + 1, places).ec != std::errc{} || places > 6)
      return nullptr;
  }
  // SQLite's clock of up to three places is written as MySQL's text; of more it is noted.
  if (!kPlacesFormatTargets.contains(context.target) && !kSparkTexts.contains(context.target) &&
      (places > 0 || !kSecondsFormatTargets.contains(context.target)))
    return nullptr;
  if (places == 0) return fn("DATE_FORMAT", copy_node(value), str("%Y-%m-%d %H:%i:%s"));
  if (kSparkTexts.contains(context.target)) return spark_places_text(copy_node(value), places, context.target);
  // DuckDB's NOW takes no places: its six, cut to the source's.
  ExprPtr now = copy_node(value);
  if (context.target == D::DuckDB) now->as<Function>().args.clear();
  return fn("LEFT", fn("DATE_FORMAT", std::move(now), str("%Y-%m-%d %H:%i:%s.%f")), functions::num(20 + places));
}

// Sources whose ROUND(x, d) and TRUNC(x, d) of an exact number are a decimal of d places (none
// for d < 0; Spark's keeps fewer where x has fewer), CEIL and FLOOR of one a decimal of none,
// and whose sums, differences and products of decimals keep the places of the operands (the
// most; a product's added up).
constexpr DialectSet kPlacesShown{D::PostgreSQL, D::Redshift, D::Trino, D::Spark, D::Databricks};
// Sources whose ROUND(x, d) keeps x's type: Trino's ROUND(DECIMAL(p, s), d) is a DECIMAL of s
// places (ROUND(2.555, 1) is 2.600).
constexpr DialectSet kRoundKeepsPlaces{D::Trino};

// The places of an exact number as the text shows them; kWhole for an integer. PostgreSQL has
// no ROUND or TRUNC of a double to places: there any argument is a NUMERIC's.
constexpr std::uint32_t kWhole = UINT32_MAX;
constexpr int kPlacesDepth = 32;
std::optional<std::uint32_t> places_shown(const Expression& e, D source, int depth = 0);

std::optional<std::uint32_t> literal_places_of(const Expression& places) {
  const Expression* value = without_parens(&places);
  bool negative = false;
  if (value->kind() == Kind::Neg && value->as<UnaryOp>().this_) {
    negative = true;
    value = without_parens(value->as<UnaryOp>().this_.get());
  }
  const auto written = number_literal_text(*value);
  std::uint32_t d = 0;
  if (!written || std::from_chars(written->data(), written->data() + written->size(), d).ptr != written->data() + written->size() ||
      d > 30)
    return std::nullopt;
  return negative ? 0 : d;
}

// ROUND, TRUNC, CEIL and FLOOR, with their places argument (null for none).
struct Cut {
  const Expression* value = nullptr;
  const Expression* places = nullptr;
  bool round = false;
};
std::optional<Cut> cut_of(const Expression& e) {
  if (e.kind() == Kind::Ceil) return Cut{e.as<CeilFunc>().this_.get(), e.as<CeilFunc>().decimals.get()};
  if (e.kind() == Kind::Floor) return Cut{e.as<FloorFunc>().this_.get(), e.as<FloorFunc>().scale.get()};
  if (e.kind() == Kind::Round) return Cut{e.as<RoundFunc>().this_.get(), e.as<RoundFunc>().decimals.get(), true};
  if (e.kind() == Kind::TruncFunc) return Cut{e.as<TruncateFunc>().this_.get(), e.as<TruncateFunc>().decimals.get()};
  if (!is_function_named_any(e, {"ROUND", "TRUNC", "TRUNCATE", "CEIL", "CEILING", "FLOOR"})) return std::nullopt;
  const auto& args = e.as<Function>().args;
  if (args.empty() || args.size() > 2 || !args[0]) return std::nullopt;
  return Cut{args[0].get(), args.size() == 2 ? args[1].get() : nullptr, is_function_named(e, "ROUND")};
}

// Spark's ROUND to whole of an integer or a decimal, and its CEIL and FLOOR of any number (a
// double's is a BIGINT), show no places, whose type shows or not.
bool spark_whole_cut(const Expression* value) {
  const auto inner = value ? cut_of(*without_parens(value)) : std::nullopt;
  if (!inner || (inner->places && literal_places_of(*inner->places) != 0U)) return false;
  return !inner->round || !inner->value || numeric_class_of(*inner->value) != NumericClass::Float;
}

std::optional<std::uint32_t> cut_places(const Cut& cut, D source, int depth) {
  const auto value = cut.value ? places_shown(*cut.value, source, depth + 1) : std::nullopt;
  if (!cut.places) return value && *value != kWhole ? std::optional<std::uint32_t>(0) : std::nullopt;
  if (cut.round && kRoundKeepsPlaces.contains(source)) return value;
  const auto places = literal_places_of(*cut.places);
  if (places && !value && kSparkTexts.contains(source) && spark_whole_cut(cut.value)) return 0;
  if (!places || (!value && source != D::PostgreSQL)) return std::nullopt;
  if (kSparkTexts.contains(source) && value) return *value == kWhole ? *value : std::min(*value, *places);
  return places;
}

// LAG's and LEAD's default is cast to the value's type in Spark and taken at the type both share
// in Trino (the most places); PostgreSQL's and Redshift's default keeps its own places.
std::optional<std::uint32_t> lead_lag_places(const LeadLagFunc& call, D source, int depth) {
  const auto value = call.this_ ? places_shown(*call.this_, source, depth + 1) : std::nullopt;
  if (!call.default_ || !value || kSparkTexts.contains(source)) return value;
  if (source != D::Trino) return std::nullopt;
  const auto fallback = places_shown(*call.default_, source, depth + 1);
  if (!fallback || *value == kWhole) return fallback;
  return *fallback == kWhole ? *value : std::max(*value, *fallback);
}

// Spark's quotient of a decimal by an integer literal of p digits has max(6, s + p + 1) places
// (two integers divide as doubles).
std::optional<std::uint32_t> spark_quotient_places(const BinaryOp& div, D source, int depth) {
  const std::uint32_t dividend = div.left ? places_shown(*div.left, source, depth + 1).value_or(kWhole) : kWhole;
  const Expression* divisor = div.right ? without_parens(div.right.get()) : nullptr;
  if (divisor && divisor->kind() == Kind::Neg) divisor = without_parens(divisor->as<UnaryOp>().this_.get());
  const auto written = divisor ? number_literal_text(*divisor) : std::nullopt;
  if (dividend == kWhole || !written || written->find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const auto digits = static_cast<std::uint32_t>(written->size());
  return dividend + digits > 30 ? std::nullopt : std::optional(std::max<std::uint32_t>(6, dividend + digits + 1));
}

std::optional<std::uint32_t> places_shown(const Expression& node, D source, int depth) {
  const Expression* e = without_parens(&node);
  if (!e || depth > kPlacesDepth) return std::nullopt;
  if (const auto written = number_literal_text(*e)) {
    if (written->find_first_of("eE") != std::string_view::npos) return std::nullopt;
    const std::size_t point = written->find('.');
    return point == std::string_view::npos ? kWhole : static_cast<std::uint32_t>(written->size() - point - 1);
  }
  switch (e->kind()) {
    case Kind::Neg: return e->as<UnaryOp>().this_ ? places_shown(*e->as<UnaryOp>().this_, source, depth + 1) : std::nullopt;
    case Kind::Abs: return e->as<UnaryFunc>().this_ ? places_shown(*e->as<UnaryFunc>().this_, source, depth + 1) : std::nullopt;
    case Kind::Sum:
    case Kind::Min:
    case Kind::Max: {
      const auto& summed = e->as<AggFunc>().this_;
      const auto places = summed ? places_shown(*summed, source, depth + 1) : std::nullopt;
      return places && *places != kWhole ? places : std::nullopt;
    }
    case Kind::WindowFunction:
      return e->as<WindowFunction>().this_ ? places_shown(*e->as<WindowFunction>().this_, source, depth + 1) : std::nullopt;
    // A value of another row, of the value's type.
    case Kind::FirstValue:
    case Kind::LastValue:
    case Kind::ArgMax:
    case Kind::ArgMin:
    case Kind::AggregateFunction: {
      const Expression* picked = typed_operand(*e);
      return picked ? places_shown(*picked, source, depth + 1) : std::nullopt;
    }
    case Kind::Lag:
    case Kind::Lead: return lead_lag_places(e->as<LeadLagFunc>(), source, depth);
    case Kind::Div: return kSparkTexts.contains(source) ? spark_quotient_places(e->as<BinaryOp>(), source, depth) : std::nullopt;
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul: {
      const auto& op = e->as<BinaryOp>();
      const auto left = op.left ? places_shown(*op.left, source, depth + 1) : std::nullopt;
      const auto right = left && op.right ? places_shown(*op.right, source, depth + 1) : std::nullopt;
      if (!left || !right) return std::nullopt;
      if (*left == kWhole || *right == kWhole) return *left == kWhole ? *right : *left;
      return e->kind() == Kind::Mul ? *left + *right : std::max(*left, *right);
    }
    case Kind::Cast: {
      const DataType& to = e->as<Cast>().to;
      // Fifteen digits are what a REAL holds of a decimal's.
      if (const auto* decimal = std::get_if<DT::Decimal>(&to.v))
        return decimal->precision.value_or(16) > 15 ? std::nullopt : std::optional(decimal->scale.value_or(0U));
      return numeric_class_of_type(to) == NumericClass::Integer ? std::optional(kWhole) : std::nullopt;
    }
    default: break;
  }
  if (const auto cut = cut_of(*e)) return cut_places(*cut, source, depth);
  return std::nullopt;
}

// The ROUND or TRUNC to places under MIN, MAX, SUM (which keeps its operand's places) and the
// calls that give back one of their argument's values; null for another value.
const Expression* picked_cut(const Expression& value) {
  const Expression* rounded = without_parens(&value);
  for (int depth = 0; rounded && !cut_of(*rounded) && depth < kPlacesDepth; ++depth) {
    // A window's SUM keeps its operand's places as the aggregate does.
    const Expression* e = rounded->kind() == Kind::WindowFunction ? rounded->as<WindowFunction>().this_.get() : rounded;
    const Expression* picked = !e ? nullptr : e->kind() == Kind::Sum ? e->as<AggFunc>().this_.get() : typed_operand(*e);
    rounded = picked ? without_parens(picked) : nullptr;
  }
  const auto cut = rounded ? cut_of(*rounded) : std::nullopt;
  return cut && cut->places && is_function_named_any(*rounded, {"ROUND", "TRUNC", "TRUNCATE"}) ? rounded : nullptr;
}

// Whether the source's ROUND keeps its argument's places, which do not show: noted unless the
// argument is a double.
bool round_places_unshown(const Expression& rounded, D source) {
  const Cut cut = *cut_of(rounded);
  if (!cut.round || !kRoundKeepsPlaces.contains(source)) return false;
  if (!cut.value || numeric_class_of(*cut.value) != NumericClass::Float)
    dialects::note_unsupported("ROUND of a decimal whose places do not show, whose text keeps the decimal's places,");
  return true;
}

// DuckDB's and MySQL's text of a ROUND or TRUNC to places: a cast to a DECIMAL of the places the
// source shows. Of a rounding to fewer places of a value whose type does not show, the source's
// text is of the places asked where it is a decimal and of none where a double: that is noted.
ExprPtr cut_as_places_text(const Expression& value, std::optional<std::uint32_t> places, D source, D target) {
  const Expression* rounded = picked_cut(value);
  // Arithmetic with a ROUND that keeps its argument's places shows the most of its operands'
  // (2.5 - ROUND(1.25, 0) is 1.50 in Trino), where the target's ROUND keeps fewer.
  const auto kept_round = [](const Expression& e) {
    const auto cut = cut_of(e);
    return cut && cut->round && cut->places && (!cut->value || numeric_class_of(*cut->value) != NumericClass::Float);
  };
  if (!rounded && kRoundKeepsPlaces.contains(source) && traversal::any_node(value, kept_round)) {
    if (!places) dialects::note_unsupported("ROUND of a decimal whose places do not show, whose text keeps the decimal's places,");
    if (!places || *places == kWhole || *places == 0 || *places > 30) return nullptr;
    return make_cast(copy_node(value), DataType{DT::Decimal{38, *places}});
  }
  if (!rounded || (!places && round_places_unshown(*rounded, source))) return nullptr;
  const Cut cut = *cut_of(*rounded);
  if (!places && !kSparkTexts.contains(source)) {
    const auto asked = literal_places_of(*cut.places);
    const auto inner = cut.value ? cut_of(*without_parens(cut.value)) : std::nullopt;
    const auto kept = inner && inner->places ? literal_places_of(*inner->places) : std::optional<std::uint32_t>(0);
    if (!asked || !inner || !inner->value || !kept || *kept >= *asked) return nullptr;
    dialects::note_unsupported("a rounding to places of a rounded value that may be a double, written as text,");
    places = asked;
  }
  // A rounding to places of a value of none keeps none at the source, where the target's shows
  // those asked (DuckDB's keeps none too).
  const bool fewer_than_asked = target != D::DuckDB && literal_places_of(*cut.places).value_or(0) > 0;
  if (!places || (*places == 0 && !fewer_than_asked) || *places == kWhole || *places > 30) return nullptr;
  return make_cast(copy_node(value), DataType{DT::Decimal{38, *places}});
}

ExprPtr sqlite_places_text(const Expression& value, std::optional<std::uint32_t> places);

// Trino takes LAG's and LEAD's value and default at the type both share, whose text has the most
// places of the two, where PostgreSQL's NUMERIC keeps each one's own and SQLite's REAL none: a
// cast to a DECIMAL of them into PostgreSQL (SQLite's PRINTF is written after), noted where one
// side's places do not show.
ExprPtr trino_default_places_text(const Expression& value, bool cast) {
  const Expression* e = value.kind() == Kind::WindowFunction ? value.as<WindowFunction>().this_.get() : &value;
  if (!e || (e->kind() != Kind::Lag && e->kind() != Kind::Lead) || !e->as<LeadLagFunc>().default_) return nullptr;
  const auto& call = e->as<LeadLagFunc>();
  const auto both = places_shown(value, D::Trino);
  if (both && *both != kWhole) return cast ? make_cast(copy_node(value), DataType{DT::Decimal{38, *both}}) : nullptr;
  // A rounding of a value whose type does not show is a decimal of places that do not show, and
  // so is a quotient of a decimal (Trino's of the operands' most places).
  auto decimal_operand = [](const ExprPtr& side) {
    const auto shown = side ? places_shown(*side, D::Trino) : std::nullopt;
    return shown && *shown != kWhole;
  };
  auto decimal = [&](const ExprPtr& side) {
    if (!side) return false;
    const Expression* e = without_parens(side.get());
    const bool quotient = e->kind() == Kind::Div && (decimal_operand(e->as<BinaryOp>().left) || decimal_operand(e->as<BinaryOp>().right));
    return quotient || places_shown(*side, D::Trino) || cut_of(*e);
  };
  if (!both && (decimal(call.this_) || decimal(call.default_)))
    dialects::note_unsupported("Trino's text of LAG and LEAD with a default, at the places both share,");
  return nullptr;
}

// A decimal's text of the places the source shows where the target's differs: SQLite's REAL
// leaves trailing zeros out (PRINTF writes them), MySQL's ROUND of an integer writes none,
// DuckDB's ROUND keeps fewer where x has fewer and PostgreSQL's as many as asked (a cast to a
// DECIMAL of them).
ExprPtr places_as_source_text(const Expression& value, const NormalizationContext& context) {
  const bool sqlite = context.target == D::SQLite;
  // PostgreSQL's ROUND keeps the places asked for, where Spark's keeps fewer that x has.
  const bool spark_into_postgres = kSparkTexts.contains(context.source) && context.target == D::PostgreSQL;
  // PostgreSQL's ROUND keeps the places asked for, where Trino's keeps the decimal's.
  const bool trino_into_postgres = context.source == D::Trino && context.target == D::PostgreSQL;
  if (context.source == D::Trino && (trino_into_postgres || sqlite))
    if (ExprPtr text = trino_default_places_text(value, trino_into_postgres)) return text;
  if (!kPlacesShown.contains(context.source) || !(sqlite || spark_into_postgres || trino_into_postgres ||
                                                  context.target == D::DuckDB || number_text(context.target) == NumberText::MySQL))
    return nullptr;
  const auto places = places_shown(value, context.source);
  if (!sqlite) return cut_as_places_text(value, places, context.source, context.target);
  if (const Expression* rounded = places ? nullptr : picked_cut(value)) round_places_unshown(*rounded, context.source);
  return sqlite_places_text(value, places);
}

ExprPtr sqlite_places_text(const Expression& value, std::optional<std::uint32_t> places) {
  if (!places || *places == kWhole || *places > 30) return nullptr;
  // A whole number is its integer's text, which needs no second copy of the value for NULL.
  if (*places == 0 && !dialects::copies_affordably(value)) return make_cast(copy_node(value), DataType{DT::BigInt{}});
  if (!dialects::copies_affordably(value)) {
    dialects::note_unsupported("a decimal written as text with its places, which SQLite holds as a REAL,");
    return nullptr;
  }
  ExprPtr text = fn("PRINTF", str("%." + std::to_string(*places) + "f"), copy_node(value));
  return functions::case_when(functions::is_null(copy_node(value)), make_null(), std::move(text));
}

// What the text shows of a BigQuery value's type, read through choices (IF, CASE, COALESCE,
// MIN ...), rounding, ABS and the aggregates that keep their argument's type.
enum class Shown : std::uint8_t { Numeric, Unknown, Other };

// The argument whose type the call keeps; none for another node.
const Expression* kept_type_argument(const Expression& e) {
  switch (e.kind()) {
    case Kind::Round: return e.as<RoundFunc>().this_.get();
    case Kind::TruncFunc: return e.as<TruncateFunc>().this_.get();
    case Kind::Floor: return e.as<FloorFunc>().this_.get();
    case Kind::Ceil: return e.as<CeilFunc>().this_.get();
    case Kind::Abs:
    case Kind::Sign: return e.as<UnaryFunc>().this_.get();
    case Kind::Neg: return e.as<UnaryOp>().this_.get();
    case Kind::Sum:
    case Kind::Avg: return e.as<AggFunc>().this_.get();
    default: break;
  }
  // A call not yet made its node (TRUNC(x[, d])).
  if (is_function_named_any(e, {"TRUNC", "ROUND", "FLOOR", "CEIL", "CEILING", "ABS", "SIGN"}) && !e.as<Function>().args.empty())
    return e.as<Function>().args.front().get();
  return nullptr;
}

// The argument of BigQuery's SQRT, POW, EXP, LN or LOG10, whose NUMERIC gives a NUMERIC and
// whose INT64 or FLOAT64 gives a FLOAT64; none for another node.
const Expression* float64_call_argument(const Expression& e) {
  switch (e.kind()) {
    case Kind::Power: return e.as<BinaryFunc>().this_.get();
    case Kind::Sqrt:
    case Kind::Exp:
    case Kind::Ln: return e.as<UnaryFunc>().this_.get();
    default: break;
  }
  if (is_function_named_any(e, {"SQRT", "POW", "POWER", "EXP", "LN", "LOG10"}) && !e.as<Function>().args.empty())
    return e.as<Function>().args.front().get();
  return nullptr;
}

bool shows_float64(const Expression& value);
bool averages_integers(const Expression& e);

// What such a call's argument shows: a FLOAT64 or an INT64 (true), a NUMERIC (false), or none.
std::optional<bool> float64_argument(const Expression& argument) {
  return with_stack_growth([&]() -> std::optional<bool> {
    if (shows_float64(argument)) return true;
    const NumericClass number = numeric_class_of(argument);
    if (number == NumericClass::Unknown) return std::nullopt;
    return number != NumericClass::Decimal;
  });
}

// Walked with a list of its own, for choices nested deep.
Shown shown_type(const Expression& value) {
  constexpr KindSet kUntyped{Kind::Column, Kind::Parameter, Kind::Placeholder, Kind::Subquery, Kind::Dot};
  constexpr KindSet kArithmetic{Kind::Add, Kind::Sub, Kind::Mul, Kind::Div, Kind::Mod, Kind::ModFunc, Kind::Neg};
  bool numeric = false, other = false;
  std::vector<const Expression*> pending{&value};
  while (!pending.empty()) {
    const Expression* inner = without_parens(pending.back());
    pending.pop_back();
    if (!inner || inner->kind() == Kind::Null) continue;
    // BigQuery's literal of a point or an exponent is a FLOAT64.
    if (const auto written = number_literal_text(*inner); written && written->find_first_of(".eE") != written->npos) {
      other = true;
      continue;
    }
    if (averages_integers(*inner)) {
      other = true;
      continue;
    }
    if (const Expression* argument = kept_type_argument(*inner)) {
      pending.push_back(argument);
      continue;
    }
    if (const Expression* argument = float64_call_argument(*inner)) {
      const auto float64 = float64_argument(*argument);
      if (!float64) return Shown::Unknown;
      (*float64 ? other : numeric) = true;
      continue;
    }
    const NumericClass number = numeric_class_of(*inner);
    if (number == NumericClass::Decimal) {
      numeric = true;
      continue;
    }
    if (number == NumericClass::Integer) continue;
    if (auto chosen = chosen_values(*inner); !chosen.empty()) {
      pending.insert(pending.end(), chosen.begin(), chosen.end());
      continue;
    }
    if ((kUntyped.contains(inner->kind()) && !inferred_type_of(*inner)) ||
        (kArithmetic.contains(inner->kind()) && number == NumericClass::Unknown))
      return Shown::Unknown;
    other = true;
  }
  return numeric && !other ? Shown::Numeric : Shown::Other;
}

constexpr KindSet kDateDifferences{Kind::DateDiff, Kind::DatetimeDiff, Kind::TimestampDiff};

// The argument of a sign, ABS or SIGN, whose type they keep; none for another node.
const Expression* sign_kept_argument(const Expression& e) {
  switch (e.kind()) {
    case Kind::Neg: return e.as<UnaryOp>().this_.get();
    case Kind::Abs:
    case Kind::Sign: return e.as<UnaryFunc>().this_.get();
    default: break;
  }
  if (is_function_named_any(e, {"ABS", "SIGN"}) && e.as<Function>().args.size() == 1) return e.as<Function>().args.front().get();
  return nullptr;
}

// The argument of TRUNC, FLOOR or CEIL to no places; none for another node.
const Expression* whole_cut_argument(const Expression& e) {
  switch (e.kind()) {
    case Kind::TruncFunc: return e.as<TruncateFunc>().decimals ? nullptr : e.as<TruncateFunc>().this_.get();
    case Kind::Floor: return e.as<FloorFunc>().scale ? nullptr : e.as<FloorFunc>().this_.get();
    case Kind::Ceil: return e.as<CeilFunc>().decimals ? nullptr : e.as<CeilFunc>().this_.get();
    default: break;
  }
  if (is_function_named_any(e, {"TRUNC", "FLOOR", "CEIL"}) && e.as<Function>().args.size() == 1)
    return e.as<Function>().args.front().get();
  return nullptr;
}

// An INT64 as BigQuery reads it: EXTRACT, STRPOS, UNIX_DATE and the like give one, and arithmetic
// of INT64s without a quotient.
bool bigquery_integer(const Expression& value) {
  std::vector<const Expression*> pending{&value};
  while (!pending.empty()) {
    const Expression* inner = without_parens(pending.back());
    pending.pop_back();
    if (!inner) return false;
    if (inner->kind() == Kind::Extract || inner->kind() == Kind::StrPosition || inner->kind() == Kind::ArrayLength ||
        is_function_named_any(*inner, {"UNIX_DATE", "UNIX_SECONDS", "UNIX_MILLIS", "UNIX_MICROS", "STRPOS", "INSTR",
                                       "ASCII", "UNICODE", "BYTE_LENGTH", "ARRAY_LENGTH", "DIV"}))
      continue;
    // DuckDB's DIV is cut from its own integer quotient (TRUNC(i // -4)).
    if (const Expression* cut = whole_cut_argument(*inner); cut && without_parens(cut)->kind() == Kind::IntDiv) continue;
    if (inner->kind() == Kind::Add || inner->kind() == Kind::Sub || inner->kind() == Kind::Mul) {
      pending.push_back(inner->as<BinaryOp>().left.get());
      pending.push_back(inner->as<BinaryOp>().right.get());
      continue;
    }
    // A date difference counts parts; a sign, ABS and a choice of INT64s (GREATEST) keep the type.
    if (kDateDifferences.contains(inner->kind()) || is_function_named_any(*inner, {"DATE_DIFF", "DATETIME_DIFF", "TIMESTAMP_DIFF"})) continue;
    if (const Expression* kept = sign_kept_argument(*inner)) {
      pending.push_back(kept);
      continue;
    }
    if (auto chosen = chosen_values(*inner); !chosen.empty()) {
      pending.insert(pending.end(), chosen.begin(), chosen.end());
      continue;
    }
    if (inner->kind() == Kind::Null) continue;
    if (division_operand_class(*inner) != NumericClass::Integer) return false;
  }
  return true;
}

// An AVG of INT64s (a DIV's too) is a FLOAT64, where PostgreSQL's is a NUMERIC.
bool averages_integers(const Expression& e) {
  const Expression* averaged = e.kind() == Kind::Avg ? without_parens(e.as<AggFunc>().this_.get()) : nullptr;
  return averaged && (is_function_named(*averaged, "DIV") || bigquery_integer(*averaged));
}

// BigQuery's FLOAT64 calls and quotients, and what keeps or chooses among their type (a FLOAT64
// beside an INT64 or a NUMERIC is a FLOAT64).
bool shows_float64(const Expression& value) {
  std::vector<const Expression*> pending{&value};
  while (!pending.empty()) {
    const Expression* inner = without_parens(pending.back());
    pending.pop_back();
    if (!inner) continue;
    if (const auto written = number_literal_text(*inner); written && written->find_first_of(".eE") != written->npos)
      return true;
    // A quotient of NUMERICs is one.
    if (inner->kind() == Kind::Div && numeric_class_of(*inner) == NumericClass::Decimal) continue;
    if (const Expression* argument = float64_call_argument(*inner)) {
      if (float64_argument(*argument).value_or(false)) return true;
      continue;
    }
    if (inner->kind() == Kind::Div || inner->kind() == Kind::SafeDivide || inner->kind() == Kind::StddevSamp ||
        inner->kind() == Kind::Stddev || is_function_named_any(*inner, {"LOG", "SAFE_DIVIDE", "STDDEV"}))
      return true;
    if (is_cast_like(*inner)) {
      const DataType& to = inner->as<Cast>().to;
      const auto* custom = std::get_if<DT::Custom>(&to.v);
      if (types::is_float_type(to) || (custom && ascii_uppercase(custom->name) == "FLOAT64")) return true;
    }
    if (averages_integers(*inner)) return true;
    if (const Expression* argument = kept_type_argument(*inner)) {
      pending.push_back(argument);
      continue;
    }
    if (inner->kind() == Kind::Add || inner->kind() == Kind::Sub || inner->kind() == Kind::Mul) {
      pending.push_back(inner->as<BinaryOp>().left.get());
      pending.push_back(inner->as<BinaryOp>().right.get());
      continue;
    }
    for (const Expression* chosen : chosen_values(*inner)) pending.push_back(chosen);
  }
  return false;
}

// A deviation or a variance within the value.
bool deviation_within(const Expression& value) {
  constexpr KindSet kDeviations{Kind::Stddev, Kind::StddevPop, Kind::StddevSamp, Kind::Variance, Kind::VarPop, Kind::VarSamp};
  return traversal::any_node(value, [&](const Expression& node) {
    return kDeviations.contains(node.kind()) ||
           is_function_named_any(node, {"STDDEV", "STDDEV_POP", "STDDEV_SAMP", "VARIANCE", "VAR_POP", "VAR_SAMP"});
  });
}

// DuckDB's text of a double is the shortest that reads back, as BigQuery's (and PostgreSQL's)
// is, but with '.0' after a whole number and without an exponent below 1e16 where they write
// one from 1e15: the '.0' taken off, and the decade between written with its exponent.
ExprPtr duckdb_double_text(const Expression& x) {
  // DuckDB's AVG of an integer literal is a DECIMAL: the value is taken as the double it is.
  auto text = [&] { return make_cast(make_cast(copy_node(x), DataType{DT::Double{}}), DataType{DT::Text{}}); };
  auto abs = [&] { return fn("ABS", copy_node(x)); };
  ExprPtr decade = make_binary(Kind::And, make_binary(Kind::Gte, abs(), make_number_text("1e15")),
                               make_binary(Kind::Lt, abs(), make_number_text("1e16")));
  ExprPtr digits = fn("REGEXP_REPLACE", fn("REPLACE", text(), str("."), str("")), str("0+$"), str(""));
  ExprPtr mantissa = fn("REGEXP_REPLACE", std::move(digits), str("^(-?\\d)(\\d+)$"), str("\\1.\\2"));
  ExprPtr exponent_form = fn("CONCAT", std::move(mantissa), str("e+15"));
  return functions::case_when(std::move(decade), std::move(exponent_form),
                              fn("REGEXP_REPLACE", text(), str("\\.0$"), str("")));
}

// SQLite holds the decimal as a REAL: its nine places written, then the zeros trimmed.
ExprPtr sqlite_trimmed_places(ExprPtr value) {
  ExprPtr text = fn("RTRIM", fn("RTRIM", fn("PRINTF", str("%.9f"), copy_node(*value)), str("0")), str("."));
  return functions::case_when(functions::is_null(std::move(value)), make_null(), std::move(text));
}

// BigQuery writes a zero of a FLOAT64 without its sign (CAST(-0.0 AS STRING) is '0'), where
// PostgreSQL and DuckDB write '-0': adding 0 takes a negative zero's sign off and keeps any other value.
ExprPtr zero_unsigned(ExprPtr value) {
  return make_binary(Kind::Add, parenthesize_compound(std::move(value)), make_number_text("0"));
}

// BigQuery's cast to text of a value as read: noted where its type is not shown, made a
// NUMERIC's where it is one by BigQuery's rounding, sign or aggregate of one, for the cast's
// own rule (which reads the operand as written for the target) to know it. A FLOAT64's text is
// written as BigQuery's in DuckDB; the others' digits and exponents are noted (PostgreSQL's are
// BigQuery's). True where the cast was written here.
constexpr DialectSet kNumericTextTargets{D::DuckDB, D::PostgreSQL, D::MySQL, D::SQLite};
bool bigquery_text_operand_read(ExprPtr& node, const NormalizationContext& context) {
  if (!is_cast_like(*node) || !is_text_type(node->as<Cast>().to) || !node->as<Cast>().this_) return false;
  ExprPtr& operand = node->as<Cast>().this_;
  // A literal's text is written as the source's below.
  const Expression* read = without_parens(operand.get());
  const bool literal = read && (number_literal_text(*read) || negated_literal_text(*read));
  // PostgreSQL's and DuckDB's literal of a point is an exact number, whose SQRT or POWER has other
  // digits than a FLOAT64's (and -0.5 * 0 no sign): BigQuery's literals of a FLOAT64's text, and
  // its AVGs of integers, are doubles there. PostgreSQL's AVG of integers is a NUMERIC, rounded
  // once more by a cast of it: its integers are averaged as doubles, as BigQuery's are.
  if ((context.target == D::PostgreSQL || context.target == D::DuckDB) && !literal && shows_float64(*operand)) {
    const bool postgres = context.target == D::PostgreSQL;
    auto doubles = traversal::walk(copy_node(*operand), KindSet{Kind::Literal, Kind::Avg}, [postgres](ExprPtr n) -> Result<ExprPtr> {
      if (averages_integers(*n) && postgres) {
        ExprPtr& averaged = n->as<AggFunc>().this_;
        averaged = make_cast(std::move(averaged), DataType{DT::Double{}});
        return n;
      }
      if (averages_integers(*n)) return make_cast(std::move(n), DataType{DT::Double{}});
      const auto written = number_literal_text(*n);
      if (!written || written->find_first_of(".eE") == written->npos) return n;
      return make_cast(std::move(n), DataType{DT::Double{}});
    });
    if (doubles) operand = std::move(*doubles);
  }
  // A deviation's or variance's last digits are each engine's summation's.
  if (!literal && deviation_within(*operand)) {
    dialects::note_unsupported("BigQuery's text of a deviation or variance, whose last digits its own summation gives,");
    return false;
  }
  if (kNumericTextTargets.contains(context.target) && context.target != D::PostgreSQL && !literal &&
      shows_float64(*operand)) {
    if (context.target == D::DuckDB && node->kind() == Kind::Cast && dialects::copies_affordably(*operand) &&
        dialects::repeats_its_value(*operand)) {
      node = duckdb_double_text(*zero_unsigned(std::move(operand)));
      return true;
    }
    dialects::note_unsupported("a double written as text, whose digits and exponent the source writes otherwise,");
  }
  const Shown shown = shown_type(*operand);
  if (shown == Shown::Unknown && kNumericTextTargets.contains(context.target))
    dialects::note_unsupported("BigQuery's text of a value of unknown type (a NUMERIC's has no trailing zeros)");
  const Expression* inner = without_parens(operand.get());
  const bool decimal_cast = is_cast_like(*inner) && std::holds_alternative<DT::Decimal>(inner->as<Cast>().to.v);
  // SQLite's rounding of a NUMERIC is a REAL, whose text keeps a point (-2.0): its places are
  // written and trimmed, which tests the value for NULL apart.
  if (shown == Shown::Numeric && !decimal_cast && context.target == D::SQLite &&
      numeric_class_of(*operand) != NumericClass::Decimal) {
    if (!dialects::copies_affordably(*operand) || !dialects::repeats_its_value(*operand)) {
      dialects::note_unsupported("BigQuery's text of a NUMERIC (with no trailing zeros) of a value too large to write twice, "
                                 "or that may give another value,");
      return false;
    }
    operand = sqlite_trimmed_places(std::move(operand));
    return true;
  }
  if (shown == Shown::Numeric && !decimal_cast) operand = make_cast(std::move(operand), DataType{DT::Decimal{}});
  if (context.target == D::PostgreSQL && !literal && shows_float64(*operand)) operand = zero_unsigned(std::move(operand));
  return false;
}

// What the text shows of a T-SQL value written as text: a DATETIME2 (seven places of the second),
// a value whose text T-SQL spells otherwise or may (a DATETIME's is 'Feb 29 2024 12:00PM', a
// column's type is not shown), or another. Read through choices and the calls that keep their
// moment's type.
enum class TsqlShown : std::uint8_t { Datetime2, Unknown, Other };

const Expression* tsql_kept_moment(const Expression& e) {
  if (e.kind() != Kind::Function) return nullptr;
  const auto& args = e.as<Function>().args;
  if (is_function_named(e, "DATEADD") && args.size() == 3) return args[2].get();
  if (is_function_named(e, "DATETRUNC") && args.size() == 2) return args[1].get();
  return nullptr;
}

TsqlShown tsql_shown_type(const Expression& value, const DataType*& datetime2) {
  constexpr KindSet kUntyped{Kind::Column, Kind::Parameter, Kind::Placeholder, Kind::Subquery, Kind::Dot};
  bool seen = false;
  std::vector<const Expression*> pending{&value};
  while (!pending.empty()) {
    const Expression* inner = without_parens(pending.back());
    pending.pop_back();
    if (!inner || inner->kind() == Kind::Null) continue;
    if (const Expression* moment = tsql_kept_moment(*inner)) {
      pending.push_back(moment);
      continue;
    }
    std::vector<const Expression*> chosen = chosen_values(*inner);
    if (is_function_named_any(*inner, {"ISNULL", "IIF"}))
      for (const ExprPtr& arg : inner->as<Function>().args | std::views::drop(is_function_named(*inner, "IIF") ? 1 : 0))
        if (arg) chosen.push_back(arg.get());
    if (!chosen.empty()) {
      pending.insert(pending.end(), chosen.begin(), chosen.end());
      continue;
    }
    if (is_cast_like(*inner)) {
      const DataType& to = inner->as<Cast>().to;
      const auto* custom = std::get_if<DT::Custom>(&to.v);
      const std::string name = custom ? ascii_uppercase(custom->name) : "";
      if (name == "DATETIME" || name == "SMALLDATETIME") return TsqlShown::Unknown;
      if (name.starts_with("DATETIME2")) {
        datetime2 = &to;
        seen = true;
      }
      continue;
    }
    if (kUntyped.contains(inner->kind()) && !inferred_type_of(*inner)) return TsqlShown::Unknown;
  }
  return seen ? TsqlShown::Datetime2 : TsqlShown::Other;
}

// T-SQL's cast to text, or CONVERT to a text without a style, of a value as read: noted where
// its type is not shown and the text may hold a fraction of the second, made a cast of a DATETIME2 where the DATETIME2 is chosen or moved
// (MIN, COALESCE, DATEADD), for the cast's own rule (which reads the operand as written for the
// target) to know its places.
// A text of fewer characters than a timestamp's text up to its fraction of the second, which a
// DATETIME2's and the targets' share.
bool shorter_than_fraction(const DataType& type) {
  std::optional<std::uint32_t> length;
  if (const auto* fixed = std::get_if<DT::Char>(&type.v)) length = fixed->length;
  if (const auto* varying = std::get_if<DT::VarChar>(&type.v)) length = varying->length;
  return length && *length < 20;
}

void tsql_text_operand_read(ExprPtr& node, const NormalizationContext& context) {
  ExprPtr* operand = nullptr;
  const DataType* to = nullptr;
  if (is_cast_like(*node) && is_text_type(node->as<Cast>().to)) {
    operand = &node->as<Cast>().this_;
    to = &node->as<Cast>().to;
  }
  if (is_function_named(*node, "CONVERT") && node->as<Function>().args.size() == 2) {
    auto& args = node->as<Function>().args;
    if (args[0] && args[0]->kind() == Kind::DataType && is_text_type(args[0]->as<DataType>())) {
      operand = &args[1];
      to = &args[0]->as<DataType>();
    }
  }
  if (!operand || !*operand || !kNumericTextTargets.contains(context.target)) return;
  const DataType* datetime2 = nullptr;
  const TsqlShown shown = tsql_shown_type(**operand, datetime2);
  if (shown == TsqlShown::Unknown && !shorter_than_fraction(*to))
    dialects::note_unsupported("T-SQL's text of a value of unknown type (a DATETIME2's has seven places of the second, a "
                               "DATETIME's names its month)");
  const Expression* inner = without_parens(operand->get());
  if (shown == TsqlShown::Datetime2 && !is_cast_like(*inner)) *operand = make_cast(std::move(*operand), DataType{DT::Timestamp{}});
}

// BigQuery's text of a NUMERIC literal of plain digits and at most its nine places (2.50 is
// 2.5, -0.0 is 0); none for any other.
std::optional<std::string> numeric_literal_text(const Expression& value) {
  const Expression* inner = without_parens(&value);
  if (!inner || !is_cast_like(*inner) || !std::holds_alternative<DT::Decimal>(inner->as<Cast>().to.v)) return std::nullopt;
  const Expression* literal = without_parens(inner->as<Cast>().this_.get());
  auto written = literal ? plain_string_literal_text(*literal) : std::nullopt;
  if (!written && literal) written = number_literal_text(*literal);
  if (!written) return std::nullopt;
  std::string_view text = *written;
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point), places = point == text.npos ? "" : text.substr(point + 1);
  const auto digits = [](std::string_view d) { return std::ranges::all_of(d, [](char c) { return c >= '0' && c <= '9'; }); };
  if ((whole.empty() && places.empty()) || !digits(whole) || !digits(places) || places.size() > 9) return std::nullopt;
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  while (!places.empty() && places.back() == '0') places.remove_suffix(1);
  std::string out = whole.empty() ? "0" : std::string(whole);
  if (!places.empty()) out += "." + std::string(places);
  return negative && out != "0" ? "-" + out : out;
}

// Redshift's DATEADD and ADD_MONTHS give a TIMESTAMP of a DATE too, whose text has its time of
// day; the MySQL family's and SQLite's step of a DATE is a DATE: their TIMESTAMP and DATETIME
// of it keep a timestamp's own places.
bool date_step_as_timestamp(ExprPtr& value, const Expression& inner, const NormalizationContext& context) {
  constexpr KindSet kSteps{Kind::DateAdd, Kind::DateSub, Kind::AddMonths};
  const bool sqlite = context.target == D::SQLite;
  if (context.source != D::Redshift || !(writes_all_places(context.target) || sqlite) ||
      !(kSteps.contains(inner.kind()) || is_function_named_any(inner, {"DATEADD", "DATE_ADD"})))
    return false;
  value = fn(sqlite ? "DATETIME" : "TIMESTAMP", std::move(value));
  value->as<Function>().source_dialect = context.target;
  return true;
}

// What the Trino family's value is where PostgreSQL and DuckDB make it a timestamp: a DATE_TRUNC,
// and a step of an interval, of a DATE is a DATE there, read through the calls that give back one
// of their argument's values; the class truncated or stepped, none for another value.
std::optional<TemporalClass> trino_date_made_timestamp(const Expression& value, int depth = 0);

// A choice among such values and others (a CASE's, LEAD's with its default) is of the type they
// share: a DATE where one shows it.
std::optional<TemporalClass> trino_choice_made_timestamp(const Expression& choice, int depth) {
  std::optional<TemporalClass> made;
  for (const Expression* result : chosen_values(choice))
    if (const auto c = trino_date_made_timestamp(*result, depth + 1)) made = made == TemporalClass::Date ? made : c;
  if (made && temporal_class_of(choice) == TemporalClass::Date) return TemporalClass::Date;
  return made;
}

std::optional<TemporalClass> trino_date_made_timestamp(const Expression& value, int depth) {
  const Expression* e = without_parens(&value);
  for (; e && depth < kPlacesDepth; ++depth) {
    if (!chosen_values(*e).empty()) return trino_choice_made_timestamp(*e, depth);
    if (is_function_named_any(*e, {"DATE_TRUNC"}))
      return e->as<Function>().args.size() == 2 && e->as<Function>().args[1]
                 ? std::optional(temporal_class_of(*e->as<Function>().args[1]))
                 : std::nullopt;
    if ((e->kind() == Kind::Add || e->kind() == Kind::Sub) && e->as<BinaryOp>().left &&
        temporal_class_of(*e->as<BinaryOp>().left) == TemporalClass::Date && typed_operand(*e))
      return TemporalClass::Date;
    const Expression* picked = typed_operand(*e);
    e = picked ? without_parens(picked) : nullptr;
  }
  return std::nullopt;
}

// Of a DATE it is cast back to one, whose text has no time of day; of a value the text shows no
// type of it is noted (a TIMESTAMP's is a TIMESTAMP in each).
bool date_trunc_of_date_as_date(ExprPtr& value, const Expression& inner, const NormalizationContext& context) {
  if (!kTrinoFamily.contains(context.source) || !DialectSet{D::PostgreSQL, D::DuckDB}.contains(context.target)) return false;
  const auto truncated = trino_date_made_timestamp(inner);
  if (truncated == TemporalClass::Date) {
    value = make_cast(std::move(value), DataType{DT::Date{}});
    return true;
  }
  if (truncated == TemporalClass::Unknown)
    dialects::note_unsupported("Trino's DATE_TRUNC of a value of unknown type written as text (a DATE's is a DATE)");
  return false;
}

// On the value as read: a literal as the source's text of it (true where it was made one), the
// current time in the source's formatting call, a double and SQLite's decimal noted.
bool read_value_as_source_text(ExprPtr& value, const NormalizationContext& context) {
  const Expression* inner = without_parens(value.get());
  if (!inner) return false;
  if (context.source == D::BigQuery)
    if (const auto text = numeric_literal_text(*inner)) {
      value = make_string_literal(*text);
      return true;
    }
  if (const auto written = number_literal_text(*inner)) return literal_as_source_text(value, *written, context);
  if (const auto negated = negated_literal_text(*inner)) return literal_as_source_text(value, *negated, context);
  if (is_literal_of<Literal::Timestamp>(*inner))
    return temporal_literal_as_source_text(value, std::get<Literal::Timestamp>(inner->as<Literal>().v).value,
                                           "0000-00-00 00:00:00.", context);
  if (is_literal_of<Literal::Time>(*inner))
    return temporal_literal_as_source_text(value, std::get<Literal::Time>(inner->as<Literal>().v).value, "00:00:00.", context);
  if (ExprPtr text = current_time_as_source_text(*inner, context)) {
    value = std::move(text);
    return false;
  }
  if (date_step_as_timestamp(value, *inner, context) || date_trunc_of_date_as_date(value, *inner, context)) return false;
  if (ExprPtr text = places_as_source_text(*inner, context)) {
    value = std::move(text);
    return false;
  }
  // SQLite's %f writes three places, its TIME none: MySQL's text of a TIME(p) has p.
  if (context.target == D::SQLite && writes_all_places(context.source) && time_places_of(*inner, context.source).value_or(0) > 0)
    dialects::note_unsupported("MySQL's text of a TIME with places of the second");
  const NumberText source = number_text(context.source), target = number_text(context.target);
  if (holds_double(*inner, context.source)) {
    if (source != target && (source != NumberText::Unknown || target != NumberText::Unknown))
      dialects::note_unsupported("a double written as text, whose digits and exponent the source writes otherwise,");
    return false;
  }
  const DataType* type = type_of(*inner);
  const auto* decimal = type ? std::get_if<DT::Decimal>(&type->v) : nullptr;
  if (decimal && context.source == D::SQLite && target != NumberText::Unknown)
    dialects::note_unsupported("SQLite's text of a decimal, which it holds as a REAL or an INTEGER,");
  // PostgreSQL's NUMERIC of no places keeps each value's own (1.5); DuckDB's and MySQL's bare
  // DECIMAL has fixed places (1.500, 2). A cast to it is the casts' own rule's, which widens it
  // where the value's digits are known and notes it elsewhere.
  if (decimal && !decimal->precision && !decimal->scale && context.source == D::PostgreSQL &&
      (context.target == D::DuckDB || target == NumberText::MySQL) && inner->kind() != Kind::Cast)
    dialects::note_unsupported("a NUMERIC of no fixed places written as text");
  // PostgreSQL and DuckDB write a zoned timestamp's offset (+00), which the MySQL family and
  // SQLite hold none of.
  const auto* timestamp = type ? std::get_if<DT::Timestamp>(&type->v) : nullptr;
  if (timestamp && timestamp->timezone && leaves_trailing_zeros_out(context.source) &&
      (writes_all_places(context.target) || context.target == D::SQLite))
    dialects::note_unsupported("a timestamp with a time zone written as text, with its offset,");
  return false;
}

// Spark's DATE_TRUNC is a TIMESTAMP, and MAX_BY and MIN_BY give their value's type: DuckDB's
// of a TIMESTAMPTZ is one, whose text has an offset.
bool spark_timestamp_call(const Expression& e) {
  if (is_function_named(e, "DATE_TRUNC") || e.kind() == Kind::DateTrunc || e.kind() == Kind::TimestampTrunc) return true;
  static constexpr std::string_view kExtremes[] = {"ARG_MAX", "ARG_MIN", "ARG_MAX_NULL", "ARG_MIN_NULL", "MAX_BY", "MIN_BY"};
  const bool aggregate = e.kind() == Kind::AggregateFunction;
  const std::string_view name = aggregate ? std::string_view(e.as<AggregateFunction>().name)
                                : e.kind() == Kind::Function ? std::string_view(e.as<Function>().name) : std::string_view();
  if (std::ranges::none_of(kExtremes, [&](std::string_view extreme) { return ascii_iequals(name, extreme); })) return false;
  const auto& args = aggregate ? e.as<AggregateFunction>().args : e.as<Function>().args;
  const DataType* type = !args.empty() && args.front() ? type_of(*without_parens(args.front().get())) : nullptr;
  const auto* custom = type ? std::get_if<DT::Custom>(&type->v) : nullptr;
  const auto* timestamp = type ? std::get_if<DT::Timestamp>(&type->v) : nullptr;
  return (timestamp && timestamp->timezone) || (custom && ascii_iequals(custom->name, "TIMESTAMPTZ"));
}

// Such a call or a value chosen among such (MAX's, COALESCE's, LAG's ...), a few levels deep.
bool chooses_spark_timestamp_call(const Expression& e, int depth = 8) {
  if (spark_timestamp_call(e)) return true;
  if (depth == 0) return false;
  return std::ranges::any_of(chosen_values(e), [&](const Expression* chosen) {
    return chosen && chooses_spark_timestamp_call(*without_parens(chosen), depth - 1);
  });
}

// On the value as written for the target: a decimal into SQLite and a timestamp by the
// target's formatting call.
void value_form_as_source_text(ExprPtr& value, const NormalizationContext& context) {
  const Expression* inner = without_parens(value.get());
  const DataType* type = inner ? type_of(*inner) : nullptr;
  if (inner && !type && kSparkTexts.contains(context.source) && context.target == D::DuckDB &&
      chooses_spark_timestamp_call(*inner)) {
    value = make_cast(std::move(value), DataType{DT::Timestamp{}});
    return;
  }
  // A T-SQL timestamp reaches SQLite as its DATETIME(), of no type.
  if (inner && kTsqlFamily.contains(context.source) && context.target == D::SQLite && is_function_named(*inner, "DATETIME"))
    tsql_all_places_text(value, timestamp_places(context.source).plain, context);
  // A sum or difference of a quotient shows its places once the quotient is cast to them.
  if (!type && inner && context.target == D::SQLite && kPlacesShown.contains(context.source))
    if (ExprPtr text = sqlite_places_text(*inner, places_shown(*inner, context.source))) value = std::move(text);
  if (!type) return;
  if (const auto* decimal = std::get_if<DT::Decimal>(&type->v)) {
    if (context.target == D::SQLite && kDecimalLiteralAsWritten.contains(context.source))
      decimal_into_sqlite(value, *decimal, context);
    return;
  }
  if (const auto places = timestamp_places_of(*inner, context.source)) timestamp_as_source_text(value, *places, context);
  if (const auto places = time_places_of(*inner, context.source)) time_as_source_text(value, *places, context);
  // Spark's TIMESTAMP, DuckDB's TIMESTAMPTZ, is written as its local time, with no offset.
  const auto* timestamp = std::get_if<DT::Timestamp>(&type->v);
  const auto* custom = std::get_if<DT::Custom>(&type->v);
  const bool zoned = (timestamp && timestamp->timezone) || (custom && ascii_iequals(custom->name, "TIMESTAMPTZ"));
  if (zoned && kSparkTexts.contains(context.source) && context.target == D::DuckDB)
    value = make_cast(std::move(value), DataType{DT::Timestamp{}});
}

}  // namespace

bool is_text_type(const DataType& type) {
  if (const auto* oracle = std::get_if<DT::Oracle>(&type.v))
    return std::holds_alternative<OracleDataType::Character>(oracle->oracle_type.v);
  return std::holds_alternative<DT::Char>(type.v) || std::holds_alternative<DT::VarChar>(type.v) ||
         std::holds_alternative<DT::String>(type.v) || std::holds_alternative<DT::Text>(type.v) ||
         std::holds_alternative<DT::TextWithLength>(type.v);
}

std::vector<ExprPtr*> text_operands(ExprPtr& node) {
  switch (node->kind()) {
    case Kind::Cast:
    case Kind::TryCast:
      if (is_text_type(node->as<Cast>().to)) return {&node->as<Cast>().this_};
      return {};
    case Kind::Concat: return {&node->as<BinaryOp>().left, &node->as<BinaryOp>().right};
    case Kind::DPipe: return {&node->as<DPipe>().this_, &node->as<DPipe>().expression};
    // LISTAGG joins its values' texts.
    case Kind::ListAgg: return {&node->as<ListAggFunc>().this_};
    case Kind::Function: {
      if (!is_function_named_any(*node, {"CONCAT", "CONCAT_WS"})) return {};
      std::vector<ExprPtr*> operands;
      for (ExprPtr& arg : node->as<Function>().args) operands.push_back(&arg);
      return operands;
    }
    default: return {};
  }
}

bool value_forms_as_source_text(ExprPtr& node, const NormalizationContext& context) {
  for (ExprPtr* operand : text_operands(node))
    if (*operand) value_form_as_source_text(*operand, context);
  return false;
}

namespace {

bool is_string_call(const Expression& node) {
  return is_function_named_any(node, {"LENGTH", "CHAR_LENGTH", "LEFT", "RIGHT", "REVERSE", "LPAD", "RPAD", "REPLACE"});
}

// The text a string call reads, where it is given a number: engines that take one read its text.
ExprPtr* string_call_operand(ExprPtr& node) {
  switch (node->kind()) {
    case Kind::Upper:
    case Kind::Lower:
    case Kind::Length: return &node->as<UnaryFunc>().this_;
    case Kind::Substring: return &node->as<SubstringFunc>().this_;
    case Kind::StrPosition: return &node->as<StrPosition>().this_;
    case Kind::Function: {
      auto& args = node->as<Function>().args;
      return is_string_call(*node) && !args.empty() ? &args.front() : nullptr;
    }
    default: return nullptr;
  }
}

// MySQL's and SQLite's string calls read a number as its text; PostgreSQL and DuckDB bind no
// string call to a number.
constexpr DialectSet kNumbersReadAsText{D::MySQL, D::TiDB, D::SingleStore, D::SQLite};
constexpr DialectSet kNoNumberInStringCalls{D::PostgreSQL, D::DuckDB};

bool is_number_type(const DataType& type) {
  return std::visit(
      [](const auto& t) {
        using T = std::decay_t<decltype(t)>;
        return std::is_same_v<T, DT::TinyInt> || std::is_same_v<T, DT::SmallInt> || std::is_same_v<T, DT::Int> ||
               std::is_same_v<T, DT::BigInt> || std::is_same_v<T, DT::Decimal> || std::is_same_v<T, DT::Float> ||
               std::is_same_v<T, DT::Double>;
      },
      type.v);
}

// MySQL's SIGNED and UNSIGNED, as read.
bool is_number_or_integer_name(const DataType& type) {
  const auto* custom = std::get_if<DT::Custom>(&type.v);
  return is_number_type(type) || (custom && name_in(ascii_uppercase(custom->name), {"SIGNED", "UNSIGNED"}));
}

}  // namespace

bool holds_date_or_time(const Expression& value) {
  if (is_function_named_any(value, {"CURDATE", "CURRENT_DATE", "UTC_DATE", "DATE", "TIME", "DATETIME"}))
    return true;
  const DataType* type = type_of(value);
  if (!type) return false;
  if (const auto* timestamp = std::get_if<DT::Timestamp>(&type->v)) return !timestamp->timezone;
  const auto* custom = std::get_if<DT::Custom>(&type->v);
  return std::holds_alternative<DT::Date>(type->v) || (custom && ascii_uppercase(custom->name).starts_with("DATETIME"));
}

namespace {

// A string call's operand as the source's text; a number given to one where the target binds
// none, its text: a literal's as a text, a value of a number type cast to one.
void string_call_operand_as_text(ExprPtr& operand, const NormalizationContext& context) {
  if (read_value_as_source_text(operand, context)) return;
  if (!kNumbersReadAsText.contains(context.source) || !kNoNumberInStringCalls.contains(context.target)) return;
  const Expression* inner = without_parens(operand.get());
  if (!inner) return;
  if (const auto written = number_literal_text(*inner)) {
    if (read_literal(*written))
      operand = make_string_literal(literal_text(*written, context.source).value_or(std::string(*written)));
    return;
  }
  const DataType* type = type_of(*inner);
  if (holds_double(*inner, context.source) || (type && is_number_or_integer_name(*type)) || holds_date_or_time(*inner))
    operand = make_cast(std::move(operand), DataType{DT::Text{}});
}

bool is_text_cast(const Expression& value) {
  return value.kind() == Kind::Cast && std::holds_alternative<DT::Text>(value.as<Cast>().to.v);
}

// A value whose text has no letters, or a cast of one to text: an integer, a decimal, a date or
// a timestamp of no zone (a double's may have an exponent's e).
bool is_letterless_value(const Expression& value) {
  const Expression* inner = without_parens(is_text_cast(value) ? value.as<Cast>().this_.get() : &value);
  if (!inner || types::holds_source_float(inner, true)) return false;
  const DataType* type = type_of(*inner);
  return holds_date_or_time(*inner) || (type && is_number_or_integer_name(*type) && !types::is_float_type(*type));
}

constexpr KindSet kWritingText{Kind::Cast,  Kind::SafeCast, Kind::Concat, Kind::DPipe,     Kind::Function,   Kind::Upper,
                               Kind::Lower, Kind::Length,   Kind::ListAgg, Kind::Substring, Kind::StrPosition};

bool writes_text(const Expression& node) {
  switch (node.kind()) {
    case Kind::Cast: return is_text_type(node.as<Cast>().to);
    case Kind::SafeCast: return is_text_type(node.as<Cast>().to);
    case Kind::Function: return is_function_named_any(node, {"CONCAT", "CONCAT_WS", "CONVERT"}) || is_string_call(node);
    default: return kWritingText.contains(node.kind());
  }
}

// The columns a statement defines: a CREATE TABLE's, and those an ALTER TABLE adds.
std::vector<ColumnDef*> defined_columns(Expression& root) {
  Expression* held = &root;
  while (held->kind() == Kind::Annotated && held->as<Annotated>().this_) held = held->as<Annotated>().this_.get();
  Expression& statement = *held;
  std::vector<ColumnDef*> columns;
  if (statement.kind() == Kind::CreateTable)
    for (ColumnDef& column : statement.as<CreateTable>().columns) columns.push_back(&column);
  if (statement.kind() == Kind::AlterTable)
    for (AlterTableAction& action : statement.as<AlterTable>().actions)
      if (auto* add = std::get_if<AlterTableAction::AddColumn>(&action.v)) columns.push_back(&add->column);
  return columns;
}

}  // namespace

Result<ExprPtr> values_as_source_texts(ExprPtr statement, const NormalizationContext& context) {
  if (context.source == context.target) return statement;
  // A text column's default is stored as its text, as a cast to text writes it.
  if (statement)
    for (ColumnDef* column : defined_columns(*statement))
      if (column->default_ && is_text_type(column->data_type)) read_value_as_source_text(column->default_, context);
  return traversal::walk_if(std::move(statement), kWritingText, writes_text, [&](ExprPtr node) -> Result<ExprPtr> {
    bool made_text = false;
    if (context.source == D::BigQuery && bigquery_text_operand_read(node, context)) return node;
    if (kTsqlFamily.contains(context.source) && !kTsqlFamily.contains(context.target)) tsql_text_operand_read(node, context);
    for (ExprPtr* operand : text_operands(node))
      if (*operand) made_text = read_value_as_source_text(*operand, context) || made_text;
    if (ExprPtr* operand = string_call_operand(node); operand && *operand) {
      const bool cased = node->kind() == Kind::Upper || node->kind() == Kind::Lower;
      const Expression* read = without_parens(operand->get());
      auto literal = read ? number_literal_text(*read) : std::nullopt;
      std::optional<std::string> number = literal ? std::optional<std::string>(*literal) : read ? negated_literal_text(*read) : std::nullopt;
      string_call_operand_as_text(*operand, context);
      // A number's or a date's text in upper or lower case: a literal's text so cased, the text of
      // an integer, a decimal or a date as it is, as it holds no letter.
      if (cased && number) {
        const auto text = plain_string_literal_text(**operand);
        std::string cased_text = text ? std::string(*text) : *number;
        return make_string_literal(node->kind() == Kind::Upper ? ascii_uppercase(cased_text) : ascii_lowercase(cased_text));
      }
      if (cased && is_letterless_value(**operand))
        return is_text_cast(**operand) ? std::move(*operand) : make_cast(std::move(*operand), DataType{DT::Text{}});
    }
    // A text of no length is the text itself.
    if (made_text && node->kind() == Kind::Cast &&
        (std::holds_alternative<DT::Text>(node->as<Cast>().to.v) || std::holds_alternative<DT::String>(node->as<Cast>().to.v)))
      return std::move(node->as<Cast>().this_);
    return node;
  });
}

namespace {

// The text with its trailing zeros after a point, and the point they leave, taken off.
ExprPtr trailing_zeros_trimmed(ExprPtr text) {
  return fn("REGEXP_REPLACE", std::move(text), str("(\\.[0-9]*[1-9])0+$|\\.0+$"), str("\\1"));
}

// The target's text of a number as Oracle writes it: the trailing zeros after a point, then
// the zero before the point, taken off (2.50 is 2.5, 0.50 is .5, -0.50 is -.5).
ExprPtr oracle_trimmed_text(ExprPtr value) {
  ExprPtr text = trailing_zeros_trimmed(make_cast(std::move(value), DataType{DT::Text{}}));
  return fn("REGEXP_REPLACE", std::move(text), str("^(-?)0\\."), str("\\1."));
}

// SQLite holds a NUMBER as a REAL: its fifteen digits by %g, which leaves trailing zeros out
// (2.0 is 2), and the zero before the point taken off by a mark written before the number.
ExprPtr oracle_sqlite_text(ExprPtr value) {
  ExprPtr marked = fn("PRINTF", str("#%.15g"), std::move(value));
  ExprPtr text = fn("REPLACE", fn("REPLACE", std::move(marked), str("#0."), str(".")), str("#-0."), str("-."));
  return fn("LTRIM", std::move(text), str("#"));
}

// A text's type, where the others are numbers or have no text the trimming changes (a date's
// has no point, a timestamp's no trailing zero).
ExprPtr text_by_type_test(const Expression& value, D target) {
  const TypeTest& test = *type_test_of(target);
  return type_is_one_of(test, copy_node(value), test.text_types);
}
// MariaDB's CHARSET of a number (or a date) is 'binary', of a text its character set.
ExprPtr text_by_charset(const Expression& value, D) {
  return functions::bin(Kind::Neq, fn("CHARSET", copy_node(value)), str("binary"));
}
ExprPtr other_than_real(const Expression& value, D) { return make_typeof_test(value, "real", Kind::Neq); }

// Each target's run-time test of a value that is no number and its Oracle text of a number;
// `casts_others` where a value of another type is cast to text (the branches of a CASE take one
// type, and TO_CHAR gives a text); `exact_powers` where its POWER of a decimal is exact;
// `null_as_zero` where the text writes a NULL as 0 (SQLite's PRINTF), which the run-time test
// of a value of unknown type keeps from it.
struct OracleNumberText {
  D target;
  ExprPtr (*holds_other)(const Expression& value, D target);
  ExprPtr (*text)(ExprPtr value);
  bool casts_others;
  bool exact_powers;
  bool null_as_zero;
};
constexpr OracleNumberText kOracleNumberTexts[] = {
    {D::PostgreSQL, text_by_type_test, oracle_trimmed_text, true, true, false},
    {D::DuckDB, text_by_type_test, oracle_trimmed_text, true, false, false},
    {D::MySQL, text_by_charset, oracle_trimmed_text, false, false, false},
    {D::SQLite, other_than_real, oracle_sqlite_text, true, false, true},
};

const OracleNumberText* oracle_number_text_in(D target) {
  for (const OracleNumberText& form : kOracleNumberTexts)
    if (form.target == target) return &form;
  return nullptr;
}

constexpr std::string_view kOracleDecimalText =
    "Oracle's text of a decimal, which leaves out trailing zeros and the zero before the point,";
constexpr std::string_view kOracleDigitsText =
    "Oracle's text of a quotient, an average, a median, a power or a deviation, of up to 40 digits,";

// Calls whose NUMBER Oracle reckons to 40 digits, most often no integer, where the targets
// reckon fewer (or a double's, as a median's is); a POWER of a NUMERIC is as exact where
// `exact_powers`.
bool reckons_many_digits(const Expression& value, bool exact_powers) {
  constexpr KindSet kManyDigits{Kind::Div,      Kind::Avg,       Kind::Sqrt,       Kind::Cbrt,       Kind::Ln,
                                Kind::Log,      Kind::Exp,       Kind::Stddev,     Kind::StddevPop,  Kind::StddevSamp,
                                Kind::Variance, Kind::VarPop,    Kind::VarSamp,    Kind::Median,     Kind::PercentileCont};
  return traversal::any_node(value, [&](const Expression& node) {
    return kManyDigits.contains(node.kind()) || is_function_named_any(node, {"SQRT", "EXP", "LN", "LOG"}) ||
           (!exact_powers && (node.kind() == Kind::Power || is_function_named_any(node, {"POWER", "POW"})));
  });
}

}  // namespace

// A quotient and an AVG are NUMBERs whatever their operands, most often no integer; a TO_NUMBER
// a NUMBER.
bool oracle_text_written(ExprPtr& value, const NormalizationContext& context) {
  const Expression* v = without_parens(value.get());
  if (!v || operators::yields_string(*v) || v->kind() == Kind::Concat || v->kind() == Kind::Null) return false;
  const Expression& unsigned_v = v->kind() == Kind::Neg && v->as<UnaryOp>().this_ ? *v->as<UnaryOp>().this_ : *v;
  // One folded since its text was read (0.5 + 0.05 is 0.55) is read now.
  if (number_literal_text(unsigned_v)) return read_value_as_source_text(value, context);
  constexpr KindSet kNumberValued{Kind::Div, Kind::Avg, Kind::ToNumber};
  const NumericClass number = kNumberValued.contains(v->kind()) ? NumericClass::Decimal : numeric_class_of(*v);
  // A double stands for a NUMBER here (TO_NUMBER is written as one); a BINARY_DOUBLE's text is
  // noted as it is read.
  if (number == NumericClass::Integer) return false;
  const OracleNumberText* form = oracle_number_text_in(context.target);
  if (!form && number != NumericClass::Unknown) dialects::note_unsupported(kOracleDecimalText);
  if (form && reckons_many_digits(*v, form->exact_powers)) dialects::note_unsupported(kOracleDigitsText);
  if (!form) return false;
  if (number != NumericClass::Unknown) {
    ExprPtr null_test = form->null_as_zero ? functions::is_null(copy_node(*v)) : nullptr;
    value = form->text(std::move(value));
    if (null_test) value = functions::case_when(std::move(null_test), make_null(), std::move(value));
    return true;
  }
  if (!dialects::copies_affordably(*v)) {
    dialects::note_unsupported("Oracle's text of a value of unknown type (a NUMBER's leaves out trailing zeros)");
    return false;
  }
  ExprPtr test = form->holds_other(*v, context.target);
  ExprPtr text = form->text(copy_node(*v));
  ExprPtr other = form->casts_others ? make_cast(std::move(value), DataType{DT::Text{}}) : std::move(value);
  value = functions::case_when(std::move(test), std::move(other), std::move(text));
  return true;
}

namespace {

// A product of values rounded at 38 digits (a power of a power, written as its product) may
// pass 10^40, whose text Oracle writes in up to 64 characters.
bool may_pass_forty_digits(const Expression& value) {
  return traversal::any_node(value, [](const Expression& node) {
    if (node.kind() != Kind::Mul) return false;
    const auto& op = node.as<BinaryOp>();
    return (op.left && types::thirty_eight_digits_operand(*op.left)) ||
           (op.right && types::thirty_eight_digits_operand(*op.right));
  });
}

// Oracle refuses a cast to a text shorter than the number's text, which the targets cut.
void note_text_shorter_than_digits(const Cast& cast) {
  const auto* varying = std::get_if<DT::VarChar>(&cast.to.v);
  constexpr std::uint32_t kLongestNumberText = 64;
  if (varying && varying->length && *varying->length < kLongestNumberText && may_pass_forty_digits(*cast.this_))
    dialects::note_unsupported("Oracle's cast of a number of more than 40 digits to a shorter text, which fails there,");
}

}  // namespace

bool oracle_value_text(ExprPtr& node, const NormalizationContext& context) {
  auto& cast = node->as<Cast>();
  if (!cast.this_ || !is_text_type(cast.to)) return false;
  note_text_shorter_than_digits(cast);
  oracle_text_written(cast.this_, context);
  return false;
}

bool bigquery_value_text(ExprPtr& node, const NormalizationContext& context) {
  auto& cast = node->as<Cast>();
  if (!is_text_type(cast.to) || !cast.this_ || numeric_class_of(*cast.this_) != NumericClass::Decimal) return false;
  switch (context.target) {
    case D::PostgreSQL:
      // A NULLIF of a number beside a double is a double there: made the NUMERIC it is.
      if (nullif_beside_unknown(*cast.this_, true)) cast.this_ = make_cast(std::move(cast.this_), DataType{DT::Decimal{}});
      cast.this_ = fn("TRIM_SCALE", std::move(cast.this_));
      return false;
    case D::DuckDB:
    case D::MySQL:
      node = trailing_zeros_trimmed(make_cast(std::move(cast.this_), DataType{DT::Text{}}));
      return true;
    case D::SQLite:
      if (!dialects::copies_affordably(*cast.this_)) return false;
      cast.this_ = sqlite_trimmed_places(std::move(cast.this_));
      return false;
    default: return false;
  }
}

}  // namespace trelvane::normalization
