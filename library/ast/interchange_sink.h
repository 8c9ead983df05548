// Receiver of a tree written in its interchange form. One writer serves two sinks: the
// document value (keys in byte order) and the Python dict form (keys in declaration order).
#pragma once

#include <cstdint>
#include <string_view>

#include "ast/ast_written_keys.h"

namespace trelvane::ast {

class Expression;

class InterchangeSink {
 public:
  virtual ~InterchangeSink() = default;
  // Offered every node before it is written; a sink that keeps the node as it is (a view of
  // one level of a tree) returns true and the node is not written.
  virtual bool take_node(const Expression&) { return false; }
  virtual void begin_object() = 0;
  // Names the entry that the next value fills.
  virtual void key(std::string_view key) = 0;
  // The same for a key of the generated table, which the writers name by its index: a sink
  // that keeps an object per key finds it without reading the text.
  virtual void table_key(WrittenKey key) { this->key(written_keys[static_cast<std::size_t>(key)]); }
  virtual void end_object() = 0;
  virtual void begin_array() = 0;
  virtual void end_array() = 0;
  virtual void null() = 0;
  virtual void boolean(bool value) = 0;
  virtual void signed_integer(std::int64_t value) = 0;
  virtual void unsigned_integer(std::uint64_t value) = 0;
  virtual void floating(double value) = 0;
  virtual void text(std::string_view value) = 0;
  // A source position: an object of the four span keys of the table, in their order. A sink
  // that makes positions often may make them at once.
  virtual void span(std::uint64_t start, std::uint64_t end, std::uint64_t line, std::uint64_t column);
};

}  // namespace trelvane::ast
