// SHOW: the object words up to the first clause keyword as one upper-cased text, the object a
// few word sequences name, then HISTORY, FOR, LIKE, IN, STARTS WITH, LIMIT, FROM (twice), a
// late LIKE, WHERE and WITH PRIVILEGES, each at most once and in that order.
#include <algorithm>

#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// Reads a SHOW statement in one forward pass over the tokens. The object words come first and are
// joined into one upper-cased text; the later IN and FROM handling compares that text, so it has
// to be stored before them. Each optional clause is then taken only if the cursor stands on its
// keyword, and a token that fits no step is left unread for the caller. Token ranges of the
// operands are recorded on the way, so that at the end comments no operand holds can be attached
// to the finished node.
constexpr tokens::TokenTypeSet kWordsEnd = {TT::Semicolon, TT::For,    TT::From,     TT::In,    TT::Like,
                                            TT::Limit,     TT::Offset, TT::Settings, TT::Where, TT::Eof};

// Word sequences followed by the object they name.
constexpr std::string_view kCreateNamedObject[] = {"CREATE PROJECTION", "CREATE AGGREGATE", "CREATE PIPELINE"};
// Compared right after a word is added, so the cursor already stands on the table name. The list
// above is compared one step later, with the name as the current token.
constexpr std::string_view kCreateTableLike[] = {"CREATE VIEW",      "CREATE TABLE",      "CREATE DATABASE",
                                                 "CREATE LIVE VIEW", "CREATE DICTIONARY", "CREATE MATERIALIZED VIEW"};

bool is_word_token(const SourceToken& t) noexcept { return t.token_type == TT::Var || tokens::is_keyword_type(t.token_type); }

bool at_word_token(const Parser& p) noexcept { return !p.at_end() && !p.at(TT::Eof) && is_word_token(p.tokens[p.index]); }


std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

bool contains(std::span<const std::string_view> list, std::string_view text) {
  return std::ranges::find(list, text) != list.end();
}

// What the object words yield: the upper-cased words, the object they name (null if there is
// none), and for ENGINE whether MUTEX (true) or STATUS (false) followed, unset for neither.
struct ShowWords {
  std::vector<std::string> words;
  ExprPtr target;
  std::optional<bool> mutex;
};

// The word after ON (SHOW GRANTS ON [TABLE] t).
void parse_on_target(Parser& p, ShowWords& w) {
  w.words.emplace_back("ON");
  ++p.index;
  // A bare ON at the end of input is accepted: the text ends in ON and there is no target.
  if (p.at_end() || p.at(TT::Eof)) return;
  if (word_equals(p.current_text(), "TABLE")) {
    w.words.emplace_back("TABLE");
    ++p.index;
  }
  if (at_word_token(p)) w.target = identifier_node(std::string(p.tokens[p.index++].text_view()));
}

// SHOW ENGINE name [MUTEX | STATUS]
void parse_engine_target(Parser& p, ShowWords& w) {
  if (!at_word_token(p)) return;
  w.target = identifier_node(std::string(p.tokens[p.index++].text_view()));
  if (p.at_end() || p.at(TT::Eof)) return;
  const std::string upper = ascii_upper(p.current_text());
  if (upper == "MUTEX" || upper == "STATUS") {
    w.mutex = upper == "MUTEX";
    ++p.index;
  }
}

// The words after a number-taking or string-taking sequence (PLAN 5, INTO OUTFILE 'f').
void take_literal_target(Parser& p, ShowWords& w, TT type) {
  // A token of another type is left unread, so the words stand without a target and no error is
  // raised.
  if (!p.at(type)) return;
  std::string text(p.tokens[p.index++].text_view());
  w.target = type == TT::Number ? make_number_literal(std::move(text)) : make_string_literal(std::move(text));
}

// Grows the word list token by token and compares the whole joined text, not the last word, to
// decide whether an object follows. The cursor ends on the first token not taken. The only error
// it passes on is that of the table reference.
Result<ShowWords> parse_object_words(Parser& p) {
  ShowWords w;
  while (!p.at_end()) {
    const SourceToken& t = p.tokens[p.index];
    const std::string_view x = t.text_view();
    if (kWordsEnd.contains(t.token_type)) break;
    if (t.token_type == TT::Comma) {
      // The comma is glued to the word before it, so PROFILE CPU, BLOCK IO joins to exactly that
      // text without a blank before the comma.
      if (!w.words.empty()) w.words.back() += ',';
      ++p.index;
      continue;
    }
    // HISTORY ends the words only after another word, as in TABLES HISTORY, and is left for the
    // caller to match; as the first word it is itself the object. STARTS ends them anywhere.
    if ((!w.words.empty() && word_equals(x, "HISTORY")) || word_equals(x, "STARTS")) break;
    const std::string j = joined(w.words);
    // Must precede the word test below, which would stop at the number in PLAN 5 and leave the
    // target empty.
    if (j == "PLAN" && t.token_type == TT::Number) {
      take_literal_target(p, w, TT::Number);
      break;
    }
    if (!is_word_token(t)) break;
    if (contains(kCreateNamedObject, j)) {
      // The name keeps its spelling, unlike the words, which are upper-cased.
      w.target = identifier_node(std::string(x));
      ++p.index;
      break;
    }
    if (word_equals(x, "ON") && !w.words.empty()) {
      parse_on_target(p, w);
      break;
    }
    if (word_equals(x, "INTO") && j == "REPRODUCTION") {
      w.words.emplace_back("INTO");
      ++p.index;
      if (!p.at_end() && word_equals(p.current_text(), "OUTFILE")) {
        w.words.emplace_back("OUTFILE");
        ++p.index;
        take_literal_target(p, w, TT::String);
      }
      break;
    }
    // PLAN JSON 5 gives the text PLAN JSON and the target 5; without a number the target stays
    // null.
    if (j == "PLAN" && word_equals(x, "JSON")) {
      w.words.emplace_back("JSON");
      ++p.index;
      take_literal_target(p, w, TT::Number);
      break;
    }
    w.words.push_back(ascii_upper(x));
    ++p.index;
    const std::string now = joined(w.words);
    if (contains(kCreateTableLike, now)) {
      // With no name at the cursor the words stand alone, and parse_table_ref is not called to
      // report an error.
      if (p.at(TT::QuotedIdentifier) || p.at(TT::Var) || is_unreserved_keyword_token(p))
        w.target = ast::make_node(Kind::Table, TRY(parse_table_ref(p)));
      break;
    }
    // Matches only when ENGINE is the whole text so far: ENGINE INNODB STATUS gives the target
    // INNODB and mutex false.
    if (now == "ENGINE") {
      parse_engine_target(p, w);
      break;
    }
  }
  return w;
}

// FOR QUERY 2, FOR 'bob': the items as one identifier; null without items.
ExprPtr parse_for_target(Parser& p) {
  std::string items;
  while (!p.at_end()) {
    const SourceToken& t = p.tokens[p.index];
    std::string item;
    // Tried before the single-token cases: otherwise 'u'@h would be taken as two items and joined
    // with a blank between them.
    if (std::optional<std::string> account = try_parse_account_name(p)) {
      items += (items.empty() ? "" : " ") + *account;
      continue;
    }
    if (t.token_type == TT::String) {
      item = render_quoted_token(p, t);
    } else if (t.token_type == TT::Var || t.token_type == TT::Number ||
               (tokens::is_keyword_type(t.token_type) && !kWordsEnd.contains(t.token_type))) {
      item = std::string(t.text_view());
    } else {
      break;
    }
    ++p.index;
    items += (items.empty() ? "" : " ") + item;
  }
  return items.empty() ? nullptr : identifier_node(std::move(items));
}

// After IN: the scope kind and the object.
Result<void> parse_in_scope(Parser& p, ast::Show& show) {
  if (match_token_text(p, "ACCOUNT")) {
    show.scope_kind = "ACCOUNT";
    return {};
  }
  const TT t = p.current_type();
  if (!p.at_end() && (t == TT::Database || t == TT::Schema || t == TT::Table || t == TT::View)) {
    show.scope_kind = ascii_upper(p.tokens[p.index++].text_view());
    // The kind may stand without a name, as in IN DATABASE LIKE 'x'; the scope then stays null and
    // the next clause is read by the caller.
    const bool none = p.at_end() || p.at(TT::Semicolon) || p.at(TT::Like) || p.at(TT::Limit) || p.at(TT::Eof) ||
                      check_token_text(p, "STARTS");
    if (!none) show.scope = ast::make_node(Kind::Table, TRY(parse_table_ref(p)));
    return {};
  }
  std::optional<std::string> kind;
  if (match_token_text(p, "CLASS")) {
    kind = "CLASS";
  } else if (match_token_text(p, "APPLICATION")) {
    kind = match_token_text(p, "PACKAGE") ? "APPLICATION PACKAGE" : "APPLICATION";
  }
  if (kind) {
    show.scope_kind = std::move(kind);
    if (!p.at_end() && !p.at(TT::Eof)) show.scope = ast::make_node(Kind::Table, TRY(parse_table_ref(p)));
    return {};
  }
  show.scope = ast::make_node(Kind::Table, TRY(parse_table_ref(p)));
  // No kind word was written, so the kind follows from the object: TABLE for PRIMARY KEYS, none
  // for DATABASES and SCHEMAS, SCHEMA for the rest.
  if (show.this_ == "PRIMARY KEYS") {
    show.scope_kind = "TABLE";
  } else if (show.this_ != "DATABASES" && show.this_ != "SCHEMAS") {
    show.scope_kind = "SCHEMA";
  }
  return {};
}

// SHOW INDEX and SHOW COLUMNS FROM db.t name the table and its database in one value.
void split_qualified_from(ast::Show& show) {
  // A database already given by a second FROM wins, and the name is then left whole.
  if ((show.this_ != "INDEX" && show.this_ != "COLUMNS") || !show.from || show.db) return;
  ast::Expression& from = *show.from;
  switch (from.kind()) {
    case Kind::Identifier: {
      ast::Identifier& id = from.as<ast::Identifier>();
      const std::size_t dot = id.name.find('.');
      if (dot == std::string::npos) return;
      // For db.t the dot is at 2: the first two characters become the database, and erasing three
      // leaves t. Only the first dot splits.
      show.db = identifier_node(id.name.substr(0, dot));
      id.name.erase(0, dot + 1);
      return;
    }
    case Kind::Column: {
      ast::Column& column = from.as<ast::Column>();
      if (!column.table) return;
      show.db = ast::make_node(Kind::Identifier, std::move(*column.table));
      // The column lives inside show.from, so its parts are moved out before this assignment
      // replaces the node that owns them.
      show.from = ast::make_node(Kind::Identifier, std::move(column.name));
      return;
    }
    case Kind::Table: {
      ast::TableRef& table = from.as<ast::TableRef>();
      if (!table.schema && !table.catalog) return;
      show.db = ast::make_node(Kind::Identifier, table.schema ? std::move(*table.schema) : std::move(*table.catalog));
      show.from = ast::make_node(Kind::Identifier, std::move(table.name));
      return;
    }
    default: return;
  }
}

// Reads one-word privileges separated by commas, upper-cased. The list stays empty if no word
// follows.
void parse_privileges(Parser& p, ast::Show& show) {
  if (!match_token_text(p, "PRIVILEGES")) return;
  while (at_word_token(p) && !p.at(TT::Semicolon)) {
    show.privileges.push_back(ascii_upper(p.tokens[p.index++].text_view()));
    if (!p.consume(TT::Comma)) break;
  }
}

// The positions [first, end) of an operand of SHOW, which holds the comments inside it.
using OperandRange = std::pair<std::size_t, std::size_t>;

// Comments on the outer edges belong to no operand. For the range [3, 6) leading comments count as
// inside at tokens 4 and 5, trailing ones at 3 and 4; an empty range holds nothing.
bool inside_operand(const std::vector<OperandRange>& operands, std::size_t i, bool leading) {
  return std::ranges::any_of(operands, [&](const OperandRange& r) { return leading ? i > r.first && i < r.second : i >= r.first && i + 1 < r.second; });
}

// The words of SHOW build no nodes: their comments (the one before SHOW too), and those around
// an operand that it does not hold, are written after the statement, where they read back.
ExprPtr with_comments_of_show(const Parser& p, std::size_t start, const std::vector<OperandRange>& operands, ast::Show show) {
  std::vector<std::string> comments;
  for (std::size_t i = start; i < p.index; ++i) {
    const SourceToken& t = p.tokens[i];
    if (!inside_operand(operands, i, true)) comments.insert(comments.end(), t.comments().begin(), t.comments().end());
    if (!inside_operand(operands, i, false)) comments.insert(comments.end(), t.trailing_comments().begin(), t.trailing_comments().end());
  }
  // Scope and target have no recorded range, and an operand's node may hold comments from its
  // edges, so what the nodes already carry is dropped here to keep it from being written twice.
  for (const ExprPtr* operand : {&show.like, &show.starts_with, &show.from, &show.db, &show.where_clause, &show.scope, &show.target})
    if (*operand && !comments.empty()) drop_comments_held_by(**operand, comments);
  if (show.limit && show.limit->this_ && !comments.empty()) drop_comments_held_by(*show.limit->this_, comments);
  ExprPtr node = ast::make_node(Kind::Show, std::move(show));
  return comments.empty() ? std::move(node) : make_annotated(std::move(node), std::move(comments));
}

}  // namespace

Result<ExprPtr> parse_show_statement(Parser& p) {
  // Taken before SHOW is consumed so that the comments on that token are collected too.
  const std::size_t start = p.index;
  TRY(expect_token(p, TT::Show));
  ast::Show show;
  show.terse = match_word(p, "TERSE");
  ShowWords words = TRY(parse_object_words(p));
  show.this_ = joined(words.words);
  show.target = std::move(words.target);
  show.mutex = words.mutex;
  show.history = match_word(p, "HISTORY");
  std::vector<OperandRange> operands;
  // Runs a reader and records the token range it consumed; an operand read without it would have
  // its inner comments collected as the statement's own.
  const auto operand = [&](Result<ExprPtr> (*read)(Parser&)) {
    const std::size_t first = p.index;
    Result<ExprPtr> e = read(p);
    operands.emplace_back(first, p.index);
    return e;
  };
  if (p.consume(TT::For)) show.for_target = parse_for_target(p);
  if (p.consume(TT::Like)) show.like = TRY(operand(parse_guarded_operand));
  if (p.consume(TT::In)) TRY_VOID(parse_in_scope(p, show));
  if (match_token_text(p, "STARTS")) {
    p.consume(TT::With);
    show.starts_with = TRY(operand(parse_guarded_operand));
  }
  if (p.consume(TT::Limit)) show.limit = ast::Limit{TRY(operand(parse_ternary_grown))};
  if (p.consume(TT::From)) {
    show.from = TRY(operand(parse_guarded_operand));
    if (p.consume(TT::From)) show.db = TRY(operand(parse_guarded_operand));
  }
  // Has to wait until both FROMs are read, since a database from the second one prevents the
  // split.
  split_qualified_from(show);
  // The late position, as in TABLES FROM db LIKE 'x', counts only if no LIKE came earlier; a
  // second LIKE stays unread.
  if (!show.like && p.consume(TT::Like)) show.like = TRY(operand(parse_guarded_operand));
  if (p.consume(TT::Where)) show.where_clause = TRY(operand(parse_ternary_grown));
  // Looks one word ahead before taking WITH, so a WITH that starts something else is left at the
  // cursor.
  if (p.at(TT::With) && check_next_word(p, "PRIVILEGES")) {
    ++p.index;
    parse_privileges(p, show);
  }
  return with_comments_of_show(p, start, operands, std::move(show));
}

}  // namespace trelvane::parser
