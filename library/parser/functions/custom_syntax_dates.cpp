// Date, time and number calls with a grammar of their own: EXTRACT(YEAR FROM d), DATE_PART,
// DATEADD and DATEDIFF with a unit word first, LAST_DAY, the FROM_PARTS constructors and
// TO_NUMBER. Most stay generic calls and only turn their unit word into a Var.
#include <algorithm>

#include "parser/functions/aliased_arguments.h"
#include "parser/expressions/case_cast.h"
#include "parser/functions/custom_syntax_readers.h"
#include "parser/expressions/date_parts.h"
#include "parser/expressions/expression.h"
#include "parser/core/name_index.h"
#include "parser/core/token_cursor.h"

namespace trelvane::parser {
namespace {

using namespace custom_syntax;

// The name of a bare word argument: an identifier, an unqualified column or a Var.
std::optional<std::string> expression_name_text(const ast::Expression& e) {
  switch (e.kind()) {
    case Kind::Identifier: return e.as<ast::Identifier>().name;
    case Kind::Var: return e.as<ast::Var>().this_;
    case Kind::Column: {
      const auto& column = e.as<ast::Column>();
      if (column.table) return std::nullopt;
      return column.name.name;
    }
    default: return std::nullopt;
  }
}

// The word under the wrapper that holds the comments after it.
const ast::Expression& without_comment_holder(const ast::Expression& e) {
  const auto* held = e.try_as<ast::Annotated>();
  return held && held->this_ ? *held->this_ : e;
}

// The comments after a bare word: its wrapper's, or those it holds itself.
std::vector<std::string> comments_after_word(const ast::Expression& e) {
  const ast::CommentList* comments = nullptr;
  if (const auto* held = e.try_as<ast::Annotated>()) comments = &held->trailing_comments;
  else if (const auto* id = e.try_as<ast::Identifier>()) comments = &id->trailing_comments;
  else if (const auto* column = e.try_as<ast::Column>())
    comments = column->trailing_comments.empty() ? &column->name.trailing_comments : &column->trailing_comments;
  return comments ? std::vector<std::string>(comments->begin(), comments->end()) : std::vector<std::string>{};
}

// A bare word becomes a Var, keeping the comments after it.
ExprPtr expression_to_var(ExprPtr e) {
  if (!expression_name_text(without_comment_holder(*e))) return e;
  return expression_to_name_path(std::move(e));
}

// Whether a bare word argument names a unit (day, dd, ms ...).
bool names_interval_unit(const ast::Expression& e) {
  const ast::Expression& word = without_comment_holder(e);
  auto name = expression_name_text(word);
  return name && interval_unit_from_expression(word).has_value();
}

// DATEADD(unit, n, d) and the two-argument forms of some dialects.
Result<ExprPtr> parse_dateadd(Parser& p, const CallName& call) {
  std::vector<ExprPtr> args;
  args.push_back(TRY(parse_aliased_argument(p)));
  TRY(expect_token(p, TT::Comma));
  args.push_back(TRY(parse_aliased_argument(p)));
  if (!p.consume(TT::Comma)) return close_with(p, written_function(call, std::move(args)));
  args.push_back(TRY(parse_aliased_argument(p)));
  TRY(expect_token(p, TT::RParen));
  if (p.is(DialectType::Snowflake) && names_interval_unit(*args[0])) args[0] = expression_to_var(std::move(args[0]));
  unit_argument_to_var(p, call.written, args);
  return written_function(call, std::move(args));
}

Result<ExprPtr> parse_datediff(Parser& p, const CallName& call) {
  std::vector<ExprPtr> args;
  args.push_back(TRY(parse_aliased_argument(p)));
  TRY(expect_token(p, TT::Comma));
  do args.push_back(TRY(parse_aliased_argument(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  if (p.is(DialectType::Snowflake) && args.size() == 3) {
    // Snowflake's DATEDIFF(unit, start, end) has a node of its own.
    if (const auto unit = interval_unit_from_expression(without_comment_holder(*args[0]))) {
      ast::DateDiffFunc d;
      d.this_ = std::move(args[2]);
      d.expression = std::move(args[1]);
      d.unit = *unit;
      // The unit is no node of its own: the comments after it go after the call, with those
      // after its ")", which the node holds none of either.
      std::vector<std::string> comments = comments_after_word(*args[0]);
      const std::vector<std::string> after = previous_token_trailing_comments(p);
      comments.insert(comments.end(), after.begin(), after.end());
      ExprPtr diff = ast::make_node(Kind::DateDiff, std::move(d));
      return comments.empty() ? std::move(diff) : make_annotated(std::move(diff), std::move(comments));
    }
  }
  unit_argument_to_var(p, call.written, args);
  // DuckDB's datediff is its date_diff, which the rewrites for other dialects' DATEDIFF
  // (counting week boundaries) would change.
  if (p.is(DialectType::DuckDB) && call.upper == "DATEDIFF") return make_function_expr("DATE_DIFF", std::move(args));
  return written_function(call, std::move(args));
}

ExprPtr make_extract(ExprPtr value, ast::DateTimeField field) {
  ast::ExtractFunc e;
  e.this_ = std::move(value);
  e.field = std::move(field);
  return ast::make_node(Kind::Extract, std::move(e));
}

// ClickHouse's extract(haystack, pattern) is a regular-expression function.
bool at_clickhouse_extract_function(const Parser& p) {
  if (!p.is(DialectType::ClickHouse) || p.at_end()) return false;
  const TT t = p.current_type();
  // No field is written in parentheses: a haystack is.
  if (t == TT::LParen) return true;
  const bool operand = is_name_kind(t) || t == TT::Number || t == TT::String || tokens::is_keyword_type(t);
  const SourceToken* next = p.peek();
  if (!operand || !next) return false;
  const TT n = next->token_type;
  // An alias after the first argument, with AS or without, is the call's too; a qualified
  // column (t.c) is never a field.
  return n == TT::LParen || n == TT::LBracket || n == TT::Comma || n == TT::As || is_word_kind(n) ||
         (n == TT::Dot && is_name_kind(t));
}

// EXTRACT('a', b) with a string that is not a field before FROM is an ordinary call.
bool at_string_argument_call(const Parser& p) { return p.at(TT::String) && !p.peek_is(1, TT::From); }

Result<ExprPtr> parse_extract(Parser& p, const CallName& call) {
  if (at_clickhouse_extract_function(p)) {
    std::vector<ExprPtr> args = TRY(parse_function_arguments(p));
    return close_with(p, written_function(call, std::move(args)));
  }
  if (at_string_argument_call(p)) {
    std::vector<ExprPtr> args = TRY(parse_argument_expressions(p, 0));
    return close_with(p, written_function(call, std::move(args)));
  }
  ast::DateTimeField field = TRY(parse_date_field_token(p));
  if (!p.consume(TT::From) && !p.consume(TT::Comma))
    return std::unexpected(make_parse_error(p, "Expected FROM or comma after EXTRACT field"));
  ExprPtr value = TRY(parse_aliased_argument(p));
  return close_with(p, make_extract(std::move(value), std::move(field)));
}

// DATE_PART(part, value) or DATE_PART(part FROM value); always written DATE_PART.
Result<ExprPtr> parse_date_part(Parser& p, const CallName&) {
  ExprPtr part = TRY(parse_expression(p));
  if (p.is_any(DialectType::TSQL, DialectType::Fabric)) part = canonical_date_part_var(std::move(part));
  if (!p.consume(TT::From) && !p.consume(TT::Comma)) return std::unexpected(make_parse_error(p, "Expected FROM or comma in DATE_PART"));
  ExprPtr value = TRY(parse_expression(p));
  TRY(expect_token(p, TT::RParen));
  if (p.is(DialectType::Snowflake)) part = expression_to_var(std::move(part));
  std::vector<ExprPtr> args;
  args.push_back(std::move(part));
  args.push_back(std::move(value));
  unit_argument_to_var(p, "DATE_PART", args);
  return make_function_expr("DATE_PART", std::move(args));
}

Result<ExprPtr> parse_last_day(Parser& p, const CallName&) {
  ast::LastDayFunc f;
  f.this_ = TRY(parse_expression(p));
  if (p.consume(TT::Comma)) f.unit = TRY(parse_date_field_token(p));
  return close_with(p, ast::make_node(Kind::LastDay, std::move(f)));
}

// DATE_FROM_PARTS(y, m, d) and its kin: the argument count is the target's business.
Result<ExprPtr> parse_from_parts(Parser& p, const CallName& call) {
  std::vector<ExprPtr> args = TRY(parse_optional_arguments(p));
  return close_with(p, written_function(call, std::move(args)));
}

bool is_number_literal(const ExprPtr& e) {
  return e && e->kind() == Kind::Literal && std::holds_alternative<ast::Literal::Number>(e->as<ast::Literal>().v);
}

// TO_NUMBER(x [, format [, precision [, scale]]]); Snowflake also TO_NUMBER(x, precision [, scale]).
Result<ExprPtr> parse_to_number(Parser& p, const CallName& call) {
  std::vector<ExprPtr> args = TRY(parse_cast_arguments(p));
  TRY(expect_token(p, TT::RParen));
  // The node holds four values; a call with more stays the call as written.
  if (args.size() > 4) return written_function(call, std::move(args));
  args.resize(4);
  ast::ToNumber n;
  n.this_ = args[0] ? std::move(args[0]) : make_null();
  const bool precision_first = p.is(DialectType::Snowflake) && is_number_literal(args[1]) && !args[3];
  if (precision_first) {
    n.precision = std::move(args[1]);
    n.scale = std::move(args[2]);
  } else {
    n.format = std::move(args[1]);
    n.precision = std::move(args[2]);
    n.scale = std::move(args[3]);
  }
  if (call.canonical == "TRY_TO_NUMBER") n.safe = ast::make_node(Kind::Boolean, ast::BooleanLiteral{true});
  return ast::make_node(Kind::ToNumber, std::move(n));
}

struct DateReader {
  std::string_view name;
  Reader read;
};

constexpr DateReader kDateReaders[] = {
    {"DATEADD", parse_dateadd},
    {"DATEDIFF", parse_datediff},
    {"DATE_FROM_PARTS", parse_from_parts},
    {"DATE_PART", parse_date_part},
    {"EXTRACT", parse_extract},
    {"LAST_DAY", parse_last_day},
    {"TIMESTAMP_FROM_PARTS", parse_from_parts},
    {"TIMESTAMP_LTZ_FROM_PARTS", parse_from_parts},
    {"TIMESTAMP_NTZ_FROM_PARTS", parse_from_parts},
    {"TIMESTAMP_TZ_FROM_PARTS", parse_from_parts},
    {"TIME_FROM_PARTS", parse_from_parts},
    {"TO_NUMBER", parse_to_number},
    {"TRY_TO_NUMBER", parse_to_number},
};
// Hashed, as the other call readers' names are.
constexpr NameIndex kDateReaderIndex(kDateReaders);

}  // namespace

Result<ExprPtr> parse_custom_syntax_date_function(Parser& p, const CallName& call) {
  if (const DateReader* reader = kDateReaderIndex.find(call.canonical)) return reader->read(p, call);
  return ExprPtr{};
}

}  // namespace trelvane::parser
