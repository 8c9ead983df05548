// Kinds no reader builds (other dialects' transforms and callers do) as DuckDB writes them.
#include <gtest/gtest.h>

#include "ast/tree_builders.h"
#include "core/node_builders.h"
#include "dialects/duckdb/duckdb_transform.h"
#include "dialects/transform_notes.h"
#include "generator/core/generator.h"
#include "generator/core/generator_config.h"

namespace trelvane {
namespace {

using namespace ast;
using namespace ast::testing;

// On failure the error's message is returned in place of SQL, from the transform or from the
// generator, so a mismatch prints the reason.
std::string duckdb_text(ExprPtr node) {
  auto out = duckdb::transform_duckdb_node(std::move(node));
  if (!out) return out.error().display();
  gen::Generator g(builtin_generator_config(DialectType::DuckDB));
  auto text = gen::generate_sql_text(g, **out);
  return text ? *text : text.error().display();
}

// An empty unit leaves the field unset; the operands are fixed as a, then b, which lets the
// expected text show their order.
ExprPtr timestamp_diff(std::optional<std::string> unit) {
  TimestampDiff d;
  d.this_ = column("a");
  d.expression = column("b");
  d.unit = std::move(unit);
  return make_node(Kind::TimestampDiff, std::move(d));
}

TEST(DuckdbKinds, TimestampDiffKeepsItsUnitAndOrder) {
  EXPECT_EQ(duckdb_text(timestamp_diff("SECOND")), "DATE_DIFF('SECOND', a, b)");
  // weeks count week starts, as the call form does
  EXPECT_EQ(duckdb_text(timestamp_diff("WEEK")),
            "DATE_DIFF('WEEK', DATE_TRUNC('WEEK', CAST(a AS DATE)), DATE_TRUNC('WEEK', CAST(b AS DATE)))");
}

// An empty length stands for a digest call that names none, which is not the same node as one with
// 256.
ExprPtr sha2(std::optional<std::int64_t> length) {
  SHA2Digest d;
  d.this_ = column("x");
  d.length = length;
  return make_node(Kind::SHA2Digest, std::move(d));
}

TEST(DuckdbKinds, DigestsAreTheBytesOfTheHexDigest) {
  UnaryFunc sha1;
  sha1.this_ = column("x");
  EXPECT_EQ(duckdb_text(make_node(Kind::SHA1Digest, std::move(sha1))), "UNHEX(SHA1(x))");
  MD5Digest md5;
  md5.this_ = column("x");
  EXPECT_EQ(duckdb_text(make_node(Kind::MD5Digest, std::move(md5))), "UNHEX(MD5(x))");
  // A missing length and an explicit 256 must give the same SQL.
  EXPECT_EQ(duckdb_text(sha2(std::nullopt)), "UNHEX(SHA256(x))");
  EXPECT_EQ(duckdb_text(sha2(256)), "UNHEX(SHA256(x))");
}

TEST(DuckdbKinds, ASha2LengthDuckdbLacksIsNotedAndKept) {
  std::vector<std::string> notes;
  // The scope has to be open before the transform runs, since notes raised during it are what the
  // last check reads from the vector.
  dialects::TransformNoteScope scope(notes);
  const std::string text = duckdb_text(sha2(512));
  // Writing SHA256 here would silently give a different digest, so the text must not mention it.
  EXPECT_EQ(text.find("SHA256"), std::string::npos) << text;
  EXPECT_EQ(notes, std::vector<std::string>{"SHA2 digest of length 512"});
}

}  // namespace
}  // namespace trelvane
