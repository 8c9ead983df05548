// TRUNCATE [TABLE | DATABASE] with its table list, identity and partition options, KILL, the
// Teradata LOCKING modifiers and the PARTITION / SUBPARTITION clause.
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statement_clauses.h"
#include "parser/statements/statements.h"
#include "parser/core/clause_readers.h"
#include "parser/ddl/ddl.h"
#include "parser/ddl/ddl_readers.h"

namespace trelvane::parser {
namespace {

// A value of PARTITIONS (...): n or n TO m.
Result<ExprPtr> parse_partition_item(Parser& p) {
  // The lower operand is read before it is known whether a range follows: 7 comes back as the bare
  // operand, while 2 TO 4 becomes a PartitionRange with 2 in this_ and 4 in expression.
  ExprPtr lower = TRY(parse_guarded_operand(p));
  if (!match_keyword_sequence(p, {"TO"})) return lower;
  ast::PartitionRange range;
  range.this_ = std::move(lower);
  range.expression = TRY(parse_guarded_operand(p));
  return ast::make_node(Kind::PartitionRange, std::move(range));
}

// The cursor must be on PARTITIONS, which is skipped unchecked. The list is kept as an Anonymous
// node of that name, so PARTITIONS (2, 4 TO 6) has two expressions: an operand and a range.
Result<ExprPtr> parse_partitions_option(Parser& p) {
  ++p.index;
  TRY(expect_token(p, TT::LParen));
  ast::Anonymous partitions;
  partitions.this_ = identifier_node("PARTITIONS");
  while (!p.at(TT::RParen)) {
    partitions.expressions.push_back(TRY(parse_partition_item(p)));
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return ast::make_node(Kind::Anonymous, std::move(partitions));
}

// A plain option item: a call (in ODBC escape braces or not), or a variable or parameter.
Result<ExprPtr> parse_option_item(Parser& p) {
  // The call reader is tried first; a null result from it falls through to the variable test. Null
  // from this function means that no item stands here, which is different from an error.
  if (ExprPtr call = TRY(parse_odbc_fn_escape(p))) return call;
  if (p.at(TT::Var)) return var_node(std::string(p.tokens[p.index++].text_view()));
  return nullptr;
}

// T-SQL WITH (PARTITIONS (...)) or WITH (option, ...): the table's hints.
Result<std::vector<ExprPtr>> parse_truncate_with_options(Parser& p) {
  // Skips WITH and the parenthesis, both of which the caller has checked.
  p.index += 2;
  std::vector<ExprPtr> items;
  if (check_word(p, "PARTITIONS")) {
    items.push_back(TRY(parse_partitions_option(p)));
  } else {
    // A null item ends the loop without an error of its own; the closing parenthesis expected
    // below then rejects whatever stopped it.
    while (ExprPtr item = TRY(parse_option_item(p))) {
      items.push_back(std::move(item));
      if (!p.consume(TT::Comma)) break;
    }
  }
  TRY(expect_token(p, TT::RParen));
  std::vector<ExprPtr> hints;
  // The items share a single WithTableHint, so the result holds one node or, when nothing was
  // read, none.
  if (!items.empty()) hints.push_back(ast::make_node(Kind::WithTableHint, ast::WithTableHint{std::move(items)}));
  return hints;
}

Result<ast::TruncateTableEntry> parse_truncated_table(Parser& p) {
  const bool only = p.consume(TT::Only);
  ast::TruncateTableEntry entry;
  entry.table = TRY(parse_table_ref(p));
  // Set after the table is read, since the assignment above replaces the whole table and would
  // wipe an earlier value.
  entry.table.only = only;
  entry.star = p.consume(TT::Star);
  return entry;
}

// ClickHouse SETTINGS after TRUNCATE: kept as the partition-less statement's settings list.
Result<std::vector<ExprPtr>> parse_settings_list(Parser& p) {
  std::vector<ExprPtr> settings;
  do settings.push_back(TRY(parse_ternary_grown(p)));
  while (p.consume(TT::Comma));
  return settings;
}

}  // namespace

Result<ExprPtr> try_parse_partition_clause(Parser& p) {
  if (!check_token_text(p, "PARTITION") && !check_token_text(p, "SUBPARTITION")) return nullptr;
  ast::Partition partition;
  // Reads the word and moves past it in one step; the test above guarantees that it is one of the
  // two.
  partition.subpartition = word_equals(p.tokens[p.index++].text_view(), "SUBPARTITION");
  // The parentheses are optional, and a null expression ends the list, so a bare PARTITION and
  // PARTITION () both give a node without expressions.
  if (p.consume(TT::LParen)) {
    do {
      ExprPtr value = TRY(try_parse_expression(p));
      if (!value) break;
      partition.expressions.push_back(std::move(value));
    } while (p.consume(TT::Comma));
    TRY(expect_token(p, TT::RParen));
  }
  return ast::make_node(Kind::Partition, std::move(partition));
}

Result<ExprPtr> parse_truncate(Parser& p) {
  TRY(expect_token(p, TT::Truncate));
  ast::Truncate truncate;
  if (p.consume(TT::Database)) {
    truncate.target = ast::TruncateTarget::Database;
  } else {
    p.consume(TT::Temporary);
    p.consume(TT::Table);
  }
  truncate.if_exists = match_if_exists(p);
  ast::TruncateTableEntry first = TRY(parse_truncated_table(p));
  // The hints must be in place before the table is copied into the statement below. Only the first
  // table takes them.
  if (p.at(TT::With) && p.peek_is(1, TT::LParen)) first.table.hints = TRY(parse_truncate_with_options(p));
  truncate.on_cluster = TRY(parse_on_cluster(p));
  // A copy, not a move, because the entry may still be needed whole on the next line.
  truncate.table = first.table;
  // The statement's own table has no room for the star, so a starred first table is also entered
  // in extra_tables. TRUNCATE a *, b gives table a and the extra tables a (starred) and b; code
  // that walks both must expect the repeat.
  if (first.star) truncate.extra_tables.push_back(std::move(first));
  while (p.consume(TT::Comma)) truncate.extra_tables.push_back(TRY(parse_truncated_table(p)));
  if (p.consume(TT::Restart)) {
    p.consume(TT::Identity);
    truncate.identity = ast::TruncateIdentity::Restart;
  } else if (match_word(p, "CONTINUE")) {
    p.consume(TT::Identity);
    truncate.identity = ast::TruncateIdentity::Continue;
  }
  if (p.consume(TT::Cascade)) {
    truncate.cascade = true;
  } else if (p.consume(TT::Restrict)) {
    truncate.restrict = true;
  }
  truncate.partition = TRY(try_parse_partition_clause(p));
  // In other dialects SETTINGS is not consumed and stays at the cursor.
  if (p.is(DialectType::ClickHouse) && p.consume(TT::Settings)) truncate.settings = TRY(parse_settings_list(p));
  return ast::make_node(Kind::Truncate, std::move(truncate));
}

Result<ExprPtr> parse_kill(Parser& p) {
  TRY(expect_token(p, TT::Kill));
  ast::Kill kill;
  // The kind stays unset when neither word is written, as in KILL 5.
  if (match_word(p, "CONNECTION")) {
    kill.kind = "CONNECTION";
  } else if (match_word(p, "QUERY")) {
    kill.kind = "QUERY";
  }
  kill.this_ = TRY(parse_guarded_operand(p));
  return ast::make_node(Kind::Kill, std::move(kill));
}

Result<ExprPtr> try_parse_lock_mode(Parser& p) {
  ast::LockingProperty lock;
  switch (p.current_type()) {
    case TT::Database: case TT::Table: case TT::Row: case TT::View:
      if (p.at_end()) return nullptr;
      // Upper-cased so that the comparison with ROW below holds however the word was written.
      lock.kind = ascii_upper(p.tokens[p.index++].text_view());
      break;
    default:
      // Also accepts DATABASE when it arrives as a word under another token type. Null is returned
      // only from this switch, before anything is consumed; later failures are errors.
      if (!match_word(p, "DATABASE")) return nullptr;
      lock.kind = "DATABASE";
  }
  // A ROW lock names no object, so the cursor goes straight on to FOR or IN.
  if (lock.kind != "ROW") lock.this_ = TRY(parse_dotted_path(p));
  if (p.consume(TT::For)) {
    lock.for_or_in = var_node("FOR");
  } else if (p.consume(TT::In)) {
    lock.for_or_in = var_node("IN");
  }
  if (match_word(p, "ACCESS")) {
    lock.lock_type = var_node("ACCESS");
  } else if (match_any_keyword_text(p, {"EXCL", "EXCLUSIVE"})) {
    lock.lock_type = var_node("EXCLUSIVE");
  } else {
    // The first matching word wins and is stored in this upper-case spelling; with no match
    // lock_type stays null.
    for (std::string_view w : {"SHARE", "READ", "WRITE", "CHECKSUM"}) {
      if (!match_word(p, w)) continue;
      lock.lock_type = var_node(std::string(w));
      break;
    }
  }
  if (match_word(p, "OVERRIDE")) lock.override_ = boolean_node(true);
  return ast::make_node(Kind::LockingProperty, std::move(lock));
}

// LOCKING <modifiers> <statement>: the Teradata lock request in front of the statement it governs.
Result<ExprPtr> parse_locking_statement(Parser& p) {
  TRY(expect_token(p, TT::Lock));
  ExprPtr lock = TRY(try_parse_lock_mode(p));
  // The lock reader reports a missing object kind as null, but after LOCKING a kind is required,
  // so null becomes an error here.
  if (!lock) return std::unexpected(make_parse_error(p, "Expected LOCKING clause"));
  ast::LockingStatement statement;
  statement.this_ = std::move(lock);
  // The lock reader stops after its last modifier, so in LOCKING TABLE t FOR ACCESS SELECT 1 the
  // governed statement is read from SELECT.
  statement.expression = TRY(parse_statement(p));
  return ast::make_node(Kind::LockingStatement, std::move(statement));
}

}  // namespace trelvane::parser
