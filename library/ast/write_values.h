// Value rules of the interchange form for the field types that the schema uses. Records and
// enumerations have generated overloads (ast_records.h), found by argument-dependent lookup.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ast/comment_list.h"
#include "ast/expression.h"
#include "ast/interchange_sink.h"
#include "ast/name_text.h"

namespace trelvane::ast {

inline void write_value(InterchangeSink& sink, const std::string& v) { sink.text(v); }
inline void write_value(InterchangeSink& sink, const NameText& v) { sink.text(v); }
// A char pointer converts to bool ahead of std::string, since a standard conversion outranks a
// constructor call, so text has to arrive here as a std::string or a `NameText`.
inline void write_value(InterchangeSink& sink, bool v) { sink.boolean(v); }
inline void write_value(InterchangeSink& sink, std::int64_t v) { sink.signed_integer(v); }
inline void write_value(InterchangeSink& sink, std::int32_t v) { sink.signed_integer(v); }
inline void write_value(InterchangeSink& sink, std::uint64_t v) { sink.unsigned_integer(v); }
inline void write_value(InterchangeSink& sink, std::uint32_t v) { sink.unsigned_integer(v); }
inline void write_value(InterchangeSink& sink, std::uint8_t v) { sink.unsigned_integer(v); }
inline void write_value(InterchangeSink& sink, double v) { sink.floating(v); }
inline void write_value(InterchangeSink& sink, DialectType v) { sink.text(dialect_name(v)); }

void write_value(InterchangeSink& sink, const Span& v);
// The unpacked range is a temporary `Span` that lives until the inner call returns. Its type
// matches the `Span` overload exactly, so the call does not convert back to `OptionalSpan` and
// recurse.
inline void write_value(InterchangeSink& sink, const OptionalSpan& v) {
  if (v)
    write_value(sink, *v);
  else
    sink.null();
}
// A node as its one-key entry; an absent child is null.
void write_value(InterchangeSink& sink, const ExprPtr& v);
void write_value(InterchangeSink& sink, const Expression& node);
// The node's entry (kind key and payload) inside an object that is already open.
void write_entry_fields(InterchangeSink& sink, const ExprPtr& v);

// Declared ahead of their bodies because they call one another: a vector of optionals opens an
// array, then sends each item through write_optional.
template <class T>
void write_value(InterchangeSink& sink, const std::optional<T>& v);
template <class T>
void write_value(InterchangeSink& sink, const OptionalBox<T>& v);
template <class T>
void write_value(InterchangeSink& sink, const std::vector<T>& v);
template <class T>
void write_value(InterchangeSink& sink, const ListBox<T>& v);
template <class... T>
void write_value(InterchangeSink& sink, const std::tuple<T...>& v);
template <class T>
void write_value(InterchangeSink& sink, const Box<T>& v);

// An absent optional is written null.
template <class O>
void write_optional(InterchangeSink& sink, const O& v) {
  // A present value gets no wrapper, so an optional that holds a null child and an absent optional
  // both come out as null.
  if (v)
    write_value(sink, *v);
  else
    sink.null();
}

template <class T>
void write_value(InterchangeSink& sink, const std::optional<T>& v) {
  write_optional(sink, v);
}

template <class T>
void write_value(InterchangeSink& sink, const OptionalBox<T>& v) {
  write_optional(sink, v);
}

template <class T>
void write_value(InterchangeSink& sink, const std::vector<T>& v) {
  // An empty list becomes an empty array, not null; null stands only for an absent optional around
  // the list.
  sink.begin_array();
  for (const auto& item : v) write_value(sink, item);
  sink.end_array();
}

template <class T>
void write_value(InterchangeSink& sink, const ListBox<T>& v) {
  write_value(sink, v.items());
}

template <class... T>
void write_value(InterchangeSink& sink, const std::tuple<T...>& v) {
  sink.begin_array();
  // The comma fold runs left to right, so the array keeps the tuple's order. Position is all that
  // tells the items apart.
  std::apply([&](const auto&... item) { (write_value(sink, item), ...); }, v);
  sink.end_array();
}

template <class T>
void write_value(InterchangeSink& sink, const Box<T>& v) {
  // A box is read without a null test, unlike an `OptionalBox`. Boxed values can nest, so the
  // recursive call is made inside with_stack_growth.
  with_stack_growth([&] { write_value(sink, *v); });
}

}  // namespace trelvane::ast
