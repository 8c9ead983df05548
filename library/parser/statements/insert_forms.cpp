// INSERT ALL / INSERT FIRST with their WHEN ... THEN INTO branches, and Hive's INSERT OVERWRITE
// [LOCAL] DIRECTORY 'path' [ROW FORMAT ...] [STORED AS ...] query.
#include "parser/core/name_lists.h"
#include "parser/core/names.h"
#include "parser/core/statement.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/insert_forms.h"
#include "parser/statements/statement_clauses.h"
#include "parser/types/data_type_forms.h"
#include "parser/core/clause_readers.h"

namespace trelvane::parser {
namespace {

// INTO target [(columns)] [VALUES (row)]
Result<ExprPtr> parse_branch_insert(Parser& p) {
  ast::Insert insert;
  // A null path is accepted: the table then keeps its default value and reading goes on with the
  // column list.
  if (ExprPtr target = TRY(parse_dotted_path(p))) insert.table = std::move(target->as<ast::TableRef>());
  if (p.consume(TT::LParen)) {
    insert.columns = TRY(parse_qualified_name_parts(p));
    TRY(expect_token(p, TT::RParen));
  }
  if (p.consume(TT::Values)) {
    TRY(expect_token(p, TT::LParen));
    // The whole parenthesized list becomes one entry of `values`, so VALUES (1, 2) gives a single
    // row of two expressions. No comma is looked for after the closing parenthesis.
    insert.values.push_back(TRY(parse_argument_expressions(p, 0)));
    TRY(expect_token(p, TT::RParen));
  }
  return ast::make_node(Kind::Insert, std::move(insert));
}

// One ROW FORMAT clause word and its string: FIELDS TERMINATED BY ',' and the like.
struct RowFormatClause {
  std::string_view word;
  // Words that may follow `word`, in this order. An empty entry is skipped when matching.
  std::string_view optional_words[2];
  // Names the RowFormat member that receives the clause's string, so one loop in parse_row_format
  // can fill them all.
  ast::OptionalBox<std::string> ast::RowFormat::*field;
};

constexpr RowFormatClause kRowFormatClauses[] = {
    {"FIELDS", {"TERMINATED", ""}, &ast::RowFormat::fields_terminated_by},
    {"FIELD", {"TERMINATED", ""}, &ast::RowFormat::fields_terminated_by},
    {"COLLECTION", {"ITEMS", "TERMINATED"}, &ast::RowFormat::collection_items_terminated_by},
    {"MAP", {"KEYS", "TERMINATED"}, &ast::RowFormat::map_keys_terminated_by},
    {"LINES", {"TERMINATED", ""}, &ast::RowFormat::lines_terminated_by},
};

// The clause whose word stands here, its optional words and BY consumed; null at none.
const RowFormatClause* match_row_format_clause(Parser& p) {
  for (const RowFormatClause& clause : kRowFormatClauses) {
    // The first word alone selects the clause. What follows is taken if present, so FIELDS ','
    // reads the same as FIELDS TERMINATED BY ','.
    if (!match_word(p, clause.word)) continue;
    for (std::string_view w : clause.optional_words)
      if (!w.empty()) match_word(p, w);
    p.consume(TT::By);
    return &clause;
  }
  return nullptr;
}

// Clauses may come in any order, and a repeated one replaces the earlier string. Reading ends at
// the first token that starts no clause; that token, such as STORED, is left for
// parse_insert_directory.
Result<ast::RowFormat> parse_row_format(Parser& p) {
  ast::RowFormat format;
  format.delimited = match_word(p, "DELIMITED");
  for (;;) {
    if (const RowFormatClause* clause = match_row_format_clause(p)) {
      format.*(clause->field) = TRY(expect_string(p));
    } else if (p.consume(TT::Null)) {
      match_word(p, "DEFINED");
      p.consume(TT::As);
      format.null_defined_as = TRY(expect_string(p));
    } else {
      return format;
    }
  }
}

}  // namespace

// Each step hands what it has read to the next looser level as its left operand, so the order of
// calls sets the precedence. In a = 1 AND b = 2 OR c = 3, the AND pair is complete before
// parse_or_operators sees it.
Result<ExprPtr> parse_condition_chain(Parser& p) {
  ExprPtr condition = TRY(parse_operator_expression(p));
  condition = TRY(parse_and_operators(p, std::move(condition)));
  condition = TRY(parse_xor_operators(p, std::move(condition)));
  return parse_or_operators(p, std::move(condition));
}

Result<ExprPtr> parse_conditional_insert(Parser& p, std::vector<std::string> leading_comments, bool overwrite) {
  ast::MultitableInserts inserts;
  // Must run before any token is consumed: the previous token is ALL or FIRST only until then.
  inserts.kind = ascii_upper(p.previous()->text_view());
  // One branch per INTO. WHEN c THEN INTO t1 INTO t2 gives two branches, and the second has
  // neither `expression` nor `else_`, because the condition is stored only on the INTO right after
  // it.
  for (;;) {
    ast::ConditionalInsert branch;
    const std::size_t start = p.index;
    if (p.consume(TT::When)) {
      branch.expression = TRY(parse_condition_chain(p));
      p.consume(TT::Then);
    } else if (p.consume(TT::Else)) {
      branch.else_ = boolean_node(true);
    }
    // With no WHEN or ELSE before it, a token other than INTO is the normal end of the branches
    // and starts the source query.
    if (!p.consume(TT::Into)) {
      // A condition without its INTO belongs to no branch: leave it for the error.
      p.index = start;
      break;
    }
    branch.this_ = TRY(parse_branch_insert(p));
    inserts.expressions.push_back(ast::make_node(Kind::ConditionalInsert, std::move(branch)));
  }
  inserts.source = TRY(parse_statement(p));
  inserts.leading_comments = std::move(leading_comments);
  inserts.overwrite = overwrite;
  return ast::make_node(Kind::MultitableInserts, std::move(inserts));
}

Result<ExprPtr> parse_insert_directory(Parser& p, ast::Insert head) {
  ast::DirectoryInsert directory;
  directory.local = p.consume(TT::Local);
  if (!match_word(p, "DIRECTORY")) return std::unexpected(make_parse_error(p, "Expected DIRECTORY after INSERT OVERWRITE LOCAL"));
  directory.path = TRY(expect_string(p));
  // Both tokens are checked before either is consumed, so a ROW without FORMAT stays in place for
  // the query.
  if (p.at(TT::Row) && p.peek_is(1, TT::Format)) {
    p.index += 2;
    directory.row_format = TRY(parse_row_format(p));
  }
  if (match_word(p, "STORED")) {
    TRY(expect_token(p, TT::As));
    directory.stored_as = TRY(expect_name_text(p));
  }
  // A new node is filled from `head`: only the hint, conflict action, ignore flag and leading
  // comments are carried over.
  ast::Insert insert;
  insert.query = TRY(parse_statement(p));
  insert.directory = std::move(directory);
  insert.overwrite = true;
  insert.hint = std::move(head.hint);
  insert.conflict_action = std::move(head.conflict_action);
  insert.ignore = head.ignore;
  insert.leading_comments = std::move(head.leading_comments);
  insert.table.name = make_identifier("");
  return ast::make_node(Kind::Insert, std::move(insert));
}

}  // namespace trelvane::parser
