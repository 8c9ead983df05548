// CREATE TABLE ... PARTITION OF parent: the element list (table constraints and column items that
// add constraints to parent columns) and the bound after FOR VALUES.
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

using CT = ast::ConstraintType;

// The pointer is copied into default_ first and moved into the constraint last; the other order
// would leave default_ with a moved-from value. The mark in constraint_order keeps the default's
// place among the column's other constraints.
void add_default(ast::ColumnDef& column, ExprPtr value) {
  column.default_ = value;
  ast::ColumnConstraint constraint;
  constraint.v = ast::ColumnConstraint::Default{std::move(value)};
  column.constraints.push_back(std::move(constraint));
  column.constraint_order.push_back(CT::Default);
}

// The value after DEFAULT ends before a NOT NULL that follows it: there NOT NULL is the
// column's next constraint, not a postfix test of the value (DEFAULT 1 NOT NULL).
Result<ExprPtr> parse_item_default(Parser& p) {
  // This scan only finds the value's end; p.index stays on its first token. For DEFAULT 1 NOT NULL
  // the tokens are 1, NOT, NULL, and end stops at NOT, one past the 1.
  std::size_t end = p.index;
  for (std::size_t depth = 0; end < p.token_count; ++end) {
    const TT type = p.tokens[end].token_type;
    if (type == TT::LParen || type == TT::LBracket) {
      ++depth;
    } else if (type == TT::RParen || type == TT::RBracket) {
      // A closing bracket at depth 0 belongs to an enclosing list, so the value ends before it.
      // The break also keeps the unsigned depth from wrapping below zero.
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && type == TT::Not && end > p.index && p.tokens[end - 1].token_type != TT::Is &&
               end + 1 < p.token_count && p.tokens[end + 1].token_type == TT::Null) {
      // NOT ends the value only when it is not the value's first token, IS does not precede it and
      // NULL follows: x IS NOT NULL stays whole, and x NOT IN (1) passes through.
      break;
    }
  }
  // Lowering token_count hides the rest of the statement from the expression parser. The result is
  // held in a variable and not unwrapped with TRY, so the count is restored on failure too.
  const std::size_t count = p.token_count;
  p.token_count = end;
  Result<ExprPtr> value = parse_ternary_grown(p);
  p.token_count = count;
  return value;
}

// [NOT] NULL, DEFAULT v and CONSTRAINT name CHECK|DEFAULT|NOT NULL; false at any other token.
Result<bool> read_column_item_constraint(Parser& p, ast::ColumnDef& column) {
  // Both tokens are checked before the cursor moves, so a NOT without NULL reaches the final
  // return of false with nothing consumed.
  if (p.at(TT::Not) && p.peek_is(1, TT::Null)) {
    p.index += 2;
    column.nullable = false;
    column.constraint_order.push_back(CT::NotNull);
  } else if (p.consume(TT::Null)) {
    column.nullable = true;
    column.constraint_order.push_back(CT::Null);
  } else if (p.consume(TT::Default)) {
    add_default(column, TRY(parse_item_default(p)));
  } else if (p.consume(TT::Constraint)) {
    std::string name = TRY(parse_name_unreserved(p));
    if (p.consume(TT::Check)) {
      column.check_constraint_name = std::move(name);
      if (p.consume(TT::LParen)) {
        ast::ColumnConstraint check;
        check.v = ast::ColumnConstraint::Check{TRY(parse_ternary_grown(p))};
        TRY(expect_token(p, TT::RParen));
        column.constraints.push_back(std::move(check));
      }
      column.constraint_order.push_back(CT::Check);
    } else if (p.consume(TT::Default)) {
      add_default(column, TRY(parse_item_default(p)));
    } else if (p.at(TT::Not) && p.peek_is(1, TT::Null)) {
      p.index += 2;
      column.nullable = false;
      column.not_null_constraint_name = std::move(name);
      column.constraint_order.push_back(CT::NotNull);
    }
  } else {
    return false;
  }
  return true;
}

Result<ast::ColumnDef> parse_column_item(Parser& p) {
  // The item names a column of the parent and no type is read for it, hence Unknown.
  ast::ColumnDef column = new_column_def(TRY(parse_identifier_unreserved(p)), ast::DataType{ast::DataType::Unknown{}});
  while (TRY(read_column_item_constraint(p, column))) {
  }
  match_keyword_sequence(p, {"WITH", "OPTIONS"});
  return column;
}

// These open a table constraint without a name. CONSTRAINT is tested before this set is asked, and
// whatever lies outside both is read as a column item.
constexpr tokens::TokenTypeSet kConstraintStarts = {TT::ForeignKey, TT::PrimaryKey, TT::Exclude, TT::Unique, TT::Check};

// ( value, ... ) of a bound list; MINVALUE and MAXVALUE stand for the open ends.
Result<ExprPtr> parse_bound_list(Parser& p, bool range) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> values;
  do {
    // Only the FROM and TO lists pass range as true; minvalue is then stored as the variable
    // MINVALUE. In an IN list the same word goes to the expression parser.
    if (range && (p.at(TT::Minvalue) || p.at(TT::Maxvalue))) values.push_back(make_var(ascii_upper(p.tokens[p.index++].text_view())));
    else values.push_back(TRY(parse_ternary_grown(p)));
  } while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return single_or_tuple(std::move(values));
}

}  // namespace

Result<TableElements> parse_partition_of_elements(Parser& p) {
  TableElements elements;
  for (;;) {
    if (p.consume(TT::Constraint)) {
      ast::Identifier name = TRY(parse_identifier_unreserved(p));
      elements.constraints.push_back(TRY(parse_table_constraint(p, std::move(name))));
    } else if (kConstraintStarts.contains(p.current_type())) {
      elements.constraints.push_back(TRY(parse_table_constraint(p, std::nullopt)));
    } else {
      elements.columns.push_back(TRY(parse_column_item(p)));
    }
    if (!p.consume(TT::Comma)) break;
    // ClickHouse may end the list with a comma; elsewhere a comma demands another element. The ")"
    // is left for the caller.
    if (p.is(DialectType::ClickHouse) && p.at(TT::RParen)) break;
  }
  return elements;
}

Result<ExprPtr> parse_partition_of_bound(Parser& p) {
  ast::PartitionBoundSpec bound;
  if (p.consume(TT::In)) {
    bound.this_ = TRY(parse_bound_list(p, false));
  } else if (p.consume(TT::From)) {
    bound.from_expressions = TRY(parse_bound_list(p, true));
    TRY(expect_token(p, TT::To));
    bound.to_expressions = TRY(parse_bound_list(p, true));
  } else if (p.consume(TT::With)) {
    TRY(expect_token(p, TT::LParen));
    // The match results of MODULUS and REMAINDER are dropped, so both words are optional: WITH (4,
    // 1) and WITH (MODULUS 4, REMAINDER 1) both put 4 in this_ and 1 in expression.
    match_keyword_sequence(p, {"MODULUS"});
    bound.this_ = TRY(parse_ternary_grown(p));
    TRY(expect_token(p, TT::Comma));
    match_keyword_sequence(p, {"REMAINDER"});
    bound.expression = TRY(parse_ternary_grown(p));
    TRY(expect_token(p, TT::RParen));
  } else {
    return std::unexpected(make_parse_error(p, "Expected IN, FROM, or WITH after FOR VALUES in PARTITION OF"));
  }
  return ast::make_node(Kind::PartitionBoundSpec, std::move(bound));
}

}  // namespace trelvane::parser
