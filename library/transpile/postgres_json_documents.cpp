#include "transpile/postgres_json_documents.h"

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// A JSON value by its form: a cast to JSON, a parse, an extraction of JSON, or NULL. A text
// literal is cast too: under an arrow PostgreSQL cannot choose between json's and jsonb's.
bool is_json_by_form(const Expression& e) {
  switch (e.kind()) {
    case Kind::Paren: return e.as<Paren>().this_ && is_json_by_form(*e.as<Paren>().this_);
    case Kind::Cast: {
      const DataType& to = e.as<Cast>().to;
      return std::holds_alternative<DataType::Json>(to.v) || std::holds_alternative<DataType::JsonB>(to.v);
    }
    case Kind::ParseJson:
    case Kind::JsonExtract:
    case Kind::Null: return true;
    default: return false;
  }
}

// The document of an extraction: the first argument of the path functions (Snowflake's and
// Redshift's read a text), of the type and length calls and of BigQuery's array extractions,
// the document of the extraction kinds.
ExprPtr* document_of(Expression& node) {
  if (node.kind() == Kind::Function) {
    auto& args = node.as<Function>().args;
    if (args.empty() || !is_call_named_any(node, {"JSON_EXTRACT_PATH_TEXT", "JSON_EXTRACT_PATH", "JSON_TYPE", "JSON_ARRAY_LENGTH",
                                                  "JSON_LENGTH", "JSON_EXTRACT_ARRAY", "JSON_QUERY_ARRAY"}))
      return nullptr;
    return &args.front();
  }
  if (node.kind() == Kind::JsonType || node.kind() == Kind::JsonArrayLength) return &node.as<UnaryFunc>().this_;
  return &node.as<JsonExtractFunc>().this_;
}

}  // namespace

ExprPtr json_document_for_postgres(ExprPtr node) {
  if (!kPostgresJsonExtractions.contains(node->kind())) return node;
  ExprPtr* document = document_of(*node);
  if (document && *document && !is_json_by_form(**document))
    *document = make_cast(std::move(*document), DataType{DataType::Json{}});
  return node;
}

}  // namespace trelvane::transpile
