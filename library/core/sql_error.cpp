/*
 * Builds SqlError values and writes them as user messages or debug dumps. The factories fill just
 * the fields their kind uses, and display() and debug() switch on that kind to read the same
 * fields back, so a new kind needs a factory and a case in both. ErrorHandle keeps an error in a
 * block from the node cache, which its deleter gives back.
 */
#include "core/sql_error.h"

#include <cstdio>
#include <new>
#include <string>

#include "ast/node_memory.h"

namespace trelvane {

// Errors come and go in bursts while a parse tries alternatives: they take blocks from the
// thread's node cache rather than from malloc.
ErrorHandle::ErrorHandle(SqlError error) {
  // Blocks are only counted on to be aligned to kAlignment; a SqlError needing more must stop the
  // build, since placement new does not check.
  static_assert(alignof(SqlError) <= ast::node_memory::kAlignment);
  void* block = ast::node_memory::allocate(sizeof(SqlError));
  error_.reset(::new (block) SqlError(std::move(error)));
}

// Undoes the constructor's two steps in reverse: destroy the error, so its strings free their
// memory, then release the block with the size it was allocated with. A plain delete would hand
// the block to the wrong allocator.
void ErrorHandle::Free::operator()(SqlError* error) const noexcept {
  error->~SqlError();
  ast::node_memory::release(error, sizeof(SqlError));
}

namespace {

std::string positioned(const char* what, const SqlError& e) {
  return std::string(what) + " error at line " + std::to_string(e.line) + ", column " + std::to_string(e.column) +
         ": " + e.message;
}

}  // namespace

// The text a"b comes out as "a\"b", outer quotes included. Backslashes are doubled, so an escape
// can be told from the same characters in the text.
std::string debug_quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  return out + "\"";
}

namespace {

std::string debug_positioned(const char* kind, const SqlError& e) {
  return std::string(kind) + " { message: " + debug_quoted(e.message) + ", line: " + std::to_string(e.line) +
         ", column: " + std::to_string(e.column) + ", start: " + std::to_string(e.start) +
         ", end: " + std::to_string(e.end) + " }";
}

}  // namespace

std::string ColumnTarget::display() const {
  if (const auto* name = std::get_if<std::string>(&value)) return "column '" + *name + "'";
  return "output ordinal " + std::to_string(std::get<std::uint64_t>(value));
}

std::string_view display(ColumnResolutionReason reason) noexcept {
  switch (reason) {
    case ColumnResolutionReason::NotFound: return "not found";
    case ColumnResolutionReason::Indeterminate:
      return "indeterminate because an output wildcard could not be expanded";
    case ColumnResolutionReason::Ambiguous: return "ambiguous";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, compilers can
  // warn when a new reason has no case.
  return "not found";
}

namespace {

// Fields not set here keep their defaults (position 0, empty dialect, reason NotFound). Equality
// compares all fields, so two errors of the same kind and text are equal.
SqlError with_text(ErrorKind kind, std::string text) {
  SqlError e;
  e.kind = kind;
  e.message = std::move(text);
  return e;
}

SqlError positioned_error(ErrorKind kind, std::string message, std::uint64_t line, std::uint64_t column,
                          std::uint64_t start, std::uint64_t end) {
  SqlError e = with_text(kind, std::move(message));
  e.line = line;
  e.column = column;
  e.start = start;
  e.end = end;
  return e;
}

}  // namespace

SqlError SqlError::tokenize(std::string message, std::uint64_t line, std::uint64_t column, std::uint64_t start,
                            std::uint64_t end) {
  return positioned_error(ErrorKind::Tokenize, std::move(message), line, column, start, end);
}
SqlError SqlError::parse(std::string message, std::uint64_t line, std::uint64_t column, std::uint64_t start,
                         std::uint64_t end) {
  return positioned_error(ErrorKind::Parse, std::move(message), line, column, start, end);
}
SqlError SqlError::syntax(std::string message, std::uint64_t line, std::uint64_t column, std::uint64_t start,
                          std::uint64_t end) {
  return positioned_error(ErrorKind::Syntax, std::move(message), line, column, start, end);
}
SqlError SqlError::generate(std::string text) { return with_text(ErrorKind::Generate, std::move(text)); }
SqlError SqlError::unsupported(std::string feature, std::string dialect) {
  SqlError e = with_text(ErrorKind::Unsupported, std::move(feature));
  e.dialect = std::move(dialect);
  return e;
}
SqlError SqlError::invalid_input(std::string text) { return with_text(ErrorKind::InvalidInput, std::move(text)); }
SqlError SqlError::column_resolution(ColumnTarget target, ColumnResolutionReason reason) {
  // The message stays empty: both texts of this kind are built from target and reason.
  SqlError e = with_text(ErrorKind::ColumnResolution, {});
  e.target = std::move(target);
  e.reason = reason;
  return e;
}
SqlError SqlError::internal(std::string text) { return with_text(ErrorKind::Internal, std::move(text)); }

SqlError unsupported_in_vertica(std::string feature) { return SqlError::unsupported(std::move(feature), "vertica"); }
SqlError expected_data_type_error() { return SqlError::parse("Expected DataType"); }

// Shows line and column but not start and end, which only debug() writes. An unsupported feature F
// in vertica reads "Unsupported: F is not supported in vertica".
std::string SqlError::display() const {
  switch (kind) {
    case ErrorKind::Tokenize: return positioned("Tokenization", *this);
    case ErrorKind::Parse: return positioned("Parse", *this);
    case ErrorKind::Syntax: return positioned("Syntax", *this);
    case ErrorKind::Generate: return "Generation error: " + message;
    case ErrorKind::Unsupported: return "Unsupported: " + message + " is not supported in " + dialect;
    case ErrorKind::InvalidInput: return "Invalid input: " + message;
    case ErrorKind::ColumnResolution:
      // The qualified name is needed: inside this member, plain display finds the member function
      // and hides the free one.
      return "Cannot resolve " + target.display() + ": " + std::string(trelvane::display(reason));
    case ErrorKind::Internal: return "Internal error: " + message;
  }
  return "Internal error: " + message;
}

std::string SqlError::debug() const {
  switch (kind) {
    case ErrorKind::Tokenize: return debug_positioned("Tokenize", *this);
    case ErrorKind::Parse: return debug_positioned("Parse", *this);
    case ErrorKind::Syntax: return debug_positioned("Syntax", *this);
    case ErrorKind::Generate: return "Generate(" + debug_quoted(message) + ")";
    case ErrorKind::Unsupported:
      return "Unsupported { feature: " + debug_quoted(message) + ", dialect: " + debug_quoted(dialect) + " }";
    case ErrorKind::InvalidInput: return "InvalidInput(" + debug_quoted(message) + ")";
    case ErrorKind::ColumnResolution:
      // The target appears in its display wording, so a column name here is not escaped as the
      // other kinds' texts are.
      return "ColumnResolution { target: " + target.display() + ", reason: " + std::string(trelvane::display(reason)) +
             " }";
    case ErrorKind::Internal: return "Internal(" + debug_quoted(message) + ")";
  }
  return "Internal(" + debug_quoted(message) + ")";
}

}  // namespace trelvane
