// ClickHouse's JSON calls of a document and keys (isValidJSON, JSONHas, JSONLength, JSONType,
// JSONExtractString; JSONExtractKeys into DuckDB, the one with arrays) for DuckDB, MySQL and
// SQLite. ClickHouse gives its default (0, '', 'Null', []) for invalid JSON, a missing key and a
// value of another type, where the targets' calls raise or give NULL: each form tests the
// document's validity and the value's type first, and a NULL document stays NULL. Keys that are
// not plain literals and positions (1-based, negative from the end, which also name an object's
// members) keep the call, noted.
#include "core/node_shapes.h"
#include "normalization/functions/builders.h"
#include "normalization/functions/call_rules.h"
#include "normalization/json/json_types.h"

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

// The kinds of JSON value the forms test for.
enum class JsonKind { String, Object };

// A target's calls and its names of those kinds.
struct JsonTarget {
  D dialect;
  std::string_view type_at;  // JSON_TYPE(document, path), or of JSON_EXTRACT's value where empty
  std::string_view text_at;  // a JSON string's text at a path
  std::array<std::string_view, 2> type_names;  // per JsonKind
};

constexpr JsonTarget kTargets[] = {
    {D::DuckDB, "JSON_TYPE", "JSON_EXTRACT_STRING", {"VARCHAR", "OBJECT"}},
    {D::MySQL, "", "", {"STRING", "OBJECT"}},
    {D::SQLite, "JSON_TYPE", "JSON_EXTRACT", {"text", "object"}},
};

const JsonTarget* json_target(D target) {
  for (const JsonTarget& t : kTargets)
    if (t.dialect == target) return &t;
  return nullptr;
}

// The path of the keys after the document, each quoted ($."a"."b c"): a key of digits is a key.
std::string quoted_key_step(std::string_view key) { return ".\"" + std::string(key) + "\""; }
std::optional<std::string> quoted_key_path(const Call& c) { return json_path_of_keys(c, quoted_key_step); }

// The document is read several times: it must give the same value each time.
bool keyed_document(const Call& c) {
  return c.n() >= 1 && c.source() == D::ClickHouse && json_target(c.target()) && c.arg(1) &&
         json_value_reads_again_alike(*c.arg(1)) && quoted_key_path(c);
}
bool keyed_document_in_duckdb(const Call& c) { return c.target() == D::DuckDB && keyed_document(c); }
bool document_alone(const Call& c) { return c.n() == 1 && keyed_document(c); }

// The pieces of one form: the document (copied at each use), its path and the target's names.
struct Keyed {
  ExprPtr document;
  std::string path;
  const JsonTarget& target;

  ExprPtr doc() const { return copy_node(*document); }
  ExprPtr value() const { return fn("JSON_EXTRACT", doc(), str(path)); }
  // The JSON value at the path, for the shared JSON kinds' calls: MariaDB has no -> of MySQL's.
  Result<ExprPtr> json_value(const Call& c) const {
    return target.dialect == D::MySQL ? value() : json::json_value_at(doc(), str(path), c.context);
  }
  ExprPtr type() const { return target.type_at.empty() ? fn("JSON_TYPE", value()) : fn(std::string(target.type_at), doc(), str(path)); }
  ExprPtr text() const { return target.text_at.empty() ? fn("JSON_UNQUOTE", value()) : fn(std::string(target.text_at), doc(), str(path)); }
  ExprPtr is(JsonKind kind) const {
    return bin(Kind::Eq, type(), str(std::string(target.type_names[static_cast<std::size_t>(kind)])));
  }
  // `inner` for a valid document, `fallback` for an invalid one, NULL for a NULL one.
  ExprPtr guarded(ExprPtr inner, ExprPtr fallback) const {
    CaseBranches branches;
    branches.emplace_back(fn("JSON_VALID", doc()), std::move(inner));
    branches.emplace_back(make_not(is_null(doc())), std::move(fallback));
    return make_case(std::move(branches), nullptr);
  }
};

Keyed keyed(Call& c) {
  std::string path = *quoted_key_path(c);
  return {c.take(1), std::move(path), *json_target(c.target())};
}

Result<ExprPtr> is_valid_json(Call& c) {
  const Keyed k = keyed(c);
  return k.guarded(num(1), num(0));
}

Result<ExprPtr> json_has(Call& c) {
  const Keyed k = keyed(c);
  return k.guarded(case_when(is_null(k.type()), num(0), num(1)), num(0));
}

Result<ExprPtr> json_length(Call& c) {
  const Keyed k = keyed(c);
  auto value = k.json_value(c);
  if (!value) return value;
  auto count = json::json_member_count(std::move(*value), c.context);
  if (!count) return count;
  return k.guarded(std::move(*count), num(0));
}

Result<ExprPtr> json_extract_string(Call& c) {
  const Keyed k = keyed(c);
  return k.guarded(case_when(k.is(JsonKind::String), k.text(), str("")), str(""));
}

// An object's keys in their order, [] for any other value.
Result<ExprPtr> json_extract_keys(Call& c) {
  const Keyed k = keyed(c);
  return k.guarded(case_when(k.is(JsonKind::Object), fn("JSON_KEYS", k.doc(), str(k.path)), array_of({})), array_of({}));
}

// MariaDB, standing in for MySQL, names 1e2 and an integer past Int64 an INTEGER, which MySQL 8
// names a DOUBLE and an UNSIGNED INTEGER.
Result<ExprPtr> json_type(Call& c) {
  if (c.target() == D::MySQL)
    if (auto noted = note_unkept(c.context, "ClickHouse's JSONType of a number (Int64, UInt64 or Double)"); !noted)
      return std::unexpected(std::move(noted.error()));
  const Keyed k = keyed(c);
  auto value = k.json_value(c);
  if (!value) return value;
  auto name = json::json_type_named_as_clickhouse(std::move(*value), c.context);
  if (!name) return name;
  // A missing key's type is 'Null', as a JSON null's.
  return k.guarded(fn("COALESCE", std::move(*name), str("Null")), str("Null"));
}

constexpr CallRule kRules[] = {
    others("ISVALIDJSON", document_alone, is_valid_json),
    others("JSONHAS", keyed_document, json_has),
    others("JSONLENGTH", keyed_document, json_length),
    others("JSONTYPE", keyed_document, json_type),
    others("JSONEXTRACTSTRING", keyed_document, json_extract_string),
    others("JSONEXTRACTKEYS", keyed_document_in_duckdb, json_extract_keys),
};

}  // namespace

std::span<const CallRule> clickhouse_json_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
