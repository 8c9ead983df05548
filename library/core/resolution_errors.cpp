/*
 * Writes four variant-based error values out as message texts. Each display() visits its variant
 * with one lambda per alternative, so the alternative held picks the wording and its fields fill
 * it in. None of the lambdas is generic, so an alternative added to a variant without a lambda
 * here fails to compile.
 */
#include "core/resolution_errors.h"

namespace trelvane {
namespace {

// Inherits from every lambda passed in and brings their call operators into one overload set, from
// which std::visit picks by the alternative's type. Without the using line, a call would be
// ambiguous between the bases.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

std::string SchemaLookupError::display() const {
  return std::visit(
      Overloaded{
          [](const TableNotFound& e) { return "Table not found: " + e.table; },
          [](const AmbiguousTable& e) { return "Ambiguous table: " + e.table + " matches multiple tables: " + e.matches; },
          [](const ColumnNotFound& e) { return "Column not found: " + e.column + " in table " + e.table; },
          [](const DepthMismatch& e) {
            return "Schema nesting depth mismatch: expected " + std::to_string(e.expected) + ", got " +
                   std::to_string(e.found);
          },
          [](const InvalidStructure& e) { return "Invalid schema structure: " + e.text; },
      },
      v);
}

std::string NameAlignedSetOpError::display() const {
  return std::visit(
      Overloaded{
          [](const Message& e) { return e.text; },
          [](const DuplicateColumn& e) {
            return "duplicate output column '" + e.column + "' in name-aligned set operation";
          },
          [](const ColumnSetMismatch&) {
            // std::visit needs one return type from all the lambdas; a bare literal would make
            // this one return const char*.
            return std::string("BY NAME requires both inputs to expose the same set of output columns");
          },
          [](const MissingColumn& e) {
            return "column '" + e.column + "' required by the name-aligned set operation is missing";
          },
      },
      v);
}

std::string ResolverError::display() const {
  return std::visit(
      Overloaded{
          [](const UnknownTable& e) { return "Unknown table: " + e.name; },
          [](const AmbiguousColumn& e) {
            return "Ambiguous column: " + e.column + " appears in multiple sources: " + e.sources;
          },
          [](const ColumnNotFound& e) { return "Column not found: " + e.name; },
          [](const UnknownSetOperation& e) { return "Unknown set operation: " + e.text; },
          [](const InvalidSetOperation& e) { return "Invalid set operation: " + e.text; },
      },
      v);
}

// A ResolverFailure puts its prefix before the inner error's own: an unknown table t reads
// "Resolver error: Unknown table: t". ColumnCouldNotBeResolved joins its two texts directly, so
// any separator must be part of them.
std::string QualifyColumnsError::display() const {
  return std::visit(
      Overloaded{
          [](const UnknownTable& e) { return "Unknown table: " + e.text; },
          [](const UnknownColumn& e) { return "Unknown column: " + e.text; },
          [](const AmbiguousColumn& e) { return "Ambiguous column: " + e.text; },
          [](const CannotAutomaticallyJoin& e) { return "Cannot automatically join: " + e.text; },
          [](const UnknownOutputColumn& e) { return "Unknown output column: " + e.text; },
          [](const ColumnCouldNotBeResolved& e) { return "Column could not be resolved: " + e.first + e.second; },
          [](const ResolverFailure& e) { return "Resolver error: " + e.error.display(); },
      },
      v);
}

}  // namespace trelvane
