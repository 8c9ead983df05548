#include "transpile/postgres_json_documents.h"

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"

namespace trelvane::transpile {
namespace {

using namespace ast;

// A JSON value by its form: a cast to JSON, a parse, an extraction of JSON, or a literal
// PostgreSQL reads as json (a text, NULL).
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
    default: return plain_string_literal_text(e).has_value();
  }
}

}  // namespace

ExprPtr json_document_for_postgres(ExprPtr node) {
  if (node->kind() != Kind::JsonExtract && node->kind() != Kind::JsonExtractScalar) return node;
  ExprPtr& document = node->as<JsonExtractFunc>().this_;
  if (document && !is_json_by_form(*document)) document = make_cast(std::move(document), DataType{DataType::Json{}});
  return node;
}

}  // namespace trelvane::transpile
