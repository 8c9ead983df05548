// The partitions listed after PARTITION BY RANGE|LIST (...) in MySQL, SingleStore, TiDB, Doris
// and StarRocks: VALUES IN lists, VALUES LESS THAN bounds, [lower, upper) pairs, and generated
// ranges (START ... END ... EVERY, FROM ... TO ... INTERVAL).
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

// Shortens the node building below; the payload is taken by value and moved into the node.
template <class Payload>
ExprPtr node(Kind kind, Payload payload) {
  return ast::make_node(kind, std::move(payload));
}

// ( value, ... ) where MAXVALUE may stand for a value.
Result<std::vector<ExprPtr>> parse_value_list_with_maxvalue(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> values;
  // An empty pair of parentheses is accepted and gives an empty list.
  if (!p.at(TT::RParen)) {
    do {
      // MAXVALUE is caught before the expression parser sees it, so it becomes a variable node and
      // not a column of that name. It may stand at any position, as in (10, MAXVALUE).
      if (p.consume(TT::Maxvalue)) values.push_back(make_var("MAXVALUE"));
      else values.push_back(TRY(parse_expression(p)));
    } while (p.consume(TT::Comma));
  }
  TRY(expect_token(p, TT::RParen));
  return values;
}

// Requires exactly one expression between the parentheses; the bounds and steps of generated
// ranges are read with it.
Result<ExprPtr> parse_parenthesized_single_expression(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  ExprPtr value = TRY(parse_ternary_grown(p));
  TRY(expect_token(p, TT::RParen));
  return value;
}

// Always gives a node: a partition without a name gets a null literal, so this_ is set in either
// case.
ExprPtr partition_name(Parser& p) {
  if (auto name = try_parse_identifier_or_string(p)) return make_identifier_node(std::move(*name));
  return make_null();
}

// Both the LIST and the RANGE readers return their definition inside such a node, one definition
// to each.
ExprPtr wrap_partition(ExprPtr inner) {
  ast::Partition partition;
  partition.expressions.push_back(std::move(inner));
  return node(Kind::Partition, std::move(partition));
}

// Starts just after PARTITION, which the caller's lambda has skipped. The result of matching
// VALUES IN is not checked, but the parenthesized list after it is required.
Result<ExprPtr> parse_list_partition(Parser& p) {
  ast::PartitionList list;
  list.this_ = partition_name(p);
  match_keyword_sequence(p, {"VALUES", "IN"});
  list.expressions = TRY(parse_value_list_with_maxvalue(p));
  return wrap_partition(node(Kind::PartitionList, std::move(list)));
}

// Also starts after PARTITION. After the optional VALUES it tells two forms apart: LESS THAN with
// an upper bound, and a bracketed pair of bounds. If neither follows, the partition keeps its name
// and an empty expression list.
Result<ExprPtr> parse_range_partition_definition(Parser& p) {
  ast::PartitionRange range;
  range.this_ = partition_name(p);
  match_keyword_sequence(p, {"VALUES"});
  if (match_keyword_sequence(p, {"LESS", "THAN"})) {
    // MAXVALUE without parentheses is stored as an identifier, while inside a value list it is a
    // variable node, so the two spellings differ in the tree.
    if (p.consume(TT::Maxvalue)) range.expressions.push_back(make_identifier_node(make_identifier("MAXVALUE")));
    else range.expressions = TRY(parse_value_list_with_maxvalue(p));
  } else if (p.consume(TT::LBracket)) {
    // Each bound is a value list of its own and becomes one tuple: [(1, 2), (3, 4)) gives two
    // tuples of two values.
    do range.expressions.push_back(make_tuple(TRY(parse_value_list_with_maxvalue(p))));
    while (p.consume(TT::Comma));
    // The pair opens with "[" and closes with ")" because the upper bound is excluded. This
    // parenthesis belongs to the pair, not to the list of partitions.
    TRY(expect_token(p, TT::RParen));
  }
  return wrap_partition(node(Kind::PartitionRange, std::move(range)));
}

// Compares upper-case text only, so the caller must convert first. A final S is removed before the
// comparison: MONTHS is matched as MONTH.
ast::IntervalUnit interval_unit_of(std::string_view upper) {
  if (upper.ends_with('S')) upper.remove_suffix(1);
  if (upper == "YEAR") return ast::IntervalUnit::Year;
  if (upper == "MONTH") return ast::IntervalUnit::Month;
  if (upper == "HOUR") return ast::IntervalUnit::Hour;
  if (upper == "MINUTE") return ast::IntervalUnit::Minute;
  if (upper == "SECOND") return ast::IntervalUnit::Second;
  return ast::IntervalUnit::Day;
}

// FROM (s) TO (e) [INTERVAL n [unit]], the single generated range.
Result<ExprPtr> parse_from_to_range(Parser& p) {
  ast::PartitionByRangePropertyDynamic range;
  // FROM has already been consumed by the caller, so the cursor is on the parenthesis of the lower
  // bound.
  range.start = TRY(parse_parenthesized_single_expression(p));
  TRY(expect_token(p, TT::To));
  range.end = TRY(parse_parenthesized_single_expression(p));
  if (p.consume(TT::Interval)) {
    ast::Interval interval;
    interval.this_ = TRY(parse_expression(p));
    // The unit is optional; without a name or keyword here interval.unit stays unset.
    if ((!p.at_end() && is_name_kind(p.current_type())) || is_unreserved_keyword_token(p)) {
      const std::string unit = ascii_upper(TRY(consume_token_text(p)));
      // The plural is recorded beside the unit, since interval_unit_of drops it: HOURS gives Hour
      // with the flag true, HOUR gives Hour with false.
      interval.unit = ast::IntervalUnitSpec{ast::IntervalUnitSpec::Simple{interval_unit_of(unit), unit.ends_with('S')}};
    }
    range.every = node(Kind::Interval, std::move(interval));
  }
  return node(Kind::PartitionByRangePropertyDynamic, std::move(range));
}

// Unlike the partition readers, this one consumes its own starting word, so its lambda must not
// skip a token first.
Result<ExprPtr> parse_start_end_range(Parser& p) {
  TRY(expect_token(p, TT::Start));
  ast::PartitionByRangePropertyDynamic range;
  // START/END and FROM/TO ranges share one node type, and this flag is what tells them apart.
  range.use_start_end = true;
  range.start = TRY(parse_parenthesized_single_expression(p));
  TRY(expect_token(p, TT::End));
  range.end = TRY(parse_parenthesized_single_expression(p));
  if (match_word(p, "EVERY")) range.every = TRY(parse_parenthesized_single_expression(p));
  return node(Kind::PartitionByRangePropertyDynamic, std::move(range));
}

// Items of one kind, each introduced by `starter`, separated by commas (a trailing one allowed).
template <class ReadItem>
Result<ExprPtr> parse_definition_list(Parser& p, TT starter, ReadItem&& read_item) {
  std::vector<ExprPtr> items;
  // The starter is only looked at, so read_item has to consume it.
  while (p.at(starter)) {
    items.push_back(TRY(read_item()));
    // After a trailing comma the next token is not the starter, so the loop ends and the closing
    // parenthesis is expected as usual.
    if (!p.consume(TT::Comma)) break;
  }
  TRY(expect_token(p, TT::RParen));
  return make_tuple(std::move(items));
}

}  // namespace

// Reads two parenthesized groups, the partitioning keys and then the definitions, either of which
// may be absent. Only the exact text LIST selects list partitioning; any other method is read as a
// range.
Result<ExprPtr> parse_partition_definitions(Parser& p, const std::string& method) {
  ast::PartitionByRangeProperty property;
  if (p.consume(TT::LParen)) {
    std::vector<ExprPtr> columns = TRY(parse_argument_expressions(p, 0));
    p.consume(TT::RParen);
    // With no keys read, the field stays unset instead of holding an empty tuple.
    if (!columns.empty()) property.partition_expressions = make_tuple(std::move(columns));
  }
  const bool list = method == "LIST";
  if (p.consume(TT::LParen)) {
    if (list) {
      // The first token inside the parentheses decides the reader. parse_definition_list also
      // consumes the closing parenthesis, so only the FROM branch has to expect it itself.
      property.create_expressions = TRY(parse_definition_list(p, TT::Partition, [&] {
        ++p.index;
        return parse_list_partition(p);
      }));
    } else if (p.consume(TT::From)) {
      property.create_expressions = TRY(parse_from_to_range(p));
      TRY(expect_token(p, TT::RParen));
    } else if (p.at(TT::Partition)) {
      property.create_expressions = TRY(parse_definition_list(p, TT::Partition, [&] {
        ++p.index;
        return parse_range_partition_definition(p);
      }));
    } else if (p.at(TT::Start)) {
      property.create_expressions = TRY(parse_definition_list(p, TT::Start, [&] { return parse_start_end_range(p); }));
    } else {
      // Nothing recognisable follows, so only an empty pair of parentheses is accepted, and
      // create_expressions stays unset.
      TRY(expect_token(p, TT::RParen));
    }
  }
  // Both methods are collected in the range structure; for LIST its two fields are moved into the
  // list property at the end.
  if (!list) return node(Kind::PartitionByRangeProperty, std::move(property));
  return node(Kind::PartitionByListProperty,
              ast::PartitionByListProperty{std::move(property.partition_expressions), std::move(property.create_expressions)});
}

}  // namespace trelvane::parser
