// FROM: the item list, one table source with its suffixes and alias, and the table factor with
// its name forms.
#include <algorithm>

#include "parser/core/comment_ownership.h"
#include "parser/expressions/expression.h"
#include "parser/core/name_index.h"
#include "parser/core/names.h"
#include "parser/queries/query_clauses.h"
#include "parser/queries/select_clauses.h"
#include "parser/core/statement.h"
#include "parser/queries/table_factor.h"
#include "parser/queries/table_suffixes.h"
#include "parser/core/token_cursor.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

// The message gives the token's type, not its text. If there is no token to report, the type falls
// back to Eof.
SqlError expected_table_error(const Parser& p) {
  const SourceToken* t = p.current_or_last();
  return make_parse_error(p, "Expected table name or subquery, got " +
                                 std::string(tokens::token_type_name(t ? t->token_type : TT::Eof)));
}

// The two tests differ on purpose: name kinds are asked for only when a token remains, and
// keywords that are not reserved count as names too. The brace parameters use this for both of
// their name positions.
bool name_token_or_unreserved(const Parser& p) noexcept {
  return (!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p);
}

ExprPtr make_table(ast::TableRef&& table) { return ast::make_node(Kind::Table, std::move(table)); }

// --- stage references ---

void append_stage_part(Parser& p, std::string& name, bool accept_keywords) {
  // Reads at most one part and moves the cursor only when one was found, which is how the caller's
  // loop notices the end of the name. The name is one flat string, so a quoted part keeps its
  // quotes: @db."My Stage" becomes `@db."My Stage"`, not a separate quoted identifier.
  if (p.at(TT::QuotedIdentifier)) {
    name += '"';
    name += p.tokens[p.index++].text_view();
    name += '"';
  } else if (p.consume(TT::Percent)) {
    // A percent sign may stand inside a dotted name, so @db.%t is kept as "@db.%t". The sign is
    // stored even when no plain name follows it.
    name += '%';
    if (p.at(TT::Identifier) || p.at(TT::Var)) name += p.tokens[p.index++].text_view();
  } else if (p.at(TT::Identifier) || p.at(TT::Var) || (accept_keywords && is_unreserved_keyword_token(p))) {
    name += p.tokens[p.index++].text_view();
  }
}

// Stage paths are glued together from ordinary SQL tokens, so this set decides where a path ends.
// "(" is not in it, which leaves the parenthesized options for parse_stage_options.
bool at_stage_path_token(const Parser& p) noexcept {
  switch (p.current_type()) {
    case TT::Number: case TT::Identifier: case TT::Var: case TT::To: case TT::Dot: case TT::Dash: case TT::Star: case TT::Slash:
      return !p.at_end();
    default: return is_unreserved_keyword_token(p);
  }
}

// Reads (FILE_FORMAT => value, PATTERN => 'text'), in any order. The loop leaves at the first word
// that is neither option and then requires ")", so an unknown option is a parse error, while ()
// and a trailing comma are accepted.
Result<void> parse_stage_options(Parser& p, ast::StageReference& stage) {
  if (!p.consume(TT::LParen)) return {};
  for (;;) {
    const bool file_format = check_word(p, "FILE_FORMAT");
    // PATTERN can arrive as a plain word or as its own keyword token, so both are tested.
    const bool pattern = check_word(p, "PATTERN") || p.at(TT::Pattern);
    if (!file_format && !pattern) break;
    ++p.index;
    TRY(expect_token(p, TT::FArrow));
    ExprPtr value = TRY(guarded_level(p, [&] { return parse_literal_or_parameter(p); }));
    if (file_format) {
      stage.file_format = std::move(value);
    } else if (const auto* lit = value->try_as<ast::Literal>()) {
      if (const auto* s = std::get_if<ast::Literal::String>(&lit->v)) stage.pattern = s->value;
    }
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return {};
}

// Takes three spellings of a stage: a string starting with "@", a separate "@" token followed by
// parts, and one word that already includes the "@". All three end in the same name and path
// fields, and the options are read once after them.
Result<ExprPtr> parse_stage_reference(Parser& p) {
  ast::StageReference stage;
  if (p.at(TT::String)) {
    const std::string_view text = p.tokens[p.index++].text_view();
    // The split is at the first slash, and the path keeps it: '@s/a/b.csv' gives the name "@s" and
    // the path "/a/b.csv". Without a slash, find returns npos, so substr takes the whole text as
    // the name and the path stays unset.
    const auto slash = text.find('/');
    stage.name = std::string(text.substr(0, slash));
    if (slash != std::string_view::npos) stage.path = std::string(text.substr(slash));
    stage.quoted = true;
  } else {
    if (p.consume(TT::DAt)) {
      stage.name = "@";
      // After "@", a "~" is a complete name, and "%" introduces a table's stage such as @%t.
      // Anything else is a dotted name whose parts may be quoted or keywords.
      if (p.consume(TT::Tilde)) {
        stage.name += '~';
      } else if (p.consume(TT::Percent)) {
        stage.name += '%';
        while (p.at(TT::Identifier) || p.at(TT::Var)) {
          stage.name += p.tokens[p.index++].text_view();
          if (!p.consume(TT::Dot)) break;
          stage.name += '.';
        }
      } else {
        for (;;) {
          // append_stage_part reports nothing, so an unchanged index is the sign that no part was
          // read. Without this comparison the loop could not tell a missing part from one that was
          // just read.
          const std::size_t before = p.index;
          append_stage_part(p, stage.name, true);
          if (p.index == before || !p.consume(TT::Dot)) break;
          stage.name += '.';
        }
      }
    } else {
      // The word token already starts with "@", so no prefix is added here. The later parts of
      // this form do not accept keywords, unlike those after a separate "@".
      stage.name = std::string(p.tokens[p.index++].text_view());
      while (p.consume(TT::Dot)) {
        stage.name += '.';
        append_stage_part(p, stage.name, false);
      }
    }
    // The slash is left for the path loop to take, so the path starts with "/" just as it does in
    // the quoted form.
    if (p.at(TT::Slash)) {
      std::string path;
      while (at_stage_path_token(p)) path += p.tokens[p.index++].text_view();
      stage.path = std::move(path);
    }
  }
  TRY_VOID(parse_stage_options(p, stage));
  return ast::make_node(Kind::StageReference, std::move(stage));
}

// --- brace parameters ---

Result<ExprPtr> parse_brace_parameter(Parser& p, bool dollar) {
  // The cursor is still on the opening: "${" is two tokens and "{" is one.
  p.index += dollar ? 2 : 1;
  ast::Parameter param;
  param.style = dollar ? ast::ParameterStyle::DollarBrace : ast::ParameterStyle::Brace;
  if (!name_token_or_unreserved(p)) return std::unexpected(make_parse_error(p, dollar ? "Expected identifier after ${" : "Expected identifier after {"));
  param.name = std::string(p.tokens[p.index++].text_view());
  // ${kind:key} stores "kind" as the name and "key" as the expression. Only the dollar form has
  // this second part; in {kind:key} the colon makes the closing brace check fail.
  if (dollar && p.consume(TT::Colon)) {
    if (!name_token_or_unreserved(p)) return std::unexpected(make_parse_error(p, "Expected identifier after : in ${...}"));
    param.expression = std::string(p.tokens[p.index++].text_view());
  }
  TRY(expect_token(p, TT::RBrace));
  return ast::make_node(Kind::Parameter, std::move(param));
}

// --- named tables ---

Result<ExprPtr> parse_duckdb_prefix_alias(Parser& p) {
  // Reads DuckDB's alias written in front, as in `a: t`. The source after the colon is read in
  // full, with its own suffixes, and the alias is then put on the resulting node: directly on a
  // table or subquery, through an Alias wrapper for any other kind.
  ast::Identifier alias = TRY(parse_table_name_part(p));
  std::vector<std::string> comments = previous_token_trailing_comments(p);
  const SourceToken* colon = TRY(expect_token(p, TT::Colon));
  comments.insert(comments.end(), colon->trailing_comments().begin(), colon->trailing_comments().end());
  ExprPtr source = TRY(parse_table_source_guarded(p));
  if (source->kind() == Kind::Table) {
    auto& table = source->as<ast::TableRef>();
    table.alias = std::move(alias);
    table.alias_explicit_as = true;
    // The comments beside the alias and the colon come first in the source text, so they go ahead
    // of those the table already holds.
    comments.insert(comments.end(), table.trailing_comments.begin(), table.trailing_comments.end());
    table.trailing_comments = std::move(comments);
    return source;
  }
  if (source->kind() == Kind::Subquery) {
    source->as<ast::Subquery>().alias = std::move(alias);
    return source;
  }
  ast::Alias wrapper;
  wrapper.this_ = std::move(source);
  wrapper.alias = std::move(alias);
  wrapper.pre_alias_comments = std::move(comments);
  return ast::make_node(Kind::Alias, std::move(wrapper));
}

Result<ExprPtr> parse_named_table(Parser& p) {
  // One colon marks an alias in front of its source; two in a row do not, hence the look at the
  // second token as well.
  if (p.is(DialectType::DuckDB) && p.peek_is(1, TT::Colon) && !p.peek_is(2, TT::Colon)) return parse_duckdb_prefix_alias(p);
  ExprPtr table = ast::emplace_node<ast::TableRef>(Kind::Table);
  std::vector<ast::Identifier> call_parts;
  // parse_object_name has two outcomes: it fills the table in place, or it puts the name parts in
  // call_parts when the name is a call's. The cursor is then on the "(", which is skipped because
  // parse_table_function expects to start after it.
  TRY_VOID(parse_object_name(p, ObjectNameContext::FromItem, table->as<ast::TableRef>(), call_parts));
  if (call_parts.empty()) return table;
  ++p.index;
  return parse_table_function(p, std::move(call_parts));
}

// Makes a table from exactly one token, with no dotted parts; the caller must be on a token. It
// serves string names such as FROM 'data.csv', which become quoted names, and ClickHouse's VALUES
// used as a bare table name. Only the quoted form keeps its span.
ExprPtr table_named_by_token(Parser& p, bool quoted) {
  const SourceToken& t = p.tokens[p.index++];
  ast::TableRef table;
  table.name = identifier_from_token(t, quoted);
  if (!quoted) table.name.span.reset();
  table.trailing_comments = t.trailing_comments();
  return make_table(std::move(table));
}

// These keywords name a table in addition to the unreserved ones. ONLY gets here just as a second
// word, as in FROM ONLY only, because parse_table_source has already taken the first.
bool named_table_keyword(const Parser& p) noexcept {
  switch (p.current_type()) {
    case TT::All: case TT::Full: case TT::Left: case TT::Right: case TT::Outer: case TT::Next: case TT::Only: case TT::If:
      return true;
    default: return is_unreserved_keyword_token(p);
  }
}

// The switch settles tokens that decide the form by themselves. A case that breaks out instead of
// returning still has its chance in the tests below: a string without "@" ends up as a quoted
// table name, and VALUES without "(" may still pass as a keyword name.
Result<ExprPtr> parse_table_factor(Parser& p) {
  if (p.at_end()) return std::unexpected(expected_table_error(p));
  const TT t = p.current_type();
  const std::string_view text = p.current_text();
  switch (t) {
    case TT::Values:
      if (p.peek_is(1, TT::LParen)) return parse_values_rows(p, false);
      if (p.is(DialectType::ClickHouse)) return table_named_by_token(p, false);
      break;
    case TT::DAt: return parse_stage_reference(p);
    case TT::String:
      if (text.starts_with('@')) return parse_stage_reference(p);
      break;
    case TT::Var:
      if (text.starts_with('@')) return parse_stage_reference(p);
      return parse_named_table(p);
    case TT::Identifier:
    case TT::QuotedIdentifier: return parse_named_table(p);
    case TT::LParen: return parse_parenthesized_table_source(p);
    case TT::Lateral: return parse_lateral_source(p);
    default: break;
  }
  if (named_table_keyword(p)) return parse_named_table(p);
  if (t == TT::Number && (p.is(DialectType::BigQuery) || at_number_glued_to_name(p))) return parse_named_table(p);
  // PIVOT followed by "(" would be a clause with no source before it, so it is not taken as a name
  // and ends in the error at the bottom.
  if ((t == TT::Pivot || t == TT::Unpivot) && !p.peek_is(1, TT::LParen)) return parse_named_table(p);
  if (t == TT::String || t == TT::DollarString) return table_named_by_token(p, true);
  if (p.is(DialectType::ClickHouse)) {
    if (t == TT::LBrace) return parse_named_table(p);
    if (t == TT::Union || t == TT::Intersect || t == TT::Except) {
      const SourceToken* next = p.peek();
      // In ClickHouse a set operator's word can name a table unless the next token shows that it
      // really is the operator: FROM union WHERE ... reads a table called union, while UNION ALL,
      // UNION DISTINCT, UNION SELECT and UNION ( do not.
      const bool name = !next || !(next->token_type == TT::LParen || next->token_type == TT::All ||
                                   next->token_type == TT::Distinct || next->token_type == TT::Select);
      if (name) return parse_named_table(p);
    }
  } else if (t == TT::LBrace) {
    return parse_brace_parameter(p, false);
  }
  // This stands outside the ClickHouse branch, so ${name} is read in every dialect, while the bare
  // {name} form goes to the name parser in ClickHouse and to parse_brace_parameter elsewhere.
  if (t == TT::Dollar && p.peek_is(1, TT::LBrace)) return parse_brace_parameter(p, true);
  return std::unexpected(expected_table_error(p));
}

// --- aliases of table factors ---

bool at_unpivot_clause(const Parser& p) noexcept {
  // UNPIVOT is a clause only before "(", INCLUDE or EXCLUDE. at_implicit_alias uses the exact
  // opposite, so in FROM t unpivot the word is the alias. The two must stay in step.
  if (!p.at(TT::Unpivot) || !p.peek()) return false;
  return p.peek_is(1, TT::LParen) || word_equals(p.peek()->text_view(), "INCLUDE") || word_equals(p.peek()->text_view(), "EXCLUDE");
}

// ClickHouse GLOBAL before a join belongs to the join, not to the table before it.
bool at_clickhouse_global_join(const Parser& p) noexcept {
  if (!p.is(DialectType::ClickHouse) || !check_word(p, "GLOBAL")) return false;
  // The missing next token is mapped to Eof so that the switch needs no null case; the default
  // branch tests for null again before it reads the text. ARRAY and PASTE are compared as text.
  switch (p.peek() ? p.peek()->token_type : TT::Eof) {
    case TT::Join: case TT::All: case TT::Anti: case TT::Any: case TT::AsOf: case TT::Semi: case TT::Full: case TT::Inner:
    case TT::Left: case TT::Right:
      return true;
    default: return p.peek() && (word_equals(p.peek()->text_view(), "ARRAY") || word_equals(p.peek()->text_view(), "PASTE"));
  }
}

// The words the test below sets aside: most aliases are turned away by their first letter and
// length before any word is compared.
constexpr NameIndex kAliasExcludedWords(std::to_array<std::string_view>({
    "MATCH_CONDITION", "GLOBAL", "ARRAY", "OPTION", "LOCK", "PARALLEL", "POSITIONAL", "DIRECTED",
}));

// Each word tested below must also be in kAliasExcludedWords, or the early return hides it from
// its test. Apart from MATCH_CONDITION, being on that list is not enough to be refused: the
// following token decides. FROM t lock gives the alias lock, but in FROM t LOCK IN ... the word
// begins a clause.
bool implicit_alias_excluded_word(const Parser& p) noexcept {
  if (!kAliasExcludedWords.contains(p.current_text(), NameCase::AnyAscii)) return false;
  if (check_word(p, "MATCH_CONDITION") || at_clickhouse_global_join(p) || at_directed_join(p)) return true;
  if (p.is(DialectType::ClickHouse) && check_word(p, "ARRAY") && p.peek_is(1, TT::Join)) return true;
  if (check_word(p, "OPTION") && p.peek_is(1, TT::LParen)) return true;
  if (check_word(p, "LOCK") && p.peek_is(1, TT::In)) return true;
  if (p.is(DialectType::ClickHouse) && check_word(p, "PARALLEL") && p.peek_is(1, TT::With)) return true;
  return check_word(p, "POSITIONAL") && p.peek_is(1, TT::Join);
}

bool dialect_alias_keyword(const Parser& p) noexcept {
  const TT t = p.current_type();
  if (p.is(DialectType::ClickHouse)) return t == TT::First || t == TT::Last;
  if (p.is(DialectType::DuckDB)) return t == TT::Begin || t == TT::First || t == TT::Top || t == TT::Last || t == TT::Type;
  return false;
}

// MySQL has no FULL JOIN: it reads t FULL JOIN u as t AS FULL JOIN u, an inner join.
bool at_mysql_full_alias(const Parser& p) noexcept {
  return p.is(DialectType::MySQL) && p.at(TT::Full) && p.peek_is(1, TT::Join);
}

// Decides whether the current token is an alias written without AS. Saying yes too often swallows
// the start of the next clause; saying no too often leaves the alias unread, so doubtful words are
// judged with the token after them.
bool at_implicit_alias(const Parser& p) {
  if (p.at_end() || at_tsql_batch_separator_line(p)) return false;
  if (p.is(DialectType::Vertica)) {
    const std::string upper = ascii_upper(p.current_text());
    for (std::string_view w : {"MATCH", "KSAFE", "SEGMENTED", "TIMESERIES", "UNSEGMENTED"})
      if (upper == w) return false;
  }
  const TT t = p.current_type();
  if (t == TT::QuotedIdentifier) return true;
  // A word that was set aside is not refused at once: the dialect and clause keyword tests come
  // first and may still accept it.
  const bool set_aside = t == TT::Var && implicit_alias_excluded_word(p);
  if (t == TT::Var && !set_aside) return true;
  if (dialect_alias_keyword(p) || at_clause_keyword(p)) return true;
  if (set_aside) return false;
  if (at_mysql_full_alias(p)) return true;
  switch (t) {
    case TT::Unpivot: return !at_unpivot_clause(p);
    case TT::Pivot: return !p.peek_is(1, TT::LParen);
    // In these four dialects PARTITION after a table selects partitions, as in t PARTITION (p0),
    // so it is never an alias there.
    case TT::Partition: return !p.is_any(DialectType::MySQL, DialectType::Doris, DialectType::StarRocks, DialectType::SingleStore);
    case TT::Window: return !at_window_clause(p);
    default: return false;
  }
}

// What parse_table_alias_step has read and attach_alias then puts on the factor. `as` points into
// the parser's token list and owns nothing, so it is valid only while that list stays in place.
struct AliasParts {
  ast::Identifier alias;
  std::vector<ast::Identifier> columns;
  const SourceToken* as = nullptr;  // the AS keyword, when written; only subqueries and alias wrappers keep its text
  bool keyword_token = false;       // the implicit alias was a keyword token
  std::size_t start = 0;            // the position of AS or of the name
};

void append_comments(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// An alias builds no node of its own: the factor keeps the comments before it that it does not
// hold yet, those around AS and those after the name (or the column list), all written after
// the alias, where they read back.
std::vector<std::string> alias_comments(const Parser& p, const ast::Expression& factor, const AliasParts& parts) {
  std::vector<std::string> comments;
  if (!p.text_has_comments) return comments;
  // With the alias at position 0 there is no token before it, and start - 1 below would wrap
  // around.
  if (parts.start == 0) return comments;
  comments = p.tokens[parts.start - 1].trailing_comments().items();
  drop_comments_held_by(factor, comments, p.tokens[parts.start - 1]);
  if (parts.as) {
    append_comments(comments, parts.as->comments().items());
    append_comments(comments, parts.as->trailing_comments().items());
  }
  // The previous token is the alias name or the ")" of its columns only as long as nothing more
  // has been read, so this must run right after the alias is parsed.
  append_comments(comments, previous_token_trailing_comments(p));
  return comments;
}

bool is_generate_series(const ExprPtr& factor) {
  return factor->kind() == Kind::Function && word_equals(factor->as<ast::Function>().name, "generate_series");
}

// The parts by reference: they are taken apart into the factor, and a moved copy of the whole
// would be one more record to destroy.
ExprPtr attach_alias(Parser& p, ExprPtr factor, AliasParts& parts) {
  // This has to come before the switch, because it compares against the factor and reads parts.as
  // and parts.start, and the fallback at the end moves the factor away.
  std::vector<std::string> comments = alias_comments(p, *factor, parts);
  // The factors' alias boxes are filled by emplace: an assignment builds a box of its own,
  // moves it over and then empties it.
  switch (factor->kind()) {
    case Kind::Table: {
      auto& t = factor->as<ast::TableRef>();
      if (!comments.empty()) t.trailing_comments.insert(t.trailing_comments.end(), comments.begin(), comments.end());
      t.alias.emplace(std::move(parts.alias));
      // A keyword used as an alias is marked as if AS had been written, so t FULL in MySQL is
      // stored like t AS FULL.
      t.alias_explicit_as = parts.as || parts.keyword_token;
      // Most aliases name no columns: an empty list is left as it is rather than replaced.
      if (!parts.columns.empty() || !t.column_aliases.empty()) t.column_aliases = std::move(parts.columns);
      return factor;
    }
    case Kind::Subquery: {
      auto& s = factor->as<ast::Subquery>();
      if (!comments.empty()) s.trailing_comments.insert(s.trailing_comments.end(), comments.begin(), comments.end());
      s.alias.emplace(std::move(parts.alias));
      s.column_aliases = std::move(parts.columns);
      if (parts.as) {
        s.alias_explicit_as = true;
        s.alias_keyword = token_source_text(p, *parts.as);
      }
      return factor;
    }
    case Kind::Pivot: {
      auto& pv = factor->as<ast::Pivot>();
      pv.alias.emplace(std::move(parts.alias));
      pv.alias_columns = std::move(parts.columns);
      return factor;
    }
    case Kind::Unpivot: {
      auto& up = factor->as<ast::Unpivot>();
      up.alias.emplace(std::move(parts.alias));
      up.alias_columns = std::move(parts.columns);
      return factor;
    }
    case Kind::JoinedTable:
      // A joined table has a place for an alias but is given no columns here. With a column list
      // it leaves the switch and gets the general Alias wrapper; MATCH_RECOGNIZE below does the
      // same.
      if (parts.columns.empty()) {
        factor->as<ast::JoinedTable>().alias.emplace(std::move(parts.alias));
        return factor;
      }
      break;
    case Kind::MatchRecognize:
      if (parts.columns.empty()) {
        auto& m = factor->as<ast::MatchRecognize>();
        m.alias.emplace(std::move(parts.alias));
        m.alias_explicit_as = parts.as != nullptr;
        return factor;
      }
      break;
    default: break;
  }
  // ClickHouse's generate_series gets its column name spelled out when the alias lists none:
  // generate_series(1, 3) AS t is stored as t(generate_series).
  if (p.is(DialectType::ClickHouse) && parts.columns.empty() && is_generate_series(factor))
    parts.columns.push_back(make_identifier("generate_series"));
  ast::Alias alias;
  alias.this_ = std::move(factor);
  alias.alias = std::move(parts.alias);
  alias.column_aliases = std::move(parts.columns);
  alias.alias_explicit_as = parts.as != nullptr;
  if (parts.as) alias.alias_keyword = token_source_text(p, *parts.as);
  alias.trailing_comments = std::move(comments);
  return ast::make_node(Kind::Alias, std::move(alias));
}

// Names up to ")", separated by commas; an empty list and a trailing comma are accepted.
template <class Reader>
Result<std::vector<ast::Identifier>> parse_names_until_rparen(Parser& p, Reader&& read) {
  // The check for ")" before each name is what accepts both () and (a, b,). After a name without a
  // comma the loop ends, so (a b) fails at the closing parenthesis.
  std::vector<ast::Identifier> names;
  while (!p.at(TT::RParen)) {
    names.push_back(TRY(read()));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return names;
}

Result<ExprPtr> parse_table_alias_step(Parser& p, ExprPtr factor) {
  // After AS an alias is required, so a missing or odd name is an error from parse_alias_name.
  // Without AS the word must first pass at_implicit_alias, and the factor is returned unchanged
  // when it does not.
  if (p.at(TT::As)) {
    AliasParts parts;
    parts.start = p.index;
    parts.as = &p.tokens[p.index++];
    if (p.consume(TT::LParen)) {
      // AS (a, b) names the columns but not the source. The result is an Alias node with an empty
      // name, even around a plain table.
      std::vector<ast::Identifier> columns = TRY(parse_names_until_rparen(p, [&] { return parse_spanned_identifier(p, parse_name); }));
      ast::Alias alias;
      alias.this_ = std::move(factor);
      alias.column_aliases = std::move(columns);
      return ast::make_node(Kind::Alias, std::move(alias));
    }
    const TT t = p.current_type();
    if (t == TT::Identifier || t == TT::Var || t == TT::QuotedIdentifier) {
      // The common plain name, written into its place rather than moved through a result.
      fill_identifier(parts.alias, p.tokens[p.index++], t == TT::QuotedIdentifier);
    } else {
      parts.alias = TRY(parse_alias_name(p));
    }
    if (p.consume(TT::LParen)) {
      // The test looks at the tokens from the cursor, so it can only run after "(" is consumed. AS
      // t (a INT) continues as typed definitions and returns a Tuple; AS t (a, b) goes on as a
      // list of names.
      if (at_column_definition_list(p)) return parse_typed_column_definitions(p, std::move(factor), std::move(parts.alias));
      parts.columns = TRY(parse_names_until_rparen(p, [&] { return parse_identifier(p); }));
    }
    return attach_alias(p, std::move(factor), parts);
  }
  if (!at_implicit_alias(p)) return factor;
  AliasParts parts;
  parts.start = p.index;
  const SourceToken& name = p.tokens[p.index++];
  fill_identifier(parts.alias, name, name.token_type == TT::QuotedIdentifier);
  parts.keyword_token = tokens::is_keyword_type(name.token_type);
  if (p.consume(TT::LParen)) {
    // Stricter than the list after AS: at least one name is needed and a trailing comma is an
    // error, because each comma must be followed by another identifier.
    do parts.columns.push_back(TRY(parse_identifier(p)));
    while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  }
  if (factor->kind() == Kind::JoinedTable && parts.columns.empty()) {
    factor->as<ast::JoinedTable>().alias.emplace(std::move(parts.alias));
    return factor;
  }
  return attach_alias(p, std::move(factor), parts);
}

// --- table factor suffixes ---

Result<std::vector<ast::Identifier>> parse_partition_selection(Parser& p) {
  // The caller has already seen PARTITION and "(", which are skipped here. At least one name is
  // required.
  p.index += 2;
  std::vector<ast::Identifier> names;
  names.push_back(TRY(parse_identifier(p)));
  while (p.consume(TT::Comma)) names.push_back(TRY(parse_identifier(p)));
  TRY(expect_token(p, TT::RParen));
  return names;
}

// WITH OFFSET numbers the rows of an UNNEST; after any other source it would be lost.
Result<void> parse_bigquery_with_offset(Parser& p, ExprPtr& factor) {
  // The caller has just consumed WITH and OFFSET, so WITH is two tokens back. The source stands
  // before it, which makes with - 1 a valid position.
  const std::size_t with = p.index - 2;
  // The comments before WITH and those of an alias taken apart here stay after the source.
  std::vector<std::string> comments = p.tokens[with - 1].trailing_comments().items();
  drop_comments_held_by(*factor, comments, p.tokens[with - 1]);
  std::optional<ast::Identifier> name;
  // Without AS only a plain word is taken as the name, so a keyword that starts the next clause is
  // left alone. After AS, keywords and quoted names are accepted too.
  if (p.at(TT::Identifier) || p.at(TT::Var)) {
    name = identifier_from_token(p.tokens[p.index++], false);
  } else if (p.consume(TT::As)) {
    // AS with no name after it would be dropped.
    if (p.at_end() || !(is_name_kind(p.current_type()) || tokens::is_keyword_type(p.current_type())))
      return std::unexpected(make_parse_error(p, "Expected a name after WITH OFFSET AS"));
    const bool quoted = p.at(TT::QuotedIdentifier);
    name = identifier_from_token(p.tokens[p.index++], quoted);
  }
  // In UNNEST(a) AS x WITH OFFSET AS i, the alias step has already wrapped the UNNEST in an Alias
  // node. It is unwrapped here, so that x and i end up on the same UNNEST node.
  if (factor->kind() == Kind::Alias && factor->as<ast::Alias>().this_->kind() == Kind::Unnest) {
    // The wrapper is moved to a local first, because assigning to factor destroys the node that
    // still holds the UNNEST and its alias.
    ast::Alias wrapper = std::move(factor->as<ast::Alias>());
    factor = std::move(wrapper.this_);
    factor->as<ast::UnnestFunc>().alias = std::move(wrapper.alias);
    append_comments(comments, wrapper.trailing_comments);
  }
  if (factor->kind() != Kind::Unnest) return std::unexpected(make_parse_error_at(p, with, "WITH OFFSET applies to UNNEST only"));
  auto& unnest = factor->as<ast::UnnestFunc>();
  unnest.with_ordinality = true;
  unnest.offset_alias = without_default_offset_name(std::move(name));
  if (!comments.empty()) factor = make_annotated(std::move(factor), std::move(comments));
  return {};
}

// ClickHouse (SELECT ...) (a, b): only a run of names closed by ")" is a column list.
bool at_subquery_column_list(const Parser& p) noexcept {
  // Looks ahead without moving the cursor, stepping two tokens at a time over a name and its
  // separator. (a, b) matches; (), (a, b,) and (a + b) do not.
  if (!p.at(TT::LParen)) return false;
  for (std::size_t i = p.index + 1; i + 1 < p.tokens.size(); i += 2) {
    const TT name = p.tokens[i].token_type;
    if (!is_name_kind(name) && !tokens::is_keyword_type(name)) return false;
    const TT after = p.tokens[i + 1].token_type;
    if (after == TT::RParen) return true;
    if (after != TT::Comma) return false;
  }
  return false;
}

Result<void> parse_clickhouse_tails(Parser& p, ExprPtr& factor) {
  // Names are taken only when no alias was read, since an aliased subquery has had its column list
  // read with the alias. The lookahead has checked each name, so the loop below can take tokens
  // unchecked.
  if (factor->kind() == Kind::Subquery && !factor->as<ast::Subquery>().alias && at_subquery_column_list(p)) {
    ++p.index;
    std::vector<ast::Identifier> names;
    do names.push_back(identifier_from_token(p.tokens[p.index++], false));
    while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
    factor->as<ast::Subquery>().column_aliases = std::move(names);
  }
  if (p.at(TT::Final)) {
    if (factor->kind() != Kind::Table) return std::unexpected(make_parse_error(p, "FINAL applies to a table name only"));
    auto& table = factor->as<ast::TableRef>();
    // A comment after FINAL is the table's, written after FINAL.
    const std::vector<std::string>& after = p.tokens[p.index++].trailing_comments();
    table.trailing_comments.storage().insert(table.trailing_comments.storage().end(), after.begin(), after.end());
    table.final_ = true;
  }
  return {};
}

// Reads the name after AT, as in FROM c.s.t AS x AT i. What AT indexes is an expression, so a
// table factor is rebuilt as a column whose single name is the joined path "c.s.t"; any other
// factor is used as it is.
Result<ExprPtr> parse_at_index(Parser& p, ExprPtr factor) {
  ast::AtIndex at;
  at.expression = ast::make_node(Kind::Identifier, make_identifier(TRY(parse_name(p))));
  if (factor->kind() != Kind::Table) {
    at.this_ = std::move(factor);
    return ast::make_node(Kind::AtIndex, std::move(at));
  }
  auto& table = factor->as<ast::TableRef>();
  std::string path;
  if (table.catalog) path = table.catalog->name + ".";
  if (table.schema) path += table.schema->name + ".";
  path += table.name.name;
  ExprPtr column = make_column(make_identifier(std::move(path)));
  if (!table.alias) {
    at.this_ = std::move(column);
  } else {
    // The alias, its columns and the comments live on the table node, which is dropped after this,
    // so they are moved to an Alias around the new column.
    ast::Alias alias;
    alias.this_ = std::move(column);
    alias.alias = std::move(*table.alias);
    alias.column_aliases = std::move(table.column_aliases);
    alias.trailing_comments = std::move(table.trailing_comments);
    at.this_ = ast::make_node(Kind::Alias, std::move(alias));
  }
  return ast::make_node(Kind::AtIndex, std::move(at));
}

void apply_bigquery_information_schema(ast::TableRef& table) {
  // Here the whole path is already one name with no schema or alias, such as
  // `INFORMATION_SCHEMA.TABLES` in one pair of backquotes. It only gets itself as its alias, whose
  // span is cleared because the alias is not in the source.
  if (!table.schema && !table.catalog && !table.alias && ascii_upper(table.name.name).starts_with("INFORMATION_SCHEMA.")) {
    table.alias = table.name;
    table.alias->span.reset();
    table.alias_explicit_as = true;
    return;
  }
  if (!table.schema || !word_equals(table.schema->name, "INFORMATION_SCHEMA")) return;
  // Must run before the name is joined with the schema below: the alias for
  // p.INFORMATION_SCHEMA.TABLES is TABLES, not the joined text. An alias the query wrote is kept.
  if (!table.alias) {
    table.alias = make_identifier(table.name.name);
    table.alias_explicit_as = true;
  }
  // Schema and name become one quoted name and the remaining parts move up by one:
  // p.INFORMATION_SCHEMA.TABLES ends as the name "INFORMATION_SCHEMA.TABLES" in schema p with no
  // catalog. The span is joined only when both parts have one.
  ast::Identifier name = make_identifier(table.schema->name + "." + table.name.name);
  name.quoted = true;
  if (table.schema->span && table.name.span)
    name.span = ast::Span{table.schema->span->start, table.name.span->end, table.name.span->line, table.name.span->column};
  table.name = std::move(name);
  table.schema = std::move(table.catalog);
  table.catalog.reset();
}

// Tokens after which no suffix of a table factor can follow (an alias never starts with one).
constexpr tokens::TokenTypeSet kFactorEnders = {
    TT::Comma,  TT::RParen, TT::Semicolon, TT::Where, TT::Join,  TT::On,     TT::Inner,     TT::Left,   TT::Right,
    TT::Full,   TT::Cross,  TT::Natural,   TT::Group, TT::GroupBy, TT::Order, TT::OrderBy, TT::Limit, TT::Union,
    TT::Except, TT::Intersect, TT::Having, TT::Qualify, TT::Using, TT::Eof,
};

Result<ExprPtr> parse_sample_step(Parser& p, ExprPtr factor, bool after_alias) {
  if (!p.at(TT::TableSample) && !p.at(TT::Sample)) return factor;
  std::optional<ast::Sample> sample = TRY(parse_table_sample(p));
  if (!sample) return factor;
  // Only a table node has room for a sample; any other source is wrapped in a TableSample node.
  if (factor->kind() != Kind::Table) {
    ast::TableSample wrapper;
    wrapper.this_ = std::move(factor);
    wrapper.sample = std::move(sample);
    return ast::make_node(Kind::TableSample, std::move(wrapper));
  }
  ast::TableRef& table = factor->as<ast::TableRef>();
  table.table_sample = std::move(sample);
  // A sample before the alias needs no copying here, because alias_comments picks up the comments
  // on the token before the alias. After the alias nobody else does that for the table.
  if (after_alias) {
    const auto comments = previous_token_trailing_comments(p);
    table.trailing_comments.insert(table.trailing_comments.end(), comments.begin(), comments.end());
  }
  return factor;
}

bool at_pivot_clause(const Parser& p) noexcept { return p.at(TT::Pivot) && p.peek_is(1, TT::LParen); }
bool is_pivot_node(const ExprPtr& e) { return e->kind() == Kind::Pivot || e->kind() == Kind::Unpivot; }

// PIVOT or UNPIVOT (the first place also takes MATCH_RECOGNIZE); null when none starts here.
Result<ExprPtr> parse_pivot_step(Parser& p, ExprPtr& factor, bool first) {
  // Each branch moves the factor into the new node, so a caller must replace its factor with a
  // result that is not null. On null the factor is untouched.
  if (at_pivot_clause(p)) {
    ++p.index;
    return parse_pivot_clause(p, std::move(factor));
  }
  if (at_unpivot_clause(p)) {
    ++p.index;
    return parse_unpivot_clause(p, std::move(factor));
  }
  if (first && p.at(TT::MatchRecognize) && !is_pivot_node(factor)) {
    ++p.index;
    return parse_match_recognize(p, std::move(factor));
  }
  return ExprPtr{};
}

// [AS] alias [(names)] after a pivot or unpivot.
Result<void> parse_pivot_alias(Parser& p, ast::Expression& pivot) {
  std::optional<ast::Identifier> alias;
  if (p.consume(TT::As)) {
    alias = TRY(parse_alias_name(p));
  } else if (p.at(TT::Var) || p.at(TT::QuotedIdentifier)) {
    alias = identifier_from_token(p.tokens[p.index]);
    ++p.index;
  } else {
    // Returning without touching the node matters: a pivot read before the alias already carries
    // the alias given by attach_alias, and the caller comes through here for it too.
    return {};
  }
  std::vector<ast::Identifier> columns;
  if (p.consume(TT::LParen)) columns = TRY(parse_names_until_rparen(p, [&] { return parse_identifier(p); }));
  if (pivot.kind() == Kind::Pivot) {
    pivot.as<ast::Pivot>().alias = std::move(alias);
    pivot.as<ast::Pivot>().alias_columns = std::move(columns);
  } else {
    pivot.as<ast::Unpivot>().alias = std::move(alias);
    pivot.as<ast::Unpivot>().alias_columns = std::move(columns);
  }
  return {};
}

// Steps 2 to 14: what may stand between a factor and its alias.
Result<ExprPtr> parse_suffixes_before_alias(Parser& p, ExprPtr factor) {
  // The clauses are tried in a fixed order: time travel, partitions, sample, hints, then pivots. A
  // clause out of this order is not picked up on this pass and is left to the steps that follow.
  TRY_VOID(parse_time_travel_before_alias(p, *factor));
  if (p.is_any(DialectType::MySQL, DialectType::Doris, DialectType::StarRocks, DialectType::SingleStore) && p.at(TT::Partition) &&
      p.peek_is(1, TT::LParen)) {
    std::vector<ast::Identifier> names = TRY(parse_partition_selection(p));
    if (factor->kind() != Kind::Table) return std::unexpected(make_parse_error(p, "PARTITION applies to a table name only"));
    factor->as<ast::TableRef>().partitions = std::move(names);
  }
  factor = TRY(parse_sample_step(p, std::move(factor), false));
  TRY_VOID(parse_table_factor_hints(p, *factor, false));
  // A PIVOT can be followed by one UNPIVOT on its result. UNPIVOT may also turn out to be an
  // alias; the step then returns null and the factor stays as it was.
  if (at_pivot_clause(p)) factor = TRY(parse_pivot_step(p, factor, true));
  if (p.at(TT::Unpivot) || p.at(TT::MatchRecognize))
    if (ExprPtr next = TRY(parse_pivot_step(p, factor, true))) factor = std::move(next);
  return factor;
}

// The keyword tokens that can begin a clause between a factor and its alias.
constexpr tokens::TokenTypeSet kBeforeAliasStarters = {
    TT::Before, TT::For, TT::Timestamp, TT::Partition, TT::TableSample, TT::Sample, TT::With, TT::Use, TT::Ignore,
    TT::Not,    TT::Pivot, TT::Unpivot, TT::MatchRecognize,
};
// The words that can (AT, CHANGES, VERSION, TIMESTAMP, FORCE, INDEXED, USE): most aliases are
// turned away by their first letter and length.
constexpr NameIndex kBeforeAliasWords(std::to_array<std::string_view>({
    "AT", "CHANGES", "VERSION", "TIMESTAMP", "FORCE", "INDEXED", "USE",
}));

// A quick filter in front of parse_suffixes_before_alias. Letting too much through costs only
// time, since each step tests again, but a starter missing here would skip its clause: without
// FORCE in the list, t FORCE INDEX (i) would reach the alias step first.
bool may_begin_suffix_before_alias(const Parser& p) noexcept {
  const TT t = p.current_type();
  if (is_word_kind(t)) return kBeforeAliasWords.contains(p.current_text(), NameCase::AnyAscii);
  return kBeforeAliasStarters.contains(t);
}

// `only_at`: the position of a leading ONLY, which belongs to the table name it precedes.
Result<ExprPtr> parse_table_factor_suffixes(Parser& p, ExprPtr factor, std::optional<std::size_t> only_at) {
  if (only_at) {
    // Checked before any suffix is read, while the factor is still the bare table; a pivot or an
    // alias could already have wrapped it in another node.
    if (factor->kind() != Kind::Table) return std::unexpected(make_parse_error_at(p, *only_at, "ONLY applies to a table name only"));
    factor->as<ast::TableRef>().only = true;
  }
  p.consume(TT::Star);  // PostgreSQL inheritance: t *
  // FULL is among the tokens that end a factor, so MySQL's t FULL JOIN u needs the exception to
  // reach the alias step.
  if (!p.at_end() && (!kFactorEnders.contains(p.current_type()) || at_mysql_full_alias(p))) {
    if (may_begin_suffix_before_alias(p)) factor = TRY(parse_suffixes_before_alias(p, std::move(factor)));
    factor = TRY(parse_table_alias_step(p, std::move(factor)));
  }
  // Tested again because the alias step may have moved the cursor. Most factors end here, at a
  // comma, a join or the next clause.
  if (!p.at_end() && !kFactorEnders.contains(p.current_type())) {
    if (reads_offset_names(p) && match_keyword_sequence(p, {"WITH", "OFFSET"})) TRY_VOID(parse_bigquery_with_offset(p, factor));
    TRY_VOID(parse_duckdb_historical_data(p, *factor));
    if (p.is(DialectType::ClickHouse)) TRY_VOID(parse_clickhouse_tails(p, factor));
    // Hints are read a second time for those written after the alias, as in t AS x WITH (NOLOCK).
    // The true argument leaves NOT INDEXED unread in this place.
    TRY_VOID(parse_table_factor_hints(p, *factor, true));
    if (ExprPtr pivot = TRY(parse_pivot_step(p, factor, false))) factor = std::move(pivot);
    if (is_pivot_node(factor)) TRY_VOID(parse_pivot_alias(p, *factor));
    if (match_word(p, "AT")) factor = TRY(parse_at_index(p, std::move(factor)));
    factor = TRY(parse_sample_step(p, std::move(factor), true));
  }
  if (!p.at_end() && p.at(TT::For)) TRY_VOID(parse_system_time_after_alias(p, *factor));
  // Runs last, when an alias written in the query is already known; the rewrite supplies one of
  // its own only if there is none.
  if (p.is(DialectType::BigQuery) && factor->kind() == Kind::Table) apply_bigquery_information_schema(factor->as<ast::TableRef>());
  return factor;
}

// --- table sources ---

[[gnu::noinline]] Result<ExprPtr> parse_unpivot_source(Parser& p) {
  ast::Pivot pivot;
  pivot.unpivot = true;
  pivot.this_ = TRY(guarded_level(p, [&] { return parse_literal_or_parameter(p); }));
  if (p.consume(TT::As)) {
    std::string alias = TRY(parse_name(p));
    // Both names share one alias identifier: UNPIVOT o AS v AT k is stored with the alias "v AT
    // k". The node is a Pivot with its unpivot flag set, not an Unpivot node.
    if (match_keyword_sequence(p, {"AT"})) alias += " AT " + TRY(parse_name(p));
    pivot.alias = make_identifier(std::move(alias));
  }
  return ast::make_node(Kind::Pivot, std::move(pivot));
}

[[gnu::noinline]] Result<ExprPtr> parse_rows_from(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  ast::RowsFrom rows;
  do {
    ast::Function f;
    f.name = TRY(parse_name(p));
    TRY(expect_token(p, TT::LParen));
    if (!p.at(TT::RParen)) f.args = TRY(parse_function_arguments(p));
    TRY(expect_token(p, TT::RParen));
    ExprPtr item = ast::make_node(Kind::Function, std::move(f));
    // An item with its own alias becomes a Tuple of the call and the alias; an item without one
    // stays a bare Function. Readers of rows.expressions must expect both shapes.
    if (p.consume(TT::As)) {
      ast::Tuple pair;
      pair.expressions.push_back(std::move(item));
      pair.expressions.push_back(TRY(parse_typed_table_alias(p)));
      item = ast::make_node(Kind::Tuple, std::move(pair));
    }
    rows.expressions.push_back(std::move(item));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  if (p.at(TT::With)) {
    // Nothing but WITH ORDINALITY may follow the list, so any other WITH is an error here rather
    // than left for a later reader.
    if (!p.peek_is(1, TT::Ordinality)) return std::unexpected(make_parse_error(p, "Expected ORDINALITY after WITH"));
    p.index += 2;
    rows.ordinality = true;
  }
  // PostgreSQL's AS is optional here as after any FROM item: ROWS FROM (f()) t.
  if (p.consume(TT::As) || at_implicit_alias(p)) rows.alias = TRY(parse_typed_table_alias(p));
  return ast::make_node(Kind::RowsFrom, std::move(rows));
}

// ROWS FROM: the first word's length turns nearly every table name away before any compare.
[[gnu::always_inline]] inline bool at_rows_from(const Parser& p) noexcept {
  return p.current_text().size() == 4 && check_keyword_text_sequence(p, {"ROWS", "FROM"});
}

Result<ExprPtr> parse_table_source(Parser& p) {
  // ONLY (the table without its inheritance children) belongs to a table name alone.
  std::optional<std::size_t> only_at;
  if (p.at(TT::Only)) only_at = p.index++;
  // ROWS FROM and UNPIVOT return before parse_table_factor_suffixes, which makes this check for
  // all other sources, so ONLY has to be refused here.
  if (only_at && (at_rows_from(p) || p.at(TT::Unpivot)))
    return std::unexpected(make_parse_error_at(p, *only_at, "ONLY applies to a table name only"));
  if (at_rows_from(p)) {
    p.index += 2;
    return parse_rows_from(p);
  }
  if (p.consume(TT::Unpivot)) return parse_unpivot_source(p);
  ExprPtr source;
  // DuckDB and ClickHouse read a parenthesized statement, including one that begins with FROM,
  // straight into a Subquery. All other parentheses, and all other dialects, go through
  // parse_table_factor.
  if (p.is_any(DialectType::DuckDB, DialectType::ClickHouse) && p.at(TT::LParen) &&
      (p.peek_is(1, TT::From) || p.peek_is(1, TT::Select) || p.peek_is(1, TT::With))) {
    ++p.index;
    ExprPtr statement = TRY(parse_statement(p));
    TRY(expect_token(p, TT::RParen));
    ast::Subquery sub;
    sub.this_ = std::move(statement);
    // Read while ")" is still the previous token, so the comments after it stay with the subquery.
    sub.trailing_comments = previous_token_trailing_comments(p);
    source = ast::make_node(Kind::Subquery, std::move(sub));
  } else {
    source = TRY(parse_table_factor(p));
  }
  return parse_table_factor_suffixes(p, std::move(source), only_at);
}

}  // namespace

bool at_column_definition_list(const Parser& p) noexcept {
  // Two tokens decide: a name followed by a type or another word, as in (a INT, starts a
  // definition list, while (a, b) and (a) are plain names. The cursor does not move.
  if (p.at_end() || !is_name_kind(p.current_type())) return false;
  const SourceToken* next = p.peek();
  if (!next || next->token_type == TT::RParen || next->token_type == TT::Comma) return false;
  return tokens::type_token_set().contains(next->token_type) || is_word_kind(next->token_type);
}

// AS t (a INT, b TEXT): the factor and its typed alias as a Tuple, the cursor after "(".
Result<ExprPtr> parse_typed_column_definitions(Parser& p, ExprPtr factor, ast::Identifier alias) {
  ast::TableAlias table_alias;
  table_alias.this_ = ast::make_node(Kind::Identifier, std::move(alias));
  do {
    if (p.at(TT::RParen)) break;  // a trailing comma
    ast::ColumnDef column;
    column.name = TRY(parse_identifier(p));
    column.data_type = TRY(parse_data_type_guarded(p));
    table_alias.columns.push_back(ast::make_node(Kind::ColumnDef, std::move(column)));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  // The order is fixed: the factor first, its typed alias second.
  std::vector<ExprPtr> parts;
  parts.push_back(std::move(factor));
  parts.push_back(ast::make_node(Kind::TableAlias, std::move(table_alias)));
  return ast::make_node(Kind::Tuple, ast::Tuple{std::move(parts)});
}

Result<std::vector<ExprPtr>> parse_from_items(Parser& p) {
  static constexpr tokens::TokenTypeSet kEnders = {
      TT::RParen, TT::Semicolon, TT::Cluster, TT::Distribute, TT::Except, TT::GroupBy, TT::Having, TT::Intersect, TT::Limit,
      TT::Offset, TT::Pivot, TT::Qualify, TT::Union, TT::Where, TT::Window, TT::Order, TT::Eof,
  };
  std::vector<ExprPtr> items;
  for (;;) {
    items.push_back(TRY(parse_commented_table_source(p)));
    if (!p.consume(TT::Comma)) return items;
    // A comma after the last item is accepted: in FROM a, WHERE ... the list ends at WHERE with
    // one item. UNPIVOT ends it as well, except in Redshift, where FROM t, UNPIVOT o AS v AT k
    // makes it an item of its own.
    if (p.at_end() || kEnders.contains(p.current_type()) || (p.at(TT::Unpivot) && !p.is(DialectType::Redshift))) return items;
  }
}

Result<ExprPtr> parse_table_source_guarded(Parser& p) {
  // The only call of parse_table_source. Nested sources, such as the one after a DuckDB alias in
  // front, come back through here, so each level passes guarded_level.
  return guarded_level(p, [&] { return parse_table_source(p); });
}

Result<ExprPtr> parse_commented_table_source(Parser& p) {
  if (!p.text_has_comments) return parse_table_source_guarded(p);
  // Taken off the token before parsing, so that the readers below do not find them there and they
  // can be put before the finished source instead.
  std::vector<std::string> before = p.at_end() ? std::vector<std::string>{} : p.tokens[p.index].take_comments();
  ExprPtr source = with_unheld_trailing_comments(p, TRY(parse_table_source_guarded(p)));
  keep_comments_before_source(source, std::move(before));
  return source;
}

}  // namespace trelvane::parser
