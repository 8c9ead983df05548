// The options after a constraint or index (enforcement, deferral, RELY, index method, comment,
// visibility, engine attribute, parser, ON CONFLICT, filegroup, WITH options) and the key-part
// lists of indexes and keys.
#include <algorithm>

#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

using Modifiers = ast::ConstraintModifiers;
using ModifierReader = bool (*)(Parser&, Modifiers&);

// ENFORCED and DEFERRABLE after NOT store false, while VALID raises a flag of its own: NOT VALID
// sets not_valid to true.
bool read_not(Parser& p, Modifiers& m) {
  if (!p.consume(TT::Not)) return false;
  if (match_word(p, "ENFORCED")) m.enforced = false;
  else if (match_word(p, "DEFERRABLE")) m.deferrable = false;
  else if (match_word(p, "VALID")) m.not_valid = true;
  return true;
}

// A later word overwrites an earlier one on the same field, so VISIBLE INVISIBLE leaves visible
// false. RELY and NORELY set separate flags and do not clear each other.
bool read_flag_words(Parser& p, Modifiers& m) {
  if (match_word(p, "ENFORCED")) m.enforced = true;
  else if (match_word(p, "DEFERRABLE")) m.deferrable = true;
  else if (match_word(p, "INITIALLY")) {
    if (match_word(p, "DEFERRED")) m.initially_deferred = true;
    else if (match_word(p, "IMMEDIATE")) m.initially_deferred = false;
  } else if (match_word(p, "NORELY")) m.norely = true;
  else if (match_word(p, "RELY")) m.rely = true;
  else if (match_word(p, "VISIBLE")) m.visible = true;
  else if (match_word(p, "INVISIBLE")) m.visible = false;
  else return false;
  return true;
}

// Leaves the cursor alone when the token is not a string, so callers then leave their field unset.
std::optional<std::string> take_string(Parser& p) {
  if (!p.at(TT::String)) return std::nullopt;
  return std::string(p.tokens[p.index++].text_view());
}

bool read_texts(Parser& p, Modifiers& m) {
  if (p.consume(TT::Comment)) {
    if (auto text = take_string(p)) m.comment = std::move(text);
  } else if (p.consume(TT::Using)) {
    if (match_word(p, "BTREE")) m.using_ = "BTREE";
    else if (match_word(p, "HASH")) m.using_ = "HASH";
  } else if (match_word(p, "ENGINE_ATTRIBUTE")) {
    // The equals sign is optional: the attribute string is read the same way with or without it.
    p.consume(TT::Eq);
    if (auto text = take_string(p)) m.engine_attribute = std::move(text);
  } else {
    return false;
  }
  return true;
}

// An empty result means no token was taken, and read_on then leaves on_conflict as it was.
std::optional<std::string> read_conflict_action(Parser& p) {
  if (p.consume(TT::Rollback)) return "ROLLBACK";
  if (match_word(p, "ABORT")) return "ABORT";
  if (match_word(p, "FAIL")) return "FAIL";
  if (p.consume(TT::Ignore)) return "IGNORE";
  if (p.consume(TT::Replace)) return "REPLACE";
  return std::nullopt;
}

// ON CONFLICT action or ON filegroup; ON before anything else is given back.
bool read_on(Parser& p, Modifiers& m) {
  if (!p.at(TT::On)) return false;
  ++p.index;
  // Tested before the filegroup branch, which would take CONFLICT as a filegroup name wherever it
  // is read as a plain name.
  if (match_word(p, "CONFLICT")) {
    if (auto action = read_conflict_action(p)) m.on_conflict = std::move(action);
    return true;
  }
  if (!p.at_end() && is_name_kind(p.current_type())) {
    const SourceToken& t = p.tokens[p.index++];
    ast::Identifier fg = make_identifier(std::string(t.text_view()));
    fg.quoted = t.token_type == TT::QuotedIdentifier;
    m.on_filegroup = std::move(fg);
    return true;
  }
  // A reader that returns false must leave the cursor where it found it, because read_one_modifier
  // goes on to try the next reader from the same token.
  --p.index;
  return false;
}

// ( key = value, ... ): single tokens; incomplete pairs are dropped.
void read_option_pairs(Parser& p, Modifiers& m) {
  while (!p.at_end() && !p.at(TT::RParen)) {
    std::string key(p.tokens[p.index++].text_view());
    // A key with no value is skipped here: (A = 1, B, C = 2) stores A and C only.
    if (p.consume(TT::Comma)) continue;
    // The end check after the equals sign keeps the value read below from running past the last
    // token.
    if (!p.consume(TT::Eq) || p.at_end()) break;
    m.with_options.emplace_back(std::move(key), std::string(p.tokens[p.index++].text_view()));
    if (!p.consume(TT::Comma)) break;
  }
  p.consume(TT::RParen);
}

// WITH PARSER name or WITH ( options ); WITH before anything else is given back.
bool read_with(Parser& p, Modifiers& m) {
  if (!p.at(TT::With)) return false;
  ++p.index;
  if (match_word(p, "PARSER")) {
    if ((!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p))
      m.with_parser = std::string(p.tokens[p.index++].text_view());
    return true;
  }
  if (p.consume(TT::LParen)) {
    read_option_pairs(p, m);
    return true;
  }
  --p.index;
  return false;
}

bool read_oracle_state(Parser& p, Modifiers&) { return read_oracle_constraint_state_word(p); }

// Only looks ahead, so the state word that ends the index storage is still there for
// read_oracle_state to consume.
bool at_oracle_state(const Parser& p) {
  for (std::string_view word : {"ENABLE", "DISABLE", "VALIDATE", "NOVALIDATE"})
    if (check_word(p, word)) return true;
  return false;
}

// Oracle's USING INDEX and the index's storage after it (PCTFREE, TABLESPACE, STORAGE (...)), as
// DBMS_METADATA writes them: where the key's index is kept, nothing a row sees, kept as written.
bool read_oracle_using_index(Parser& p, Modifiers& m) {
  if (!p.is(DialectType::Oracle) || !p.at(TT::Using) || !p.peek_is(1, TT::Index)) return false;
  p.index += 2;
  const std::size_t start = p.index;
  // Parenthesized groups are stepped over whole, so a comma or closing parenthesis inside STORAGE
  // (...) does not end the text. USING INDEX PCTFREE 10 TABLESPACE ts ENABLE keeps the tokens from
  // PCTFREE to ts and stops at ENABLE.
  while (!p.at_end() && !p.at(TT::Comma) && !p.at(TT::RParen) && !p.at(TT::Semicolon) && !at_oracle_state(p)) {
    if (!p.consume(TT::LParen)) {
      ++p.index;
      continue;
    }
    skip_balanced_group(p);
    p.consume(TT::RParen);
  }
  m.index_storage = join_token_texts(p, start, p.index);
  return true;
}

// Order matters: read_oracle_using_index must precede read_texts, which consumes any USING and
// reports success, leaving INDEX behind as a word no reader takes.
constexpr ModifierReader kModifierReaders[] = {read_not,  read_flag_words,         read_oracle_using_index, read_texts,
                                               read_on,   read_with,               read_oracle_state};

bool read_one_modifier(Parser& p, Modifiers& m) {
  for (ModifierReader reader : kModifierReaders)
    if (reader(p, m)) return true;
  return false;
}

Result<ast::IndexKeyPart> parse_index_key_part(Parser& p) {
  ast::IndexKeyPart part;
  if (p.at(TT::LParen)) {
    part.expression = TRY(parse_ternary_grown(p));
  } else {
    // The first token and its quoting are captured before the name is parsed, since parsing moves
    // the cursor past them.
    const SourceToken* first = p.current_or_last();
    const bool quoted = p.at(TT::QuotedIdentifier);
    ast::Identifier name = make_identifier(TRY(parse_name_unreserved(p)));
    const SourceToken& last = *p.previous();
    name.quoted = quoted;
    name.trailing_comments = last.trailing_comments().items();
    // The start comes from the first token, but the end, line and column come from the last one.
    name.span = ast::Span{first ? first->span.start : 0, last.span.end, last.span.line, last.span.column};
    part.expression = make_identifier_node(std::move(name));
    // A parenthesis after a name can only hold a prefix length: name(10) DESC gives prefix_length
    // "10" with desc set, while lower(name) is an error unless the whole expression is
    // parenthesized.
    if (p.consume(TT::LParen)) {
      if (!p.at(TT::Number))
        return std::unexpected(make_parse_error(p, "Expected a numeric prefix length or a parenthesized index expression"));
      part.prefix_length = std::string(p.tokens[p.index++].text_view());
      TRY(expect_token(p, TT::RParen));
    }
  }
  // With no direction written both flags stay unset, so an explicit ASC remains distinguishable
  // from the default.
  if (p.consume(TT::Asc)) part.asc = true;
  else if (p.consume(TT::Desc)) part.desc = true;
  return part;
}

}  // namespace

// DISABLE also sets skipped_text on the parser; the other three words are consumed without leaving
// a trace.
bool read_oracle_constraint_state_word(Parser& p) {
  if (!p.is(DialectType::Oracle)) return false;
  if (match_word(p, "DISABLE")) p.skipped_text = true;
  else if (!match_word(p, "ENABLE") && !match_word(p, "VALIDATE") && !match_word(p, "NOVALIDATE")) return false;
  return true;
}

// Modifiers are accepted in any order and may repeat. Reading stops without an error at the first
// token no reader accepts, which is left for the caller.
ast::ConstraintModifiers parse_constraint_modifiers(Parser& p) {
  Modifiers m;
  while (read_one_modifier(p, m)) {
  }
  return m;
}

// Needs at least one part, and another after each comma. The surrounding parentheses are the
// caller's to consume.
Result<std::vector<ast::IndexKeyPart>> parse_index_key_parts(Parser& p) {
  std::vector<ast::IndexKeyPart> parts;
  do parts.push_back(TRY(parse_index_key_part(p)));
  while (p.consume(TT::Comma));
  return parts;
}

// At most one of the two lists is filled. (a, b) comes back as column names, but (a, b DESC) comes
// back entirely as key parts, because one part with a direction, prefix length or expression keeps
// the whole list. An empty input gives two empty lists.
std::pair<std::vector<ast::Identifier>, std::vector<ast::IndexKeyPart>> key_parts_to_column_names(
    std::vector<ast::IndexKeyPart> parts) {
  const bool plain = std::ranges::all_of(parts, [](const ast::IndexKeyPart& part) {
    return part.expression->kind() == Kind::Identifier && !part.prefix_length && !part.desc && !part.asc;
  });
  if (!plain) return {{}, std::move(parts)};
  std::vector<ast::Identifier> columns;
  // The cast relies on the check above having found every expression to be an Identifier.
  for (ast::IndexKeyPart& part : parts) columns.push_back(std::move(part.expression->as<ast::Identifier>()));
  return {std::move(columns), {}};
}

}  // namespace trelvane::parser
