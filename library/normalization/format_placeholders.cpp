#include "normalization/format_placeholders.h"

#include <utility>

#include "ast/ast_records.h"
#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_classification.h"
#include "dialects/transform_notes.h"

namespace trelvane::normalization {
namespace {

using namespace ast;

// The length of the UTF-8 character starting at `text[at]`.
std::size_t character_length(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

constexpr KindSet kTruthValued{Kind::Boolean, Kind::Eq,        Kind::Neq,        Kind::Lt,      Kind::Lte,
                               Kind::Gt,      Kind::Gte,       Kind::And,        Kind::Or,      Kind::Not,
                               Kind::Like,    Kind::ILike,     Kind::In,         Kind::Between, Kind::IsNull,
                               Kind::IsTrue,  Kind::IsFalse,   Kind::Exists,     Kind::SimilarTo, Kind::RegexpLike,
                               Kind::NullSafeEq, Kind::Glob};

}  // namespace

std::expected<FormatReading, std::string> read_postgres_format(std::string_view text, std::size_t values) {
  FormatReading reading;
  std::string pending;
  auto close_run = [&] {
    if (!pending.empty()) reading.parts.push_back({std::exchange(pending, std::string()), std::nullopt});
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      const std::size_t length = character_length(text, i);
      pending.append(text.substr(i, length));
      i += length;
      continue;
    }
    if (i + 1 == text.size()) return std::unexpected(std::string("unterminated format specifier"));
    const char spec = text[i + 1];
    if (spec == '%') {
      pending += '%';
    } else if (spec == 's') {
      close_run();
      if (reading.values_taken >= values) return std::unexpected(std::string("not enough arguments"));
      reading.parts.push_back({std::string(), reading.values_taken++});
    } else {
      return std::unexpected("unsupported format specifier %" + std::string(text.substr(i + 1, character_length(text, i + 1))));
    }
    i += 2;
  }
  close_run();
  return reading;
}

bool is_truth_valued(const Expression& value) { return kTruthValued.contains(value.kind()); }

ExprPtr truth_value_as_format_text(ExprPtr value) {
  if (!value || !is_truth_valued(*value)) return value;
  CaseBranches branches;
  ExprPtr negated = make_not(copy_node(*value));
  branches.emplace_back(std::move(value), make_string_literal("t"));
  branches.emplace_back(std::move(negated), make_string_literal("f"));
  return make_case(std::move(branches), make_string_literal(""));
}

void note_format_value_of_unknown_type(const Expression& value) {
  constexpr KindSet kUntyped{Kind::Column, Kind::Parameter, Kind::Placeholder, Kind::Subquery, Kind::Function, Kind::Dot};
  if (kUntyped.contains(value.kind()) && !inferred_type_of(value))
    dialects::note_unsupported("PostgreSQL's FORMAT of a value of unknown type, which it writes as t or f where it is a "
                               "truth value,");
}

}  // namespace trelvane::normalization
