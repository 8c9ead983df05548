// CREATE INDEX (PostgreSQL, T-SQL and MySQL forms), ALTER INDEX, and the LIST CHAINED ROWS option
// of ANALYZE.
#include <algorithm>

#include "parser/core/clause_readers.h"
#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

// An operator-class name part: a quoted one as written.
std::string index_column_sql_text(const Parser& p, const SourceToken& t) {
  // Unquoted tokens need no work: their text already is what was written. Only a quoted name has
  // to get its quotes back.
  if (t.token_type != TT::QuotedIdentifier) return std::string(t.text_view());
  // The source slice is preferred because it repeats the name exactly as typed. Without a source,
  // or when the slice comes back empty, the name is rebuilt below.
  if (p.source) {
    std::string text = source_slice(p, t.span.start, t.span.end);
    if (!text.empty()) return text;
  }
  // The rebuilt form doubles each inner quote so the name still ends where it should: a"b becomes
  // "a""b".
  std::string out = "\"";
  for (char c : t.text_view()) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The token after the group that the "(" at `open` starts.
std::size_t after_group(const Parser& p, std::size_t open) {
  // Depth counts the parentheses still open, so inner pairs don't end the group: for (a + (b)) the
  // result is the index just past the last ")". The scan stops at the cursor, which makes the
  // cursor position the answer for a group that has not closed by then.
  std::size_t depth = 0;
  for (std::size_t i = open; i < p.index; ++i) {
    if (p.tokens[i].token_type == TT::LParen) ++depth;
    else if (p.tokens[i].token_type == TT::RParen && --depth == 0) return i + 1;
  }
  return p.index;
}

// PostgreSQL reads a key as a column (with its collation), a call or an expression in its
// own parentheses: a bare x + y is refused, as PostgreSQL refuses it, not made a key it reads.
bool postgres_key_form(const Parser& p, std::size_t start) {
  // The expression has already been parsed, so the tokens from `start` up to p.index are exactly
  // the key, and the shape is judged from them rather than from the tree.
  std::size_t i = start;
  // The opening group must span the whole key: (x + y) passes, while (x) + y is refused because
  // its first group ends before the cursor.
  if (p.tokens[i].token_type == TT::LParen) return after_group(p, i) == p.index;
  ++i;
  while (i + 1 < p.index && p.tokens[i].token_type == TT::Dot) i += 2;
  // Reaching the cursor after the dotted name means a bare column such as a or t.a. COLLATE may
  // follow a name, and what comes after it is not checked here.
  if (i == p.index || p.tokens[i].token_type == TT::Collate) return true;
  // A call passes only when its closing parenthesis is the key's last token, so lower(a) is
  // accepted and lower(a) || b is not.
  return p.tokens[i].token_type == TT::LParen && after_group(p, i) == p.index;
}

// An index's keys: a column is a name, an expression a tree the target's writer translates.
Result<std::vector<ast::IndexKeyPart>> parse_index_key_list(Parser& p) {
  std::vector<ast::IndexKeyPart> parts;
  do {
    // The start is kept so that the PostgreSQL check can look back over the key's tokens and the
    // error can point at the key's beginning.
    const std::size_t start = p.index;
    ExprPtr expression = TRY(parse_ternary_grown(p));
    if (p.is(DialectType::PostgreSQL) && !postgres_key_form(p, start))
      return std::unexpected(make_parse_error_at(p, start, "An index expression must stand in parentheses"));
    ast::IndexKeyPart part;
    // A column without a table qualifier is reduced to a bare identifier.
    // index_key_parts_to_columns looks for that kind to recognise a plain key, so t.a stays an
    // expression.
    if (expression->kind() == Kind::Column && !expression->as<ast::Column>().table)
      part.expression = make_identifier_node(std::move(expression->as<ast::Column>().name));
    else part.expression = std::move(expression);
    // The key expression is complete here, so a name directly after it is taken as the operator
    // class, as in a text_pattern_ops DESC. It has to be read before ASC, DESC and NULLS, which
    // follow it in the grammar.
    if (p.at(TT::Identifier) || p.at(TT::QuotedIdentifier) || p.at(TT::Var)) {
      std::string opclass = index_column_sql_text(p, p.tokens[p.index++]);
      // A schema-qualified class is rebuilt part by part with its dots, and each part keeps its
      // own quoting.
      while (p.consume(TT::Dot)) {
        opclass += ".";
        if ((!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p))
          opclass += index_column_sql_text(p, p.tokens[p.index++]);
      }
      part.opclass = std::move(opclass);
    }
    // With neither word written both flags keep their defaults, so an explicit ASC can be told
    // apart from an omitted direction.
    if (p.consume(TT::Asc)) part.asc = true;
    else if (p.consume(TT::Desc)) part.desc = true;
    if (p.consume(TT::Nulls)) {
      if (p.consume(TT::Last)) part.nulls_first = false;
      else if (p.consume(TT::First)) part.nulls_first = true;
    }
    parts.push_back(std::move(part));
  } while (p.consume(TT::Comma));
  return parts;
}

// Chooses between the two ways an index stores its keys and fills just one of them. If every part
// is a bare identifier without a prefix length, the result is the simple column list; otherwise
// all parts stay as key parts. For (a, lower(b)) even a goes into the second list, which keeps the
// key order in one place. An empty input gives two empty lists.
std::pair<std::vector<ast::IndexColumn>, std::vector<ast::IndexKeyPart>> index_key_parts_to_columns(std::vector<ast::IndexKeyPart> parts) {
  const bool plain = std::ranges::all_of(parts, [](const ast::IndexKeyPart& part) {
    return part.expression->kind() == Kind::Identifier && !part.prefix_length;
  });
  if (!plain) return {{}, std::move(parts)};
  std::vector<ast::IndexColumn> columns;
  for (ast::IndexKeyPart& part : parts) {
    ast::IndexColumn column;
    // The identifier is moved out of the node, which is acceptable because `parts` was taken by
    // value and is dropped on return.
    column.column = std::move(part.expression->as<ast::Identifier>());
    column.desc = part.desc;
    column.asc = part.asc;
    column.nulls_first = part.nulls_first;
    column.opclass = std::move(part.opclass);
    columns.push_back(std::move(column));
  }
  return {std::move(columns), {}};
}

// ON filegroup or ON scheme(column, ...) after the column list; quoted names in brackets.
Result<std::string> parse_on_filegroup(Parser& p) {
  // The first token is taken whatever its kind, as the name of the filegroup or partition scheme.
  // Only an opening parenthesis after it makes this the scheme form.
  std::string text = std::string(TRY(advance_token(p))->text_view());
  if (!p.consume(TT::LParen)) return text;
  text += "(";
  bool first = true;
  while (!p.at_end() && !p.at(TT::RParen)) {
    const SourceToken& t = p.tokens[p.index++];
    // Written commas are dropped and a separator is put before each item but the first, so the
    // spacing is uniform: ps(a,b) becomes ps(a, b).
    if (t.token_type == TT::Comma) continue;
    if (!first) text += ", ";
    first = false;
    text += t.token_type == TT::QuotedIdentifier ? "[" + std::string(t.text_view()) + "]" : std::string(t.text_view());
  }
  TRY(expect_token(p, TT::RParen));
  return text + ")";
}

// ClickHouse CREATE INDEX without a column list: the statement as a command.
ExprPtr clickhouse_index_command(Parser& p, const ast::CreateIndex& index) {
  // The caller has already consumed everything up to the table, so this head is rebuilt from the
  // parsed node and only the remaining tokens are copied.
  std::string text = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  text += index.name.name + " ON ";
  if (index.table.schema) text += index.table.schema->name + ".";
  text += index.table.name.name;
  while (!p.at_end() && !p.at(TT::Semicolon)) {
    const SourceToken& t = p.tokens[p.index++];
    text += " ";
    // The token text comes without its quotes, so they are added again and inner ones doubled: the
    // string it's is written as 'it''s'.
    if (t.token_type == TT::QuotedIdentifier || t.token_type == TT::String) {
      const char quote = t.token_type == TT::String ? '\'' : '"';
      text += quote;
      for (char c : t.text_view()) text += c == quote ? std::string(2, c) : std::string(1, c);
      text += quote;
    } else {
      text += t.text_view();
    }
  }
  return ast::make_node(Kind::Command, ast::Command{std::move(text)});
}

}  // namespace

// The dialect is tested first, so elsewhere CONCURRENTLY is not consumed and stays for the next
// reader.
bool match_concurrently(Parser& p) {
  return p.is_any(DialectType::Generic, DialectType::PostgreSQL, DialectType::CockroachDB) && match_word(p, "CONCURRENTLY");
}

// Expects the cursor on INDEX; uniqueness and the kind, such as a COLUMNSTORE one, were read by
// the caller and are passed in. The clauses are tried in one fixed order: name, table, USING,
// keys, INCLUDE, WITH, WHERE, ON. Each optional one is skipped when absent, so a clause written
// out of order is left unread at the cursor.
Result<ExprPtr> parse_create_index(Parser& p, bool unique, std::optional<std::string> kind) {
  TRY(expect_token(p, TT::Index));
  ast::CreateIndex index;
  index.unique = unique;
  index.clustered = std::move(kind);
  index.concurrently = match_concurrently(p);
  index.if_not_exists = match_if_not_exists(p);
  // PostgreSQL names an index itself when the statement names none (CREATE INDEX ON t (a)).
  const bool named_by_engine = index.if_not_exists || p.is_any(DialectType::PostgreSQL, DialectType::CockroachDB);
  // Teradata names the columns before the table, the index's name optional: CREATE INDEX [i] (a) ON t.
  const bool columns_first = p.is(DialectType::Teradata);
  // The name may be missing only where the next token proves it: ON for the dialects that name the
  // index themselves or after IF NOT EXISTS, "(" for Teradata. In those cases index.name keeps its
  // default.
  if (!(named_by_engine && p.at(TT::On)) && !(columns_first && p.at(TT::LParen))) index.name = TRY(parse_identifier_strict(p));
  // True only when the columns really came first. Teradata text with the list after the table
  // therefore still goes through the ordinary branch below, and a list read here is not asked for
  // twice.
  const bool listed = columns_first && p.consume(TT::LParen);
  if (listed) {
    std::tie(index.columns, index.key_parts) = index_key_parts_to_columns(TRY(parse_index_key_list(p)));
    TRY(expect_token(p, TT::RParen));
  }
  TRY(expect_token(p, TT::On));
  // Hive writes ON TABLE t; the comments after TABLE are the table's, as those after ON.
  if (p.consume(TT::Table)) carry_trailing_comments_forward(p, p.index - 1);
  index.table = TRY(parse_table_ref(p));
  // USING is accepted only here, between the table and its key list.
  if (p.consume(TT::Using)) index.using_ = TRY(expect_name_text(p));
  if (!listed && p.consume(TT::LParen)) {
    bool read = false;
    if (p.is(DialectType::MySQL)) {
      // MySQL keys go through their own reader first. An empty result is not an error: the general
      // key list below then reads the same parentheses.
      std::vector<ast::IndexKeyPart> parts = TRY(parse_index_key_parts(p));
      if (!parts.empty()) {
        std::tie(index.columns, index.key_parts) = index_key_parts_to_columns(std::move(parts));
        read = true;
      }
    }
    if (!read) std::tie(index.columns, index.key_parts) = index_key_parts_to_columns(TRY(parse_index_key_list(p)));
    TRY(expect_token(p, TT::RParen));
  } else if (!listed && !(index.clustered && index.clustered->find("COLUMNSTORE") != std::string::npos)) {
    if (p.is(DialectType::ClickHouse)) {
      // The command text below has no place for these.
      if (index.if_not_exists || index.concurrently || index.using_) p.skipped_text = true;
      return clickhouse_index_command(p, index);
    }
    // The "(" was already looked for above and not found, so this call serves to report the
    // missing key list.
    TRY(expect_token(p, TT::LParen));
  }
  if (match_word(p, "INCLUDE")) {
    TRY(expect_token(p, TT::LParen));
    // At least one name is required, so INCLUDE () is an error.
    do index.include_columns.push_back(TRY(parse_identifier_strict(p)));
    while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  }
  // Both tokens are checked before either is consumed, so a WITH that opens something else stays
  // at the cursor.
  if (p.at(TT::With) && p.peek_is(1, TT::LParen)) {
    ++p.index;
    index.with_options = TRY(parse_property_text_pairs(p));
  }
  if (p.consume(TT::Where)) index.where_clause = TRY(parse_expression(p));
  // The ON before the table has been consumed long before, so one found here can only introduce
  // the storage location.
  if (p.consume(TT::On)) index.on_filegroup = TRY(parse_on_filegroup(p));
  return ast::make_node(Kind::CreateIndex, std::move(index));
}

// Expects the cursor on INDEX and reads at most one action. When no known action follows, the node
// is returned with an empty action list and the cursor stays on the unread token.
Result<ExprPtr> parse_alter_index(Parser& p) {
  TRY(expect_token(p, TT::Index));
  ast::AlterIndex alter;
  alter.name = TRY(parse_identifier(p));
  if (p.consume(TT::On)) alter.table = TRY(parse_table_ref(p));
  if (p.consume(TT::Rename)) {
    TRY(expect_token(p, TT::To));
    alter.actions.push_back(ast::AlterIndexAction{ast::AlterIndexAction::Rename{TRY(parse_identifier(p))}});
  } else if (p.consume(TT::Set)) {
    match_word(p, "TABLESPACE");
    alter.actions.push_back(ast::AlterIndexAction{ast::AlterIndexAction::SetTablespace{TRY(parse_identifier(p))}});
  } else if (match_word(p, "VISIBLE")) {
    alter.actions.push_back(ast::AlterIndexAction{ast::AlterIndexAction::Visible{true}});
  } else if (match_word(p, "INVISIBLE")) {
    alter.actions.push_back(ast::AlterIndexAction{ast::AlterIndexAction::Visible{false}});
  }
  return ast::make_node(Kind::AlterIndex, std::move(alter));
}

// A null pointer without an error means the words CHAINED ROWS did not follow, which lets the
// caller tell "not this option" from a failed parse.
Result<ExprPtr> parse_list_chained_rows(Parser& p) {
  if (!match_keyword_sequence(p, {"CHAINED", "ROWS"})) return ExprPtr{};
  ast::AnalyzeListChainedRows list;
  if (p.consume(TT::Into)) {
    // TEMPORARY, UNLOGGED and TABLE are accepted but not stored, so INTO TABLE t and INTO t give
    // the same node.
    p.consume(TT::Temporary);
    match_keyword_sequence(p, {"UNLOGGED"});
    p.consume(TT::Table);
    list.expression = TRY(parse_dotted_path(p));
  }
  return ast::make_node(Kind::AnalyzeListChainedRows, std::move(list));
}

}  // namespace trelvane::parser
