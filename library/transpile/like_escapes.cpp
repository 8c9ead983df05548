/*
 * Keeps a LIKE's meaning between dialects that differ on the default escape, by naming the
 * backslash in ESCAPE or by doubling it in the pattern. Both rewrites change the node in place and
 * skip one that has an ESCAPE or a quantifier.
 */
#include "transpile/like_escapes.h"

#include <string>

#include "ast/ast_records.h"
#include "core/dialect_families.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"

namespace trelvane::transpile {
namespace {

using namespace ast;
using D = DialectType;

constexpr DialectSet kBackslashEscapes{D::PostgreSQL, D::Redshift, D::Materialize, D::RisingWave, D::CockroachDB,
                                       D::MySQL,      D::SingleStore, D::TiDB,     D::Doris,      D::StarRocks,
                                       D::Hive,       D::Spark,    D::Databricks,  D::BigQuery,   D::ClickHouse};
// The two sets share no dialect, and one in neither answers false to both questions, so a false
// from one does not imply a true from the other.
constexpr DialectSet kNoDefaultEscape{D::SQLite, D::Oracle, D::Trino, D::Presto, D::Athena, D::TSQL, D::Fabric};

// A LIKE or ILIKE of one pattern without ESCAPE; null for any other node.
LikeOp* unescaped_like(Expression& node) {
  if (node.kind() != Kind::Like && node.kind() != Kind::ILike) return nullptr;
  auto& like = node.as<LikeOp>();
  return like.escape || like.quantifier || !like.right ? nullptr : &like;
}

// The pattern beneath the comments held around it.
Expression& pattern_of(LikeOp& like) {
  Expression* at = like.right.get();
  while (at->kind() == Kind::Annotated && at->as<Annotated>().this_) at = at->as<Annotated>().this_.get();
  return *at;
}

}  // namespace

bool like_escapes_with_backslash(DialectType dialect) noexcept { return kBackslashEscapes.contains(dialect); }
bool like_has_no_default_escape(DialectType dialect) noexcept { return kNoDefaultEscape.contains(dialect); }

ExprPtr backslash_named_as_escape(ExprPtr node) {
  LikeOp* like = unescaped_like(*node);
  if (!like) return node;
  const auto text = plain_string_literal_text(pattern_of(*like));
  // 'a%' needs no ESCAPE. A pattern that is not a literal gets one, since its value may hold a
  // backslash at run time.
  if (text && text->find('\\') == std::string_view::npos) return node;
  like->escape = make_string_literal("\\");
  return node;
}

ExprPtr pattern_backslashes_doubled(ExprPtr node) {
  LikeOp* like = unescaped_like(*node);
  if (!like) return node;
  Expression& pattern = pattern_of(*like);
  const auto text = plain_string_literal_text(pattern);
  // A pattern other than a literal is left as it is.
  if (!text || text->find('\\') == std::string_view::npos) return node;
  std::string doubled;
  for (char c : *text) {
    if (c == '\\') doubled.push_back('\\');
    doubled.push_back(c);
  }
  // Written into the literal itself, so comments held around the pattern stay; a\b becomes a\\b.
  std::get<Literal::String>(pattern.as<Literal>().v).value = std::move(doubled);
  return node;
}

}  // namespace trelvane::transpile
