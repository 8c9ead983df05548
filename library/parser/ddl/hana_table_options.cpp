// HANA table options (AUTO MERGE, UNLOAD PRIORITY n, PERSISTENT MEMORY ON, GROUP TYPE x, ...) as
// one table of option shapes, and the HANA partition specification (HASH, ROUNDROBIN, RANGE
// with bounds around VALUES, dynamic OTHERS partitions, SUBPARTITION BY).
#include "parser/core/clause_readers.h"
#include "parser/core/names.h"
#include "parser/core/token_cursor.h"
#include "parser/ddl/ddl_readers.h"
#include "parser/expressions/expression.h"

namespace trelvane::parser {
namespace {

// The word after the first one that the option requires before it counts (tested, not read).
enum class Lookahead : std::uint8_t { None, WordAuto, TextMerge, WordLoadable, WordPriority, WordMemory, Commit };
// What follows the leading words.
enum class Tail : std::uint8_t { Nothing, Merge, OnOff, Timestamp, GroupKind, Value };

struct HanaOption {
  std::string_view first;
  Lookahead lookahead;
  std::string_view name;  // the words before the tail
  Tail tail;
  bool value_after_tail;
};

constexpr HanaOption kHanaOptions[] = {
    {"NO", Lookahead::WordAuto, "NO AUTO", Tail::Merge, false},
    {"AUTO", Lookahead::TextMerge, "AUTO MERGE", Tail::Nothing, false},
    {"PAGE", Lookahead::WordLoadable, "PAGE LOADABLE", Tail::Nothing, false},
    {"COLUMN", Lookahead::WordLoadable, "COLUMN LOADABLE", Tail::Nothing, false},
    {"UNLOAD", Lookahead::WordPriority, "UNLOAD PRIORITY", Tail::Value, false},
    {"PERSISTENT", Lookahead::WordMemory, "PERSISTENT MEMORY", Tail::OnOff, false},
    {"RECORD", Lookahead::Commit, "RECORD COMMIT", Tail::Timestamp, false},
    {"GROUP", Lookahead::None, "GROUP", Tail::GroupKind, true},
    {"INSERT", Lookahead::None, "INSERT", Tail::OnOff, false},
    {"LOGGING", Lookahead::None, "LOGGING", Tail::OnOff, false},
};

bool lookahead_holds(const Parser& p, Lookahead lookahead) {
  const SourceToken* next = p.peek();
  switch (lookahead) {
    case Lookahead::None: return true;
    case Lookahead::WordAuto: return check_next_word(p, "AUTO");
    case Lookahead::TextMerge: return next && !is_quoted_kind(next->token_type) && word_equals(next->text_view(), "MERGE");
    case Lookahead::WordLoadable: return check_next_word(p, "LOADABLE");
    case Lookahead::WordPriority: return check_next_word(p, "PRIORITY");
    case Lookahead::WordMemory: return check_next_word(p, "MEMORY");
    case Lookahead::Commit: return p.peek_is(1, TT::Commit) || check_next_word(p, "COMMIT");
  }
  return false;
}

std::size_t leading_word_count(const HanaOption& option) { return option.lookahead == Lookahead::None ? 1 : 2; }

// The tail words as they stand in the name, or the error of a missing one.
Result<std::string> read_tail(Parser& p, Tail tail) {
  switch (tail) {
    case Tail::Nothing:
    case Tail::Value: return std::string();
    case Tail::Merge:
      if (!match_token_text(p, "MERGE")) return std::unexpected(make_parse_error(p, "Expected MERGE"));
      return std::string(" MERGE");
    case Tail::Timestamp:
      if (!match_token_text(p, "TIMESTAMP")) return std::unexpected(make_parse_error(p, "Expected TIMESTAMP"));
      return std::string(" TIMESTAMP");
    case Tail::OnOff:
      if (!match_any_keyword_text(p, {"ON", "OFF"})) return std::unexpected(make_parse_error(p, "Expected ON or OFF"));
      return " " + ascii_upper(p.previous()->text_view());
    case Tail::GroupKind:
      if (!match_any_keyword_text(p, {"NAME", "TYPE", "SUBTYPE"}))
        return std::unexpected(make_parse_error(p, "Expected NAME, TYPE, or SUBTYPE"));
      return " " + ascii_upper(p.previous()->text_view());
  }
  return std::string();
}

// One bound of a range partition: an operand up to bitwise OR, never a comparison.
Result<ExprPtr> parse_partition_bound(Parser& p) { return parse_operand_through(p, OperandLevel::BitwiseOr); }

Result<std::vector<ExprPtr>> collect_hana_options(Parser& p) {
  std::vector<ExprPtr> options;
  while (ExprPtr option = TRY(parse_hana_table_options(p))) options.push_back(std::move(option));
  return options;
}

Result<void> read_dynamic_options(Parser& p, ast::PartitionRangeSpec& range) {
  if (!match_token_text(p, "DYNAMIC")) return {};
  range.dynamic = true;
  if (match_any_keyword_text(p, {"INCREASING", "DECREASING", "BIDIRECTIONAL"})) range.direction = ascii_upper(p.previous()->text_view());
  if (match_token_text(p, "THRESHOLD")) {
    range.threshold = TRY(parse_guarded_value(p));
  } else if (p.consume(TT::Interval)) {
    ExprPtr value = TRY(parse_guarded_value(p));
    std::optional<std::string> unit;
    if (match_any_keyword_text(p, {"YEAR", "MONTH", "HOUR"})) unit = ascii_upper(p.previous()->text_view());
    range.interval = std::make_tuple(std::move(value), std::move(unit));
  }
  if (range.kind != "OTHERS") return std::unexpected(make_parse_error(p, "DYNAMIC applies only to OTHERS"));
  return {};
}

Result<ast::PartitionRangeSpec> parse_range_partition(Parser& p) {
  ast::PartitionRangeSpec range;
  if ((p.at(TT::Identifier) || p.at(TT::Var)) ? !word_equals(p.current_text(), "OTHERS") : p.at(TT::QuotedIdentifier))
    range.name = TRY(parse_identifier(p));
  if (match_token_text(p, "OTHERS")) {
    range.kind = "OTHERS";
  } else if (p.consume(TT::Values)) {
    switch (p.current_type()) {
      case TT::Lt: range.kind = "LESS"; break;
      case TT::Gte: range.kind = "AT_LEAST"; break;
      case TT::Eq: range.kind = "VALUE"; break;
      default: return std::unexpected(make_parse_error(p, "Expected <, >=, or = after VALUES"));
    }
    ++p.index;
    range.values.push_back(TRY(parse_partition_bound(p)));
  } else {
    range.kind = "RANGE";
    range.values.push_back(TRY(parse_partition_bound(p)));
    TRY(expect_token(p, TT::Lte));
    TRY(expect_token(p, TT::Values));
    TRY(expect_token(p, TT::Lt));
    range.values.push_back(TRY(parse_partition_bound(p)));
  }
  TRY_VOID(read_dynamic_options(p, range));
  range.properties = TRY(collect_hana_options(p));
  return range;
}

Result<ast::PartitionSpec> parse_hana_partition_spec(Parser& p) {
  ast::PartitionSpec spec;
  spec.source_dialect = p.options.dialect;
  spec.method = ascii_upper(TRY(parse_name(p)));
  if (spec.method == "HASH" || spec.method == "RANGE") {
    TRY(expect_token(p, TT::LParen));
    spec.columns = TRY(parse_argument_expressions(p, 0));
    TRY(expect_token(p, TT::RParen));
  } else if (spec.method != "ROUNDROBIN") {
    return std::unexpected(make_parse_error(p, "Expected HASH, ROUNDROBIN, or RANGE partitioning"));
  }
  if (p.at(TT::PrimaryKey) || check_token_text(p, "NO")) {
    const bool no = match_token_text(p, "NO");
    TRY(expect_token(p, TT::PrimaryKey));
    p.consume(TT::Key);
    TRY(expect_token(p, TT::Check));
    spec.primary_key_check = !no;
  }
  if (spec.method == "RANGE") {
    TRY(expect_token(p, TT::LParen));
    TRY(expect_token(p, TT::Partition));
    for (;;) {
      spec.ranges.push_back(TRY(parse_range_partition(p)));
      if (!p.consume(TT::Comma)) break;
      TRY(expect_token(p, TT::Partition));
    }
    TRY(expect_token(p, TT::RParen));
  } else {
    if (!match_token_text(p, "PARTITIONS")) return std::unexpected(make_parse_error(p, "Expected PARTITIONS"));
    spec.partitions = TRY(parse_guarded_value(p));
  }
  spec.properties = TRY(collect_hana_options(p));
  if (match_token_text(p, "SUBPARTITION")) {
    TRY(expect_token(p, TT::By));
    spec.subpartition = ast::Box<ast::PartitionSpec>(TRY(parse_hana_partition_spec_guarded(p)));
  }
  return spec;
}

}  // namespace

Result<ExprPtr> parse_hana_table_options(Parser& p) {
  if (p.at_end()) return ExprPtr{};
  const std::string word = ascii_upper(p.current_text());
  for (const HanaOption& option : kHanaOptions) {
    if (word != option.first) continue;
    if (!lookahead_holds(p, option.lookahead)) return ExprPtr{};
    p.index += leading_word_count(option);
    ast::StorageProperty property;
    property.source_dialect = p.options.dialect;
    property.name = std::string(option.name) + TRY(read_tail(p, option.tail));
    if (option.tail == Tail::Value || option.value_after_tail) property.values.push_back(TRY(parse_guarded_value(p)));
    return ast::make_node(Kind::StorageProperty, std::move(property));
  }
  return ExprPtr{};
}

Result<ast::PartitionSpec> parse_hana_partition_spec_guarded(Parser& p) {
  return guarded_level(p, [&] { return parse_hana_partition_spec(p); });
}

}  // namespace trelvane::parser
