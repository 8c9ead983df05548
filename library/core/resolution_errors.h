// Smaller error values whose texts appear inside messages: schema lookups, name-aligned set
// operations, the name resolver and column qualification.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace trelvane {

// A failed look-up in the user's schema.
struct SchemaLookupError {
  struct TableNotFound { std::string table; };
  struct AmbiguousTable { std::string table; std::string matches; };
  struct ColumnNotFound { std::string table; std::string column; };
  struct DepthMismatch { std::uint64_t expected; std::uint64_t found; };
  struct InvalidStructure { std::string text; };
  std::variant<TableNotFound, AmbiguousTable, ColumnNotFound, DepthMismatch, InvalidStructure> v;

  std::string display() const;
};

// The error of set operations that align their inputs by column name (UNION BY NAME).
struct NameAlignedSetOpError {
  struct Message { std::string text; };
  struct DuplicateColumn { std::string column; };
  struct ColumnSetMismatch {};
  struct MissingColumn { std::string column; };
  std::variant<Message, DuplicateColumn, ColumnSetMismatch, MissingColumn> v;

  std::string display() const;
};

struct ResolverError {
  struct UnknownTable { std::string name; };
  struct AmbiguousColumn { std::string column; std::string sources; };
  struct ColumnNotFound { std::string name; };
  struct UnknownSetOperation { std::string text; };
  struct InvalidSetOperation { std::string text; };
  std::variant<UnknownTable, AmbiguousColumn, ColumnNotFound, UnknownSetOperation, InvalidSetOperation> v;

  std::string display() const;
};

struct QualifyColumnsError {
  struct UnknownTable { std::string text; };
  struct UnknownColumn { std::string text; };
  struct AmbiguousColumn { std::string text; };
  struct CannotAutomaticallyJoin { std::string text; };
  struct UnknownOutputColumn { std::string text; };
  struct ColumnCouldNotBeResolved { std::string first; std::string second; };
  struct ResolverFailure { ResolverError error; };
  std::variant<UnknownTable, UnknownColumn, AmbiguousColumn, CannotAutomaticallyJoin, UnknownOutputColumn,
               ColumnCouldNotBeResolved, ResolverFailure>
      v;

  std::string display() const;
};

}  // namespace trelvane
