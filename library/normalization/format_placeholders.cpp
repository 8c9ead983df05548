#include "normalization/format_placeholders.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "normalization/numeric_class.h"
#include "normalization/value_texts.h"
#include "traversal/rewrite_walk.h"

namespace trelvane::normalization {
namespace {

using namespace ast;

// The length of the UTF-8 character starting at `text[at]`.
std::size_t character_length(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

constexpr KindSet kTruthValued{Kind::Boolean, Kind::Eq,        Kind::Neq,        Kind::Lt,      Kind::Lte,
                               Kind::Gt,      Kind::Gte,       Kind::And,        Kind::Or,      Kind::Not,
                               Kind::Like,    Kind::ILike,     Kind::In,         Kind::Between, Kind::IsNull,
                               Kind::IsTrue,  Kind::IsFalse,   Kind::Exists,     Kind::SimilarTo, Kind::RegexpLike,
                               Kind::NullSafeEq, Kind::NullSafeNeq, Kind::Glob,   Kind::LogicalAnd, Kind::LogicalOr, Kind::Contains,
                               Kind::StartsWith, Kind::EndsWith};

}  // namespace

std::expected<FormatReading, std::string> read_postgres_format(std::string_view text, std::size_t values) {
  FormatReading reading;
  std::string pending;
  auto close_run = [&] {
    if (!pending.empty()) reading.parts.push_back({std::exchange(pending, std::string()), std::nullopt});
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      const std::size_t length = character_length(text, i);
      pending.append(text.substr(i, length));
      i += length;
      continue;
    }
    if (i + 1 == text.size()) return std::unexpected(std::string("unterminated format specifier"));
    const char spec = text[i + 1];
    if (spec == '%') {
      pending += '%';
    } else if (spec == 's') {
      close_run();
      if (reading.values_taken >= values) return std::unexpected(std::string("not enough arguments"));
      reading.parts.push_back({std::string(), reading.values_taken++});
    } else {
      return std::unexpected("unsupported format specifier %" + std::string(text.substr(i + 1, character_length(text, i + 1))));
    }
    i += 2;
  }
  close_run();
  return reading;
}

bool is_truth_valued(const Expression& value) { return kTruthValued.contains(value.kind()); }

ExprPtr truth_value_as_format_text(ExprPtr value) {
  if (!value || !is_truth_valued(*value)) return value;
  CaseBranches branches;
  ExprPtr negated = make_not(copy_node(*value));
  branches.emplace_back(std::move(value), make_string_literal("t"));
  branches.emplace_back(std::move(negated), make_string_literal("f"));
  return make_case(std::move(branches), make_string_literal(""));
}

namespace {

using D = DialectType;

// How a dialect writes a truth value as text: true and false, t and f (PostgreSQL's CONCAT),
// or 1 and 0 where truth values are numbers.
enum class TruthText : std::uint8_t { Words, Letters, Digits, Unknown };

TruthText truth_text(D dialect, bool in_concat_call) {
  if (dialect == D::PostgreSQL) return in_concat_call ? TruthText::Letters : TruthText::Words;
  if (DialectSet{D::DuckDB, D::Spark, D::Databricks, D::Hive, D::Trino, D::Presto, D::Athena, D::BigQuery, D::Snowflake}
          .contains(dialect))
    return TruthText::Words;
  if (DialectSet{D::MySQL, D::SingleStore, D::TiDB, D::SQLite, D::TSQL, D::Fabric}.contains(dialect))
    return TruthText::Digits;
  return TruthText::Unknown;
}

// ClickHouse's comparisons and logic are UInt8s, written 1 and 0; its Bool (TRUE, FALSE, a cast
// to Bool, which keeps its type where it is written as a test) is written true and false. A
// choice among them is of a type not told here.
TruthText clickhouse_truth_text(const Expression& value) {
  const Expression& inner = *without_parens(&value);
  const DataType* type = inferred_type_of(inner);
  if (inner.kind() == Kind::Boolean || (type && std::holds_alternative<DataType::Boolean>(type->v)))
    return TruthText::Words;
  return is_truth_valued(inner) ? TruthText::Digits : TruthText::Unknown;
}

// A truth value's shape or type: a truth aggregate also where it is read as a call by its name,
// a filtered aggregate by its aggregate (BOOL_OR(b) FILTER (...)).
bool typed_or_shaped_truth_value(const Expression& e) {
  if (e.kind() == Kind::Filter && e.as<Filter>().this_) return typed_or_shaped_truth_value(*e.as<Filter>().this_);
  if (is_truth_valued(e) || is_function_named_any(e, {"BOOL_AND", "BOOL_OR", "EVERY"})) return true;
  const DataType* type = inferred_type_of(e);
  return type && std::holds_alternative<DataType::Boolean>(type->v);
}

// A truth value, or a conditional whose every value is one or NULL (which its type shows only
// through them): walked with a list of its own, for conditionals nested deep.
bool names_truth_value(const ExprPtr& value) {
  if (!value) return false;
  std::vector<const Expression*> pending{value.get()};
  bool any = false;
  while (!pending.empty()) {
    const Expression* inner = pending.back();
    pending.pop_back();
    while (inner->kind() == Kind::Paren && inner->as<Paren>().this_) inner = inner->as<Paren>().this_.get();
    if (inner->kind() == Kind::Null) continue;
    if (typed_or_shaped_truth_value(*inner)) {
      any = true;
      continue;
    }
    std::vector<const Expression*> chosen = chosen_values(*inner);
    if (chosen.empty()) return false;
    pending.insert(pending.end(), chosen.begin(), chosen.end());
  }
  return any;
}


// Whether the truth value, read twice, gives one value: no random draw or call of unknown effect
// in it, a subquery's own query aside; truth aggregates and DuckDB's regular-expression test,
// read as calls by their names, are no such calls.
bool repeats_truth_value(const Expression& value) {
  return !traversal::any_node(value, [](const Expression& node) {
    if (node.kind() == Kind::Subquery || is_function_named_any(node, {"BOOL_AND", "BOOL_OR", "EVERY", "REGEXP_MATCHES"}))
      return false;
    return may_draw_another_value(node);
  });
}

// The truth value as the source's text of it; NULL stays NULL.
void as_source_text(ExprPtr& value, TruthText text) {
  const bool digits = text == TruthText::Digits, letters = text == TruthText::Letters;
  if (value->kind() == Kind::Boolean) {
    const bool truth = value->as<BooleanLiteral>().value_;
    value = make_string_literal(digits    ? (truth ? "1" : "0")
                                : letters ? (truth ? "t" : "f")
                                          : (truth ? "true" : "false"));
    return;
  }
  // The CASE reads the value twice: a random draw or a call of unknown effect could give two.
  if (!repeats_truth_value(*value)) {
    dialects::note_unsupported("a truth value of changing value written as text, which the source spells otherwise,");
    return;
  }
  CaseBranches branches;
  ExprPtr negated = copy_node(*value);
  if (negated->kind() == Kind::And || negated->kind() == Kind::Or) negated = make_paren(std::move(negated));
  negated = make_not(std::move(negated));
  branches.emplace_back(std::move(value), make_string_literal(digits ? "1" : letters ? "t" : "true"));
  branches.emplace_back(std::move(negated), make_string_literal(digits ? "0" : letters ? "f" : "false"));
  value = make_case(std::move(branches), make_null());
}

// A value whose type only a schema tells: a column, a parameter, a call or a query of no known type.
bool of_unknown_type(const Expression& value) {
  constexpr KindSet kUntyped{Kind::Column, Kind::Parameter, Kind::Placeholder, Kind::Subquery, Kind::Function, Kind::Dot};
  return kUntyped.contains(value.kind()) && !inferred_type_of(value);
}

// Nodes whose value is a number whatever their operands are.
constexpr KindSet kNumberValued{
    Kind::Add,        Kind::Sub,        Kind::Mul,          Kind::Div,          Kind::Mod,         Kind::IntDiv,
    Kind::Neg,        Kind::BitwiseAnd, Kind::BitwiseOr,    Kind::BitwiseXor,   Kind::BitwiseNot,  Kind::Year,
    Kind::Quarter,    Kind::Month,      Kind::Day,          Kind::DayOfMonth,   Kind::DayOfWeek,   Kind::DayOfWeekIso,
    Kind::DayOfYear,  Kind::WeekOfYear, Kind::Hour,         Kind::Minute,       Kind::Second,      Kind::Extract,
    Kind::Length,     Kind::Count,      Kind::Sum,          Kind::Abs,          Kind::Sign,        Kind::DateDiff,
    Kind::TimestampDiff, Kind::DatetimeDiff, Kind::StrPosition, Kind::JsonArrayLength, Kind::CountIf, Kind::Ascii};

// What a value chosen by a conditional is: a number, a value of a type only a schema tells (a
// column, a NULL, or a choice among such only), or another value.
enum class Chosen { Number, Open, Other };

// A number whatever the operands' types are, or a choice among such (as a target's rewrite of
// its remainder writes); choices are looked into this deep, so no input nests the walk past
// the native stack.
Chosen chosen_class(const Expression& value, int depth) {
  if (numeric_class_of(value) != NumericClass::Unknown || kNumberValued.contains(value.kind()) ||
      is_function_named_any(value, {"MOD", "DIV", "DATEDIFF", "DATE_DIFF", "TIMESTAMPDIFF", "LOCATE", "INSTR",
                                    "JSON_ARRAY_LENGTH", "ASCII"}))
    return Chosen::Number;
  if (value.kind() == Kind::Column || value.kind() == Kind::Null) return Chosen::Open;
  if (depth == 0) return Chosen::Other;
  // NULLIF's value is compared with its second: a column beside a number is one too.
  if (is_function_named(value, "NULLIF") && value.as<Function>().args.size() == 2) {
    const auto& args = value.as<Function>().args;
    if (without_parens(args[0].get())->kind() == Kind::Column &&
        chosen_class(*without_parens(args[1].get()), depth - 1) == Chosen::Number)
      return Chosen::Number;
  }
  // A choice (MIN and MAX of their argument's values, COALESCE's, NULLIF's first, a CASE's ...)
  // of numbers; a column or a NULL chosen beside a number, directly or through a choice of
  // such (NVL2's CASE of two columns in a COALESCE), is taken to be one too, as the source's
  // choice needs.
  const std::vector<const Expression*> chosen = chosen_values(value);
  if (chosen.empty()) return Chosen::Other;
  Chosen out = Chosen::Open;
  for (const Expression* e : chosen) {
    const Chosen each = chosen_class(*without_parens(e), depth - 1);
    if (each == Chosen::Other) return Chosen::Other;
    if (each == Chosen::Number) out = Chosen::Number;
  }
  return out;
}

bool number_valued(const Expression& value) { return chosen_class(value, 4) == Chosen::Number; }

// A column cast to a text of no length in the Hive or the Trino family, which write a truth
// value as true or false, into a target with no truth type, which writes 1 or 0: the column's
// type is what a schema would tell.
bool cast_may_write_truth_words(const Cast& cast, const NormalizationContext& context) {
  const auto* string = std::get_if<DataType::String>(&cast.to.v);
  const auto* varchar = std::get_if<DataType::VarChar>(&cast.to.v);
  const bool unsized = std::holds_alternative<DataType::Text>(cast.to.v) || (string && !string->length) ||
                       (varchar && !varchar->length);
  const Expression* value = cast.this_ ? without_parens(cast.this_.get()) : nullptr;
  const bool no_truth_type = kMySqlFamily.contains(context.target) || context.target == DialectType::SQLite;
  const bool words = kHiveFamily.contains(context.source) || kTrinoFamily.contains(context.source);
  return unsized && words && no_truth_type &&
         value && (value->kind() == Kind::Column || value->kind() == Kind::Dot) && of_unknown_type(*value);
}

}  // namespace

bool truth_values_as_source_text(ExprPtr& node, const NormalizationContext& context) {
  const bool concat_call = node->kind() == Kind::Function && is_function_named_any(*node, {"CONCAT", "CONCAT_WS"});
  const TruthText target = truth_text(context.target, concat_call);
  const bool by_value = context.source == D::ClickHouse && context.target != D::ClickHouse;
  const TruthText source = truth_text(context.source, concat_call);
  if (!by_value && (source == TruthText::Unknown || source == target)) return false;
  auto rewrite = [&](ExprPtr& value) {
    if (!names_truth_value(value)) return false;
    const TruthText text = by_value ? clickhouse_truth_text(*value) : source;
    if (text == TruthText::Unknown || text == target) return false;
    as_source_text(value, text);
    return true;
  };
  switch (node->kind()) {
    case Kind::Cast: {
      auto& cast = node->as<Cast>();
      if (cast_may_write_truth_words(cast, context))
        dialects::note_unsupported("a cast to text of a value of unknown type, which the source writes as true or false "
                                   "where it is a truth value,");
      if (!is_text_type(cast.to) || !rewrite(cast.this_)) break;
      // A text of no length is the text itself.
      if (std::holds_alternative<DataType::Text>(cast.to.v) || std::holds_alternative<DataType::String>(cast.to.v))
        node = std::move(cast.this_);
      break;
    }
    case Kind::Concat:
    case Kind::DPipe:
    case Kind::Function:
      for (ExprPtr* operand : text_operands(node)) rewrite(*operand);
      break;
    default: break;
  }
  // The node is still the source's cast or concatenation, for the rules after this one.
  return false;
}

bool number_cast_as_truth_value(ExprPtr& node, const NormalizationContext& context) {
  auto& cast = node->as<Cast>();
  if (!std::holds_alternative<DataType::Boolean>(cast.to.v) || !cast.this_) return false;
  // PostgreSQL casts only an INT so, and reads a text as the source does.
  const bool postgres = context.target == DialectType::PostgreSQL;
  // ClickHouse's Bool is written true or false where its comparisons are 1 or 0: the value
  // keeps the type, for a text of it.
  const bool clickhouse = context.source == DialectType::ClickHouse;
  if (names_truth_value(cast.this_) && !postgres && (!clickhouse || has_inferred_type_slot(*cast.this_))) {
    node = std::move(cast.this_);
    if (clickhouse) set_inferred_type(*node, DataType{DataType::Boolean{}});
    return true;
  }
  const Expression& value = *without_parens(cast.this_.get());
  const bool number = number_valued(value);
  if (!number && postgres) return false;
  if (!number)
    dialects::note_unsupported("a cast to BOOLEAN of a value of unknown type, which the source reads as a truth word "
                               "where it is a text,");
  ExprPtr test = make_binary(Kind::Neq, std::move(cast.this_), make_number_literal(0));
  if (clickhouse) set_inferred_type(*test, DataType{DataType::Boolean{}});
  node = make_paren(std::move(test));
  return true;
}

void note_format_value_of_unknown_type(const Expression& value) {
  if (of_unknown_type(value))
    dialects::note_unsupported("PostgreSQL's FORMAT of a value of unknown type, which it writes as t or f where it is a "
                               "truth value,");
}

}  // namespace trelvane::normalization
