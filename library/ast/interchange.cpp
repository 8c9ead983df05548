/*
 * Turns a syntax tree into a JSON document value, and a document value into compact text. The
 * write functions walk the tree and send events to an InterchangeSink; encode_expression runs them
 * against a DocumentSink, which assembles the value as the events arrive. compact_text takes a
 * finished value and appends its text to one string. Both walks recurse through with_stack_growth,
 * so nesting is not bound to the initial stack.
 */
#include "ast/interchange.h"

#include <vector>

#include "ast/interchange_sink.h"
#include "ast/write_values.h"

namespace trelvane::ast {
namespace {

// Builds a document value; containers under construction are kept on an explicit stack.
class DocumentSink final : public InterchangeSink {
 public:
  InterchangeValue take() { return std::move(root_); }

  void begin_object() override { open(InterchangeValue::object()); }
  void begin_array() override { open(InterchangeValue::array()); }
  // The container already sits in its parent, so closing it only drops the pointer; each end must
  // match an earlier begin.
  void end_object() override { open_.pop_back(); }
  void end_array() override { open_.pop_back(); }
  void key(std::string_view key) override { key_.assign(key); }
  void null() override { put(nullptr); }
  void boolean(bool v) override { put(v); }
  void signed_integer(std::int64_t v) override { put(v); }
  void unsigned_integer(std::uint64_t v) override { put(v); }
  void floating(double v) override { put(v); }
  void text(std::string_view v) override { put(std::string(v)); }

 private:
  // Puts the value at its final place and returns its address there, which open() keeps. Those
  // pointers stay valid because only the innermost open container grows: an array may move its
  // elements on push_back, but none of them is open then.
  InterchangeValue* place(InterchangeValue&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    InterchangeValue& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    // One key_ is enough for all levels: it is used here before a nested container can overwrite
    // it. A repeated key replaces the earlier value.
    return &(parent[key_] = std::move(v));
  }
  void put(InterchangeValue&& v) { place(std::move(v)); }
  void open(InterchangeValue&& v) { open_.push_back(place(std::move(v))); }

  InterchangeValue root_;
  std::vector<InterchangeValue*> open_;
  std::string key_;
};

void append_escaped(std::string& out, const std::string& s) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  // Unsigned, because a signed char from 0x80 up would be negative and pass the test for control
  // characters below. UTF-8 sequences are thus copied unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void append_compact(std::string& out, const InterchangeValue& v) {
  with_stack_growth([&] {
    switch (v.type()) {
      case nlohmann::json::value_t::object: {
        out.push_back('{');
        bool first = true;
        for (const auto& [k, item] : v.items()) {
          if (!first) out.push_back(',');
          first = false;
          append_escaped(out, k);
          out.push_back(':');
          append_compact(out, item);
        }
        out.push_back('}');
        break;
      }
      case nlohmann::json::value_t::array: {
        out.push_back('[');
        bool first = true;
        for (const auto& item : v) {
          if (!first) out.push_back(',');
          first = false;
          append_compact(out, item);
        }
        out.push_back(']');
        break;
      }
      case nlohmann::json::value_t::string: append_escaped(out, v.get_ref<const std::string&>()); break;
      // Numbers, booleans and null hold no nested values, so dump() does not recurse here.
      default: out += v.dump(); break;
    }
  });
}

WrittenKey kind_written_key(const Expression& node) noexcept { return static_cast<WrittenKey>(node.index()); }

WrittenKey span_key(std::size_t i) noexcept { return static_cast<WrittenKey>(kSpanKeysAt + i); }

}  // namespace

void InterchangeSink::span(std::uint64_t start, std::uint64_t end, std::uint64_t line, std::uint64_t column) {
  // In the order of the table's span keys.
  const std::uint64_t values[] = {start, end, line, column};
  begin_object();
  for (std::size_t i = 0; i < std::size(values); ++i) {
    // The index ties value to key: i = 2 writes line under span_key(2), so reordering values alone
    // would mislabel them.
    table_key(span_key(i));
    unsigned_integer(values[i]);
  }
  end_object();
}

void write_value(InterchangeSink& sink, const Span& v) { sink.span(v.start, v.end, v.line, v.column); }

void write_value(InterchangeSink& sink, const Expression& node) {
  // Asked before anything is written: a sink that returns true gets no further events for this
  // node.
  if (sink.take_node(node)) return;
  with_stack_growth([&] {
    sink.begin_object();
    sink.table_key(kind_written_key(node));
    node.ops().write(node.payload(), sink);
    sink.end_object();
  });
}

void write_value(InterchangeSink& sink, const ExprPtr& v) {
  if (v)
    write_value(sink, *v);
  else
    sink.null();
}

void write_entry_fields(InterchangeSink& sink, const ExprPtr& v) {
  // Without a node there is no kind to take the key from. The entry goes into an object the caller
  // has already opened.
  if (!v) throw std::logic_error("tagged variant holds no node");
  with_stack_growth([&] {
    sink.table_key(kind_written_key(*v));
    v->ops().write(v->payload(), sink);
  });
}

InterchangeValue encode_expression(const Expression& node) {
  DocumentSink sink;
  write_value(sink, node);
  return sink.take();
}

std::string compact_text(const InterchangeValue& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

}  // namespace trelvane::ast
