// DROP of every object kind (one small reader per object, routed by the object keyword), the
// ClickHouse and Snowflake objects kept as command text, and Snowflake UNDROP.
#include <algorithm>
#include <span>

#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/types/data_types.h"

namespace trelvane::parser {
namespace {

// Turns a DROP or UNDROP statement into a syntax node, usually one record type per object kind.
// parse_drop_statement looks ahead for PostgreSQL lists of several objects, then goes through
// parse_drop_object and route_drop_object to the reader for the object keyword, and that reader
// moves the shared cursor past its own clauses. Objects without a record become a Command through
// drop_command. When a reader meets words its record cannot hold, it sets p.skipped_text, and
// keep_whole_when_skipped then replaces the record with the statement's text. For ClickHouse a
// second pass over the consumed tokens catches further words of that sort. parse_undrop_statement
// stands apart and shares only the small helpers.
template <class Payload>
ExprPtr node(Kind kind, Payload payload) {
  return ast::make_node(kind, std::move(payload));
}

// CASCADE gives true; RESTRICT gives false, which is what the record without it means too.
// Snowflake cascades by default, so there RESTRICT narrows the drop and the statement is kept
// as written.
bool read_cascade(Parser& p) {
  if (p.consume(TT::Cascade)) return true;
  // The consume comes first in the condition, so RESTRICT is read in every dialect; the dialect
  // decides only whether the statement is then kept as text.
  if (p.consume(TT::Restrict) && p.is(DialectType::Snowflake)) p.skipped_text = true;
  return false;
}

// Shared by DROP FUNCTION and DROP PROCEDURE. Parameters are assigned only when parentheses were
// written: f(int, text) gives two types, f() assigns an empty list, and a bare f leaves the field
// as the record starts.
template <class Record>
Result<ExprPtr> parse_drop_routine(Parser& p, TT keyword, Kind kind) {
  TRY(expect_token(p, keyword));
  Record drop;
  drop.if_exists = match_if_exists(p);
  drop.name = TRY(parse_table_ref(p));
  if (p.consume(TT::LParen)) {
    std::vector<ast::DataType> parameters;
    // The loop below reads a type before it looks for a comma, so an empty list must bypass it.
    if (!p.at(TT::RParen)) {
      do parameters.push_back(TRY(parse_data_type_guarded(p)));
      while (p.consume(TT::Comma));
    }
    TRY(expect_token(p, TT::RParen));
    drop.parameters = std::move(parameters);
  }
  drop.cascade = read_cascade(p);
  return node(kind, std::move(drop));
}

// DROP TYPE and DROP SEQUENCE: a qualified name and CASCADE or RESTRICT.
template <class Record>
Result<ExprPtr> parse_drop_named_object(Parser& p, TT keyword, Kind kind) {
  TRY(expect_token(p, keyword));
  Record drop;
  drop.if_exists = match_if_exists(p);
  drop.name = TRY(parse_table_ref(p));
  drop.cascade = read_cascade(p);
  return node(kind, std::move(drop));
}

// The name is read as an identifier, not as the table reference that most of the other readers
// use.
Result<ExprPtr> parse_drop_schema(Parser& p) {
  TRY(expect_token(p, TT::Schema));
  ast::DropSchema drop;
  drop.if_exists = match_if_exists(p);
  drop.name = TRY(parse_identifier_unreserved(p));
  drop.cascade = read_cascade(p);
  return node(Kind::DropSchema, std::move(drop));
}

// For ClickHouse, IF EMPTY and ON CLUSTER are read past here without setting skipped_text. The
// token scan in parse_drop_statement finds them afterwards and keeps the statement as text, so a
// change to either place must keep the two in step.
Result<ExprPtr> parse_drop_database(Parser& p) {
  TRY(expect_token(p, TT::Database));
  ast::DropDatabase drop;
  const bool clickhouse = p.is(DialectType::ClickHouse);
  // The IF EMPTY test below counts on the cursor still being on IF when EXISTS does not follow it.
  drop.if_exists = match_if_exists(p);
  // ClickHouse IF EMPTY is read and not recorded.
  if (!drop.if_exists && clickhouse && p.at(TT::If) && p.peek() && word_equals(p.peek()->text_view(), "EMPTY")) p.index += 2;
  drop.name = TRY(parse_identifier_unreserved(p));
  if (clickhouse) {
    // The cluster itself is discarded here; TRY only passes on a failure to read it.
    TRY(parse_on_cluster(p));
    drop.sync = match_word(p, "SYNC");
  }
  return node(Kind::DropDatabase, std::move(drop));
}

// ON table is optional and comes before CASCADE or RESTRICT, so DROP TRIGGER t ON a CASCADE fills
// both the table and the cascade flag.
Result<ExprPtr> parse_drop_trigger(Parser& p) {
  TRY(expect_token(p, TT::Trigger));
  ast::DropTrigger drop;
  drop.if_exists = match_if_exists(p);
  drop.name = TRY(parse_spanned_identifier(p, expect_name_text));
  if (p.consume(TT::On)) drop.table = TRY(parse_table_ref(p));
  drop.cascade = read_cascade(p);
  return node(Kind::DropTrigger, std::move(drop));
}

// The cursor must be on VIEW: a MATERIALIZED before it is already consumed by the caller and
// arrives as the flag.
Result<ExprPtr> parse_drop_view(Parser& p, bool materialized) {
  TRY(expect_token(p, TT::View));
  ast::DropView drop;
  drop.materialized = materialized;
  drop.if_exists = match_if_exists(p);
  drop.name = TRY(parse_table_ref(p));
  if (p.is(DialectType::ClickHouse)) {
    TRY(parse_on_cluster(p));
    // Unlike the database and table readers, this one does not record SYNC, so the word makes the
    // whole statement stay as text.
    if (match_word(p, "SYNC")) p.skipped_text = true;
  }
  return node(Kind::DropView, std::move(drop));
}

Result<ExprPtr> parse_drop_namespace(Parser& p) {
  ++p.index;
  ast::DropNamespace drop;
  drop.if_exists = match_if_exists(p);
  // The parts are joined into one text: a.b.c ends up as a single identifier holding "a.b.c", not
  // as a three-part reference.
  std::string name = TRY(expect_name_text(p));
  while (p.consume(TT::Dot)) name += "." + TRY(expect_name_text(p));
  drop.name = make_identifier(std::move(name));
  drop.cascade = read_cascade(p);
  return node(Kind::DropNamespace, std::move(drop));
}

// The DropType record would be written back as DROP TYPE, which PostgreSQL refuses for a
// domain: the statement is kept as written.
Result<ExprPtr> parse_drop_domain(Parser& p) {
  ++p.index;
  // Set before the rest is read, so the record built below serves only to check the words and move
  // the cursor past them. On success keep_whole_when_skipped puts a Command in its place; a parse
  // error is still returned as an error.
  p.skipped_text = true;
  ast::DropType drop;
  drop.if_exists = match_if_exists(p);
  drop.name = TRY(parse_table_ref(p));
  drop.cascade = read_cascade(p);
  return node(Kind::DropType, std::move(drop));
}

// An entry is just the first word after DROP, in upper case, because is_command_object compares it
// exactly with the upper-cased token. ROW, for instance, covers ROW POLICY, whose second word is
// copied with the rest of the statement.
constexpr std::string_view kClickHouseCommandObjects[] = {"ROW",    "USER",    "ROLE",     "QUOTA",    "NAMED",     "POLICY",
                                                          "MASKING", "PROFILE", "WORKLOAD", "RESOURCE", "DICTIONARY"};
// FILE is not listed, since it counts only when FORMAT follows; is_command_object tests that pair
// itself.
constexpr std::string_view kSnowflakeCommandObjects[] = {"TAG",     "TASK",    "PIPE",      "STAGE",      "SHARE",
                                                         "STREAM",  "NETWORK", "WAREHOUSE", "INTEGRATION"};

// PostgreSQL's objects without a DROP record of their own (DROP EXTENSION e, DROP POLICY p ON t):
// kept as written.
constexpr std::string_view kPostgresCommandObjects[] = {
    "EXTENSION", "POLICY", "RULE",   "COLLATION", "ROUTINE",   "AGGREGATE",   "OPERATOR",     "CAST",       "ROLE",
    "USER",      "GROUP",  "SERVER", "PUBLICATION", "SUBSCRIPTION", "EVENT", "FOREIGN",     "LANGUAGE",   "OWNED",
    "STATISTICS", "TEXT",  "CONVERSION", "ACCESS", "TRANSFORM", "TABLESPACE", "PROCEDURAL", "TRUSTED"};

// The objects of PostgreSQL's descendants that each drops, kept as written the same way.
constexpr std::string_view kCockroachCommandObjects[] = {"ROLE", "USER", "OWNED", "POLICY"};
constexpr std::string_view kRedshiftCommandObjects[] = {"USER", "GROUP", "ROLE"};
constexpr std::string_view kMaterializeCommandObjects[] = {"ROLE", "OWNED"};
constexpr std::string_view kRisingWaveCommandObjects[] = {"USER"};

// The span only points at one of the constant arrays above, which last for the whole program, so
// arrays of different lengths can share one table.
struct CommandObjectsRow {
  DialectType dialect;
  std::span<const std::string_view> objects;
};
constexpr CommandObjectsRow kCommandObjectsOf[] = {
    {DialectType::PostgreSQL, kPostgresCommandObjects}, {DialectType::CockroachDB, kCockroachCommandObjects},
    {DialectType::Redshift, kRedshiftCommandObjects},   {DialectType::Materialize, kMaterializeCommandObjects},
    {DialectType::RisingWave, kRisingWaveCommandObjects},
};

// `upper` must be the current token's text in upper case, with the cursor still on that token. A
// dialect with a row in the table is decided by that row alone and never reaches the tests below
// it.
bool is_command_object(const Parser& p, const std::string& upper) {
  for (const CommandObjectsRow& row : kCommandObjectsOf)
    if (p.is(row.dialect)) return std::ranges::find(row.objects, upper) != row.objects.end();
  if (p.is(DialectType::ClickHouse))
    return p.at(TT::Partition) || p.at(TT::Settings) || std::ranges::find(kClickHouseCommandObjects, upper) != std::end(kClickHouseCommandObjects);
  if (p.is(DialectType::Snowflake))
    return std::ranges::find(kSnowflakeCommandObjects, upper) != std::end(kSnowflakeCommandObjects) ||
           (upper == "FILE" && p.peek() && word_equals(p.peek()->text_view(), "FORMAT"));
  return false;
}

// DROP W ... as one command text; FILE FORMAT keeps both words. The rest keeps its tokens
// apart as they stood: PostgreSQL's operator === is one name, not == =.
ExprPtr drop_command(Parser& p, std::string upper) {
  // The object word is written from `upper`, so "drop role r1" becomes "DROP ROLE r1"; the tokens
  // after it are joined from their own texts.
  std::string text = "DROP " + upper;
  ++p.index;
  // is_command_object has already seen FORMAT after FILE, so the second word is stepped over
  // without another test.
  if (upper == "FILE" && p.is(DialectType::Snowflake)) {
    text += " FORMAT";
    ++p.index;
  }
  // The run ends before a semicolon, which is left for the caller. When nothing follows the object
  // word, no trailing space is added.
  const std::size_t start = p.index;
  while (!p.at_end() && !p.at(TT::Semicolon)) ++p.index;
  if (p.index > start) text += " " + join_token_texts(p, start, p.index);
  return node(Kind::Command, ast::Command{std::move(text)});
}

// Expects the cursor just after DROP. The readers check their own keyword again or step over it,
// so it is not consumed here, except MATERIALIZED, which comes before the VIEW that
// parse_drop_view expects. Only the DROP TABLE record receives the comments.
Result<ExprPtr> route_drop_object(Parser& p, std::vector<std::string> comments) {
  switch (p.current_type()) {
    case TT::Database: return parse_drop_database(p);
    case TT::Schema: return parse_drop_schema(p);
    case TT::Table: return parse_drop_table(p, std::move(comments), false);
    case TT::Function: return parse_drop_routine<ast::DropFunction>(p, TT::Function, Kind::DropFunction);
    case TT::Index: return parse_drop_index(p);
    case TT::Materialized: ++p.index; return parse_drop_view(p, true);
    case TT::Procedure: return parse_drop_routine<ast::DropProcedure>(p, TT::Procedure, Kind::DropProcedure);
    case TT::Sequence: return parse_drop_named_object<ast::DropSequence>(p, TT::Sequence, Kind::DropSequence);
    case TT::View: return parse_drop_view(p, false);
    case TT::Namespace: return parse_drop_namespace(p);
    case TT::Trigger: return parse_drop_trigger(p);
    case TT::Type: return parse_drop_named_object<ast::DropType>(p, TT::Type, Kind::DropType);
    case TT::Domain: return parse_drop_domain(p);
    default: break;
  }
  // The command lists are consulted only for words that no case above took, so adding a case for a
  // word takes it away from those lists.
  const std::string upper = ascii_upper(p.current_text());
  if (!p.at_end() && is_command_object(p, upper)) return drop_command(p, upper);
  return std::unexpected(make_parse_error(
      p, "Expected TABLE, VIEW, INDEX, SCHEMA, DATABASE, FUNCTION, PROCEDURE, SEQUENCE, TRIGGER, TYPE, or NAMESPACE after DROP, got " +
             std::string(tokens::token_type_name(p.current_type()))));
}

// ClickHouse words that the DROP records cannot hold but that change what is dropped:
// TEMPORARY (only a temporary table), IF EMPTY (only an empty one), ON CLUSTER (on every node).
bool clickhouse_drop_words_read(const Parser& p, std::size_t start) {
  // Only tokens from DROP up to the cursor are scanned, and `next` stays empty at the last one, so
  // words that the reader left unread do not count.
  for (std::size_t i = start; i < p.index; ++i) {
    const TT type = p.tokens[i].token_type;
    const std::string_view next = i + 1 < p.index ? p.tokens[i + 1].text_view() : std::string_view();
    if (type == TT::Temporary || (type == TT::If && word_equals(next, "EMPTY")) || (type == TT::On && word_equals(next, "CLUSTER")))
      return true;
  }
  return false;
}

Result<ExprPtr> parse_drop_object(Parser& p, std::vector<std::string> comments) {
  TRY(expect_token(p, TT::Drop));
  // After TEMPORARY anything but VIEW goes to the table reader, whose check for TABLE reports
  // other words as an error.
  if (p.is(DialectType::ClickHouse) && p.consume(TT::Temporary)) {
    if (p.at(TT::View)) return parse_drop_view(p, false);
    return parse_drop_table(p, std::move(comments), false);
  }
  // ICEBERG is stepped over only when TABLE follows, which leaves the cursor on TABLE as
  // parse_drop_table requires.
  if (check_word(p, "ICEBERG") && p.peek_is(1, TT::Table)) {
    ++p.index;
    return parse_drop_table(p, std::move(comments), true);
  }
  return route_drop_object(p, std::move(comments));
}

// PostgreSQL (and CockroachDB) drops several views, sequences, types, schemas, indexes or
// routines in one statement; only DROP TABLE's record holds a list of names.
bool postgres_drop_of_several(const Parser& p) noexcept {
  // The cursor is still on DROP, so the object word is one token ahead. The function only looks
  // and never moves the cursor.
  if (!p.is_any(DialectType::PostgreSQL, DialectType::CockroachDB) || p.peek_is(1, TT::Table)) return false;
  // Only a comma outside parentheses separates objects. DROP FUNCTION f(int, text) has its comma
  // at depth 1 and gives false; in DROP FUNCTION f(int), g(text) the depth is back to 0 at the
  // comma, which gives true. A stray closing parenthesis at depth 0 is ignored, so the unsigned
  // count cannot wrap.
  std::size_t depth = 0;
  for (std::size_t i = p.index; i < p.token_count && p.tokens[i].token_type != TT::Semicolon; ++i) {
    const TT t = p.tokens[i].token_type;
    if (t == TT::LParen) ++depth;
    else if (t == TT::RParen && depth > 0) --depth;
    else if (t == TT::Comma && depth == 0) return true;
  }
  return false;
}

}  // namespace

// The check for several objects must run first, since most readers take one name and would stop at
// the comma. A Command is exempt from the ClickHouse scan because its text already carries the
// words in question.
Result<ExprPtr> parse_drop_statement(Parser& p) {
  const std::size_t start = p.index;
  if (postgres_drop_of_several(p)) return collect_raw_statement(p, start);
  return keep_whole_when_skipped(p, start, [&]() -> Result<ExprPtr> {
    // The comments are collected while the cursor is still on DROP, which parse_drop_object then
    // consumes.
    ExprPtr drop = TRY(parse_drop_object(p, current_token_comments(p)));
    // Writing such a DROP without those words would drop more than was asked: keep it as written.
    if (p.is(DialectType::ClickHouse) && drop->kind() != Kind::Command && clickhouse_drop_words_read(p, start))
      return collect_raw_statement(p, start);
    return drop;
  });
}

// Also called for DROP TEMPORARY TABLE and DROP ICEBERG TABLE, with the cursor already moved to
// TABLE. As in parse_drop_database, IF EMPTY and ON CLUSTER are read without being recorded and
// left to the later token scan.
Result<ExprPtr> parse_drop_table(Parser& p, std::vector<std::string> leading_comments, bool iceberg) {
  TRY(expect_token(p, TT::Table));
  ast::DropTable drop;
  drop.leading_comments = std::move(leading_comments);
  drop.iceberg = iceberg;
  const bool clickhouse = p.is(DialectType::ClickHouse);
  drop.if_exists = match_if_exists(p);
  if (!drop.if_exists && clickhouse && p.at(TT::If) && p.peek() && word_equals(p.peek()->text_view(), "EMPTY")) p.index += 2;
  do drop.names.push_back(TRY(parse_table_ref(p)));
  while (p.consume(TT::Comma));
  // The two flags exclude each other: CASCADE CONSTRAINTS sets only cascade_constraints, a plain
  // CASCADE only cascade. RESTRICT has a field of its own here, so read_cascade is not used.
  if (p.consume(TT::Cascade)) {
    drop.cascade_constraints = match_word(p, "CONSTRAINTS");
    drop.cascade = !drop.cascade_constraints;
  } else {
    drop.restrict = p.consume(TT::Restrict);
  }
  drop.purge = match_word(p, "PURGE");
  if (clickhouse) {
    TRY(parse_on_cluster(p));
    drop.sync = match_word(p, "SYNC");
    // NO DELAY is the older spelling of SYNC.
    const std::size_t no = p.index;
    // NO may come as its own token type or as a plain word, so both are tried. If DELAY does not
    // follow, the cursor goes back to where it stood; sync is only ever raised here, so a SYNC
    // read just before is kept.
    if ((p.consume(TT::No) || match_word(p, "NO")) && match_word(p, "DELAY")) drop.sync = true;
    else p.index = no;
  }
  return node(Kind::DropTable, std::move(drop));
}

// The order is fixed: CONCURRENTLY, IF EXISTS, the index name, then an optional ON with the table
// that owns the index.
Result<ExprPtr> parse_drop_index(Parser& p) {
  TRY(expect_token(p, TT::Index));
  ast::DropIndex drop;
  drop.concurrently = match_concurrently(p);
  drop.if_exists = match_if_exists(p);
  drop.name = TRY(parse_table_ref(p));
  if (p.consume(TT::On)) drop.table = TRY(parse_table_ref(p));
  return node(Kind::DropIndex, std::move(drop));
}

Result<ExprPtr> parse_undrop_statement(Parser& p) {
  ++p.index;
  ast::Undrop undrop;
  // The chain relies on a failed two-word match leaving the cursor in place, so that the next
  // alternative starts from the same word. The kind is stored in upper case however it was typed;
  // for the one-word list it is taken from the token just consumed.
  if (match_keyword_sequence(p, {"DYNAMIC", "TABLE"})) undrop.kind = "DYNAMIC TABLE";
  else if (match_keyword_sequence(p, {"EXTERNAL", "VOLUME"})) undrop.kind = "EXTERNAL VOLUME";
  else if (match_keyword_sequence(p, {"ICEBERG", "TABLE"})) undrop.kind = "ICEBERG TABLE";
  else if (p.consume(TT::Database)) undrop.kind = "DATABASE";
  else if (p.consume(TT::Schema)) undrop.kind = "SCHEMA";
  else if (p.consume(TT::Table)) undrop.kind = "TABLE";
  else if (match_any_keyword_text(p, {"ACCOUNT", "NOTEBOOK", "SNAPSHOT", "STREAMLIT", "TAG", "TYPE"}))
    undrop.kind = ascii_upper(p.previous()->text_view());
  else
    return std::unexpected(make_parse_error(p, "Expected TABLE, SCHEMA, DATABASE, or Snowflake object kind after UNDROP"));
  undrop.if_exists = match_if_exists(p);
  undrop.name = TRY(parse_table_ref(p));
  // RENAME is taken only together with TO; UNDROP TABLE t RENAME TO t2 stores t as the name and t2
  // in rename_to. A RENAME without TO stays at the cursor.
  if (p.at(TT::Rename) && p.peek_is(1, TT::To)) {
    p.index += 2;
    undrop.rename_to = TRY(parse_table_ref(p));
  }
  return node(Kind::Undrop, std::move(undrop));
}

}  // namespace trelvane::parser
