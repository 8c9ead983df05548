#include "normalization/substring_starts.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/dialect_families.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/actions.h"
#include "normalization/functions/builders.h"
#include "normalization/rules.h"
#include "normalization/text_patterns.h"

namespace trelvane::normalization {
namespace {

using namespace ast;
using D = DialectType;
using functions::bin;
using functions::fn;
using functions::num;

// What a negative start past the text's first character gives in the source: fewer
// characters (the length counted from there, as PostgreSQL counts it), the text from its
// first character, '' or NULL.
enum class PastFirst : std::uint8_t { Shortened, FromFirst, Empty, Null, Unknown };

PastFirst past_first(D source) {
  if (DialectSet{D::Spark, D::Databricks, D::SQLite, D::DuckDB}.contains(source)) return PastFirst::Shortened;
  if (source == D::BigQuery) return PastFirst::FromFirst;
  if (DialectSet{D::MySQL, D::SingleStore, D::TiDB, D::Hive, D::Presto, D::Trino, D::Athena}.contains(source))
    return PastFirst::Empty;
  if (source == D::Oracle) return PastFirst::Null;
  return PastFirst::Unknown;
}

ExprPtr with_start(SubstringFunc& sub, ExprPtr start) {
  sub.start = std::move(start);
  return make_node(Kind::Substring, std::move(sub));
}

// The value of a literal text whose start `start` (before 1) lies past its first character.
ExprPtr literal_past_first(SubstringFunc& sub, PastFirst past, std::int64_t start) {
  switch (past) {
    case PastFirst::FromFirst: return with_start(sub, num(1));
    case PastFirst::Empty: return functions::str("");
    case PastFirst::Null: return make_null();
    case PastFirst::Unknown:
    case PastFirst::Shortened: break;
  }
  // The characters from 1 up to start + length - 1.
  if (sub.length) {
    const auto length = functions::integer_value(sub.length.get());
    sub.length = length ? num(std::max<std::int64_t>(*length + start - 1, 0))
                        : fn("GREATEST", bin(Kind::Sub, std::move(sub.length), num(1 - start)), num(0));
  }
  return with_start(sub, num(1));
}

// A text of unknown length: the start counted back from its length, and the source's value
// where it reaches past the first character.
ExprPtr counted_from_length(SubstringFunc& sub, PastFirst past, std::int64_t back) {
  ExprPtr text = sub.this_;
  ExprPtr start = bin(Kind::Sub, fn("LENGTH", text), num(back - 1));
  if (past == PastFirst::FromFirst) start = fn("GREATEST", std::move(start), num(1));
  ExprPtr within = with_start(sub, std::move(start));
  if (past == PastFirst::Null) return functions::case_when(bin(Kind::Gte, fn("LENGTH", std::move(text)), num(back)),
                                                           std::move(within), nullptr);
  // A NULL text fails the test and gives NULL from the substring.
  if (past == PastFirst::Empty) return functions::case_when(bin(Kind::Lt, fn("LENGTH", std::move(text)), num(back)),
                                                            functions::str(""), std::move(within));
  return within;
}

ExprPtr noted_start(SubstringFunc& sub, std::int64_t start) {
  dialects::note_unsupported("SUBSTRING of a negative start past the first character");
  return with_start(sub, num(start));
}

// The least value a start can take in any row: a literal's, 0 for a count or a position found
// (0 where it is not), their sum's; none where it is not known. A sum is read with a stack of
// its own: it may be deeper than the native one.
std::optional<std::int64_t> least_start(const Expression& start) {
  constexpr std::int64_t kLargest = 1'000'000'000'000;
  std::vector<const Expression*> pending{&start};
  std::int64_t least = 0;
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    if (!e) return std::nullopt;
    if (const auto value = functions::integer_value(e)) {
      if (*value > kLargest || *value < -kLargest) return std::nullopt;
      least += *value;
      if (least > kLargest || least < -kLargest) return std::nullopt;
      continue;
    }
    switch (e->kind()) {
      case Kind::Paren: pending.push_back(e->as<Paren>().this_.get()); break;
      case Kind::Add:
        pending.push_back(e->as<BinaryOp>().left.get());
        pending.push_back(e->as<BinaryOp>().right.get());
        break;
      case Kind::Length:
      case Kind::Position:
      case Kind::StrPosition: break;
      case Kind::Function:
        if (is_function_named_any(*e, {"LENGTH", "CHAR_LENGTH", "POSITION", "STRPOS", "STR_POSITION", "INSTR", "LOCATE",
                                       "CHARINDEX"}))
          break;
        return std::nullopt;
      default: return std::nullopt;
    }
  }
  return least;
}

bool never_negative(const Expression& e) {
  const auto least = least_start(e);
  return least && *least >= 0;
}

// What a start of 0 gives: the length counted from before the first character (one character
// fewer), the same as a start of 1, or ''.
enum class ZeroStart : std::uint8_t { Shortened, First, Empty, Unknown };

ZeroStart zero_start(D dialect) {
  if (DialectSet{D::PostgreSQL, D::Redshift, D::TSQL, D::Fabric, D::SQLite, D::DuckDB}.contains(dialect))
    return ZeroStart::Shortened;
  if (DialectSet{D::Oracle, D::BigQuery, D::Snowflake, D::Spark, D::Hive, D::Databricks}.contains(dialect))
    return ZeroStart::First;
  if (DialectSet{D::MySQL, D::SingleStore, D::TiDB, D::ClickHouse, D::Presto, D::Trino, D::Athena}.contains(dialect))
    return ZeroStart::Empty;
  return ZeroStart::Unknown;
}

}  // namespace

bool substring_start_from_end(ExprPtr& node, const NormalizationContext& context) {
  auto& sub = node->as<SubstringFunc>();
  if (!sub.this_ || !sub.start) return false;
  const auto start = functions::integer_value(sub.start.get());
  if (!start) {
    if (!functions::is_number(sub.start.get()) && !never_negative(*sub.start))
      dialects::note_unsupported("SUBSTRING of a start that may count from the end");
    return false;
  }
  if (*start >= 0 || *start < -1'000'000) return false;
  const std::int64_t back = -*start;
  const PastFirst past = past_first(context.source);
  if (const auto text = functions::plain_string_text(sub.this_.get())) {
    const std::int64_t first = static_cast<std::int64_t>(character_count(*text)) - back + 1;
    if (first >= 1) node = with_start(sub, num(first));
    else node = past == PastFirst::Unknown ? noted_start(sub, first) : literal_past_first(sub, past, first);
    return true;
  }
  // A start of -1 lies past the first character of '' alone, whose every substring is ''.
  if (past == PastFirst::Unknown && back > 1)
    dialects::note_unsupported("SUBSTRING of a negative start past the first character");
  node = counted_from_length(sub, past, back);
  return true;
}

namespace {

ExprPtr character_length(ExprPtr text) {
  UnaryFunc length;
  length.this_ = std::move(text);
  return make_node(Kind::Length, std::move(length));
}

// What the source gives for a text shorter than `back`, the start counted back from its end.
ExprPtr shorter_text_value(SubstringFunc sub, PastFirst past, std::int64_t back) {
  switch (past) {
    case PastFirst::Empty: return functions::str("");
    case PastFirst::Null: return make_null();
    case PastFirst::Shortened:
      // The characters from the first up to start + length - 1, counted from the end.
      if (sub.length)
        sub.length = fn("GREATEST", bin(Kind::Sub, bin(Kind::Add, std::move(sub.length), character_length(copy_node(*sub.this_))),
                                        num(back)),
                        num(0));
      return with_start(sub, num(1));
    case PastFirst::FromFirst:
    case PastFirst::Unknown: break;
  }
  return with_start(sub, num(1));
}

}  // namespace

bool substring_past_first_as_source(ExprPtr& node, const NormalizationContext& context) {
  const PastFirst source = past_first(context.source), target = past_first(context.target);
  if (source == target || source == PastFirst::Unknown || target == PastFirst::Unknown) return false;
  auto& sub = node->as<SubstringFunc>();
  const auto start = functions::integer_value(sub.start.get());
  if (!sub.this_ || !start || *start >= 0 || *start < -1'000'000) return false;
  const std::int64_t back = -*start;
  if (const auto text = functions::plain_string_text(sub.this_.get())) {
    const std::int64_t first = static_cast<std::int64_t>(character_count(*text)) - back + 1;
    if (first >= 1) return false;
    node = literal_past_first(sub, source, first);
    return true;
  }
  // Where the text is long enough the target counts back as the source does; a NULL text
  // fails the test and gives NULL from the substring.
  ExprPtr shorter = shorter_text_value(std::move(copy_node(*node)->as<SubstringFunc>()), source, back);
  ExprPtr test = bin(Kind::Lt, character_length(copy_node(*sub.this_)), num(back));
  node = functions::case_when(std::move(test), std::move(shorter), std::move(node));
  return true;
}

// A start that may lie before the first character held at 1, which gives the same without a
// length.
bool start_held_at_first(SubstringFunc& sub) {
  if (sub.length || !dialects::copies_affordably(*sub.start)) return false;
  ExprPtr before = bin(Kind::Lt, copy_node(*sub.start), num(1));
  sub.start = functions::case_when(std::move(before), num(1), std::move(sub.start));
  return true;
}

bool substring_from_first(ExprPtr& node, const NormalizationContext& context) {
  auto& sub = node->as<SubstringFunc>();
  const auto start = functions::integer_value(sub.start.get());
  if (!start) {
    // SQLite and DuckDB count the length from a start of 0 as PostgreSQL does.
    const std::int64_t first = context.target == D::SQLite || context.target == D::DuckDB ? 0 : 1;
    const auto least = sub.start ? least_start(*sub.start) : std::nullopt;
    if (!sub.start || functions::is_number(sub.start.get()) || (least && *least >= first)) return false;
    if (start_held_at_first(sub)) return true;
    dialects::note_unsupported("SUBSTRING of a start that may be before the first character");
    return false;
  }
  if (*start >= 1 || *start < -1'000'000) return false;
  if (sub.length) {
    const auto length = functions::integer_value(sub.length.get());
    sub.length = length ? num(std::max<std::int64_t>(*length + *start - 1, 0))
                        : bin(Kind::Sub, std::move(sub.length), num(1 - *start));
  }
  sub.start = num(1);
  return true;
}

bool substring_zero_start_shrinks(ExprPtr& node, const NormalizationContext& context) {
  const auto start = functions::integer_value(node->as<SubstringFunc>().start.get());
  return start && *start == 0 && substring_from_first(node, context);
}

bool substring_zero_start_empty(ExprPtr& node, const NormalizationContext&) {
  auto& sub = node->as<SubstringFunc>();
  const auto start = functions::integer_value(sub.start.get());
  if (!start || *start != 0) return false;
  if (sub.length && !functions::integer_value(sub.length.get())) {
    dialects::note_unsupported("SUBSTRING from 0 with a length of unknown value");
    return false;
  }
  sub.start = num(1);
  sub.length = num(0);
  return true;
}

namespace {

// A start that may be 0, of a source that reads it as 1 or gives '' there: the start made 1, or
// the length 0, where it is.
bool zero_start_as_source(SubstringFunc& sub, ZeroStart source) {
  ExprPtr zero = bin(Kind::Eq, copy_node(*sub.start), num(0));
  if (source == ZeroStart::First) sub.start = functions::case_when(std::move(zero), num(1), std::move(sub.start));
  else sub.length = functions::case_when(std::move(zero), num(0), std::move(sub.length));
  return true;
}

}  // namespace

bool substring_zero_start_noted(ExprPtr& node, const NormalizationContext& context) {
  const ZeroStart source = zero_start(context.source), target = zero_start(context.target);
  if (source == target || source == ZeroStart::Unknown || target == ZeroStart::Unknown) return false;
  const auto& sub = node->as<SubstringFunc>();
  if (!sub.this_ || !sub.start || functions::integer_value(sub.start.get()) || functions::is_number(sub.start.get()))
    return false;
  // Without a length, a start of 0 and one of 1 give the whole text but where 0 gives ''.
  if (!sub.length && source != ZeroStart::Empty && target != ZeroStart::Empty) return false;
  const auto least = least_start(*sub.start);
  if (least && *least >= 1) return false;
  if (least && *least == 0 && sub.length && source != ZeroStart::Shortened && dialects::copies_affordably(*sub.start))
    return zero_start_as_source(node->as<SubstringFunc>(), source);
  dialects::note_unsupported("SUBSTRING of a start that may be 0");
  return false;
}

namespace {

// Targets whose SUBSTRING fails on a negative length: a row with one gives no other value.
constexpr DialectSet kNegativeLengthFails{D::PostgreSQL, D::TSQL, D::Fabric, D::BigQuery};
// Targets whose SUBSTRING gives '' for a negative length, as the source does from the first
// character (nothing lies before it).
constexpr DialectSet kNegativeLengthEmpty{D::MySQL, D::SingleStore, D::TiDB, D::Spark, D::Databricks};

bool negative_length_kept(const SubstringFunc& sub, D target) {
  if (never_negative(*sub.length) || kNegativeLengthFails.contains(target)) return true;
  const auto start = functions::integer_value(sub.start.get());
  return start == 1 && kNegativeLengthEmpty.contains(target);
}

}  // namespace

bool substring_length_counted_back(ExprPtr& node, const NormalizationContext& context) {
  auto& sub = node->as<SubstringFunc>();
  if (!sub.this_ || !sub.start || !sub.length) return false;
  const auto length = functions::integer_value(sub.length.get());
  if (!length) {
    if (!functions::is_number(sub.length.get()) && !negative_length_kept(sub, context.target))
      dialects::note_unsupported("SUBSTRING of a length that may be negative");
    return false;
  }
  const auto start = functions::integer_value(sub.start.get());
  if (*length >= 0 || *length < -1'000'000) return false;
  if (!start || *start < -1'000'000 || *start > 1'000'000) {
    dialects::note_unsupported("SUBSTRING of a negative length");
    return false;
  }
  // The characters before the start: counted from the end as the start is (the rules after
  // this one read it so), or from the first character up to it.
  if (*start < 0) {
    sub.start = num(*start + *length);
    sub.length = num(-*length);
    return false;
  }
  const std::int64_t first = std::max<std::int64_t>(*start + *length, 1);
  sub.start = num(first);
  sub.length = num(std::max<std::int64_t>(*start - first, 0));
  return false;
}

namespace {

// What a search from a start before the first character gives: 0 (MySQL's and Spark's
// LOCATE), the search from the first character (T-SQL's CHARINDEX), or a search back from
// the end for a negative start (Oracle's and BigQuery's INSTR). The other targets' searches
// from a start are written over the text from it, which finds a wrong position before 1.
enum class SearchBefore : std::uint8_t { Zero, FromFirst, Backward, Unknown };

SearchBefore search_before_first(D dialect) {
  if (DialectSet{D::MySQL, D::SingleStore, D::TiDB, D::Spark, D::Databricks}.contains(dialect))
    return SearchBefore::Zero;
  if (DialectSet{D::TSQL, D::Fabric}.contains(dialect)) return SearchBefore::FromFirst;
  if (DialectSet{D::Oracle, D::BigQuery}.contains(dialect)) return SearchBefore::Backward;
  return SearchBefore::Unknown;
}

bool copies_affordably_all(std::initializer_list<const ExprPtr*> operands) {
  return std::ranges::all_of(operands, [](const ExprPtr* e) { return *e && dialects::copies_affordably(**e); });
}

bool may_be_before_first(const ExprPtr& start) {
  const auto least = least_start(*start);
  return !least || *least < 1;
}

// 0 where the start lies before the first character, NULL still where a text is. The search
// itself is first written for the target: the rules of its kind run on it here.
bool zero_before_first(ExprPtr& node, const NormalizationContext& context) {
  auto& p = node->as<StrPosition>();
  CaseBranches whens;
  whens.emplace_back(bin(Kind::Or, functions::is_null(copy_node(*p.this_)), functions::is_null(copy_node(*p.substr))),
                     make_null());
  // A literal start is known to lie before it: the search is never made.
  if (functions::integer_value(p.position.get())) {
    node = make_case(std::move(whens), num(0));
    return true;
  }
  whens.emplace_back(bin(Kind::Lt, copy_node(*p.position), num(1)), num(0));
  ExprPtr search = copy_node(*node);
  if (auto action = plan_action(*search, context)) {
    auto written = run_planned_action(*action, std::move(search), context);
    // An error is met again where the search is planned as it stands.
    if (!written) return false;
    search = std::move(*written);
  }
  node = make_case(std::move(whens), std::move(search));
  return true;
}

}  // namespace

bool search_start_held_at_first(ExprPtr& start) {
  if (!start || !may_be_before_first(start)) return false;
  if (functions::integer_value(start.get())) {
    start = nullptr;
    return true;
  }
  if (!dialects::copies_affordably(*start)) {
    dialects::note_unsupported("a substring search from a start that may be before the first character");
    return false;
  }
  ExprPtr before = bin(Kind::Lt, copy_node(*start), num(1));
  start = functions::case_when(std::move(before), num(1), std::move(start));
  return true;
}

namespace {

// Spark's search from a NULL start is 0, the others' NULL; MariaDB's search for '' from a start
// past the last character finds nothing (0), where the others' search of the text from there
// finds '' at once.
constexpr DialectSet kNullStartIsZero{D::Spark, D::Databricks};

bool start_may_be_null(const Expression& start) { return !functions::integer_value(&start); }

struct SearchGuards {
  bool null_start_zero = false;
  bool null_start_null = false;
  bool empty_past_end = false;
  bool any() const { return null_start_zero || null_start_null || empty_past_end; }
};

SearchGuards search_guards(const StrPosition& p, const NormalizationContext& context) {
  SearchGuards guards;
  if (!p.this_ || !p.substr || !p.position || context.source == D::Generic) return guards;
  const bool may_be_null = start_may_be_null(*p.position);
  guards.null_start_zero = may_be_null && kNullStartIsZero.contains(context.source) && !kNullStartIsZero.contains(context.target);
  guards.null_start_null = may_be_null && !kNullStartIsZero.contains(context.source) && kNullStartIsZero.contains(context.target);
  const auto needle = functions::plain_string_text(p.substr.get());
  guards.empty_past_end = context.source == D::MySQL && !kMySqlFamily.contains(context.target) && !(needle && !needle->empty());
  return guards;
}

// The search written for the target: the rules of its kind run on it here. None where they
// fail, which the search planned as it stands meets again.
std::optional<ExprPtr> written_search(ExprPtr search, const NormalizationContext& context) {
  if (search_start_as_source(search, context) || search->kind() != Kind::StrPosition) return search;
  auto action = plan_action(*search, context);
  if (!action) return search;
  auto written = run_planned_action(*action, std::move(search), context);
  if (!written || !*written) return std::nullopt;
  return std::move(*written);
}

// A value written for the target: the rules of its kind run on it here. None where they fail.
std::optional<ExprPtr> written_value(ExprPtr value, const NormalizationContext& context) {
  auto action = plan_action(*value, context);
  if (!action) return value;
  auto written = run_planned_action(*action, std::move(value), context);
  if (!written || !*written) return std::nullopt;
  return std::move(*written);
}

ExprPtr search_of(ExprPtr text, ExprPtr needle) {
  StrPosition search;
  search.this_ = std::move(text);
  search.substr = std::move(needle);
  return make_node(Kind::StrPosition, std::move(search));
}

// Oracle's and BigQuery's search from -1 goes back from the last character: the last
// occurrence of an ASCII needle, the first of it reversed in the reversed text. None for
// another start, needle or occurrence.
std::optional<ExprPtr> last_occurrence(const StrPosition& p, const NormalizationContext& context) {
  const auto needle = functions::plain_string_text(p.substr.get());
  const bool first_occurrence = !p.occurrence || functions::integer_value(p.occurrence.get()) == 1;
  if (functions::integer_value(p.position.get()) != -1 || !needle || needle->empty() || !first_occurrence ||
      !std::ranges::all_of(*needle, [](char c) { return static_cast<unsigned char>(c) < 0x80; }) ||
      !dialects::copies_affordably(*p.this_))
    return std::nullopt;
  std::string reversed(needle->rbegin(), needle->rend());
  auto found = written_search(search_of(copy_node(*p.this_), functions::str(std::string(*needle))), context);
  auto text = written_value(dialects::unary_func_node(Kind::Reverse, copy_node(*p.this_)), context);
  auto back = text ? written_search(search_of(std::move(*text), functions::str(reversed)), context) : std::nullopt;
  if (!found || !back) return std::nullopt;
  // The last occurrence starts LENGTH(needle) - 1 characters before the end of the first one
  // found from the end.
  ExprPtr last = bin(Kind::Add, bin(Kind::Sub, character_length(copy_node(*p.this_)), std::move(*back)),
                     num(2 - static_cast<std::int64_t>(needle->size())));
  CaseBranches whens;
  whens.emplace_back(bin(Kind::Eq, std::move(*found), num(0)), num(0));
  return make_case(std::move(whens), std::move(last));
}

}  // namespace

bool search_as_source(ExprPtr& node, const NormalizationContext& context) {
  auto& p = node->as<StrPosition>();
  const SearchGuards guards = search_guards(p, context);
  if (!guards.any()) return search_start_as_source(node, context);
  if (guards.null_start_zero && p.position->kind() == Kind::Null) {
    node = num(0);
    return true;
  }
  if (!copies_affordably_all({&p.this_, &p.position})) {
    dialects::note_unsupported("a substring search from a start that may be NULL or past the last character");
    return search_start_as_source(node, context);
  }
  auto search = written_search(copy_node(*node), context);
  if (!search) return search_start_as_source(node, context);
  CaseBranches whens;
  if (guards.null_start_zero || guards.null_start_null)
    whens.emplace_back(functions::is_null(copy_node(*p.position)), guards.null_start_zero ? num(0) : make_null());
  if (guards.empty_past_end)
    whens.emplace_back(bin(Kind::Gt, copy_node(*p.position), character_length(copy_node(*p.this_))), num(0));
  node = make_case(std::move(whens), std::move(*search));
  return true;
}

bool search_start_as_source(ExprPtr& node, const NormalizationContext& context) {
  const SearchBefore source = search_before_first(context.source);
  if (source == SearchBefore::Unknown || source == search_before_first(context.target)) return false;
  auto& p = node->as<StrPosition>();
  if (!p.this_ || !p.substr || !p.position || !may_be_before_first(p.position)) return false;
  if (source == SearchBefore::FromFirst) return search_start_held_at_first(p.position);
  if (source == SearchBefore::Zero && copies_affordably_all({&p.this_, &p.substr, &p.position}))
    return zero_before_first(node, context);
  // A start of 0 finds nothing in Oracle and BigQuery, as in MySQL: only a negative one differs.
  const auto least = least_start(*p.position);
  if (source == SearchBefore::Backward && least && *least == 0) return false;
  if (auto last = source == SearchBefore::Backward ? last_occurrence(p, context) : std::nullopt) {
    node = std::move(*last);
    return true;
  }
  dialects::note_unsupported(source == SearchBefore::Backward
                                 ? "a substring search from a start that may count back from the end"
                                 : "a substring search from a start that may be before the first character");
  return false;
}

}  // namespace trelvane::normalization
