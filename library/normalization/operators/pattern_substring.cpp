// PostgreSQL reads SUBSTRING(s FROM 'a.b') by the type of its FROM: a text is a regular
// expression. The targets extract with calls of their own, which differ in where they take a
// group and in what they give where nothing matches ('' in Spark's, Hive's, DuckDB's and
// ClickHouse's REGEXP_EXTRACT, Redshift's and MariaDB's REGEXP_SUBSTR).
#include "normalization/operators/pattern_substring.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/regexp_substr_forms.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/regexp_flags.h"
#include "normalization/types/float_casts.h"

namespace trelvane::normalization::operators {

using namespace ast;
using D = DialectType;
using functions::fn;
using functions::num;
using functions::str;

namespace {

constexpr std::string_view kFeature = "regular-expression SUBSTRING";

struct Extraction {
  ExprPtr text;
  ExprPtr pattern;
  std::string letters;  // the target's flag letters for the source's reading, where it takes them
  bool group = false;   // the first parenthesised group, not the whole match
};

// The test that the text matches, read as the target's regular-expression predicate.
ExprPtr matches(const Extraction& e) {
  RegexpFunc test;
  test.this_ = copy_node(*e.text);
  test.pattern = copy_node(*e.pattern);
  return make_node(Kind::RegexpLike, std::move(test));
}

ExprPtr group_number(const Extraction& e) { return num(e.group ? 1 : 0); }

// The Trino family's REGEXP_EXTRACT is NULL where nothing matches.
ExprPtr trino_form(Extraction& e) {
  if (!e.group) return fn("REGEXP_EXTRACT", std::move(e.text), std::move(e.pattern));
  return fn("REGEXP_EXTRACT", std::move(e.text), std::move(e.pattern), num(1));
}

// BigQuery's takes the one group its pattern has: the others are made non-capturing.
ExprPtr bigquery_form(Extraction& e) {
  if (e.group) e.pattern = str(*dialects::pattern_capturing_only(*functions::plain_string_text(e.pattern.get()), 1));
  return fn("REGEXP_EXTRACT", std::move(e.text), std::move(e.pattern));
}

// Spark's REGEXP_SUBSTR is NULL where nothing matches but takes no group; its list of matches
// of a group is empty there.
ExprPtr spark_form(Extraction& e) {
  if (!e.group) return fn("REGEXP_SUBSTR", std::move(e.text), std::move(e.pattern));
  return fn("TRY_ELEMENT_AT", fn("REGEXP_EXTRACT_ALL", std::move(e.text), std::move(e.pattern), num(1)), num(1));
}

// DuckDB's list of matches is empty where nothing matches, its element past the end NULL.
ExprPtr duckdb_form(Extraction& e) {
  ExprPtr all = fn("REGEXP_EXTRACT_ALL", std::move(e.text), std::move(e.pattern), group_number(e));
  return fn("ARRAY_EXTRACT", std::move(all), num(1));
}

// The extraction where the text matches, NULL elsewhere: it reads the text twice.
ExprPtr matched_or_null(Extraction& e, ExprPtr extraction) {
  return functions::case_when(matches(e), std::move(extraction), nullptr);
}

ExprPtr extracted_where_matched(Extraction& e) {
  ExprPtr found = fn("REGEXP_EXTRACT", copy_node(*e.text), copy_node(*e.pattern), group_number(e));
  return matched_or_null(e, std::move(found));
}

// Redshift's REGEXP_SUBSTR takes group 1 under e, and is '' where nothing matches.
ExprPtr redshift_form(Extraction& e) {
  ExprPtr found = e.group ? fn("REGEXP_SUBSTR", copy_node(*e.text), copy_node(*e.pattern), num(1), num(1), str("e"))
                          : fn("REGEXP_SUBSTR", copy_node(*e.text), copy_node(*e.pattern));
  return matched_or_null(e, std::move(found));
}

// Snowflake's and Oracle's REGEXP_SUBSTR are NULL where nothing matches; Snowflake's e takes
// group 1, Oracle's group is its sixth argument.
ExprPtr snowflake_form(Extraction& e) {
  const std::string letters = e.letters + (e.group ? "e" : "");
  if (letters.empty()) return fn("REGEXP_SUBSTR", std::move(e.text), std::move(e.pattern));
  return fn("REGEXP_SUBSTR", std::move(e.text), std::move(e.pattern), num(1), num(1), str(letters));
}

ExprPtr oracle_form(Extraction& e) {
  if (!e.group && e.letters.empty()) return fn("REGEXP_SUBSTR", std::move(e.text), std::move(e.pattern));
  ExprPtr letters = e.letters.empty() ? str("c") : str(e.letters);
  if (!e.group) return fn("REGEXP_SUBSTR", std::move(e.text), std::move(e.pattern), num(1), num(1), std::move(letters));
  return fn("REGEXP_SUBSTR", std::move(e.text), std::move(e.pattern), num(1), num(1), std::move(letters), num(1));
}

// MySQL's REGEXP_SUBSTR takes no group; MariaDB's is '' where nothing matches.
ExprPtr mysql_form(Extraction& e) {
  return matched_or_null(e, fn("REGEXP_SUBSTR", copy_node(*e.text), copy_node(*e.pattern)));
}

struct Form {
  DialectSet targets;
  ExprPtr (*build)(Extraction&);
  bool takes_group;
  bool reads_text_twice;
  bool unmatched_group_empty;  // '' where the group takes no part in the match, NULL in the source
};

constexpr Form kForms[] = {
    {kTrinoFamily, trino_form, true, false, false},
    {{D::BigQuery}, bigquery_form, true, false, false},
    {{D::Spark, D::Databricks}, spark_form, true, false, true},
    {{D::Hive}, extracted_where_matched, true, true, true},
    {{D::DuckDB}, duckdb_form, true, false, true},
    {{D::ClickHouse}, extracted_where_matched, true, true, true},
    {{D::Redshift}, redshift_form, true, true, true},
    {{D::Snowflake}, snowflake_form, true, false, false},
    {{D::Oracle}, oracle_form, true, false, false},
    {{D::MySQL, D::SingleStore, D::TiDB}, mysql_form, false, true, false},
};

const Form* form_of(D target) {
  for (const Form& form : kForms)
    if (form.targets.contains(target)) return &form;
  return nullptr;
}

// Whether the first group may take no part in a match: an alternative, or a group that may
// be repeated no times, anywhere in the pattern.
bool group_may_be_unmatched(std::string_view p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\') ++i;
    else if (p[i] == '|') return true;
    else if (p[i] == ')' && i + 1 < p.size() && (p[i + 1] == '?' || p[i + 1] == '*' || p[i + 1] == '{')) return true;
  }
  return false;
}

// A start of a text type is a pattern too, whose groups and operators are not known here: a
// text, a cast to one, a join of texts (the target's CONCAT once written for it) or a text
// call's result. One of no known type, a column's, is read as the number it mostly is.
bool is_text_start(const Expression& start) {
  return types::is_text_operand(start) || is_function_named_any(start, {"CONCAT", "CONCAT_WS"});
}

// The node is left as it is, and to no other rule of its kind: they read its start as a number.
bool noted(std::string_view what) {
  dialects::note_unsupported(what);
  return true;
}

bool is_number(const Expression* e, std::string_view text) {
  return e && number_literal_text(*e) == std::optional<std::string_view>(text);
}

// PostgreSQL's REGEXP_SUBSTR from its first character and its first match on ClickHouse, which
// has none: its extraction where the text matches. Its flags are the target's by now: case
// letters are left, c and i.
bool postgres_regexp_substr_on_clickhouse(ExprPtr& node) {
  auto& a = node->as<Function>().args;
  if ((a.size() >= 3 && !is_number(a[2].get(), "1")) || (a.size() >= 4 && !is_number(a[3].get(), "1")))
    return noted("PostgreSQL's REGEXP_SUBSTR from a later position or of a later match");
  const auto letters = a.size() >= 5 ? functions::plain_string_text(a[4].get()) : std::optional<std::string_view>("");
  if (!letters || letters->find_first_not_of("ci") != std::string_view::npos)
    return noted("PostgreSQL's REGEXP_SUBSTR of these flags");
  const auto pattern = functions::plain_string_text(a[1].get());
  const std::optional<std::string_view> group = a.size() >= 6 ? number_literal_text(*a[5]) : "0";
  std::int64_t number = 0;
  if (!group || std::from_chars(group->data(), group->data() + group->size(), number).ec != std::errc{})
    return noted("PostgreSQL's REGEXP_SUBSTR of a group that is no literal");
  if (number > 0 && !pattern) return noted("PostgreSQL's REGEXP_SUBSTR of a group of a pattern that is no literal");
  if (number > 0 && !dialects::pattern_capturing_only(*pattern, number))
    return noted("PostgreSQL's REGEXP_SUBSTR of a group its pattern does not have");
  if (number > 0 && group_may_be_unmatched(*pattern))
    return noted("regular-expression SUBSTRING of a group that may take no part in the match");
  if (!dialects::copies_affordably(*a[0])) return noted("regular-expression SUBSTRING of a text that may draw another value");
  const std::size_t case_letter = letters->find_last_of("ci");
  Extraction e;
  e.text = std::move(a[0]);
  e.pattern = case_letter != std::string_view::npos && (*letters)[case_letter] == 'i'
                  ? dialects::case_insensitive_pattern(std::move(a[1]))
                  : std::move(a[1]);
  ExprPtr found = fn("REGEXP_EXTRACT", copy_node(*e.text), copy_node(*e.pattern), num(number));
  node = matched_or_null(e, std::move(found));
  return true;
}

// T-SQL's REGEXP_SUBSTR takes PostgreSQL's arguments, but its '.' misses a newline without s.
bool postgres_regexp_substr_on_tsql(ExprPtr& node) {
  auto& a = node->as<Function>().args;
  const auto pattern = functions::plain_string_text(a[1].get());
  if (!pattern) return noted("PostgreSQL's REGEXP_SUBSTR of a pattern that is no literal");
  const auto letters = a.size() >= 5 ? functions::plain_string_text(a[4].get()) : std::optional<std::string_view>("");
  if (!letters || letters->find_first_not_of("ci") != std::string_view::npos)
    return noted("PostgreSQL's REGEXP_SUBSTR of these flags");
  if (!has_wildcard_dot(*pattern)) return true;
  while (a.size() < 4) a.push_back(num(1));
  ExprPtr dot_all = str(std::string(*letters) + "s");
  if (a.size() == 4) a.push_back(std::move(dot_all));
  else a[4] = std::move(dot_all);
  return true;
}

}  // namespace

bool postgres_regexp_substr_for_target(ExprPtr& node, const NormalizationContext& context) {
  if (!is_function_named(*node, "REGEXP_SUBSTR") || node->as<Function>().args.size() < 2) return false;
  auto& a = node->as<Function>().args;
  if (context.target == D::ClickHouse) return postgres_regexp_substr_on_clickhouse(node);
  if (kTsqlFamily.contains(context.target)) return postgres_regexp_substr_on_tsql(node);
  // MySQL's takes the rest as PostgreSQL's does, but no group: the whole match's is dropped,
  // and the call rules take it on (NULL where nothing matches).
  if (a.size() < 6) return false;
  if (!is_number(a[5].get(), "0")) return noted("PostgreSQL's REGEXP_SUBSTR of a group");
  a.pop_back();
  return false;
}

bool pattern_substring_for_target(ExprPtr& node, const NormalizationContext& context) {
  auto& sub = node->as<SubstringFunc>();
  if (!sub.this_ || !sub.start) return false;
  const auto pattern = functions::plain_string_text(sub.start.get());
  if (!pattern && !is_text_start(*without_parens(sub.start.get()))) return false;
  if (sub.length) return functions::plain_string_text(sub.length.get()) && noted("SUBSTRING of a SQL regular expression");
  if (!pattern) return noted("regular-expression SUBSTRING of a pattern that is no literal");
  const Form* form = form_of(context.target);
  if (!form) return noted(kFeature);
  Extraction e;
  e.group = dialects::pattern_capturing_only(*pattern, 1).has_value();
  if (e.group && !form->takes_group) return noted("regular-expression SUBSTRING of a group");
  if (e.group && form->unmatched_group_empty && group_may_be_unmatched(*pattern))
    return noted("regular-expression SUBSTRING of a group that may take no part in the match");
  if (form->reads_text_twice && !dialects::copies_affordably(*sub.this_))
    return noted("regular-expression SUBSTRING of a text that may draw another value");
  e.pattern = std::move(sub.start);
  ExprPtr flags;
  regexp_flags_for_target(e.pattern, flags, context, MatchUse::MatchedText);
  if (flags) e.letters = std::string(functions::plain_string_text(flags.get()).value_or(""));
  e.text = std::move(sub.this_);
  node = form->build(e);
  return true;
}

}  // namespace trelvane::normalization::operators
