// CREATE: the words between CREATE and the object (OR REPLACE, OR ALTER, TEMPORARY, MATERIALIZED,
// the MySQL view options, SECURE, the table modifiers and the HANA and Teradata modifier lists),
// the routing to the object's parser, CREATE DOMAIN and CREATE SYNONYM, and the raw text of
// objects that have no tree of their own.
#include <algorithm>

#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"
#include "parser/types/data_types.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

struct CreatePrefix {
  std::size_t start = 0;
  std::vector<std::string> comments;
  ViewPrefix view;
  std::optional<std::string> table_modifier;
};

constexpr std::string_view kTableModifierWords[] = {"DYNAMIC", "ICEBERG", "EXTERNAL", "HYBRID", "TRANSIENT", "UNLOGGED"};

// HANA: [LOCAL | GLOBAL] TEMPORARY [COLUMN | ROW]; true when any word was read.
Result<bool> read_hana_modifier(Parser& p, CreatePrefix& prefix) {
  std::vector<std::string> words;
  if (match_any_keyword_text(p, {"LOCAL", "GLOBAL"})) {
    words.push_back(ascii_upper(p.previous()->text_view()));
    TRY(expect_token(p, TT::Temporary));
    words.emplace_back("TEMPORARY");
  } else if (p.consume(TT::Temporary)) {
    words.emplace_back("TEMPORARY");
  }
  if (match_any_keyword_text(p, {"COLUMN", "ROW"})) words.push_back(ascii_upper(p.previous()->text_view()));
  if (words.empty()) return false;
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  if (text.find("TEMPORARY") != std::string::npos) prefix.view.temporary = true;
  prefix.table_modifier = std::move(text);
  return true;
}

// The object words that can follow a MySQL DEFINER besides VIEW; the user text ends before them.
constexpr TT kDefinerObjects[] = {TT::View, TT::Procedure, TT::Function, TT::Trigger, TT::Table, TT::Semicolon};

bool ends_definer(const Parser& p) {
  return p.at_end() || std::ranges::find(kDefinerObjects, p.current_type()) != std::end(kDefinerObjects) ||
         check_word(p, "EVENT") || check_word(p, "ALGORITHM") || check_word(p, "DEFINER") || check_word(p, "SQL") ||
         check_word(p, "SECURITY");
}

// DEFINER = user@host: the tokens up to the object or the next view option, strings and quoted
// names in their quotes (`root`@`%` is no name unquoted).
std::string read_definer(Parser& p) {
  std::string text;
  while (!ends_definer(p)) text += render_quoted_token(p, p.tokens[p.index++]);
  return text;
}

Result<void> read_view_options(Parser& p, CreatePrefix& prefix) {
  for (;;) {
    if (match_word(p, "ALGORITHM")) {
      if (p.consume(TT::Eq)) prefix.view.algorithm = ascii_upper(TRY(parse_name(p)));
    } else if (match_word(p, "DEFINER")) {
      if (p.consume(TT::Eq)) prefix.view.definer = read_definer(p);
    } else if (match_word(p, "SQL")) {
      if (match_keyword_sequence(p, {"SECURITY", "DEFINER"})) prefix.view.security = ast::SqlSecurity::Definer;
      else if (match_keyword_sequence(p, {"SECURITY", "INVOKER"})) prefix.view.security = ast::SqlSecurity::Invoker;
    } else {
      return {};
    }
  }
}

Result<CreatePrefix> parse_create_prefix(Parser& p) {
  CreatePrefix prefix;
  prefix.start = p.index;
  prefix.comments = current_token_comments(p);
  TRY(expect_token(p, TT::Create));
  ViewPrefix& view = prefix.view;
  view.statement_start = prefix.start;
  if (p.at(TT::Or) && p.peek_is(1, TT::Replace)) {
    p.index += 2;
    view.or_replace = true;
  } else {
    view.or_alter = match_keyword_sequence(p, {"OR", "ALTER"});
  }
  const bool hana_words = p.is(DialectType::HANA) && TRY(read_hana_modifier(p, prefix));
  if (!view.temporary && p.consume(TT::Temporary)) view.temporary = true;
  view.materialized = p.consume(TT::Materialized);
  TRY_VOID(read_view_options(p, prefix));
  view.secure = match_word(p, "SECURE");
  // Snowflake writes SECURE first: CREATE SECURE MATERIALIZED VIEW, CREATE SECURE TEMPORARY VIEW.
  if (view.secure) {
    if (!view.temporary && p.consume(TT::Temporary)) view.temporary = true;
    if (!view.materialized) view.materialized = p.consume(TT::Materialized);
  }
  if (!hana_words) {
    for (std::string_view word : kTableModifierWords)
      if (match_word(p, word)) {
        prefix.table_modifier = std::string(word);
        break;
      }
    if (!prefix.table_modifier && (match_word(p, "DICTIONARY") || p.consume(TT::Dictionary))) prefix.table_modifier = "DICTIONARY";
  }
  if (p.is(DialectType::Teradata)) {
    std::string text;
    while (p.at(TT::Set) || p.at(TT::Temporary) || check_word(p, "MULTISET") || check_word(p, "VOLATILE") || check_word(p, "GLOBAL"))
      text += (text.empty() ? "" : " ") + ascii_upper(p.tokens[p.index++].text_view());
    if (!text.empty()) prefix.table_modifier = std::move(text);
  }
  return prefix;
}

// CLUSTERED|NONCLUSTERED [COLUMNSTORE] as the index kind text.
std::optional<std::string> read_index_kind(Parser& p) {
  std::optional<std::string> kind;
  if (match_word(p, "CLUSTERED") || match_word(p, "NONCLUSTERED")) kind = ascii_upper(p.previous()->text_view());
  if (match_word(p, "COLUMNSTORE")) kind = kind ? *kind + " COLUMNSTORE" : "COLUMNSTORE";
  return kind;
}

// Objects without a tree of their own are kept as text from the object word on, after the
// prefix words the text can name; a prefix with any other word (SECURE, DEFINER, a table
// modifier) keeps the whole statement as written.
ExprPtr raw_create(Parser& p, const CreatePrefix& prefix, bool with_flags) {
  const std::size_t from = p.index;
  // ClickHouse's text ends at the ")" closing the parenthesis it is read in, as other
  // statements kept as text do (FROM (CREATE x) AS y).
  const bool clickhouse = p.is(DialectType::ClickHouse);
  for (std::size_t depth = 0; !p.at_end() && !p.at(TT::Semicolon); ++p.index) {
    if (clickhouse && p.at(TT::LParen)) ++depth;
    if (clickhouse && p.at(TT::RParen) && depth-- == 0) break;
  }
  std::string sql = "CREATE";
  std::size_t prefix_words = 1;
  if (prefix.view.or_replace) {
    sql += " OR REPLACE";
    prefix_words += 2;
  }
  if (with_flags && prefix.view.temporary) {
    sql += " TEMPORARY";
    ++prefix_words;
  }
  if (with_flags && prefix.view.materialized) {
    sql += " MATERIALIZED";
    ++prefix_words;
  }
  if (from - prefix.start != prefix_words) return command_for_read_tokens(p, prefix.start);
  return make_raw(sql + " " + join_token_texts(p, from, p.index));
}

Result<ExprPtr> parse_create_synonym(Parser& p) {
  ++p.index;
  ast::CreateSynonym synonym;
  synonym.name = TRY(parse_table_ref(p));
  TRY(expect_token(p, TT::For));
  synonym.target = TRY(parse_table_ref(p));
  return ast::make_node(Kind::CreateSynonym, std::move(synonym));
}

// The object words that are not keyword tokens, tried after the object keywords.
Result<ExprPtr> route_object_word(Parser& p, CreatePrefix& prefix) {
  const ViewPrefix& v = prefix.view;
  if (check_word(p, "CLUSTERED") || check_word(p, "NONCLUSTERED")) return parse_create_index(p, false, read_index_kind(p));
  if (check_word(p, "COLUMNSTORE") && p.peek_is(1, TT::Index)) {
    ++p.index;
    return parse_create_index(p, false, "NONCLUSTERED COLUMNSTORE");
  }
  if (check_word(p, "TAG")) return parse_create_tag(p, v.or_replace);
  if (check_word(p, "STREAM")) return parse_create_stream(p, v.or_replace);
  if (check_word(p, "STAGE")) return parse_create_stage(p, v.or_replace, v.temporary);
  if ((check_word(p, "FILE") || p.at(TT::File)) && p.peek() && word_equals(p.peek()->text_view(), "FORMAT"))
    return parse_create_file_format(p, v.or_replace, v.temporary);
  if (check_word(p, "TASK")) return parse_create_task(p, v.or_replace);
  if (check_word(p, "SYNONYM")) return parse_create_synonym(p);
  if (check_word(p, "STREAMING") || check_word(p, "LIVE")) return raw_create(p, prefix, false);
  return raw_create(p, prefix, true);
}

// Which prefixes each object's record keeps; a prefix read before any other object (CREATE OR
// REPLACE TYPE, CREATE TEMPORARY INDEX) has no place in its record.
struct PrefixPlaces {
  TT object;
  bool or_replace, or_alter, temporary, table_modifier;
};
constexpr PrefixPlaces kPrefixPlaces[] = {
    {TT::Database, false, false, false, false},  {TT::Schema, false, false, false, false},
    {TT::Table, true, false, true, true},         {TT::Dictionary, true, false, true, true},
    {TT::Constraint, true, true, false, false},   {TT::Trigger, true, true, false, false},
    {TT::Function, true, true, true, false},      {TT::Procedure, true, true, false, false},
    {TT::Sequence, true, false, true, false},     {TT::Index, false, false, false, false},
    {TT::Unique, false, false, false, false},     {TT::Type, false, false, false, false},
    {TT::Domain, false, false, false, false},
};

bool prefix_without_place(const Parser& p, const CreatePrefix& prefix) {
  const ViewPrefix& v = prefix.view;
  const auto places = std::ranges::find(kPrefixPlaces, p.current_type(), &PrefixPlaces::object);
  if (places == std::end(kPrefixPlaces)) return false;
  // CREATE TABLE FUNCTION is a function.
  const bool table_function = places->object == TT::Table && p.peek_is(1, TT::Function);
  const bool modifier = v.materialized || prefix.table_modifier;
  return v.secure || v.algorithm || v.definer || v.security || (v.or_replace && !places->or_replace) ||
         (v.or_alter && !places->or_alter) || (v.temporary && !places->temporary && !(prefix.table_modifier && places->table_modifier)) ||
         (modifier && (!places->table_modifier || table_function));
}

// PostgreSQL's table clauses the table record has no place for, the statement kept as written
// where one stands at the top level: a typed table (OF type), an access method (USING), WITHOUT
// OIDS, storage options of a TOAST table (toast.x) or of a partition, a table made AS VALUES or
// AS EXECUTE, and WITH [NO] DATA ending CREATE TABLE ... AS.
bool postgres_table_kept_as_written(const Parser& p) noexcept {
  if (token_text_at(p, p.index + 2, "OF")) return true;
  std::size_t depth = 0;
  bool partition = false;
  bool with_options = false;
  for (std::size_t i = p.index; !statement_ends_at(p, i); ++i) {
    const TT t = p.tokens[i].token_type;
    if (t == TT::LParen) ++depth;
    else if (t == TT::RParen && depth > 0 && --depth == 0) with_options = false;
    if (with_options && t == TT::Dot) return true;
    if (depth > 0) continue;
    if (t == TT::Partition && token_text_at(p, i + 1, "OF")) partition = true;
    // FOR VALUES WITH (MODULUS m, REMAINDER r) is a hash partition's bound, not options.
    const bool bound = i > 0 && token_text_at(p, i - 1, "VALUES");
    if (t == TT::With && !bound && i + 1 < p.token_count && p.tokens[i + 1].token_type == TT::LParen) {
      if (partition) return true;
      with_options = true;
    }
    if (t == TT::Using || (token_text_at(p, i, "WITHOUT") && token_text_at(p, i + 1, "OIDS"))) return true;
    if (t == TT::As) {
      if (token_text_at(p, i + 1, "VALUES") || token_text_at(p, i + 1, "EXECUTE")) return true;
      for (std::size_t j = i + 1; !statement_ends_at(p, j); ++j) {
        if (p.tokens[j].token_type == TT::LParen) ++depth;
        else if (p.tokens[j].token_type == TT::RParen && depth > 0) --depth;
        if (depth > 0 || p.tokens[j].token_type != TT::With) continue;
        const std::size_t data = token_text_at(p, j + 1, "NO") ? j + 2 : j + 1;
        if (token_text_at(p, data, "DATA") && statement_ends_at(p, data + 1)) return true;
      }
      return false;
    }
  }
  return false;
}

// PostgreSQL's index clauses the index record has no place for, the statement kept as written:
// an index on the partitioned table alone (ON ONLY), NULLS [NOT] DISTINCT and TABLESPACE.
bool postgres_index_kept_as_written(const Parser& p) noexcept {
  std::size_t depth = 0;
  for (std::size_t i = p.index; !statement_ends_at(p, i); ++i) {
    const TT t = p.tokens[i].token_type;
    if (t == TT::LParen) ++depth;
    else if (t == TT::RParen && depth > 0) --depth;
    if (depth > 0) continue;
    if (t == TT::Where) return false;
    if ((t == TT::On && i + 1 < p.token_count && p.tokens[i + 1].token_type == TT::Only) || t == TT::Nulls ||
        token_text_at(p, i, "TABLESPACE"))
      return true;
  }
  return false;
}

Result<ExprPtr> route_object(Parser& p, CreatePrefix& prefix) {
  if (prefix_without_place(p, prefix)) p.skipped_text = true;
  ViewPrefix& v = prefix.view;
  const std::optional<std::string> table_modifier = v.materialized ? std::optional<std::string>("MATERIALIZED") : prefix.table_modifier;
  switch (p.current_type()) {
    case TT::Database: return parse_create_database(p);
    case TT::Schema: return parse_create_schema(p, std::move(prefix.comments));
    case TT::Table:
      if (p.peek_is(1, TT::Function)) {
        ++p.index;
        return parse_create_function(p, v.or_replace, v.or_alter, v.temporary, true);
      }
      if (p.is(DialectType::PostgreSQL) && postgres_table_kept_as_written(p)) return collect_raw_statement(p, prefix.start);
      return parse_create_table(p, v.or_replace, v.temporary, std::move(prefix.comments), table_modifier);
    case TT::Constraint: ++p.index; return parse_create_trigger(p, v.or_replace, v.or_alter, true, prefix.start);
    case TT::Dictionary: return parse_create_table(p, v.or_replace, v.temporary, std::move(prefix.comments), "DICTIONARY");
    case TT::Function: return parse_create_function(p, v.or_replace, v.or_alter, v.temporary, false);
    case TT::Index:
      if (p.is(DialectType::PostgreSQL) && postgres_index_kept_as_written(p)) return collect_raw_statement(p, prefix.start);
      return parse_create_index(p, false, std::nullopt);
    case TT::Procedure: return parse_create_procedure(p, v.or_replace, v.or_alter);
    case TT::Sequence: return parse_create_sequence(p, v.temporary, v.or_replace);
    case TT::View: return parse_create_view(p, std::move(v));
    case TT::Unique:
      if (p.is(DialectType::PostgreSQL) && postgres_index_kept_as_written(p)) return collect_raw_statement(p, prefix.start);
      ++p.index;
      return parse_create_index(p, true, read_index_kind(p));
    case TT::Trigger: return parse_create_trigger(p, v.or_replace, v.or_alter, false, prefix.start);
    case TT::Type: return parse_create_type(p);
    case TT::Domain: return parse_create_domain(p);
    default: return route_object_word(p, prefix);
  }
}

// A domain constraint's CHECK ( condition ).
Result<ExprPtr> parse_domain_check(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  ExprPtr condition = TRY(parse_ternary_grown(p));
  TRY(expect_token(p, TT::RParen));
  return condition;
}

// A domain's DEFAULT value stops before a NOT NULL written after it.
Result<ExprPtr> parse_domain_default(Parser& p) { return before_postfix_not_null(p, TRY(parse_ternary_grown(p))); }

Result<ExprPtr> read_create_statement(Parser& p) {
  if (p.is(DialectType::Vertica) && (check_next_word(p, "FLEX") || check_next_word(p, "FLEXIBLE")) && p.peek_is(2, TT::Table)) {
    p.index += 2;
    return parse_create_table(p, false, false, {}, std::nullopt);
  }
  CreatePrefix prefix = TRY(parse_create_prefix(p));
  if (prefix.table_modifier == "DICTIONARY" && !p.at(TT::Table))
    return parse_create_table(p, prefix.view.or_replace, prefix.view.temporary, std::move(prefix.comments), "DICTIONARY");
  return route_object(p, prefix);
}

}  // namespace

Result<ExprPtr> parse_create_statement(Parser& p) {
  return keep_whole_when_skipped(p, p.index, [&] { return read_create_statement(p); });
}

Result<ExprPtr> parse_create_domain(Parser& p) {
  TRY(expect_token(p, TT::Domain));
  ast::CreateType create;
  create.if_not_exists = match_if_not_exists(p);
  create.name = TRY(parse_table_ref(p));
  TRY(expect_token(p, TT::As));
  ast::TypeDefinition::Domain domain;
  domain.base_type = TRY(parse_data_type_guarded(p));
  for (;;) {
    if (p.consume(TT::Default)) {
      domain.default_ = TRY(parse_domain_default(p));
    } else if (p.at(TT::Not) && p.peek_is(1, TT::Null)) {
      p.index += 2;
      ast::IsNull not_null;
      not_null.this_ = make_identifier_node(make_identifier("VALUE"));
      not_null.not_ = true;
      domain.constraints.push_back(ast::DomainConstraint{std::nullopt, ast::make_node(Kind::IsNull, std::move(not_null))});
    } else if (p.consume(TT::Constraint)) {
      ast::DomainConstraint constraint;
      constraint.name = TRY(parse_spanned_identifier(p, expect_name_text));
      TRY(expect_token(p, TT::Check));
      constraint.check = TRY(parse_domain_check(p));
      domain.constraints.push_back(std::move(constraint));
    } else if (p.consume(TT::Check)) {
      domain.constraints.push_back(ast::DomainConstraint{std::nullopt, TRY(parse_domain_check(p))});
    } else {
      break;
    }
  }
  create.definition.v = std::move(domain);
  return ast::make_node(Kind::CreateType, std::move(create));
}

}  // namespace trelvane::parser
