// Digests whose result is hexadecimal text in one dialect and bytes in another. The MySQL
// family's, the Hive family's, DuckDB's, Snowflake's and Redshift's MD5, SHA1 and SHA2 give the
// lower-case hexadecimal text of a text's bytes, as PostgreSQL's MD5 does; its SHA224 ..
// SHA512 digest bytes into bytes. Each target is given the source's form, or the call is noted.
#include <optional>
#include <string>
#include <utility>

#include "core/node_shapes.h"
#include "dialects/tsql/tsql.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

enum class Algorithm { MD5, SHA1, SHA224, SHA256, SHA384, SHA512 };

struct Digest {
  Algorithm algorithm;
  bool hex;
};

constexpr DialectSet kHexSources{D::MySQL,      D::SingleStore, D::TiDB,   D::Doris,     D::StarRocks, D::Hive,
                                 D::Spark,      D::Databricks,  D::DuckDB, D::Snowflake, D::Redshift};
// The targets whose forms are written here; a call for any other keeps the rows after these.
// The Trino family's TO_HEX takes bytes and stays noted, as it is for a text.
constexpr DialectSet kDigestTargets = kHexSources | kTsqlFamily | DialectSet{D::PostgreSQL, D::BigQuery};

// A call of the target's own function: the target's transform keeps it, and it is not taken
// for the source's call of that name.
template <class... A>
ExprPtr own(D target, std::string name, A&&... args) {
  ExprPtr call = fn(std::move(name), std::forward<A>(args)...);
  call->as<Function>().source_dialect = target;
  return call;
}

bool is_sha2(Algorithm a) { return a != Algorithm::MD5 && a != Algorithm::SHA1; }
// SHA-2 of 224 and 384 bits: BigQuery, T-SQL and DuckDB have neither.
bool is_narrow_sha2(Algorithm a) { return a == Algorithm::SHA224 || a == Algorithm::SHA384; }

std::int64_t bits_of(Algorithm a) {
  switch (a) {
    case Algorithm::SHA224: return 224;
    case Algorithm::SHA384: return 384;
    case Algorithm::SHA512: return 512;
    default: return 256;
  }
}
std::string sha_name(Algorithm a) {
  if (a == Algorithm::MD5) return "MD5";
  if (a == Algorithm::SHA1) return "SHA1";
  return "SHA" + std::to_string(bits_of(a));
}

// SHA2(x, bits) of a literal length; 0 is 256 bits in MySQL and Spark.
std::optional<Algorithm> sha2_of_bits(const Expression* bits) {
  const auto text = bits ? number_literal_text(*bits) : std::nullopt;
  if (!text) return std::nullopt;
  if (*text == "0" || *text == "256") return Algorithm::SHA256;
  if (*text == "224") return Algorithm::SHA224;
  if (*text == "384") return Algorithm::SHA384;
  if (*text == "512") return Algorithm::SHA512;
  return std::nullopt;
}

std::optional<Digest> digest_read(const Call& c) {
  if (c.source() == D::PostgreSQL && c.n() == 1) {
    if (c.key == "MD5") return Digest{Algorithm::MD5, true};
    for (Algorithm a : {Algorithm::SHA224, Algorithm::SHA256, Algorithm::SHA384, Algorithm::SHA512})
      if (c.key == sha_name(a)) return Digest{a, false};
    return std::nullopt;
  }
  if (!kHexSources.contains(c.source())) return std::nullopt;
  if (c.key == "SHA2" && c.n() == 2)
    if (auto a = sha2_of_bits(c.arg(2))) return Digest{*a, true};
  if (c.n() != 1) return std::nullopt;
  if (c.key == "MD5") return Digest{Algorithm::MD5, true};
  if (c.key == "SHA1" || c.key == "SHA") return Digest{Algorithm::SHA1, true};
  if (c.key == "SHA256" && c.source() == D::DuckDB) return Digest{Algorithm::SHA256, true};
  return std::nullopt;
}

bool reads_a_digest(const Call& c) { return kDigestTargets.contains(c.target()) && digest_read(c).has_value(); }

// The target's digest as hexadecimal text, where it has one.
std::optional<ExprPtr> hex_digest_on(D t, Algorithm a, ExprPtr& x) {
  const bool own_hex = kHexSources.contains(t);
  if (own_hex && (a == Algorithm::MD5 || a == Algorithm::SHA1)) return own(t, sha_name(a), std::move(x));
  if (t == D::DuckDB) {
    if (a == Algorithm::SHA256) return own(t, "SHA256", std::move(x));
    return std::nullopt;
  }
  if (own_hex) return own(t, "SHA2", std::move(x), num(bits_of(a)));
  if (t == D::PostgreSQL) {
    if (a == Algorithm::MD5) return own(t, "MD5", std::move(x));
    if (a == Algorithm::SHA1) return std::nullopt;
    return own(t, "ENCODE", own(t, sha_name(a), own(t, "CONVERT_TO", std::move(x), str("UTF8"))), str("hex"));
  }
  if (is_narrow_sha2(a)) return std::nullopt;
  if (t == D::BigQuery) return own(t, "TO_HEX", own(t, sha_name(a), std::move(x)));
  // T-SQL: HASHBYTES gives the bytes, CONVERT of style 2 their hexadecimal text.
  const std::string algorithm = is_sha2(a) ? "SHA2_" + std::to_string(bits_of(a)) : sha_name(a);
  const auto digits = static_cast<std::uint32_t>(a == Algorithm::MD5 ? 32 : a == Algorithm::SHA1 ? 40 : bits_of(a) / 4);
  return dialects::tsql::hex_digest(algorithm, digits, std::move(x));
}

// The target's digest as bytes: the hexadecimal text read back, or its own call of bytes.
std::optional<ExprPtr> bytes_digest_on(D t, Algorithm a, ExprPtr& x) {
  if (t == D::Snowflake) return own(t, "SHA2_BINARY", std::move(x), num(bits_of(a)));
  if (t == D::BigQuery && !is_narrow_sha2(a)) return own(t, sha_name(a), std::move(x));
  if (kTsqlFamily.contains(t) && !is_narrow_sha2(a))
    return own(t, "HASHBYTES", str("SHA2_" + std::to_string(bits_of(a))), std::move(x));
  if (kMySqlFamily.contains(t) || kHiveFamily.contains(t)) {
    auto hex = hex_digest_on(t, a, x);
    if (hex) return own(t, "UNHEX", std::move(*hex));
  }
  return std::nullopt;
}

Result<ExprPtr> digest_on_target(Call& c) {
  const Digest d = *digest_read(c);
  if (c.target() == c.source() || (!d.hex && c.target() == D::PostgreSQL)) return keep_call(c);
  ExprPtr x = c.take(1);
  auto written = d.hex ? hex_digest_on(c.target(), d.algorithm, x) : bytes_digest_on(c.target(), d.algorithm, x);
  if (written) return std::move(*written);
  // The call as it was, for the notes of a target that lacks it.
  c.args()[0] = std::move(x);
  if (d.hex && is_sha2(d.algorithm)) return unkept(c.context, "a SHA-2 digest as hexadecimal text", std::move(c.node));
  if (is_narrow_sha2(d.algorithm)) return unkept(c.context, "a SHA-2 digest of 224 or 384 bits", std::move(c.node));
  return keep_call(c);
}

constexpr CallRule kRules[] = {
    others("MD5", reads_a_digest, digest_on_target),       others("SHA", reads_a_digest, digest_on_target),
    others("SHA1", reads_a_digest, digest_on_target),      others("SHA2", reads_a_digest, digest_on_target),
    others("SHA224", reads_a_digest, digest_on_target),    others("SHA256", reads_a_digest, digest_on_target),
    others("SHA384", reads_a_digest, digest_on_target),    others("SHA512", reads_a_digest, digest_on_target),
};

}  // namespace

std::span<const CallRule> digest_call_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
