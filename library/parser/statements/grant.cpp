// GRANT and REVOKE of privileges on an object; grants of roles (no ON before TO or FROM) stay
// statement text.
#include <algorithm>

#include "parser/core/comment_ownership.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// A role grant names no object: TO (or FROM) stands at depth 0 without any ON there.
bool is_role_grant(const Parser& p, TT direction) noexcept {
  // Only looks ahead: the cursor stays just after GRANT or REVOKE, and the scan stops at a
  // semicolon or the last token. Depth keeps words inside column or parameter lists from counting.
  int depth = 0;
  bool direction_seen = false;
  for (std::size_t i = p.index; i < p.token_count; ++i) {
    const TT t = p.tokens[i].token_type;
    if (t == TT::Semicolon) break;
    if (t == TT::LParen) ++depth;
    if (t == TT::RParen) --depth;
    if (depth != 0) continue;
    // An ON at depth 0 decides at once, even if the direction was already seen, so GRANT SELECT
    // (a) ON t TO u is an object grant while GRANT r TO u runs to the end and is a role grant.
    if (t == TT::On) return false;
    direction_seen = direction_seen || t == direction;
  }
  // With neither ON nor the direction this is false, so the caller goes on to the object form, and
  // its check for ON reports the error.
  return direction_seen;
}

// Keywords count as well as names, since privileges such as SELECT are keywords. That would let ON
// through too, so the privilege loop excludes it itself.
bool at_privilege_word(const Parser& p) noexcept { return !p.at_end() && (is_name_kind(p.current_type()) || current_token_is_keyword(p)); }

Result<std::vector<std::string>> parse_privilege_columns(Parser& p) {
  // The caller has already seen the opening parenthesis. Column names keep their written case,
  // unlike privilege names, and both an empty list and a comma before the closing parenthesis are
  // accepted.
  ++p.index;
  std::vector<std::string> columns;
  while (at_privilege_word(p)) {
    columns.emplace_back(p.tokens[p.index++].text_view());
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return columns;
}

Result<std::vector<ast::Privilege>> parse_grant_privileges(Parser& p) {
  std::vector<ast::Privilege> privileges;
  for (;;) {
    // Words in a row form one privilege: "create table, select" gives CREATE TABLE and SELECT. A
    // parenthesis, a comma or ON ends the name.
    std::string name;
    while (at_privilege_word(p) && !p.at(TT::On)) name += (name.empty() ? "" : " ") + ascii_upper(p.tokens[p.index++].text_view());
    // No word here is not an error: an empty list or a trailing comma returns what was read, and
    // the caller's check for ON judges the token that follows.
    if (name.empty()) return privileges;
    ast::Privilege privilege;
    privilege.name = std::move(name);
    if (p.at(TT::LParen)) privilege.columns = TRY(parse_privilege_columns(p));
    privileges.push_back(std::move(privilege));
    if (!p.consume(TT::Comma)) return privileges;
  }
}

// Pairs a token type with the kind text stored in the tree, so the text is uppercase however the
// source spells it.
struct KindRow {
  TT token;
  std::string_view kind;
};

constexpr KindRow kKindTokens[] = {
    {TT::Database, "DATABASE"}, {TT::Schema, "SCHEMA"},       {TT::Table, "TABLE"},       {TT::Warehouse, "WAREHOUSE"},
    {TT::Function, "FUNCTION"}, {TT::Procedure, "PROCEDURE"}, {TT::Sequence, "SEQUENCE"}, {TT::View, "VIEW"},
};
// Kinds recognized by their text rather than by token type, tried after the token table.
constexpr std::string_view kKindWords[] = {"STAGE", "INTEGRATION", "TASK", "STREAM", "PIPE", "TAG", "SHARE"};

// ON ALL TABLES IN SCHEMA s, ON FUTURE VIEWS IN DATABASE d: every object of a kind in a
// container, kept whole as the kind text with the container as the securable.
constexpr std::string_view kPluralKindWords[] = {"TABLES", "VIEWS", "SEQUENCES", "FUNCTIONS", "PROCEDURES",
                                                 "ROUTINES", "SCHEMAS", "STAGES", "TASKS", "STREAMS", "PIPES",
                                                 "MATERIALIZED VIEWS", "EXTERNAL TABLES", "DYNAMIC TABLES"};

// For ALL TABLES IN SCHEMA s the result is "ALL TABLES IN SCHEMA" and the cursor stands on s,
// ready to be read as the securable.
std::optional<std::string> parse_every_object_kind(Parser& p) {
  if (!p.at(TT::All) && !check_word(p, "FUTURE")) return std::nullopt;
  const std::size_t start = p.index;
  std::string kind = ascii_upper(p.tokens[p.index++].text_view());
  std::string plural;
  // The length is tested before each word is added, which bounds the run; the longest known entry,
  // MATERIALIZED VIEWS, has 18 characters and still fits. IN must stop the loop explicitly because
  // keywords are accepted.
  while (!p.at_end() && !p.at(TT::In) && plural.size() < 20 && (is_name_kind(p.current_type()) || current_token_is_keyword(p)))
    plural += (plural.empty() ? "" : " ") + ascii_upper(p.tokens[p.index++].text_view());
  const bool known = std::ranges::find(kPluralKindWords, std::string_view(plural)) != std::end(kPluralKindWords);
  if (!known || !p.at(TT::In) || !(p.peek_is(1, TT::Schema) || p.peek_is(1, TT::Database))) {
    // Put back the words read so far, so the caller can try them as another kind or as the
    // object's name.
    p.index = start;
    return std::nullopt;
  }
  kind += " " + plural + " IN " + ascii_upper(p.tokens[p.index + 1].text_view());
  p.index += 2;
  return kind;
}

// Returns nothing, with the cursor unmoved, when no kind is written; the object name then follows
// ON directly. The ALL and FUTURE forms are tried first because they take several words.
std::optional<std::string> parse_grant_object_kind(Parser& p) {
  if (p.at_end()) return std::nullopt;
  if (auto every = parse_every_object_kind(p)) return every;
  const auto* row = std::ranges::find(kKindTokens, p.current_type(), &KindRow::token);
  if (row != std::end(kKindTokens)) {
    ++p.index;
    return std::string(row->kind);
  }
  for (std::string_view w : kKindWords)
    if (match_word(p, w)) return std::string(w);
  for (auto [first, second] : {std::pair{"FILE", "FORMAT"}, std::pair{"NETWORK", "POLICY"}}) {
    // Both words must match before the cursor moves, so an object merely named file is still read
    // as a name.
    if (!check_word(p, first) || !p.peek() || !word_equals(p.peek()->text_view(), second)) continue;
    p.index += 2;
    return std::string(first) + " " + second;
  }
  return std::nullopt;
}

// *, db.*, *.* or a dotted name, as one name; a quoted part keeps its quotes in the text.
Result<ast::Identifier> parse_grant_securable(Parser& p) {
  // Parts are joined into a single identifier: db.* is read as "db" and "*" and becomes "db.*". A
  // lone part skips the joining and is handed over as it was read, minus its source span.
  std::vector<ast::Identifier> parts;
  do parts.push_back(p.consume(TT::Star) ? make_identifier("*") : TRY(parse_quoted_name_part(p)));
  while (p.consume(TT::Dot));
  if (parts.size() == 1) {
    parts.front().span.reset();
    return std::move(parts.front());
  }
  return make_identifier(dotted_name_text(parts));
}

Result<std::vector<ast::GrantPrincipal>> parse_grant_principals(Parser& p) {
  std::vector<ast::GrantPrincipal> principals;
  do {
    // GROUP, ROLE and SHARE exclude each other and are optional; without one, all three flags stay
    // unset. The prefix applies to one principal only, so in ROLE a, b only a is marked as a role.
    ast::GrantPrincipal principal;
    if (p.consume(TT::Group)) {
      principal.is_group = true;
    } else if (p.at(TT::Var) && word_equals(p.current_text(), "ROLE")) {
      ++p.index;
      principal.is_role = true;
    } else if (match_word(p, "SHARE")) {
      principal.is_share = true;
    }
    // The account form is tried first, and a plain identifier is read only when it does not match.
    if (std::optional<std::string> account = try_parse_account_name(p)) principal.name = make_identifier(std::move(*account));
    else principal.name = TRY(parse_identifier(p));
    principals.push_back(std::move(principal));
  } while (p.consume(TT::Comma));
  return principals;
}

Result<std::vector<std::string>> parse_function_params(Parser& p) {
  // An empty list, as in f(), is valid and gives no names.
  ++p.index;
  std::vector<std::string> names;
  if (!p.at(TT::RParen)) {
    do names.push_back(TRY(parse_name(p)));
    while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  return names;
}

// The shared middle: privileges ON [kind] object [(params)].
template <class Record>
Result<void> parse_privileges_on_object(Parser& p, Record& record) {
  // Record is Grant or Revoke, which share these fields. The order is fixed: the kind has to be
  // taken before the securable, or a word such as TABLE would be read as the object's name.
  record.privileges = TRY(parse_grant_privileges(p));
  TRY(expect_token(p, TT::On));
  record.kind = parse_grant_object_kind(p);
  record.securable = TRY(parse_grant_securable(p));
  if (p.at(TT::LParen)) record.function_params = TRY(parse_function_params(p));
  return {};
}

}  // namespace

Result<ExprPtr> parse_grant(Parser& p) {
  // Remembered before the keyword is consumed, so that a role grant kept as text includes GRANT
  // itself.
  const std::size_t start = p.index;
  TRY(expect_token(p, TT::Grant));
  if (is_role_grant(p, TT::To)) {
    p.index = start;
    return collect_raw_statement(p, start);
  }
  ast::Grant grant;
  TRY_VOID(parse_privileges_on_object(p, grant));
  TRY(expect_token(p, TT::To));
  grant.principals = TRY(parse_grant_principals(p));
  // All three words are checked before any is consumed; a WITH that starts something else is left
  // for whoever reads on.
  if (p.at(TT::With) && p.peek_is(1, TT::Grant) && p.peek_is(2, TT::Var) && word_equals(p.peek(2)->text_view(), "OPTION")) {
    p.index += 3;
    grant.grant_option = true;
  }
  if (p.consume(TT::As)) grant.as_principal = make_identifier(TRY(parse_name(p)));
  return with_comments_among_words(p, start, ast::make_node(Kind::Grant, std::move(grant)));
}

Result<ExprPtr> parse_revoke(Parser& p) {
  const std::size_t start = p.index;
  TRY(expect_token(p, TT::Revoke));
  // This runs before GRANT OPTION FOR is read, so a REVOKE with that prefix but no ON is also kept
  // whole as text.
  if (is_role_grant(p, TT::From)) {
    p.index = start;
    return collect_raw_statement(p, start);
  }
  ast::Revoke revoke;
  // Once GRANT is consumed here, OPTION FOR must follow. The prefix comes before the privileges,
  // whereas GRANT states its option after the principals.
  if (p.consume(TT::Grant)) {
    if (!p.at(TT::Var) || !word_equals(p.current_text(), "OPTION"))
      return std::unexpected(make_parse_error(p, "Expected OPTION after GRANT in REVOKE"));
    ++p.index;
    TRY(expect_token(p, TT::For));
    revoke.grant_option = true;
  }
  TRY_VOID(parse_privileges_on_object(p, revoke));
  TRY(expect_token(p, TT::From));
  revoke.principals = TRY(parse_grant_principals(p));
  // At most one of the two is taken; with neither written both flags stay unset, which keeps an
  // unstated choice distinct from a written RESTRICT.
  if (p.consume(TT::Cascade)) {
    revoke.cascade = true;
  } else if (p.consume(TT::Restrict)) {
    revoke.restrict = true;
  }
  return with_comments_among_words(p, start, ast::make_node(Kind::Revoke, std::move(revoke)));
}

}  // namespace trelvane::parser
