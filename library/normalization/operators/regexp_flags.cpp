// Engines read match flags otherwise: PostgreSQL's n is newline-sensitive matching (its '.'
// then misses a newline and ^ and $ meet one), MySQL's and Oracle's n lets '.' meet a newline,
// DuckDB's s does, and its m, n and p only keep the default. PostgreSQL's '.' meets a newline
// by default, the others' does not. The flags are read as a meaning, then spelt the target's way.
#include "normalization/operators/regexp_flags.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/dialect_type.h"
#include "core/text_case.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/transform_notes.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/text_patterns.h"

namespace trelvane::normalization::operators {

using namespace ast;
using D = DialectType;

namespace {

struct Meaning {
  bool dot_all = false;
  bool multi_line = false;
  bool extended = false;
  bool class_misses_newline = false;  // PostgreSQL's newline-sensitive [^...]
  std::string case_letters{};  // the c, i and g letters, kept as the flags
};

// What a letter sets; `known` false where the source's letter is none of these.
struct Letter {
  char letter;
  std::optional<bool> dot_all;
  std::optional<bool> multi_line;
  bool extended = false;
  bool class_misses_newline = false;
};

constexpr Letter kPostgresLetters[] = {
    {'n', false, true, false, true}, {'m', false, true, false, true}, {'p', false, false, false, true},
    {'w', true, true}, {'s', true, false},
    {'x', std::nullopt, std::nullopt, true}};
constexpr Letter kMysqlLetters[] = {{'n', true, std::nullopt}, {'m', std::nullopt, true}};
constexpr Letter kOracleLetters[] = {
    {'n', true, std::nullopt}, {'m', std::nullopt, true}, {'x', std::nullopt, std::nullopt, true}};
constexpr Letter kSnowflakeLetters[] = {{'s', true, std::nullopt}, {'m', std::nullopt, true}};
constexpr Letter kDuckdbLetters[] = {
    {'s', true, std::nullopt}, {'m', false, std::nullopt}, {'n', false, std::nullopt}, {'p', false, std::nullopt}};

struct SourceReading {
  D dialect;
  bool dot_all;
  std::span<const Letter> letters;
};

constexpr SourceReading kSources[] = {
    {D::PostgreSQL, true, kPostgresLetters},
    {D::MySQL, false, kMysqlLetters},
    {D::Oracle, false, kOracleLetters},
    {D::DuckDB, false, kDuckdbLetters},
    {D::Snowflake, false, kSnowflakeLetters},
    // Their tests take no flags: only their '.' is read.
    {D::BigQuery, false, {}},
    {D::ClickHouse, false, {}},
    {D::Spark, false, {}},
    {D::Databricks, false, {}},
    {D::Hive, false, {}},
    {D::Trino, false, {}},
    {D::Presto, false, {}},
    {D::Athena, false, {}},
    {D::Druid, false, {}},
    {D::Dremio, false, {}},
    {D::Drill, false, {}},
    {D::Solr, false, {}},
    {D::Tableau, false, {}},
};

// How a target spells the options: PostgreSQL's own inline letters, Oracle's flag letters, or
// the (?s) (?m) (?x) inline options of the others (RE2's engines have no x).
enum class Spelling { PostgresInline, OracleLetters, SnowflakeLetters, Inline, InlineWithoutExtended };

std::optional<Spelling> spelling_of(D target) {
  switch (target) {
    case D::PostgreSQL: return Spelling::PostgresInline;
    case D::Oracle: return Spelling::OracleLetters;
    case D::Snowflake: return Spelling::SnowflakeLetters;
    case D::DuckDB:
    case D::BigQuery:
    case D::ClickHouse: return Spelling::InlineWithoutExtended;
    case D::MySQL:
    case D::Spark:
    case D::Databricks:
    case D::Hive:
    case D::Trino:
    case D::Presto:
    case D::Athena:
    // Java's patterns and Tableau's ICU read the inline options; their match takes no flags.
    case D::Druid:
    case D::Dremio:
    case D::Drill:
    case D::Solr:
    case D::Tableau: return Spelling::Inline;
    default: return std::nullopt;
  }
}

bool target_dot_all(D target) { return target == D::PostgreSQL; }

const SourceReading* reading_of(D source) {
  for (const SourceReading& reading : kSources)
    if (reading.dialect == source) return &reading;
  return nullptr;
}

// The case's letters, and those of the call rather than the match: PostgreSQL's and DuckDB's g
// (every match replaced), Snowflake's e (a group extracted).
bool kept_as_they_are(D source, char letter) {
  if (letter == 'i' || letter == 'c') return true;
  if (letter == 'g') return source == D::PostgreSQL || source == D::DuckDB;
  return letter == 'e' && source == D::Snowflake;
}

std::optional<Meaning> meaning_of(const SourceReading& source, std::string_view letters) {
  Meaning meaning{.dot_all = source.dot_all, .case_letters = {}};
  for (char c : letters) {
    if (kept_as_they_are(source.dialect, c)) {
      meaning.case_letters += c;
      continue;
    }
    const Letter* found = nullptr;
    for (const Letter& letter : source.letters)
      if (letter.letter == c) found = &letter;
    if (!found) return std::nullopt;
    if (found->dot_all) meaning.dot_all = *found->dot_all;
    if (found->multi_line) meaning.multi_line = *found->multi_line;
    meaning.extended = meaning.extended || found->extended;
    meaning.class_misses_newline = found->class_misses_newline || (meaning.class_misses_newline && !found->dot_all);
  }
  return meaning;
}

// Whether the pattern has a '.' outside a bracket expression, and a negated bracket expression.
struct PatternShape {
  bool dot = false;
  bool negated_class = false;
};

PatternShape shape_of(std::string_view p) {
  PatternShape shape;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\') {
      ++i;
    } else if (p[i] == '.') {
      shape.dot = true;
    } else if (p[i] == '[') {
      std::size_t j = i + 1;
      if (j < p.size() && p[j] == '^') shape.negated_class = true, ++j;
      if (j < p.size() && p[j] == ']') ++j;
      while (j < p.size() && p[j] != ']') j += p[j] == '\\' ? 2 : 1;
      i = j;
    }
  }
  return shape;
}

// The pattern with each '.' outside a bracket expression as [^\n] where `dots`, and a newline
// added to each negated bracket expression where `classes`.
std::string rewritten(std::string_view p, bool dots, bool classes) {
  std::string out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\') {
      out += p.substr(i, 2);
      ++i;
    } else if (p[i] == '.' && dots) {
      out += "[^\\n]";
    } else if (p[i] == '[') {
      std::size_t j = i + 1;
      const bool negated = j < p.size() && p[j] == '^';
      if (negated) ++j;
      if (j < p.size() && p[j] == ']') ++j;
      while (j < p.size() && p[j] != ']') j += p[j] == '\\' ? 2 : 1;
      if (j >= p.size()) return out + std::string(p.substr(i));
      out += p.substr(i, j - i);
      if (negated && classes) out += "\\n";
      out += ']';
      i = j;
    } else {
      out += p[i];
    }
  }
  return out;
}

constexpr std::string_view kNotLiteral = "a match whose '.' or [^...] reads a newline otherwise, of a pattern that is not a literal";

struct Written {
  std::string prefix;   // inline options put before the pattern
  std::string letters;  // flag letters besides the case's
  std::string problem;
};

// PostgreSQL's '.' misses a newline only in modes that keep one out of [^...] too: its '.'
// is written [^\n] instead, in the mode where ^ and $ meet a newline (w) or not (the default).
Written written_for(Spelling spelling, const Meaning& m) {
  Written w;
  if (spelling == Spelling::PostgresInline) {
    const std::string options = std::string(m.multi_line ? "w" : "") + (m.extended ? "x" : "");
    if (!options.empty()) w.prefix = "(?" + options + ")";
    return w;
  }
  if (spelling == Spelling::OracleLetters) {
    w.letters = std::string(m.dot_all ? "n" : "") + (m.multi_line ? "m" : "") + (m.extended ? "x" : "");
    return w;
  }
  if (spelling == Spelling::SnowflakeLetters) {
    if (m.extended) w.problem = "an extended (x) regular expression";
    w.letters = std::string(m.dot_all ? "s" : "") + (m.multi_line ? "m" : "");
    return w;
  }
  if (m.extended && spelling == Spelling::InlineWithoutExtended) w.problem = "an extended (x) regular expression";
  const std::string options = std::string(m.dot_all ? "s" : "") + (m.multi_line ? "m" : "") + (m.extended ? "x" : "");
  if (!options.empty()) w.prefix = "(?" + options + ")";
  return w;
}

// A pattern that opens with inline options of its own is left alone: the options already
// written, or the source's, which the table does not read.
bool has_leading_options(std::string_view p) { return p.starts_with("(?") && !p.starts_with("(?:"); }

// Where $ outside the multi-line mode meets the text: at its end, or also before a newline that
// ends it (PCRE's, ICU's and Java's).
enum class Dollar : std::uint8_t { EndOnly, BeforeFinalNewline, Unknown };

Dollar dollar_of(D dialect) {
  if (functions::dollar_meets_final_newline(dialect)) return Dollar::BeforeFinalNewline;
  if (DialectSet{D::PostgreSQL, D::DuckDB, D::BigQuery, D::ClickHouse, D::Snowflake}.contains(dialect)) return Dollar::EndOnly;
  return Dollar::Unknown;
}

// The end of the bracket expression opening at i (its "]"), or the pattern's size.
std::size_t bracket_end(std::string_view p, std::size_t i) {
  std::size_t j = i + 1;
  if (j < p.size() && p[j] == '^') ++j;
  if (j < p.size() && p[j] == ']') ++j;
  while (j < p.size() && p[j] != ']') j += p[j] == '\\' ? 2 : 1;
  return std::min(j, p.size());
}

// Whether nothing is matched after the $ at i: only groups close before the pattern's end, or
// an alternative follows at the outermost level.
bool nothing_after(std::string_view p, std::size_t i, int depth) {
  std::size_t j = i + 1;
  while (j < p.size() && p[j] == ')') ++j, --depth;
  return j == p.size() || (p[j] == '|' && depth == 0);
}

// The pattern with each $ (not escaped, outside a bracket expression) written as `written`;
// none where a $ is followed by more to match and `only_last`. `found` tells whether one was.
std::optional<std::string> dollars_written(std::string_view p, std::string_view written, bool only_last, bool& found) {
  std::string out;
  int depth = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '\\') {
      out += p.substr(i, 2);
      ++i;
    } else if (c == '[') {
      const std::size_t end = bracket_end(p, i);
      out += p.substr(i, end - i + 1);
      i = end;
    } else if (c == '$') {
      if (only_last && !nothing_after(p, i, depth)) return std::nullopt;
      found = true;
      out += written;
    } else {
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      out += c;
    }
  }
  return out;
}

constexpr std::string_view kDollarNotLiteral =
    "a pattern that is not a literal, whose $ meets a newline ending the text in one dialect and not in the other";
constexpr std::string_view kDollarMatched =
    "a $ before a newline ending the text, in the text a regular expression matches";

// A $ read as the source reads it: as the end only where it also meets a final newline in the
// target (\z), or as the end or before a final newline where it meets the end only: a
// look-ahead in PostgreSQL, the newline taken into a test's match elsewhere (RE2 has no
// look-ahead).
// Into a target that spells both ends, a literal's $ is the source's own end, \z or \Z.
void dollar_for_target(ExprPtr& pattern, const NormalizationContext& context, MatchUse use) {
  const Dollar source = dollar_of(context.source), target = dollar_of(context.target);
  const bool both_ends = functions::spells_both_text_ends(context.target) && context.source != context.target;
  if (source == Dollar::Unknown || (!both_ends && (source == target || target == Dollar::Unknown))) return;
  const auto text = functions::plain_string_text(pattern.get());
  if (!text) {
    if (!both_ends) dialects::note_unsupported(kDollarNotLiteral);
    return;
  }
  if (text->find('$') == std::string_view::npos) return;
  const bool look_ahead = context.target == D::PostgreSQL;
  const std::string_view written = source == Dollar::EndOnly ? "\\z"
                                   : both_ends               ? "\\Z"
                                   : look_ahead              ? "(?=\\n?$)"
                                                             : "\\n?$";
  const bool consumes = source == Dollar::BeforeFinalNewline && !look_ahead && !both_ends;
  if (consumes && use == MatchUse::MatchedText) {
    bool any = false;
    if (dollars_written(*text, written, false, any) && any) dialects::note_unsupported(kDollarMatched);
    return;
  }
  bool found = false;
  auto out = dollars_written(*text, written, consumes, found);
  if (!out) {
    dialects::note_unsupported("a $ followed by more to match, before a newline ending the text");
    return;
  }
  if (found) pattern = make_string_literal(std::move(*out));
}

// The texts of ANY(list) or ALL(list) when every item of the list is a literal text.
std::vector<ExprPtr>* literal_list_items(Expression& pattern) {
  if (!is_quantifier_call(pattern)) return nullptr;
  ExprPtr& list = pattern.as<Function>().args.front();
  if (!list || list->kind() != Kind::ArrayFunc) return nullptr;
  auto& items = list->as<ArrayConstructor>().expressions;
  const bool literal = std::ranges::all_of(items, [](const ExprPtr& e) { return functions::plain_string_text(e.get()).has_value(); });
  return literal ? &items : nullptr;
}

// The options put before a pattern that is no literal. ANY(list) or ALL(list) is no text to
// put them before: each text of a literal list takes them; any other list is noted.
void prefixed_pattern(ExprPtr& pattern, const std::string& prefix) {
  if (!is_quantifier_call(*pattern)) {
    pattern = pipe(make_string_literal(prefix), std::move(pattern));
    return;
  }
  ExprPtr& list = pattern->as<Function>().args.front();
  auto* array = list && list->kind() == Kind::ArrayFunc ? &list->as<ArrayConstructor>() : nullptr;
  const auto literal = [](const ExprPtr& e) { return functions::plain_string_text(e.get()).has_value(); };
  if (!array || !std::ranges::all_of(array->expressions, literal)) {
    dialects::note_unsupported(kNotLiteral);
    return;
  }
  for (ExprPtr& element : array->expressions)
    // (?s) alone reads only a '.': a text without one stays as it is.
    if (const auto text = *functions::plain_string_text(element.get());
        !has_leading_options(text) && (prefix != "(?s)" || has_wildcard_dot(text)))
      element = make_string_literal(prefix + std::string(text));
}

}  // namespace

bool spells_match_options(D target) { return spelling_of(target).has_value(); }

bool has_wildcard_dot(std::string_view pattern) { return shape_of(pattern).dot; }

void regexp_flags_for_target(ExprPtr& pattern, ExprPtr& flags, const NormalizationContext& context, MatchUse use) {
  const SourceReading* source = reading_of(context.source);
  const auto spelling = spelling_of(context.target);
  if (!source || !spelling || !pattern) return;
  // Snowflake's tests reach ClickHouse with inline options of their own.
  if (context.source == D::Snowflake && context.target == D::ClickHouse) return;
  std::string_view letters;
  if (flags) {
    auto text = functions::plain_string_text(flags.get());
    if (!text) return;
    letters = *text;
  }
  const auto meaning = meaning_of(*source, letters);
  if (!meaning) return;
  if (const auto given = functions::plain_string_text(pattern.get()); given && has_leading_options(*given)) return;
  if (!meaning->multi_line) dollar_for_target(pattern, context, use);
  const auto text = functions::plain_string_text(pattern.get());
  // ANY(list) or ALL(list) of literals has the shapes of its texts.
  const auto items = literal_list_items(*pattern);
  PatternShape shape = text ? shape_of(*text) : PatternShape{!items, !items};
  if (items)
    for (const ExprPtr& item : *items) {
      const PatternShape own = shape_of(*functions::plain_string_text(item.get()));
      shape.dot = shape.dot || own.dot;
      shape.negated_class = shape.negated_class || own.negated_class;
    }
  const bool into_postgres = *spelling == Spelling::PostgresInline;
  // '.' is the one reading of the defaults that differs: without one they agree.
  Meaning wanted = *meaning;
  if (!shape.dot) wanted.dot_all = target_dot_all(context.target);
  const bool dots = into_postgres && !wanted.dot_all;
  const bool classes = !into_postgres && meaning->class_misses_newline && shape.negated_class;
  if (into_postgres) wanted.dot_all = true;
  if (wanted.dot_all == target_dot_all(context.target) && !wanted.multi_line && !wanted.extended && !dots && !classes) {
    if (wanted.case_letters.size() != letters.size())
      flags = wanted.case_letters.empty() ? nullptr : make_string_literal(wanted.case_letters);
    return;
  }
  Written written = written_for(*spelling, wanted);
  if (written.problem.empty() && !text && !items && (dots || classes)) written.problem = kNotLiteral;
  if (!written.problem.empty()) {
    dialects::note_unsupported(written.problem);
    return;
  }
  const std::string kept = wanted.case_letters + written.letters;
  flags = kept.empty() ? nullptr : make_string_literal(kept);
  auto rewrite = [&](ExprPtr& literal, std::string_view body_text) {
    const std::string body = dots || classes ? rewritten(body_text, dots, classes) : std::string(body_text);
    if (!written.prefix.empty() || body != body_text) literal = make_string_literal(written.prefix + body);
  };
  if (text) {
    rewrite(pattern, *text);
  } else if (items) {
    for (ExprPtr& item : *items) rewrite(item, *functions::plain_string_text(item.get()));
  } else if (!written.prefix.empty()) {
    prefixed_pattern(pattern, written.prefix);
  }
}

}  // namespace trelvane::normalization::operators

namespace trelvane::normalization::operators {
namespace {

// Where each source's calls take their flags (0-based), by the count of arguments.
struct FlagsSlot {
  std::string_view name;
  DialectSet sources;
  std::size_t slot;
  std::size_t min_args;
};

constexpr DialectSet kParameterSources{D::PostgreSQL, D::MySQL, D::Oracle, D::Snowflake};
constexpr FlagsSlot kFlagSlots[] = {
    {"REGEXP_LIKE", kParameterSources, 2, 2},
    {"RLIKE", {D::Snowflake}, 2, 2},
    {"REGEXP_MATCHES", {D::DuckDB}, 2, 2},
    {"REGEXP_FULL_MATCH", {D::DuckDB}, 2, 2},
    {"REGEXP_REPLACE", {D::DuckDB}, 3, 3},
    {"REGEXP_SUBSTR", kParameterSources, 4, 2},
    {"REGEXP_INSTR", kParameterSources, 5, 2},
    {"REGEXP_COUNT", {D::PostgreSQL, D::Oracle, D::Snowflake}, 3, 2},
    {"REGEXP_SUBSTR_ALL", {D::Snowflake}, 4, 2},
    {"REGEXP_EXTRACT", {D::DuckDB}, 3, 2},
    {"REGEXP_EXTRACT_ALL", {D::DuckDB}, 3, 2},
};

// The sources whose REGEXP_ calls take no flags: their pattern is the second argument.
constexpr DialectSet kFlaglessSources{D::BigQuery, D::ClickHouse, D::Spark, D::Databricks,
                                      D::Hive,     D::Trino,      D::Presto, D::Athena};
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

std::optional<std::size_t> flags_slot(std::string_view name, std::size_t n, D source) {
  if (kFlaglessSources.contains(source)) return name.starts_with("REGEXP_") ? std::optional(kNoSlot) : std::nullopt;
  // PostgreSQL's REGEXP_REPLACE takes its flags fourth, or sixth after a start and an occurrence.
  if (name == "REGEXP_REPLACE" && source == D::PostgreSQL) return n >= 6 ? 5 : 3;
  if (name == "REGEXP_REPLACE" && DialectSet{D::MySQL, D::Oracle, D::Snowflake}.contains(source)) return 5;
  for (const FlagsSlot& row : kFlagSlots)
    if (row.name == name && row.sources.contains(source) && n >= row.min_args) return row.slot;
  return std::nullopt;
}

// Oracle's and Snowflake's calls that take their flags after a position and an occurrence
// where the source's take them sooner: letters written for them at the source's place would be
// read as a position.
bool moves_its_flags(std::string_view name, D target) {
  if (target != D::Oracle && target != D::Snowflake) return false;
  return name == "REGEXP_REPLACE" || name == "REGEXP_EXTRACT" || name == "REGEXP_EXTRACT_ALL" ||
         name == "REGEXP_FULL_MATCH";
}

// The calls that only test for a match.
MatchUse match_use_of(std::string_view name) {
  return name == "REGEXP_LIKE" || name == "RLIKE" || name == "REGEXP_MATCHES" || name == "REGEXP_FULL_MATCH"
             ? MatchUse::Test
             : MatchUse::MatchedText;
}

}  // namespace

void regexp_call_flags_for_target(ast::Function& call, const NormalizationContext& context) {
  auto& a = call.args;
  const std::string name = ascii_uppercase(call.name);
  const auto slot = flags_slot(name, a.size(), context.source);
  if (!slot || a.size() < 2) return;
  ExprPtr flags = *slot < a.size() ? copy_node(*a[*slot]) : nullptr;
  ExprPtr pattern = copy_node(*a[1]);
  const bool had_flags = flags != nullptr;
  regexp_flags_for_target(pattern, flags, context, match_use_of(name));
  if (flags && moves_its_flags(name, context.target) &&
      functions::plain_string_text(flags.get()).value_or("").find_first_of("nmsx") != std::string_view::npos) {
    dialects::note_unsupported("regular-expression flags where the target's call takes them in another place");
    return;
  }
  a[1] = std::move(pattern);
  if (flags && *slot < a.size()) a[*slot] = std::move(flags);
  else if (flags && *slot == a.size()) a.push_back(std::move(flags));
  else if (flags) dialects::note_unsupported("regular-expression flags where the call takes none or after arguments left out");
  else if (had_flags && *slot + 1 == a.size()) a.pop_back();
  else if (had_flags) a[*slot] = make_string_literal("c");
}

namespace {

// Where DuckDB's calls take their options (0-based): always last, after the group of an extraction.
struct OptionsSlot {
  std::string_view name;
  std::size_t slot;
};
constexpr OptionsSlot kDuckdbOptionSlots[] = {
    {"REGEXP_MATCHES", 2},        {"REGEXP_FULL_MATCH", 2},     {"REGEXP_REPLACE", 3},
    {"REGEXP_EXTRACT", 3},        {"REGEXP_EXTRACT_ALL", 3},    {"REGEXP_SPLIT_TO_ARRAY", 2},
    {"REGEXP_SPLIT_TO_TABLE", 2}, {"STRING_SPLIT_REGEX", 2},    {"STR_SPLIT_REGEX", 2},
};

}  // namespace

void case_kept_against_collation(ExprPtr& pattern) {
  if (!pattern) return;
  if (const auto text = functions::plain_string_text(pattern.get())) {
    pattern = make_string_literal("(?-i)" + std::string(*text));
    return;
  }
  prefixed_pattern(pattern, "(?-i)");
}

void duckdb_literal_pattern(ast::Function& call) {
  auto& a = call.args;
  const std::string name = ascii_uppercase(call.name);
  for (const OptionsSlot& row : kDuckdbOptionSlots) {
    if (row.name != name || a.size() != row.slot + 1) continue;
    const auto options = functions::plain_string_text(a[row.slot].get());
    if (!options || options->find('l') == std::string_view::npos) return;
    const auto pattern = functions::plain_string_text(a[1].get());
    if (!pattern) {
      dialects::note_unsupported("DuckDB's literal (l) regular-expression option of a pattern that is not a literal");
      return;
    }
    std::string kept;
    for (char c : *options)
      if (c != 'l') kept += c;
    a[1] = make_string_literal(regexp_literal(*pattern));
    if (kept.empty()) a.pop_back();
    else a[row.slot] = make_string_literal(kept);
    return;
  }
}

}  // namespace trelvane::normalization::operators
