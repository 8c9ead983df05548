// VECTOR in the target's spelling: its own VECTOR where it has one, else an array of the
// element type, noting the checks the array does not make.
#include <string>

#include "core/vector_types.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

using D = DialectType;
using DT = ast::DataType;
using E = VectorElement;

namespace {

// The format the source's vector holds: the one it names, or the one its dialect implies (the
// target's where the source is not known; float32 where neither has a VECTOR); none where any
// format goes (Oracle's *).
std::optional<E> source_element(const Generator& g, const DT::Vector& v) {
  if (v.element_type) return vector_element_of(**v.element_type);
  const VectorDialect* source = vector_dialect(g.cfg().source_dialect.value_or(*g.cfg().target_dialect));
  return source ? source->implied : std::optional<E>{E::Float32};
}

// The target's implied format where it holds the source's, else its narrowest that does (a
// format that holds every number for a vector of any format). Noted where none does.
Result<const VectorElementName*> target_element(Generator& g, std::optional<E> element) {
  const auto names = vector_element_names(*g.cfg().target_dialect);
  const std::optional<E> implied = vector_dialect(*g.cfg().target_dialect)->implied;
  const E wanted = element.value_or(E::Float64);
  const VectorElementName* chosen = nullptr;
  const VectorElementName* widest = nullptr;
  for (const VectorElementName& row : names) {
    if (row.element == E::Binary && wanted != E::Binary) continue;
    if (vector_element_holds(row.element, wanted) && (!chosen || row.element == implied)) chosen = &row;
    widest = &row;
  }
  if (chosen) return chosen;
  if (wanted == E::Binary || !widest) return std::unexpected(unsupported_in_target(g, "A vector of binary elements"));
  const std::string held = element ? "a vector's " + std::string(vector_element_text(*element)) + " elements"
                                   : "a vector of any element format";
  if (auto s = report_unsupported(g, held + ", which the target holds as " +
                                         std::string(vector_element_text(widest->element)) +
                                         (element ? ", are" : ", is") + " not supported in " + target_dialect_name(g));
      !s)
    return std::unexpected(std::move(s.error()));
  return widest;
}

// MySQL's VECTOR(n) takes up to n entries, a bare VECTOR up to 2048.
Status note_vector_bound(Generator& g, const VectorDialect& target, const DT::Vector& v) {
  if (!target.dimension_is_bound || g.source_is(target.dialect)) return {};
  return report_unsupported(g, std::string(v.dimension ? "a vector's fixed dimension, which the target takes as a bound,"
                                                       : "a vector of any dimension, which the target bounds,") +
                                   " is not supported in " + target_dialect_name(g));
}

Status write_own_vector(Generator& g, const VectorDialect& target, const DT::Vector& v) {
  // A sparse vector's text lists the dimension, the indexes and the values apart.
  if (v.sparse && !target.sparse) return std::unexpected(unsupported_in_target(g, "A sparse vector"));
  if (!v.dimension && target.needs_dimension)
    return std::unexpected(unsupported_in_target(g, "A vector of any dimension"));
  const std::optional<E> element = source_element(g, v);
  const VectorElementName* name = nullptr;
  if (element || !target.star) {
    auto chosen = target_element(g, element);
    if (!chosen) return std::unexpected(std::move(chosen.error()));
    name = *chosen;
  }
  // The implied format goes unsaid unless the source said it in the target's own words.
  const bool named = name && (name->element != target.implied || (v.element_type && g.source_is(target.dialect)));
  if (!named && !v.dimension && !v.sparse) {
    g.write_keyword("VECTOR");
    return note_vector_bound(g, target, v);
  }
  g.write_keyword("VECTOR(");
  if (target.order == VectorOrder::ElementFirst) {
    g.write_keyword(name->name);
    g.write(", ");
    g.write_number(*v.dimension);
  } else {
    if (v.dimension) g.write_number(*v.dimension);
    else g.write('*');
    if (named && target.order == VectorOrder::DimensionFirst) {
      g.write(", ");
      g.write(name->name);
    }
    if (v.sparse) g.write(named ? ", SPARSE" : ", *, SPARSE");
  }
  g.write(')');
  return note_vector_bound(g, target, v);
}

// The element type an array holds the source's vector in: float64 for any format.
Result<DT> array_element(Generator& g, const DT::Vector& v) {
  const std::optional<E> element = source_element(g, v);
  if (!element) return v.element_type ? **v.element_type : DT{DT::Double{}};
  if (element == E::Binary) return std::unexpected(unsupported_in_target(g, "A vector of binary elements"));
  if (element != E::Float16) return vector_element_type(*element);
  if (auto s = report_unsupported(g, "a vector's float16 elements, which the target holds as float32, are not "
                                     "supported in " + target_dialect_name(g));
      !s)
    return std::unexpected(std::move(s.error()));
  return vector_element_type(E::Float32);
}

}  // namespace

Status write_vector_type(Generator& g, const DT::Vector& v) {
  // Generic writes the element first, as its reader takes any type there, and * for an open dimension.
  if (g.target_generic()) {
    if (!v.element_type && !v.dimension) {
      g.write_keyword("VECTOR");
      return {};
    }
    g.write_keyword("VECTOR(");
    if (v.element_type) {
      if (auto s = write_data_type(g, **v.element_type); !s) return s;
      g.write(", ");
    }
    if (v.dimension) g.write_number(*v.dimension);
    else g.write('*');
    g.write(v.sparse ? ", SPARSE)" : ")");
    return {};
  }
  // pgvector's VECTOR is kept where it came from PostgreSQL.
  if (const VectorDialect* target = vector_dialect(*g.cfg().target_dialect);
      target && (target->written || g.source_is(target->dialect)))
    return write_own_vector(g, *target, v);
  // DuckDB's fixed-size array checks the dimension as the vector does; other arrays take any length.
  const bool fixed = g.target_is(D::DuckDB);
  if (v.dimension && !fixed)
    if (auto s = report_unsupported(g, "a vector's fixed dimension, which the target's array does not check, is not "
                                       "supported in " + target_dialect_name(g));
        !s)
      return s;
  if (v.sparse) return std::unexpected(unsupported_in_target(g, "A sparse vector"));
  auto element = array_element(g, v);
  if (!element) return std::unexpected(std::move(element.error()));
  return write_data_type(g, DT{DT::Array{ast::Box<DT>(std::move(*element)), fixed ? v.dimension : std::nullopt}});
}

}  // namespace trelvane::gen
