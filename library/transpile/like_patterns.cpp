#include "transpile/like_patterns.h"

#include <string>
#include <vector>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "dialects/expression_walk.h"
#include "dialects/transform_notes.h"
#include "dialects/transform_rules.h"
#include "normalization/functions/builders.h"
#include "tokens/unicode_classes.h"
#include "traversal/walks.h"
#include "transpile/tsql_expressions.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;
using normalization::functions::fn;

constexpr DialectSet kBackslashEscapes{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB,
                                       D::MySQL,      D::SingleStore, D::TiDB,     D::Doris,      D::StarRocks,
                                       D::Hive,       D::Spark,    D::Databricks,  D::BigQuery,   D::ClickHouse,
                                       D::Snowflake};
constexpr DialectSet kNoDefaultEscape{D::SQLite, D::DuckDB,   D::Oracle, D::Trino, D::Presto,
                                      D::Athena, D::Teradata, D::HANA,   D::TSQL,  D::Fabric};
constexpr DialectSet kCaseIgnored{D::SQLite,     D::MySQL, D::SingleStore, D::TiDB, D::Doris,
                                  D::StarRocks, D::TSQL,  D::Fabric};

// A LIKE or ILIKE of one pattern without ESCAPE; null for any other node.
LikeOp* unescaped_like(Expression& node) {
  if (node.kind() != Kind::Like && node.kind() != Kind::ILike) return nullptr;
  auto& like = node.as<LikeOp>();
  return like.escape || like.quantifier || !like.right ? nullptr : &like;
}

// The pattern beneath the comments held around it.
Expression& pattern_of(const LikeOp& like) {
  Expression* at = like.right.get();
  while (at->kind() == Kind::Annotated && at->as<Annotated>().this_) at = at->as<Annotated>().this_.get();
  return *at;
}

// The character an ESCAPE names into `escape` (none without ESCAPE); false when it names no
// one character.
bool read_escape(const LikeOp& like, std::optional<char>& escape) {
  escape.reset();
  if (!like.escape) return true;
  const auto text = plain_string_literal_text(without_comments(*like.escape));
  if (!text || text->size() != 1) return false;
  escape = text->front();
  return true;
}

// GLOB reads *, ? and [ as its own: each stands for itself inside brackets.
void put_glob_literal(std::string& out, char c) {
  if (c == '*' || c == '?' || c == '[') {
    out.push_back('[');
    out.push_back(c);
    out.push_back(']');
  } else {
    out.push_back(c);
  }
}

// The GLOB spelling of a LIKE pattern; none where an escape ends it, which LIKE refuses.
std::optional<std::string> glob_of(std::string_view pattern, std::optional<char> escape) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (escape && c == *escape) {
      if (++i == pattern.size()) return std::nullopt;
      put_glob_literal(out, pattern[i]);
    } else if (c == '%') {
      out.push_back('*');
    } else if (c == '_') {
      out.push_back('?');
    } else {
      put_glob_literal(out, c);
    }
  }
  return out;
}

bool has_ascii_letter(std::string_view text) {
  for (char c : text)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

bool is_lowered(const Expression& e) {
  return e.kind() == Kind::Lower || e.kind() == Kind::Upper || is_function_named_any(e, {"LOWER", "UPPER"});
}

// [, *, ? and then the wildcards, replaced in that order so that no replacement is read again.
ExprPtr glob_of_expression(ExprPtr pattern) {
  static constexpr std::pair<const char*, const char*> kSteps[] = {{"[", "[[]"}, {"*", "[*]"}, {"?", "[?]"}, {"%", "*"}, {"_", "?"}};
  for (const auto& [from, to] : kSteps) pattern = fn("REPLACE", std::move(pattern), make_string_literal(from), make_string_literal(to));
  return pattern;
}

// Into T-SQL, whose LIKE reads [ as opening a set of characters: a [ read as itself is written
// [[], in a text pattern as spelt (an escaped character left as it is, the backslash counting
// as the escape where the source reads it so), in any other pattern by REPLACE as it is read.
ExprPtr brackets_as_themselves(ExprPtr node, bool backslash_escapes) {
  if (node->kind() != Kind::Like && node->kind() != Kind::ILike) return node;
  auto& like = node->as<LikeOp>();
  if (like.quantifier || !like.right) return node;
  std::optional<char> escape;
  if (!read_escape(like, escape)) return node;
  if (!like.escape && backslash_escapes) escape = '\\';
  Expression& pattern = pattern_of(like);
  if (const auto text = plain_string_literal_text(pattern)) {
    if (text->find('[') == std::string_view::npos) return node;
    std::string out;
    for (std::size_t i = 0; i < text->size(); ++i) {
      const char c = (*text)[i];
      if (escape && c == *escape && i + 1 < text->size()) {
        out.push_back(c);
        out.push_back((*text)[++i]);
      } else {
        out += c == '[' ? std::string_view("[[]") : std::string_view(&c, 1);
      }
    }
    std::get<Literal::String>(pattern.as<Literal>().v).value = std::move(out);
  } else {
    like.right = fn("REPLACE", std::move(like.right), make_string_literal("["), make_string_literal("[[]"));
  }
  return node;
}

// The generic dialect says nothing of case.
bool like_matches_case(DialectType dialect) noexcept { return dialect != D::Generic && !kCaseIgnored.contains(dialect); }

// Into SQLite, a LIKE that may meet an ASCII letter as GLOB, which matches case: a text
// pattern is spelt with GLOB's wildcards, any other is converted by REPLACE as it is read. A
// pattern already lowered (ILIKE's form) stays; one with an escape that is not a text is noted.
ExprPtr case_matched_as_glob(ExprPtr node) {
  if (node->kind() != Kind::Like) return node;
  auto& like = node->as<LikeOp>();
  if (like.quantifier || !like.left || !like.right || is_lowered(*like.right)) return node;
  std::optional<char> escape;
  if (!read_escape(like, escape)) {
    dialects::note_unsupported("a case-sensitive LIKE whose escape is not one character");
    return node;
  }
  Expression& pattern = pattern_of(like);
  if (const auto text = plain_string_literal_text(pattern)) {
    if (!has_ascii_letter(*text)) return node;
    auto glob = glob_of(*text, escape);
    if (!glob) return node;
    std::get<Literal::String>(pattern.as<Literal>().v).value = std::move(*glob);
  } else if (escape) {
    dialects::note_unsupported("a case-sensitive LIKE of a pattern other than a text with an escape");
    return node;
  } else {
    like.right = glob_of_expression(std::move(like.right));
  }
  return make_binary(Kind::Glob, std::move(like.left), std::move(like.right));
}

// Whether a pattern is sure to hold ASCII characters only: every part of it such a text
// (a chain of || walked without recursion).
bool only_ascii_texts(const Expression& pattern) {
  std::vector<const Expression*> pending{&pattern};
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    if (e->kind() == Kind::Paren && e->as<Paren>().this_) {
      pending.push_back(e->as<Paren>().this_.get());
    } else if (e->kind() == Kind::Concat && e->as<BinaryOp>().left && e->as<BinaryOp>().right) {
      pending.push_back(e->as<BinaryOp>().left.get());
      pending.push_back(e->as<BinaryOp>().right.get());
    } else if (e->kind() == Kind::DPipe && e->as<DPipe>().this_ && e->as<DPipe>().expression) {
      pending.push_back(e->as<DPipe>().this_.get());
      pending.push_back(e->as<DPipe>().expression.get());
    } else if (is_call_named_any(*e, {"REPLACE"})) {
      // Its text is made of its arguments' (the backslashes doubled for the target's escape).
      for (const ExprPtr& a : e->as<Function>().args) pending.push_back(a.get());
    } else if (const auto text = plain_string_literal_text(*e); !text || !tokens::is_ascii(*text)) {
      return false;
    }
  }
  return true;
}

// From SQLite, a LIKE that may meet an ASCII letter as ILIKE, which ignores case too; for
// HANA, which takes no ILIKE, as LIKE over both sides lowered.
ExprPtr case_ignored_as_ilike(ExprPtr node, DialectType target) {
  if (node->kind() != Kind::Like) return node;
  auto& like = node->as<LikeOp>();
  if (like.quantifier || !like.right) return node;
  const auto text = plain_string_literal_text(pattern_of(like));
  if (text && !has_ascii_letter(*text)) return node;
  // ILIKE folds every letter, SQLite's LIKE ASCII ones only: 'är%' is no match for 'Ärger'
  // there. A pattern other than a text may hold such letters.
  if (!only_ascii_texts(pattern_of(like)))
    dialects::note_unsupported("SQLite's LIKE, which ignores the case of ASCII letters only, of a pattern that may hold others");
  ExprPtr ilike = make_node(Kind::ILike, std::move(like));
  return target == D::HANA ? dialects::ilike_to_lowered_like(std::move(ilike)) : ilike;
}

bool like_escapes_with_backslash(DialectType dialect) noexcept { return kBackslashEscapes.contains(dialect); }
bool like_has_no_default_escape(DialectType dialect) noexcept { return kNoDefaultEscape.contains(dialect); }

// A LIKE without ESCAPE names the backslash as its escape, where the pattern may hold one.
ExprPtr backslash_named_as_escape(ExprPtr node) {
  LikeOp* like = unescaped_like(*node);
  if (!like) return node;
  const auto text = plain_string_literal_text(pattern_of(*like));
  if (text && text->find('\\') == std::string_view::npos) return node;
  like->escape = make_string_literal("\\");
  return node;
}

// A LIKE without ESCAPE: each backslash of its pattern doubled, matching itself; in a pattern
// other than a text, by REPLACE as it is read.
ExprPtr pattern_backslashes_doubled(ExprPtr node) {
  LikeOp* like = unescaped_like(*node);
  if (!like) return node;
  Expression& pattern = pattern_of(*like);
  const auto text = plain_string_literal_text(pattern);
  if (!text) {
    like->right = fn("REPLACE", std::move(like->right), make_string_literal("\\"), make_string_literal("\\\\"));
    return node;
  }
  if (text->find('\\') == std::string_view::npos) return node;
  std::string doubled;
  for (char c : *text) {
    if (c == '\\') doubled.push_back('\\');
    doubled.push_back(c);
  }
  std::get<Literal::String>(pattern.as<Literal>().v).value = std::move(doubled);
  return node;
}

}  // namespace

bool TextMatchRewrites::any() const noexcept {
  return brackets || escape_named || backslashes_doubled || case_ignored || case_matched || blanks_counted;
}

TextMatchRewrites text_match_rewrites(DialectType source, DialectType target) noexcept {
  const bool into_tsql = kTsqlFamily.contains(target) && !kTsqlFamily.contains(source);
  TextMatchRewrites r;
  r.brackets = r.blanks_counted = into_tsql;
  r.backslash_source = like_escapes_with_backslash(source);
  r.escape_named = r.backslash_source && like_has_no_default_escape(target);
  r.backslashes_doubled = like_has_no_default_escape(source) && like_escapes_with_backslash(target);
  r.case_ignored = source == D::SQLite && like_matches_case(target);
  r.case_matched = target == D::SQLite && like_matches_case(source);
  r.target = target;
  return r;
}

namespace {

// Whether the rewrites may change the node. Most patterns are texts that hold neither a
// backslash nor a bracket: only the rewrites of a LIKE's case change those, so a statement
// whose every LIKE is such is not walked.
bool may_change(const Expression& node, const TextMatchRewrites& r) {
  if (node.kind() == Kind::Length) return r.blanks_counted;
  if (r.case_ignored || r.case_matched) return true;
  const auto& like = node.as<LikeOp>();
  if (like.quantifier || !like.right) return false;
  const auto text = plain_string_literal_text(pattern_of(like));
  return !text || text->find_first_of("\\[") != std::string_view::npos;
}

}  // namespace

Result<ExprPtr> rewrite_text_matches(ExprPtr statement, const TextMatchRewrites& r) {
  static constexpr KindSet kKinds{Kind::Like, Kind::ILike, Kind::Length};
  if (!statement ||
      !traversal::any_node_of(*statement, kKinds, [&](const Expression& e) { return may_change(e, r); }))
    return statement;
  return dialects::walk_expressions_of(std::move(statement), kKinds, [&](ExprPtr node) -> Result<ExprPtr> {
    if (node->kind() == Kind::Length) return r.blanks_counted ? length_counting_trailing_blanks(std::move(node)) : node;
    // [ is read before the escape is named, while the source's own escape still tells it.
    if (r.brackets) node = brackets_as_themselves(std::move(node), r.backslash_source);
    if (r.escape_named) node = backslash_named_as_escape(std::move(node));
    if (r.backslashes_doubled) node = pattern_backslashes_doubled(std::move(node));
    if (r.case_ignored) node = case_ignored_as_ilike(std::move(node), r.target);
    if (r.case_matched) node = case_matched_as_glob(std::move(node));
    return node;
  });
}

namespace {

// A SQLite GLOB pattern in DuckDB's notation: a backslash escaped, [^ as [!; none where a set
// holds a backslash or opens with !, which DuckDB reads otherwise.
std::optional<std::string> duckdb_glob_of(std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      out += "\\\\";
      continue;
    }
    if (c != '[') {
      out += c;
      continue;
    }
    std::size_t first = i + 1;
    const bool negated = first < pattern.size() && pattern[first] == '^';
    if (negated) ++first;
    // A ] first in the set is a member.
    const std::size_t close = pattern.find(']', first + 1);
    if (close == std::string_view::npos) {
      out += pattern.substr(i);
      break;
    }
    const std::string_view members = pattern.substr(first, close - first);
    if (members.find('\\') != std::string_view::npos || (!negated && members.starts_with('!'))) return std::nullopt;
    out += negated ? "[!" : "[";
    out += members;
    out += ']';
    i = close;
  }
  return out;
}

}  // namespace

ExprPtr sqlite_glob_for_duckdb(ExprPtr node) {
  if (node->kind() == Kind::Function) {
    auto& call = node->as<Function>();
    if (!is_function_named(*node, "GLOB") || call.args.size() != 2) return node;
    node = make_binary(Kind::Glob, std::move(call.args[1]), std::move(call.args[0]));
  }
  if (node->kind() != Kind::Glob) return node;
  auto& glob = node->as<BinaryOp>();
  const auto text = plain_string_literal_text(*glob.right);
  auto written = text ? duckdb_glob_of(*text) : std::nullopt;
  if (!written) {
    dialects::note_unsupported("SQLite's GLOB of a pattern other than a text DuckDB reads alike");
    return node;
  }
  glob.right = make_string_literal(std::move(*written));
  return node;
}

}  // namespace trelvane::transpile
