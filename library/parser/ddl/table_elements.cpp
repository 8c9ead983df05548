// The elements of a table body: columns and table constraints, LIKE, PERIOD FOR SYSTEM_TIME,
// MySQL-style indexes, INITIALLY DEFERRED|IMMEDIATE, and ClickHouse's INDEX and PROJECTION.
// Neither enclosing parenthesis is consumed here.
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

using TC = ast::TableConstraint;

Result<TC> parse_like_element(Parser& p) {
  TRY(expect_token(p, TT::Like));
  TC::Like like;
  like.source = TRY(parse_table_ref(p));
  for (;;) {
    ast::LikeOptionKind kind;
    if (match_word(p, "INCLUDING")) kind = ast::LikeOptionKind::Including;
    else if (match_word(p, "EXCLUDING")) kind = ast::LikeOptionKind::Excluding;
    else break;
    like.options.emplace_back(kind, ascii_upper(TRY(parse_name(p))));
  }
  return TC{std::move(like)};
}

std::optional<std::string> read_index_method(Parser& p) {
  if (!p.consume(TT::Using)) return std::nullopt;
  if (match_word(p, "BTREE")) return "BTREE";
  if (match_word(p, "HASH")) return "HASH";
  return std::nullopt;
}

// The word naming an index's kind before INDEX or KEY, consumed; SingleStore (and the generic
// reader) adds SORT KEY and SHARD KEY.
std::optional<std::string> read_index_kind(Parser& p) {
  if (match_word(p, "FULLTEXT")) return "FULLTEXT";
  if (match_word(p, "SPATIAL")) return "SPATIAL";
  if (!p.is_any(DialectType::SingleStore, DialectType::Generic) || !p.peek_is(1, TT::Key)) return std::nullopt;
  if (p.consume(TT::Sort)) return "SORT";
  if (match_word(p, "SHARD")) return "SHARD";
  return std::nullopt;
}

bool at_index_kind(const Parser& p) {
  if (check_word(p, "FULLTEXT") || check_word(p, "SPATIAL")) return true;
  return p.is_any(DialectType::SingleStore, DialectType::Generic) && (p.at(TT::Sort) || check_word(p, "SHARD")) && p.peek_is(1, TT::Key);
}

// [FULLTEXT|SPATIAL|SORT|SHARD] [INDEX|KEY] [USING m] [name] [USING m] ( key parts ) modifiers.
Result<TC> parse_mysql_index_element(Parser& p) {
  TC::Index index;
  index.kind = read_index_kind(p);
  if (!p.consume(TT::Index)) index.use_key_keyword = p.consume(TT::Key);
  std::optional<std::string> method = read_index_method(p);
  if (!p.at_end() && is_name_kind(p.current_type())) index.name = identifier_from_token(p.tokens[p.index++], false);
  if (!method) method = read_index_method(p);
  TRY(expect_token(p, TT::LParen));
  std::tie(index.columns, index.key_parts) = key_parts_to_column_names(TRY(parse_index_key_parts(p)));
  TRY(expect_token(p, TT::RParen));
  index.modifiers = parse_constraint_modifiers(p);
  if (method) {
    index.modifiers.using_ = std::move(method);
    index.modifiers.using_before_columns = true;
  }
  return TC{std::move(index)};
}

// KEY is a column name unless an index key list follows it.
bool key_starts_index(const Parser& p) noexcept {
  if (!p.at(TT::Key)) return true;
  const SourceToken* next = p.peek();
  if (!next) return false;
  if (is_name_kind(next->token_type)) return p.peek_is(2, TT::LParen);
  return next->token_type == TT::LParen;
}

// PERIOD FOR SYSTEM_TIME (start, end); a column named period otherwise.
Result<std::optional<TC>> parse_period_element(Parser& p) {
  const std::size_t start = p.index;
  ++p.index;
  if (!p.consume(TT::For) || !match_word(p, "SYSTEM_TIME")) {
    p.index = start;
    return std::nullopt;
  }
  TRY(expect_token(p, TT::LParen));
  TC::PeriodForSystemTime period;
  period.start_col = TRY(parse_identifier_unreserved(p));
  TRY(expect_token(p, TT::Comma));
  period.end_col = TRY(parse_identifier_unreserved(p));
  TRY(expect_token(p, TT::RParen));
  return TC{std::move(period)};
}

Result<TC> parse_deferral_element(Parser& p) {
  ++p.index;
  if (match_word(p, "DEFERRED")) return TC{TC::InitiallyDeferred{true}};
  if (match_word(p, "IMMEDIATE")) return TC{TC::InitiallyDeferred{false}};
  return std::unexpected(make_parse_error(p, "Expected DEFERRED or IMMEDIATE after INITIALLY"));
}

// TYPE of a ClickHouse index: a call (also in an ODBC escape), a name, or a keyword with
// optional arguments.
Result<ExprPtr> parse_clickhouse_index_type(Parser& p) {
  if (ExprPtr call = TRY(parse_odbc_fn_escape(p))) return call;
  if (p.at_end() || p.at(TT::Identifier) || p.at(TT::Var)) {
    if (auto name = try_parse_identifier_or_string(p)) return make_identifier_node(std::move(*name));
    return ExprPtr{};
  }
  std::string name = TRY(consume_token_text(p));
  if (!p.consume(TT::LParen)) return make_identifier_node(make_identifier(std::move(name)));
  std::vector<ExprPtr> args;
  if (!p.at(TT::RParen)) {
    do args.push_back(TRY(parse_expression(p)));
    while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  return make_function_expr(std::move(name), std::move(args));
}

// INDEX name expression [TYPE type] [GRANULARITY value].
Result<TC> parse_clickhouse_index_element(Parser& p) {
  ++p.index;
  TC::Index index;
  index.name = TRY(parse_identifier(p));
  index.expression = TRY(parse_conjunction(p));
  if (!index.expression) return std::unexpected(make_parse_error(p, "Expected expression in ClickHouse INDEX definition"));
  if (p.consume(TT::Type)) index.index_type = TRY(parse_clickhouse_index_type(p));
  if (match_word(p, "GRANULARITY")) index.granularity = TRY(parse_expression(p));
  return TC{std::move(index)};
}

// ( key [= value], ... ) after WITH SETTINGS of a projection query: read and dropped.
Result<void> skip_projection_settings(Parser& p) {
  while (p.consume(TT::LParen) || p.consume(TT::Comma)) {
    if (p.consume(TT::RParen)) return {};
    if (!p.at_end() && (is_name_kind(p.current_type()) || is_unreserved_keyword_token(p))) ++p.index;
    if (p.consume(TT::Eq)) TRY(parse_guarded_value(p));
    if (!p.at(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return {};
}

// WITH SETTINGS (a = 1, b = 'x') as written after a projection index: spaced after "," and "=".
std::string projection_settings_text(Parser& p) {
  std::string text = " WITH SETTINGS";
  if (!p.consume(TT::LParen)) return text;
  text += "(";
  int depth = 1;
  while (!p.at_end()) {
    const SourceToken& t = p.tokens[p.index];
    if (t.token_type == TT::LParen) ++depth;
    if (t.token_type == TT::RParen && --depth == 0) {
      ++p.index;
      break;
    }
    ++p.index;
    text += t.token_type == TT::String ? single_quoted(t.text_view()) : std::string(t.text_view());
    if (t.token_type == TT::Comma || t.token_type == TT::Eq) text += ' ';
  }
  return text + ")";
}

// PROJECTION name INDEX expression [TYPE word] [WITH SETTINGS (...)], kept as text.
Result<ExprPtr> parse_projection_index(Parser& p) {
  ++p.index;
  const std::size_t start = p.index;
  ExprPtr expression = TRY(parse_bitwise_expression(p));
  if (!expression)
    return std::unexpected(make_parse_error(p, "Expected expression in ClickHouse PROJECTION INDEX definition"));
  std::string sql = "INDEX " + expression_sql_text(p, *expression, start, p.index);
  if (p.consume(TT::Type) && !p.at_end() && !p.at(TT::RParen) && !p.at(TT::Comma))
    sql += " TYPE " + std::string(p.tokens[p.index++].text_view());
  if (p.at(TT::With) && p.peek_is(1, TT::Settings)) {
    p.index += 2;
    sql += projection_settings_text(p);
  }
  return make_raw(std::move(sql));
}

Result<TC> parse_projection_element(Parser& p) {
  ++p.index;
  TC::Projection projection;
  projection.name = TRY(parse_identifier(p));
  if (p.consume(TT::LParen)) {
    projection.expression = TRY(parse_statement(p));
    TRY(expect_token(p, TT::RParen));
    if (p.at(TT::With) && p.peek_is(1, TT::Settings)) {
      p.index += 2;
      if (p.at(TT::LParen)) TRY_VOID(skip_projection_settings(p));
    }
  } else if (p.at(TT::Index)) {
    projection.expression = TRY(parse_projection_index(p));
  } else {
    projection.expression = make_null();
  }
  return TC{std::move(projection)};
}

enum class ElementKind : std::uint8_t { Column, Constraint, End };

struct Element {
  ElementKind kind = ElementKind::Column;
  std::optional<TC> constraint;
};

Result<Element> constraint_element(Result<TC> constraint) {
  if (!constraint) return std::unexpected(std::move(constraint.error()));
  return Element{ElementKind::Constraint, std::move(*constraint)};
}

// What one element is; columns are left to the caller.
Result<Element> parse_element(Parser& p) {
  const bool clickhouse = p.is(DialectType::ClickHouse);
  if (p.at_end()) return Element{};
  switch (p.current_type()) {
    case TT::Constraint: {
      ++p.index;
      ast::Identifier name = TRY(parse_identifier_unreserved(p));
      return constraint_element(parse_table_constraint(p, std::move(name)));
    }
    case TT::ForeignKey:
    case TT::Unique:
    case TT::PrimaryKey: return constraint_element(parse_table_constraint(p, std::nullopt));
    case TT::RParen: return Element{ElementKind::End, std::nullopt};
    case TT::Like: return constraint_element(parse_like_element(p));
    case TT::Check:
      if (!clickhouse && p.peek_is(1, TT::LParen)) return constraint_element(parse_table_constraint(p, std::nullopt));
      break;
    case TT::Exclude: return constraint_element(parse_table_constraint(p, std::nullopt));
    case TT::Index:
      if (clickhouse) return constraint_element(parse_clickhouse_index_element(p));
      return constraint_element(parse_mysql_index_element(p));
    case TT::Key:
      if (!clickhouse && key_starts_index(p)) return constraint_element(parse_mysql_index_element(p));
      break;
    default: break;
  }
  if (!clickhouse && at_index_kind(p)) return constraint_element(parse_mysql_index_element(p));
  if (check_word(p, "PERIOD")) {
    auto period = TRY(parse_period_element(p));
    if (period) return Element{ElementKind::Constraint, std::move(*period)};
  } else if (check_word(p, "INITIALLY")) {
    return constraint_element(parse_deferral_element(p));
  } else if (clickhouse && check_word(p, "PROJECTION")) {
    return constraint_element(parse_projection_element(p));
  }
  return Element{};
}

// The items of the list from here to its ")": top-level commas plus one, so that the columns'
// records are built in place and never moved as the list grows.
std::size_t count_list_items(const Parser& p) noexcept {
  std::size_t items = 1;
  int depth = 0;
  for (std::size_t i = p.index; i < p.tokens.size(); ++i) {
    const TT t = p.tokens[i].token_type;
    if (t == TT::LParen) ++depth;
    else if (t == TT::RParen && depth-- == 0) break;
    else if (t == TT::Comma && depth == 0) ++items;
  }
  return items;
}

}  // namespace

Result<TableElements> parse_table_element_list(Parser& p) {
  TableElements elements;
  elements.columns.reserve(count_list_items(p));
  // A comment after "(" goes with the first column, one after a column's comma with that
  // column (-- comments at the end of each line); the parser holds both before the next token.
  std::vector<std::string> before = current_token_comments(p);
  for (;;) {
    Element element = TRY(parse_element(p));
    if (element.kind == ElementKind::End) break;
    if (element.kind == ElementKind::Constraint) {
      if (auto* like = std::get_if<TC::Like>(&element.constraint->v)) like->columns_before = elements.columns.size();
      elements.constraints.push_back(std::move(*element.constraint));
      if (!p.consume(TT::Comma)) break;
      continue;
    }
    ast::ColumnDef& column = elements.columns.emplace_back();
    TRY_VOID(parse_table_column_def_into(p, column));
    ast::CommentList& kept = column.name.trailing_comments;
    kept.insert(kept.begin(), before.begin(), before.end());
    before.clear();
    if (!p.consume(TT::Comma)) break;
    const std::vector<std::string> after = current_token_comments(p);
    kept.insert(kept.end(), after.begin(), after.end());
  }
  // A LIKE after the last column stands where the writer puts it anyway.
  for (TC& constraint : elements.constraints)
    if (auto* like = std::get_if<TC::Like>(&constraint.v); like && like->columns_before == elements.columns.size())
      like->columns_before.reset();
  return elements;
}

}  // namespace trelvane::parser
