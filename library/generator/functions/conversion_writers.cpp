// Conversions, hashes, compression and UUIDs whose calls carry a stored text or number, or
// whose name or shape depends on the target.
#include "generator/core/call_writer.h"
#include "generator/core/kind_writers.h"
#include "generator/core/stored_text.h"

namespace trelvane::gen {
namespace {

using D = DialectType;

// NAME(this[, 'format']): conversions whose format is kept as text.
template <class R>
Status write_formatted_call(Generator& g, std::string_view name, const R& r) {
  // The format is stored text, not a child expression, so it goes through string_arg rather than
  // arg. With no format the call keeps one argument: TO_BINARY(x), against TO_BINARY(x, 'fmt').
  CallWriter call(g, name);
  call.arg(r.this_);
  if (r.format) call.string_arg(*r.format);
  return call.close();
}

Status write_to_decfloat(Generator& g, const Expression& e) {
  return write_formatted_call(g, "TO_DECFLOAT", e.as<ast::ToDecfloat>());
}
Status write_try_to_decfloat(Generator& g, const Expression& e) {
  return write_formatted_call(g, "TRY_TO_DECFLOAT", e.as<ast::TryToDecfloat>());
}
Status write_to_binary(Generator& g, const Expression& e) {
  return write_formatted_call(g, "TO_BINARY", e.as<ast::ToBinary>());
}

Status write_to_double(Generator& g, const Expression& e) {
  const auto& d = e.as<ast::ToDouble>();
  // The two target spellings below have no place for a format, so a safe conversion that carries
  // one falls through to TRY_TO_DOUBLE on these targets too.
  if (d.safe && !d.format) {
    // ClickHouse function names are case-sensitive, so this one is written verbatim.
    if (g.target_is(D::ClickHouse)) return CallWriter::verbatim(g, "toFloat64OrNull").arg(d.this_).close();
    // AS DOUBLE belongs to the first argument: it follows as raw text and keyword, without a
    // comma, giving TRY_CAST(x AS DOUBLE).
    if (g.target_is(D::DuckDB)) return CallWriter(g, "TRY_CAST").arg(d.this_).raw(" ").keyword("AS DOUBLE").close();
  }
  return write_formatted_call(g, d.safe ? "TRY_TO_DOUBLE" : "TO_DOUBLE", d);
}

// Compares the literal's spelling, not its value: 38 matches "38", while 38.0, the string '38' and
// a null pointer do not.
bool is_number_text(const ExprPtr& e, std::string_view text) {
  if (!e || e->kind() != Kind::Literal) return false;
  const auto* n = std::get_if<ast::Literal::Number>(&e->as<ast::Literal>().v);
  return n && n->value == text;
}

Status write_to_number(Generator& g, const Expression& e) {
  const auto& n = e.as<ast::ToNumber>();
  CallWriter call(g, n.safe ? "TRY_TO_NUMBER" : "TO_NUMBER");
  // The precision must be present to count as a default; the scale may be absent. On Snowflake (x,
  // 38, 0) and (x, 38) both shorten to (x), while (x, 38, 2) and (x, 10, 0) keep their numbers.
  call.arg(n.this_);
  // Snowflake's defaults, NUMBER(38, 0), need not be spelled out.
  const bool defaults = g.target_is(D::Snowflake) && !n.format && !n.nlsparam && is_number_text(n.precision, "38") &&
                        (!n.scale || is_number_text(n.scale, "0"));
  if (!defaults) call.arg(n.format).arg(n.nlsparam).arg(n.precision).arg(n.scale);
  return call.close();
}

template <class R>
Status write_sha2(Generator& g, std::string_view name, const R& r) {
  CallWriter call(g, name);
  call.arg(r.this_);
  // Tests presence, not value: a stored length of 0 is still written.
  if (r.length) call.raw_arg(std::to_string(*r.length));
  return call.close();
}

Status write_sha2_call(Generator& g, const Expression& e) { return write_sha2(g, "SHA2", e.as<ast::SHA2>()); }
Status write_sha2_digest(Generator& g, const Expression& e) {
  return write_sha2(g, "SHA2_DIGEST", e.as<ast::SHA2Digest>());
}

Status write_compress(Generator& g, const Expression& e) {
  const auto& c = e.as<ast::Compress>();
  CallWriter call(g, "COMPRESS");
  call.arg(c.this_);
  if (c.method) call.string_arg(*c.method);
  return call.close();
}

template <class R>
Status write_decompress(Generator& g, const R& r) {
  // Unlike COMPRESS, where the method is optional, both decompress nodes always write theirs.
  return CallWriter(g, "DECOMPRESS").arg(r.this_).string_arg(r.method).close();
}
Status write_decompress_binary(Generator& g, const Expression& e) {
  return write_decompress(g, e.as<ast::DecompressBinary>());
}
Status write_decompress_string(Generator& g, const Expression& e) {
  return write_decompress(g, e.as<ast::DecompressString>());
}

Status write_uuid(Generator& g, const Expression& e) {
  const auto& u = e.as<ast::Uuid>();
  // The target's own name wins over the stored one: a call stored as UUID becomes GENERATE_UUID on
  // BigQuery. An empty result means exactly that u.name is set and no target name applies, which
  // is what allows the dereferences of u.name below.
  const std::string_view own = g.target_in(dialects({D::PostgreSQL, D::Redshift})) ? "GEN_RANDOM_UUID"
                               : g.target_is(D::BigQuery)                         ? "GENERATE_UUID"
                               : g.target_is(D::Snowflake)                        ? "UUID_STRING"
                               : u.name                                           ? ""
                                                                                  : "UUID";
  if (!own.empty()) g.write_keyword(own);
  else if (auto s = write_stored_keyword(g, *u.name, "function name"); !s) return s;
  // Checks the name actually written, whether chosen here or stored.
  if (auto s = note_call_target_lacks(g, own.empty() ? std::string_view(*u.name) : own); !s) return s;
  g.write('(');
  // The name and opening parenthesis are already out, so the writer continues from the arguments
  // and adds only the closing one.
  return CallWriter::after_head(g).arg(u.this_).close();
}

// Each writer casts its node with as<>, so a row's kind must be the one whose node type that
// writer expects.
constexpr KindWriterRow kRows[] = {
    {Kind::ToDecfloat, write_to_decfloat},
    {Kind::TryToDecfloat, write_try_to_decfloat},
    {Kind::ToBinary, write_to_binary},
    {Kind::ToDouble, write_to_double},
    {Kind::ToNumber, write_to_number},
    {Kind::SHA2, write_sha2_call},
    {Kind::SHA2Digest, write_sha2_digest},
    {Kind::Compress, write_compress},
    {Kind::DecompressBinary, write_decompress_binary},
    {Kind::DecompressString, write_decompress_string},
    {Kind::Uuid, write_uuid},
};

}  // namespace

// constinit guarantees initialization before any dynamic initializer runs, so start-up code in
// other translation units can read the table.
constinit const std::span<const KindWriterRow> kConversionFunctionWriters{kRows};

}  // namespace trelvane::gen
