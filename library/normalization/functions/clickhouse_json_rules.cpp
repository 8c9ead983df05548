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

namespace trelvane::normalization::functions {
namespace {

using namespace ast;

// The JSON kinds ClickHouse names, in JSONType's names.
enum class JsonKind { String, Array, Object, Bool, Int64, UInt64, Double };

// A target's calls and its JSON type names ("" where it has no such kind).
struct JsonTarget {
  D dialect;
  std::string_view type_at;  // JSON_TYPE(document, path), or of JSON_EXTRACT's value where empty
  std::string_view text_at;  // a JSON string's text at a path
  std::array<std::array<std::string_view, 2>, 7> type_names;  // per JsonKind
  // The name of a whole number that also holds ClickHouse's Int64 (DuckDB's UBIGINT of 1).
  std::string_view unsigned_name = {};
};

constexpr JsonTarget kTargets[] = {
    {D::DuckDB, "JSON_TYPE", "JSON_EXTRACT_STRING",
     {{{"VARCHAR"}, {"ARRAY"}, {"OBJECT"}, {"BOOLEAN"}, {"BIGINT"}, {"UBIGINT"}, {"DOUBLE"}}}, "UBIGINT"},
    {D::MySQL, "", "",
     {{{"STRING"}, {"ARRAY"}, {"OBJECT"}, {"BOOLEAN"}, {"INTEGER"}, {"UNSIGNED INTEGER"}, {"DOUBLE"}}}},
    {D::SQLite, "JSON_TYPE", "JSON_EXTRACT",
     {{{"text"}, {"array"}, {"object"}, {"true", "false"}, {"integer"}, {""}, {"real"}}}},
};
constexpr std::string_view kKindNames[] = {"String", "Array", "Object", "Bool", "Int64", "UInt64", "Double"};

const JsonTarget* json_target(D target) {
  for (const JsonTarget& t : kTargets)
    if (t.dialect == target) return &t;
  return nullptr;
}

// The path of the keys after the document, each quoted ($."a"."b c"); none for a key that is no
// plain literal, is empty or holds a quote or a backslash.
std::optional<std::string> quoted_key_path(const Call& c) {
  std::string path = "$";
  for (std::size_t i = 2; i <= c.n(); ++i) {
    auto key = plain_string_text(c.arg(i));
    if (!key || key->empty() || key->find_first_of("\"\\") != std::string_view::npos) return std::nullopt;
    path += ".\"" + std::string(*key) + "\"";
  }
  return path;
}

// The document is read several times: it must give the same value each time.
bool keyed_document(const Call& c) {
  return c.n() >= 1 && c.source() == D::ClickHouse && json_target(c.target()) && c.arg(1) &&
         json_value_reads_again_alike(*c.arg(1)) && quoted_key_path(c);
}
bool keyed_document_not_sqlite(const Call& c) { return c.target() != D::SQLite && keyed_document(c); }
bool keyed_document_in_duckdb(const Call& c) { return c.target() == D::DuckDB && keyed_document(c); }
bool document_alone(const Call& c) { return c.n() == 1 && keyed_document(c); }

// The pieces of one form: the document (copied at each use), its path and the target's names.
struct Keyed {
  ExprPtr document;
  std::string path;
  const JsonTarget& target;

  ExprPtr doc() const { return copy_node(*document); }
  ExprPtr value() const { return fn("JSON_EXTRACT", doc(), str(path)); }
  ExprPtr type() const { return target.type_at.empty() ? fn("JSON_TYPE", value()) : fn(std::string(target.type_at), doc(), str(path)); }
  ExprPtr text() const { return target.text_at.empty() ? fn("JSON_UNQUOTE", value()) : fn(std::string(target.text_at), doc(), str(path)); }
  // Whether the value at the path is of the kind; null where the target has no name for it.
  ExprPtr is(JsonKind kind) const {
    ExprPtr test;
    for (std::string_view name : target.type_names[static_cast<std::size_t>(kind)]) {
      if (name.empty()) continue;
      ExprPtr one = bin(Kind::Eq, type(), str(std::string(name)));
      test = test ? bin(Kind::Or, std::move(test), std::move(one)) : std::move(one);
    }
    if (kind == JsonKind::Int64 && !target.unsigned_name.empty()) {
      ExprPtr fits = make_not(is_null(try_cast_to(text(), DataType{DataType::BigInt{}})));
      test = bin(Kind::Or, std::move(test), bin(Kind::And, bin(Kind::Eq, type(), str(std::string(target.unsigned_name))), std::move(fits)));
    }
    return test;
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
  CaseBranches branches;
  if (c.target() == D::DuckDB) {
    branches.emplace_back(k.is(JsonKind::Array), fn("JSON_ARRAY_LENGTH", k.doc(), str(k.path)));
    branches.emplace_back(k.is(JsonKind::Object), fn("LEN", fn("JSON_KEYS", k.doc(), str(k.path))));
  } else {
    branches.emplace_back(bin(Kind::Or, k.is(JsonKind::Array), k.is(JsonKind::Object)), fn("JSON_LENGTH", k.doc(), str(k.path)));
  }
  return k.guarded(make_case(std::move(branches), num(0)), num(0));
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

// MySQL names every number of MariaDB's JSON an INTEGER (1e2 too), and SQLite an integer past
// Int64's range: their kinds of a number are not ClickHouse's.
Result<ExprPtr> json_type(Call& c) {
  if (c.target() != D::DuckDB)
    if (auto noted = note_unkept(c.context, "ClickHouse's JSONType of a number (Int64, UInt64 or Double)"); !noted)
      return std::unexpected(std::move(noted.error()));
  const Keyed k = keyed(c);
  CaseBranches branches;
  for (std::size_t kind = 0; kind < std::size(kKindNames); ++kind)
    if (ExprPtr test = k.is(static_cast<JsonKind>(kind))) branches.emplace_back(std::move(test), str(std::string(kKindNames[kind])));
  return k.guarded(make_case(std::move(branches), str("Null")), str("Null"));
}

constexpr CallRule kRules[] = {
    others("ISVALIDJSON", document_alone, is_valid_json),
    others("JSONHAS", keyed_document, json_has),
    // SQLite counts an object's members only by a table of them (json_each).
    others("JSONLENGTH", keyed_document_not_sqlite, json_length),
    others("JSONTYPE", keyed_document, json_type),
    others("JSONEXTRACTSTRING", keyed_document, json_extract_string),
    others("JSONEXTRACTKEYS", keyed_document_in_duckdb, json_extract_keys),
};

}  // namespace

std::span<const CallRule> clickhouse_json_rules() { return kRules; }

}  // namespace trelvane::normalization::functions
