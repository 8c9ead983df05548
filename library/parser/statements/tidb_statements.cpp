// TiDB SPLIT [PARTITION] TABLE ... BETWEEN (...) AND (...) REGIONS n | BY (...), ... and
// FLASHBACK TABLE name [TO new_name].
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/expressions/expression.h"
#include "parser/statements/statements.h"

namespace trelvane::parser {
namespace {

// ( value, ... ): at least one value.
Result<std::vector<ExprPtr>> parse_bound_list(Parser& p) {
  TRY(expect_token(p, TT::LParen));
  std::vector<ExprPtr> values = TRY(parse_argument_expressions(p, 0));
  TRY(expect_token(p, TT::RParen));
  return values;
}

// Returns an unsigned count from a signed number, so the sign is tested before the cast: -1 would
// otherwise turn into 18446744073709551615. Zero passes.
Result<std::uint64_t> parse_split_region_count(Parser& p) {
  const std::int64_t count = TRY(expect_number(p));
  if (count < 0) return std::unexpected(make_parse_error(p, "SPLIT TABLE region count must be a non-negative integer"));
  return static_cast<std::uint64_t>(count);
}

Result<std::vector<ast::Identifier>> parse_partition_names(Parser& p) {
  // Steps over PARTITION without testing it, so the caller must already have seen that token under
  // the cursor.
  ++p.index;
  TRY(expect_token(p, TT::LParen));
  std::vector<ast::Identifier> names;
  do names.push_back(TRY(parse_identifier(p)));
  while (p.consume(TT::Comma));
  TRY(expect_token(p, TT::RParen));
  return names;
}

// A mode is mandatory. BETWEEN holds one pair of bounds and a region count; BY holds a list of
// points, each in its own parentheses, so BY (1), (2, 5) gives two points of one and two values.
Result<ast::SplitTableMode> parse_split_mode(Parser& p) {
  if (p.consume(TT::Between)) {
    ast::SplitTableMode::Between between;
    between.lower = TRY(parse_bound_list(p));
    // The lower bound's closing parenthesis has been read by now, so this AND separates the bounds
    // and cannot be taken as a logical operator inside an expression.
    TRY(expect_token(p, TT::And));
    between.upper = TRY(parse_bound_list(p));
    if (!match_word(p, "REGIONS")) return std::unexpected(make_parse_error(p, "Expected REGIONS in SPLIT TABLE"));
    between.regions = TRY(parse_split_region_count(p));
    return ast::SplitTableMode{std::move(between)};
  }
  if (p.consume(TT::By)) {
    ast::SplitTableMode::By by;
    do by.points.push_back(TRY(parse_bound_list(p)));
    while (p.consume(TT::Comma));
    return ast::SplitTableMode{std::move(by)};
  }
  return std::unexpected(make_parse_error(p, "Expected BETWEEN or BY in SPLIT TABLE"));
}

}  // namespace

Result<ExprPtr> parse_split_table(Parser& p) {
  if (!match_word(p, "SPLIT")) return std::unexpected(make_parse_error(p, "Expected SPLIT"));
  ast::SplitTable split;
  // PARTITION before TABLE carries no names and selects every partition. A named list after the
  // table replaces this value, so the order of the two assignments matters.
  if (p.consume(TT::Partition)) split.partition_scope = ast::SplitTablePartitionScope{ast::SplitTablePartitionScope::AllPartitions{}};
  TRY(expect_token(p, TT::Table));
  split.table = TRY(parse_table_ref(p));
  // Only looks at PARTITION, because parse_partition_names steps over the word itself.
  if (p.at(TT::Partition))
    split.partition_scope = ast::SplitTablePartitionScope{ast::SplitTablePartitionScope::Partitions{TRY(parse_partition_names(p))}};
  if (p.consume(TT::Index)) split.index = TRY(parse_identifier(p));
  split.mode = TRY(parse_split_mode(p));
  return ast::make_node(Kind::SplitTable, std::move(split));
}

Result<ExprPtr> parse_flashback_table(Parser& p) {
  if (!match_word(p, "FLASHBACK")) return std::unexpected(make_parse_error(p, "Expected FLASHBACK"));
  TRY(expect_token(p, TT::Table));
  ast::FlashbackTable flashback;
  flashback.table = TRY(parse_table_ref(p));
  // Without TO, rename_to stays unset.
  if (p.consume(TT::To)) flashback.rename_to = TRY(parse_identifier(p));
  return ast::make_node(Kind::FlashbackTable, std::move(flashback));
}

}  // namespace trelvane::parser
