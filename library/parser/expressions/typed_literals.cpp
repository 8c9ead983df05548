// Prefix operands and typed literals. Word tables are sorted for binary search.
#include "parser/expressions/typed_literals.h"

#include <algorithm>
#include <array>

#include "core/dialect_families.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/name_index.h"
#include "parser/types/data_type_forms.h"
#include "parser/types/data_types.h"
#include "parser/expressions/expression.h"
#include "parser/core/token_cursor.h"
#include "parser/functions/function_registry.h"

namespace trelvane::parser {
namespace {

using ast::DataType;

// Words that type the string after them in every dialect: INET '10.0.0.1', JSON '{}'.
constexpr auto kTypedLiteralWords = std::to_array<std::string_view>({
    "BIT",      "BOX",       "CIDR",      "CIRCLE",   "DATERANGE", "INET",   "INT4RANGE", "INT8RANGE",
    "JSON",     "JSONB",     "LINE",      "LSEG",     "MACADDR",   "MACADDR8", "NUMRANGE", "PATH",
    "POINT",    "POLYGON",   "TSRANGE",   "TSTZRANGE", "UUID",     "VARBIT", "XML",
});
static_assert(std::ranges::is_sorted(kTypedLiteralWords));

struct GenericLiteralType {
  std::string_view name;
  DataType (*make)();
};

// The type names that the generic dialect lets precede a literal: INT 5, VARCHAR 'a'.
const auto kGenericLiteralTypes = std::to_array<GenericLiteralType>({
    {"BIGINT", [] { return DataType{DataType::BigInt{}}; }},
    {"BINARY", [] { return DataType{DataType::Binary{}}; }},
    {"BOOL", [] { return DataType{DataType::Boolean{}}; }},
    {"BOOLEAN", [] { return DataType{DataType::Boolean{}}; }},
    {"CHAR", [] { return DataType{DataType::Char{}}; }},
    {"DECIMAL", [] { return DataType{DataType::Decimal{}}; }},
    {"DOUBLE", [] { return DataType{DataType::Double{}}; }},
    {"FLOAT", [] { return DataType{DataType::Float{}}; }},
    {"INT", [] { return DataType{DataType::Int{}}; }},
    {"INTEGER", [] { return DataType{DataType::Int{.integer_spelling = true}}; }},
    {"NUMERIC", [] { return DataType{DataType::Decimal{}}; }},
    {"REAL", [] { return DataType{DataType::Float{.real_spelling = true}}; }},
    {"SMALLINT", [] { return DataType{DataType::SmallInt{}}; }},
    {"STRING", [] { return DataType{DataType::Text{}}; }},
    {"TEXT", [] { return DataType{DataType::Text{}}; }},
    {"TINYINT", [] { return DataType{DataType::TinyInt{}}; }},
    {"VARBINARY", [] { return DataType{DataType::VarBinary{}}; }},
    {"VARCHAR", [] { return DataType{DataType::VarChar{}}; }},
});

std::optional<DataType> generic_literal_type(std::string_view upper) {
  if (auto type = unsigned_int_type_from_name(upper)) return type;
  const auto it = std::ranges::lower_bound(kGenericLiteralTypes, upper, {}, &GenericLiteralType::name);
  if (it == kGenericLiteralTypes.end() || it->name != upper) return std::nullopt;
  return it->make();
}

ExprPtr make_abs(ExprPtr operand) {
  ast::UnaryFunc f;
  f.this_ = std::move(operand);
  return ast::make_node(Kind::Abs, std::move(f));
}

ExprPtr make_typed_cast(ExprPtr literal, DataType type) {
  ast::Cast cast;
  cast.this_ = std::move(literal);
  cast.to = std::move(type);
  return ast::make_node(Kind::Cast, std::move(cast));
}

// The operand of @ and PRIOR: all arithmetic and bitwise operators, no comparison.
Result<ExprPtr> parse_bitwise_operand_guarded(Parser& p) {
  return guarded_level(p, [&] { return parse_operand_through(p, OperandLevel::BitwiseOr); });
}

Result<ExprPtr> parse_absolute_value(Parser& p) {
  ++p.index;
  return make_abs(TRY(parse_bitwise_operand_guarded(p)));
}

bool name_start_char(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// The operand glued to @: a name or a number; other text (@#, @a#b) reads as neither and is
// refused instead of becoming a column that is written as something else.
Result<ExprPtr> at_word_operand(const Parser& p, std::string_view rest) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!rest.empty() && std::ranges::all_of(rest, digit)) return make_number_literal(std::string(rest));
  const bool name = !rest.empty() && name_start_char(rest.front()) &&
                    std::ranges::all_of(rest, [&](char c) { return name_start_char(c) || digit(c) || c == '$'; });
  if (!name) return std::unexpected(make_parse_error_at(p, p.index - 1, "Expected a name or a number after @"));
  // Read as the same name after "@ " is: @pi is the absolute value of PI, which ABS(pi) reads back as.
  if (is_niladic_function_name(rest, NameCase::AnyAscii)) {
    ast::Function f;
    f.name = std::string(rest);
    f.no_parens = true;
    return ast::make_node(Kind::Function, std::move(f));
  }
  return make_column(std::string(rest));
}

// PostgreSQL and DuckDB read the word @x as the absolute value of the column x.
Result<ExprPtr> parse_at_word(Parser& p) {
  const SourceToken& word = p.tokens[p.index++];
  ExprPtr column = TRY(at_word_operand(p, word.text_view().substr(1)));
  if (p.is(DialectType::DuckDB)) {
    switch (p.current_type()) {
      case TT::Dash: case TT::Plus: case TT::Star: case TT::Slash: case TT::Percent: case TT::Amp: case TT::Pipe:
      case TT::Caret: case TT::LtLt: case TT::GtGt:
        // DuckDB takes the arithmetic after @x into the absolute value: @x + 1 is |x + 1|.
        return make_abs(TRY(guarded_level(p, [&] { return continue_arithmetic_expression(p, std::move(column)); })));
      default: break;
    }
  }
  return make_abs(std::move(column));
}

bool at_oracle_prior(const Parser& p) noexcept {
  if (!p.is(DialectType::Oracle) || !p.at(TT::Prior)) return false;
  const SourceToken* next = p.peek();
  return next && next->token_type != TT::RParen && next->token_type != TT::Comma &&
         next->token_type != TT::Semicolon && next->token_type != TT::As;
}

Result<ExprPtr> parse_prior(Parser& p) {
  ++p.index;
  ast::Prior prior;
  prior.this_ = TRY(parse_bitwise_operand_guarded(p));
  return ast::make_node(Kind::Prior, std::move(prior));
}

bool is_typed_literal_word(const Parser& p, std::string_view upper) {
  return std::ranges::binary_search(kTypedLiteralWords, upper) ||
         (p.is(DialectType::DuckDB) && unsigned_int_type_from_name(upper).has_value());
}

// INET '10.0.0.1', JSON '{}', DuckDB UINT8 '5'.
Result<ExprPtr> parse_word_typed_literal(Parser& p, const std::string& upper) {
  const std::size_t start = p.index++;
  auto type = parse_generic_type(p, upper);
  if (!type || !p.at(TT::String)) {
    p.index = start;
    return ExprPtr{};
  }
  // The literal is written as a cast: its type is the one CAST(x AS word) reads (POLYGON 'x'
  // the spatial type, ClickHouse's BIT 'x' its BIT), or it reads back as another type.
  if (std::holds_alternative<DataType::Custom>(type->v)) {
    const std::size_t value = p.index;
    p.index = start;
    auto cast = parse_data_type_guarded(p);
    if (cast && p.index == value && !std::holds_alternative<DataType::Custom>(cast->v)) type = std::move(*cast);
    p.index = value;
  }
  ExprPtr literal = make_string_literal(std::string(p.tokens[p.index++].text_view()));
  // The type word and the text build no node that keeps a comment: the literal keeps theirs.
  carry_comments_past_words(p, start);
  const bool json = std::holds_alternative<DataType::Json>(type->v) || std::holds_alternative<DataType::JsonB>(type->v) ||
                    upper == "JSON" || upper == "JSONB";
  if (json) {
    ast::UnaryFunc f;
    f.this_ = std::move(literal);
    // PostgreSQL's JSONB '...' is its binary JSON, which has operators JSON lacks: the name tells
    // its writer so.
    if (upper == "JSONB" && p.is(DialectType::PostgreSQL)) f.original_name = "JSONB";
    return ast::make_node(Kind::ParseJson, std::move(f));
  }
  return make_typed_cast(std::move(literal), normalize_vertica_data_type(p, std::move(*type)));
}

// The float types whose word types the string after it, as DECIMAL '2.5' does everywhere.
struct FloatLiteralWord {
  DialectSet dialects;
  std::string_view word;
};
constexpr FloatLiteralWord kFloatLiteralWords[] = {
    {kTrinoFamily | DialectSet{DialectType::DuckDB}, "DOUBLE"},
    {kTrinoFamily | DialectSet{DialectType::DuckDB, DialectType::PostgreSQL}, "REAL"},
};

bool is_float_literal_word(const Parser& p, const SourceToken& t) {
  if (!p.options.dialect || !is_word_kind(t.token_type)) return false;
  return std::ranges::any_of(kFloatLiteralWords, [&](const FloatLiteralWord& row) {
    return row.dialects.contains(*p.options.dialect) && word_equals(t.text_view(), row.word);
  });
}

ExprPtr literal_from_token(const SourceToken& t) {
  std::string text(t.text_view());
  return t.token_type == TT::String ? make_string_literal(std::move(text)) : make_number_literal(std::move(text));
}

// Generic dialect: INT 5, VARCHAR 'a'.
Result<ExprPtr> parse_generic_typed_literal(Parser& p) {
  const auto type = generic_literal_type(ascii_upper(p.current_text()));
  if (!type) return ExprPtr{};
  ++p.index;
  ExprPtr literal = literal_from_token(p.tokens[p.index++]);
  carry_comments_past_words(p, p.index - 2);
  return make_typed_cast(std::move(literal), *type);
}

// The words before a string that are no typed literal here: those PostgreSQL's other readers
// take (NUMERIC '1.5', REAL '2'), DOUBLE, which alone names no PostgreSQL type, the words of
// XMLPARSE(CONTENT '<a/>') and XMLROOT(x, VERSION '1.0'), and the argument mark of
// f(VARIADIC '{1,2}'::int[]).
constexpr NameIndex kPostgresLiteralWordsReadElsewhere(std::to_array<std::string_view>({
    "BIGDECIMAL", "BIGNUMERIC", "CONTENT", "DECIMAL", "DOCUMENT", "DOUBLE", "NUMERIC", "REAL", "TIMESTAMPTZ",
    "TIMESTAMP_TZ", "VARIADIC", "VERSION",
}));

// The words that begin a type of two words in PostgreSQL: DOUBLE PRECISION, CHARACTER VARYING.
constexpr NameIndex kPostgresTwoWordTypeStarts(std::to_array<std::string_view>({
    "BIT", "CHAR", "CHARACTER", "DOUBLE", "NATIONAL",
}));

}  // namespace

Result<ExprPtr> parse_postgres_typed_literal(Parser& p) {
  const std::size_t start = p.index;
  auto type = parse_data_type_guarded(p);
  if (!type || !p.at(TT::String)) {
    p.index = start;
    return ExprPtr{};
  }
  ExprPtr literal = make_string_literal(std::string(p.tokens[p.index++].text_view()));
  carry_comments_past_words(p, start);
  return make_typed_cast(std::move(literal), std::move(*type));
}

Result<ExprPtr> parse_prefix_form(Parser& p) {
  const SourceToken* t = p.current();
  const TT next = p.peek() ? p.peek()->token_type : TT::Eof;
  if (t->token_type == TT::DAt) {
    if (p.is_any(DialectType::PostgreSQL, DialectType::DuckDB)) return parse_absolute_value(p);
    // BigQuery's @name is a parameter.
    if (p.is(DialectType::BigQuery)) return ExprPtr{};
    if (next == TT::LParen || next == TT::Dash) return parse_absolute_value(p);
  }
  if (t->token_type == TT::Var && t->text_view().starts_with('@') && p.is_any(DialectType::PostgreSQL, DialectType::DuckDB))
    return parse_at_word(p);
  if (at_oracle_prior(p)) return parse_prior(p);
  return ExprPtr{};
}

Result<ExprPtr> parse_typed_literal_before_value(Parser& p, const SourceToken& next) {
  if (next.token_type == TT::Lt) return parse_postgres_typed_literal(p);
  const SourceToken* t = p.current();
  if (is_word_kind(t->token_type) && next.token_type == TT::String) {
    const std::string upper = ascii_upper(t->text_view());
    if (is_typed_literal_word(p, upper))
      if (ExprPtr literal = TRY(parse_word_typed_literal(p, upper))) return literal;
  }
  const bool generic = !p.options.dialect || p.is(DialectType::Generic);
  if (generic && current_is_type_name(p)) return parse_generic_typed_literal(p);
  if (next.token_type == TT::String && is_float_literal_word(p, *t)) return parse_generic_typed_literal(p);
  if (!p.is(DialectType::PostgreSQL)) return ExprPtr{};
  // DuckDB's unsigned UINT8 '5' is no PostgreSQL literal and stays refused.
  const bool typed = next.token_type == TT::String
                         ? is_word_kind(t->token_type) &&
                               !kPostgresLiteralWordsReadElsewhere.contains(t->text_view(), NameCase::AnyAscii) &&
                               !unsigned_int_type_from_name(t->text_view())
                         : kPostgresTwoWordTypeStarts.contains(t->text_view(), NameCase::AnyAscii);
  return typed ? parse_postgres_typed_literal(p) : ExprPtr{};
}

}  // namespace trelvane::parser
