// Digests whose result is hexadecimal text in one dialect and bytes in another. The MySQL
// family's, the Hive family's, DuckDB's, Snowflake's and Redshift's MD5, SHA1 and SHA2 give the
// lower-case hexadecimal text of a text's bytes, as PostgreSQL's MD5 does; its SHA224 ..
// SHA512 digest bytes into bytes, as do BigQuery's, ClickHouse's and the Trino family's MD5,
// SHA1 and SHA-2 calls and Snowflake's MD5_BINARY, SHA1_BINARY and SHA2_BINARY. Each target is
// given the source's form, or the call is noted.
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
  // The argument is bytes, where a target's digest takes bytes alone.
  bool bytes_argument;
};

constexpr DialectSet kHexSources{D::MySQL,      D::SingleStore, D::TiDB,   D::Doris,     D::StarRocks, D::Hive,
                                 D::Spark,      D::Databricks,  D::DuckDB, D::Snowflake, D::Redshift};
// The targets whose forms are written here; a call for any other keeps the rows after these.
constexpr DialectSet kDigestTargets =
    kHexSources | kTsqlFamily | kTrinoFamily | DialectSet{D::PostgreSQL, D::BigQuery, D::ClickHouse, D::Oracle};

// A call of the target's own function: the target's transform keeps it, and it is not taken
// for the source's call of that name.
template <class... A>
ExprPtr own(D target, std::string name, A&&... args) {
  ExprPtr call = fn(std::move(name), std::forward<A>(args)...);
  call->as<Function>().source_dialect = target;
  return call;
}

bool is_sha2(Algorithm a) { return a != Algorithm::MD5 && a != Algorithm::SHA1; }
// SHA-2 of 224 and 384 bits: BigQuery, T-SQL, the Trino family and DuckDB have neither.
bool is_narrow_sha2(Algorithm a) { return a == Algorithm::SHA224 || a == Algorithm::SHA384; }

std::int64_t bits_of(Algorithm a) {
  switch (a) {
    case Algorithm::MD5: return 128;
    case Algorithm::SHA1: return 160;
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

// A value known to be bytes: a cast to a binary type, or a hexadecimal or byte literal.
bool is_bytes_value(const Expression& x) {
  if (is_literal_of<Literal::HexString>(x) || is_literal_of<Literal::ByteString>(x)) return true;
  if (x.kind() != Kind::Cast) return false;
  const DataType& type = x.as<Cast>().to;
  return std::holds_alternative<DataType::Binary>(type.v) || std::holds_alternative<DataType::VarBinary>(type.v) ||
         std::holds_alternative<DataType::Blob>(type.v);
}

// The Trino family's TO_UTF8(x): the bytes of the text x.
const Expression* utf8_bytes_of(const Expression& x) {
  if (!is_function_named(x, "TO_UTF8") || x.as<Function>().args.size() != 1) return nullptr;
  return x.as<Function>().args.front().get();
}

std::optional<Algorithm> named_algorithm(std::string_view key, std::initializer_list<Algorithm> among) {
  for (Algorithm a : among)
    if (key == sha_name(a)) return a;
  return std::nullopt;
}

std::optional<Digest> digest_read(const Call& c) {
  const bool bytes_argument = c.n() >= 1 && is_bytes_value(*c.arg(1));
  if (c.source() == D::PostgreSQL && c.n() == 1) {
    if (c.key == "MD5") return Digest{Algorithm::MD5, true, bytes_argument};
    using enum Algorithm;
    if (auto a = named_algorithm(c.key, {SHA224, SHA256, SHA384, SHA512})) return Digest{*a, false, true};
    return std::nullopt;
  }
  if ((c.source() == D::BigQuery || c.source() == D::ClickHouse || kTrinoFamily.contains(c.source())) && c.n() == 1) {
    using enum Algorithm;
    // ClickHouse's strings are bytes; the Trino family digests VARBINARY alone.
    const auto a = c.source() == D::ClickHouse ? named_algorithm(c.key, {MD5, SHA1, SHA224, SHA256, SHA384, SHA512})
                                               : named_algorithm(c.key, {MD5, SHA1, SHA256, SHA512});
    if (!a) return std::nullopt;
    return Digest{*a, false, bytes_argument || (kTrinoFamily.contains(c.source()) && !utf8_bytes_of(*c.arg(1)))};
  }
  // Snowflake's digests of bytes: MD5_BINARY, SHA1_BINARY and SHA2_BINARY (of 256 bits, or
  // of the bits given).
  if (c.source() == D::Snowflake && (c.key == "MD5_BINARY" || c.key == "SHA1_BINARY") && c.n() == 1)
    return Digest{c.key == "MD5_BINARY" ? Algorithm::MD5 : Algorithm::SHA1, false, bytes_argument};
  if (c.source() == D::Snowflake && c.key == "SHA2_BINARY") {
    if (c.n() == 1) return Digest{Algorithm::SHA256, false, bytes_argument};
    if (auto a = c.n() == 2 ? sha2_of_bits(c.arg(2)) : std::nullopt) return Digest{*a, false, bytes_argument};
    return std::nullopt;
  }
  if (!kHexSources.contains(c.source())) return std::nullopt;
  if (c.key == "SHA2" && c.n() == 2)
    if (auto a = sha2_of_bits(c.arg(2))) return Digest{*a, true, bytes_argument};
  if (c.n() != 1) return std::nullopt;
  if (c.key == "MD5") return Digest{Algorithm::MD5, true, bytes_argument};
  if (c.key == "SHA1" || c.key == "SHA") return Digest{Algorithm::SHA1, true, bytes_argument};
  if (c.key == "SHA256" && c.source() == D::DuckDB) return Digest{Algorithm::SHA256, true, bytes_argument};
  return std::nullopt;
}

bool reads_a_digest(const Call& c) {
  return kDigestTargets.contains(c.target()) && c.target() != c.source() && digest_read(c).has_value();
}

// ---- each target's own digest ------------------------------------------------------------

// The target's own call of the digest, and whether it gives hexadecimal text or bytes.
struct Own {
  ExprPtr call;
  bool hex;
};

// The argument as bytes where the target's digest takes bytes alone: PostgreSQL's SHA-2
// calls and the Trino family's digests.
ExprPtr bytes_of(D t, const Digest& d, ExprPtr x) {
  if (d.bytes_argument) return x;
  if (t == D::PostgreSQL) return own(t, "CONVERT_TO", std::move(x), str("UTF8"));
  return own(t, "TO_UTF8", std::move(x));
}

std::optional<Own> own_digest(D t, const Digest& d, ExprPtr& x) {
  const Algorithm a = d.algorithm;
  const bool plain = a == Algorithm::MD5 || a == Algorithm::SHA1;
  if (t == D::Snowflake && !d.hex)
    return Own{plain ? own(t, sha_name(a) + "_BINARY", std::move(x)) : own(t, "SHA2_BINARY", std::move(x), num(bits_of(a))), false};
  if (kHexSources.contains(t) && t != D::DuckDB)
    return Own{plain ? own(t, sha_name(a), std::move(x)) : own(t, "SHA2", std::move(x), num(bits_of(a))), true};
  if (t == D::DuckDB) {
    if (a == Algorithm::SHA224 || a == Algorithm::SHA384 || a == Algorithm::SHA512) return std::nullopt;
    return Own{own(t, sha_name(a), std::move(x)), true};
  }
  if (t == D::ClickHouse) return Own{own(t, sha_name(a), std::move(x)), false};
  if (t == D::PostgreSQL) {
    if (a == Algorithm::MD5) return Own{own(t, "MD5", std::move(x)), true};
    if (a == Algorithm::SHA1) return std::nullopt;
    return Own{own(t, sha_name(a), bytes_of(t, d, std::move(x))), false};
  }
  // Oracle's STANDARD_HASH names the algorithm; it has no SHA-224.
  if (t == D::Oracle) {
    if (a == Algorithm::SHA224) return std::nullopt;
    return Own{own(t, "STANDARD_HASH", std::move(x), str(sha_name(a))), false};
  }
  if (is_narrow_sha2(a)) return std::nullopt;
  if (t == D::BigQuery) return Own{own(t, sha_name(a), std::move(x)), false};
  if (kTrinoFamily.contains(t)) return Own{own(t, sha_name(a), bytes_of(t, d, std::move(x))), false};
  // T-SQL's HASHBYTES names SHA-2 by its width.
  return Own{own(t, "HASHBYTES", str(is_sha2(a) ? "SHA2_" + std::to_string(bits_of(a)) : sha_name(a)), std::move(x)), false};
}

// Hexadecimal text read back into bytes.
ExprPtr unhexed(D t, ExprPtr hex) {
  if (t == D::PostgreSQL) return own(t, "DECODE", std::move(hex), str("hex"));
  return own(t, t == D::Redshift ? "FROM_HEX" : "UNHEX", std::move(hex));
}

// Bytes as lower-case hexadecimal text: BigQuery's TO_HEX gives small letters, Trino's TO_HEX,
// ClickHouse's HEX and Oracle's RAWTOHEX capitals; T-SQL's CONVERT of style 2 takes the text's
// width.
ExprPtr hexed(D t, Algorithm a, ExprPtr bytes) {
  if (t == D::PostgreSQL) return own(t, "ENCODE", std::move(bytes), str("hex"));
  if (t == D::BigQuery) return own(t, "TO_HEX", std::move(bytes));
  if (t == D::Oracle) return own(t, "LOWER", own(t, "RAWTOHEX", std::move(bytes)));
  if (kTsqlFamily.contains(t)) return dialects::tsql::lower_hex_of(std::move(bytes), static_cast<std::uint32_t>(bits_of(a) / 4));
  return own(t, "LOWER", own(t, t == D::ClickHouse ? "HEX" : "TO_HEX", std::move(bytes)));
}

Result<ExprPtr> digest_on_target(Call& c) {
  const Digest d = *digest_read(c);
  ExprPtr x = c.take(1);
  // The text whose bytes the Trino family digests is given to the target as a text.
  if (kTrinoFamily.contains(c.source()) && utf8_bytes_of(*x)) x = std::move(x->as<Function>().args.front());
  if (auto written = own_digest(c.target(), d, x)) {
    if (written->hex == d.hex) return std::move(written->call);
    return d.hex ? hexed(c.target(), d.algorithm, std::move(written->call)) : unhexed(c.target(), std::move(written->call));
  }
  // The call as it was, for the notes of a target that lacks it.
  c.args()[0] = std::move(x);
  if (d.hex && is_sha2(d.algorithm)) return unkept(c.context, "a SHA-2 digest as hexadecimal text", std::move(c.node));
  if (is_narrow_sha2(d.algorithm)) return unkept(c.context, "a SHA-2 digest of 224 or 384 bits", std::move(c.node));
  if (is_sha2(d.algorithm)) return unkept(c.context, "a SHA-2 digest of 512 bits", std::move(c.node));
  return keep_call(c);
}

constexpr CallRule kRules[] = {
    others("MD5", reads_a_digest, digest_on_target),       others("SHA", reads_a_digest, digest_on_target),
    others("SHA1", reads_a_digest, digest_on_target),      others("SHA2", reads_a_digest, digest_on_target),
    others("SHA224", reads_a_digest, digest_on_target),    others("SHA256", reads_a_digest, digest_on_target),
    others("SHA384", reads_a_digest, digest_on_target),    others("SHA512", reads_a_digest, digest_on_target),
    others("MD5_BINARY", reads_a_digest, digest_on_target), others("SHA1_BINARY", reads_a_digest, digest_on_target),
    others("SHA2_BINARY", reads_a_digest, digest_on_target),
};

}  // namespace

std::span<const CallRule> digest_call_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
