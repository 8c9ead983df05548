// Clauses that attach to a column or a key: GENERATED identity, computed and row-period columns,
// and the option words after a key (referential actions, enforcement, deferral, reliance).
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

using CT = ast::ConstraintType;

template <class Variant>
void add_constraint(ast::ColumnDef& column, Variant variant, CT order) {
  ast::ColumnConstraint constraint;
  constraint.v = std::move(variant);
  column.constraints.push_back(std::move(constraint));
  column.constraint_order.push_back(order);
}

// One option of an identity: START [WITH] n, INCREMENT [BY] n, MINVALUE n, MAXVALUE n, [NO]
// CYCLE or Oracle's NOCYCLE; false where the cursor holds none.
Result<bool> parse_identity_option(Parser& p, ast::GeneratedAsIdentity& identity) {
  if (p.consume(TT::Start)) {
    p.consume(TT::With);
    identity.start = TRY(parse_unary_expression(p));
  } else if (p.consume(TT::Increment)) {
    p.consume(TT::By);
    identity.increment = TRY(parse_unary_expression(p));
  } else if (p.consume(TT::Minvalue)) {
    identity.minvalue = TRY(parse_unary_expression(p));
  } else if (p.consume(TT::Maxvalue)) {
    identity.maxvalue = TRY(parse_unary_expression(p));
  } else if (p.consume(TT::Cycle)) {
    identity.cycle = true;
  } else if (p.consume(TT::NoCycle)) {
    identity.cycle = false;
  } else if (p.at(TT::No) && p.peek_is(1, TT::Cycle)) {
    p.index += 2;
    identity.cycle = false;
  } else {
    return false;
  }
  return true;
}

// ( options ) or Redshift's ( seed, step ): other options (CACHE n, ORDER) have no place in the
// record and are passed one token at a time.
Result<void> parse_identity_options(Parser& p, ast::GeneratedAsIdentity& identity) {
  if (p.at(TT::Number) || (p.at(TT::Dash) && p.peek_is(1, TT::Number))) {
    identity.start = TRY(parse_unary_expression(p));
    TRY(expect_token(p, TT::Comma));
    identity.increment = TRY(parse_unary_expression(p));
  }
  while (!p.at_end() && !p.at(TT::RParen)) {
    if (TRY(parse_identity_option(p, identity))) continue;
    ++p.index;
    p.skipped_text = true;
  }
  TRY(expect_token(p, TT::RParen));
  return {};
}

}  // namespace

Result<void> parse_generated_column(Parser& p, ast::ColumnDef& column) {
  ast::GeneratedAsIdentity identity;
  if (p.consume(TT::By)) {
    TRY(expect_token(p, TT::Default));
    if (p.at(TT::On) && p.peek_is(1, TT::Null)) {
      p.index += 2;
      identity.on_null = true;
    }
  } else {
    TRY(expect_token(p, TT::Always));
    identity.always = true;
  }
  TRY(expect_token(p, TT::As));
  if (p.at(TT::LParen) && !identity.always && p.is_any(DialectType::PostgreSQL, DialectType::Redshift))
    return std::unexpected(make_parse_error(p, "A generated column is GENERATED ALWAYS AS (...)"));
  if (p.consume(TT::LParen)) {
    ast::ComputedColumn computed;
    computed.expression = TRY(parse_ternary_grown(p));
    TRY(expect_token(p, TT::RParen));
    // HANA's generated column is always stored and takes no word for it.
    const bool persistence_words = !p.is(DialectType::HANA);
    if (persistence_words && match_word(p, "STORED")) {
      computed.persistence_kind = "STORED";
      computed.persisted = true;
    } else if (persistence_words && match_word(p, "VIRTUAL")) {
      computed.persistence_kind = "VIRTUAL";
    }
    add_constraint(column, ast::ColumnConstraint::ComputedColumn{std::move(computed)}, CT::ComputedColumn);
  } else if (p.consume(TT::Identity)) {
    if (p.consume(TT::LParen)) TRY_VOID(parse_identity_options(p, identity));
    // Oracle writes the options without parentheses too, as its own DDL shows them.
    else if (p.is(DialectType::Oracle))
      while (TRY(parse_identity_option(p, identity))) {
      }
    add_constraint(column, ast::ColumnConstraint::GeneratedAsIdentity{std::move(identity)}, CT::GeneratedAsIdentity);
  } else if (p.consume(TT::Row)) {
    ast::GeneratedAsRow row;
    row.start = p.consume(TT::Start);
    if (!row.start) TRY(expect_token(p, TT::End));
    row.hidden = match_word(p, "HIDDEN");
    add_constraint(column, ast::ColumnConstraint::GeneratedAsRow{row}, CT::GeneratedAsRow);
  } else if (p.is(DialectType::HANA)) {
    ast::ComputedColumn computed;
    computed.expression = TRY(parse_ternary_grown(p));
    add_constraint(column, ast::ColumnConstraint::ComputedColumn{std::move(computed)}, CT::ComputedColumn);
  } else {
    add_constraint(column, ast::ColumnConstraint::GeneratedAsIdentity{std::move(identity)}, CT::GeneratedAsIdentity);
  }
  return {};
}

std::vector<ExprPtr> parse_reference_options(Parser& p) {
  std::vector<ExprPtr> options;
  for (;;) {
    if (p.consume(TT::On)) {
      if (p.at_end()) break;
      const std::string event(p.tokens[p.index++].text_view());
      std::string_view action;
      if (match_keyword_sequence(p, {"NO", "ACTION"})) action = "NO ACTION";
      else if (match_keyword_sequence(p, {"CASCADE"})) action = "CASCADE";
      else if (match_keyword_sequence(p, {"RESTRICT"})) action = "RESTRICT";
      else if (p.consume(TT::Set)) {
        if (p.consume(TT::Null)) action = "SET NULL";
        else if (p.consume(TT::Default)) action = "SET DEFAULT";
      }
      if (action.empty()) break;
      options.push_back(make_var("ON " + event + " " + std::string(action)));
      continue;
    }
    std::string_view word;
    if (match_keyword_sequence(p, {"NOT", "ENFORCED"})) word = "NOT ENFORCED";
    else if (match_keyword_sequence(p, {"DEFERRABLE"})) word = "DEFERRABLE";
    else if (match_keyword_sequence(p, {"INITIALLY", "DEFERRED"})) word = "INITIALLY DEFERRED";
    else if (match_keyword_sequence(p, {"NORELY"})) word = "NORELY";
    else if (match_keyword_sequence(p, {"RELY"})) word = "RELY";
    else break;
    options.push_back(make_var(std::string(word)));
  }
  return options;
}

}  // namespace trelvane::parser
