// repr() of a node: its interchange form printed as an indented tree.
//
// The form is first written into a flat list of values (no value owns another, so dropping the
// list never recurses and never allocates, which matters when memory runs out half-way). An
// object puts its fields one per line when any of them renders a line feed; that is settled as
// each container closes, so every value is rendered once and the cost stays linear in the
// length of the text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ast/interchange_sink.h"
#include "ast/write_values.h"
#include "core/stack_growth.h"
#include "expression_object.h"
#include "guard.h"
#include "members.h"
#include "number_text.h"

namespace trelvane::py {
namespace {

class FlatDocument final : public ast::InterchangeSink {
 public:
  enum class Type : std::uint8_t { Null, Boolean, Unsigned, Signed, Float, Text, Array, Object };

  struct Item {
    Type type = Type::Null;
    bool flag = false;       // the value of a boolean
    bool line_feed = false;  // whether the rendering holds a line feed
    std::uint64_t unsigned_number = 0;
    std::int64_t signed_number = 0;
    double float_number = 0;
    std::string text;
    std::vector<std::pair<std::string, std::uint32_t>> entries;  // objects, in byte order once closed
    std::vector<std::uint32_t> elements;                         // arrays
  };

  const std::vector<Item>& items() const noexcept { return items_; }

  void begin_object() override { open_.push_back(add(Type::Object)); }
  void begin_array() override { open_.push_back(add(Type::Array)); }
  void key(std::string_view key) override { key_.assign(key); }
  void end_object() override;
  void end_array() override {
    Item& array = items_[open_.back()];
    array.line_feed = !array.elements.empty();
    open_.pop_back();
  }
  void null() override { add(Type::Null); }
  void boolean(bool v) override { items_[add(Type::Boolean)].flag = v; }
  void signed_integer(std::int64_t v) override { items_[add(Type::Signed)].signed_number = v; }
  void unsigned_integer(std::uint64_t v) override { items_[add(Type::Unsigned)].unsigned_number = v; }
  void floating(double v) override { items_[add(Type::Float)].float_number = v; }
  void text(std::string_view v) override {
    Item& item = items_[add(Type::Text)];
    item.text = v;
    item.line_feed = v.find('\n') != std::string_view::npos;
  }

  // Left out of a field list: null, false, the empty text and the empty array.
  bool omitted(std::uint32_t i) const {
    const Item& v = items_[i];
    return v.type == Type::Null || (v.type == Type::Boolean && !v.flag) || (v.type == Type::Text && v.text.empty()) ||
           (v.type == Type::Array && v.elements.empty());
  }
  // A one-entry object whose value is null or an object stands for a node.
  bool is_node_form(const Item& v) const {
    if (v.entries.size() != 1) return false;
    const Type inner = items_[v.entries.front().second].type;
    return inner == Type::Null || inner == Type::Object;
  }

 private:
  std::uint32_t add(Type type) {
    const auto index = static_cast<std::uint32_t>(items_.size());
    items_.emplace_back().type = type;
    if (!open_.empty()) {
      Item& parent = items_[open_.back()];
      if (parent.type == Type::Array)
        parent.elements.push_back(index);
      else
        parent.entries.emplace_back(key_, index);
    }
    return index;
  }

  std::vector<Item> items_;  // the root first
  std::vector<std::uint32_t> open_;
  std::string key_;
};

void FlatDocument::end_object() {
  Item& object = items_[open_.back()];
  std::sort(object.entries.begin(), object.entries.end());
  if (is_node_form(object)) {
    object.line_feed = items_[object.entries.front().second].line_feed;
  } else {
    for (const auto& [key, index] : object.entries) object.line_feed = object.line_feed || (!omitted(index) && items_[index].line_feed);
  }
  open_.pop_back();
}

// "braced_wildcard" -> "BracedWildcard", "j_s_o_n_column_def" -> "JSONColumnDef".
std::string class_name_of(std::string_view key) {
  std::string out;
  bool upper = true;
  for (char c : key) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return out;
}

class TreeText {
 public:
  explicit TreeText(const FlatDocument& document) : doc_(document), items_(document.items()) {}

  std::string render() {
    if (!items_.empty()) value(0, 0);
    return std::move(out_);
  }

 private:
  using Type = FlatDocument::Type;

  void indent(std::size_t level) { out_.append(2 * level, ' '); }

  void number(const FlatDocument::Item& v) {
    if (v.type == Type::Unsigned) {
      out_ += std::to_string(v.unsigned_number);
    } else if (v.type == Type::Signed) {
      out_ += std::to_string(v.signed_number);
    } else {
      out_ += shortest_float_text(v.float_number);
    }
  }

  void value(std::uint32_t index, std::size_t level) {
    with_stack_growth([&] {
      const FlatDocument::Item& v = items_[index];
      switch (v.type) {
        case Type::Null: out_ += "None"; break;
        case Type::Boolean: out_ += v.flag ? "True" : "False"; break;
        case Type::Unsigned:
        case Type::Signed:
        case Type::Float: number(v); break;
        case Type::Text: out_ += v.text; break;
        case Type::Array: array(v, level); break;
        case Type::Object:
          if (!doc_.is_node_form(v)) {
            fields(v, level);
            break;
          }
          out_ += class_name_of(v.entries.front().first);
          if (items_[v.entries.front().second].type == Type::Object) fields(items_[v.entries.front().second], level);
          break;
      }
    });
  }

  void array(const FlatDocument::Item& v, std::size_t level) {
    if (v.elements.empty()) {
      out_ += "[]";
      return;
    }
    out_ += "[\n";
    for (std::size_t i = 0; i < v.elements.size(); ++i) {
      if (i > 0) out_ += ",\n";
      indent(level + 1);
      value(v.elements[i], level + 1);
    }
    out_ += ']';
  }

  // The kept fields after the class name (if any): "(k=v, ...)", or one per line.
  void fields(const FlatDocument::Item& object, std::size_t level) {
    const bool multiline = object.line_feed;
    bool first = true;
    for (const auto& [key, index] : object.entries) {
      if (doc_.omitted(index)) continue;
      out_ += first ? (multiline ? "(\n" : "(") : (multiline ? ",\n" : ", ");
      first = false;
      if (multiline) indent(level + 1);
      out_ += key;
      out_ += '=';
      value(index, level + 1);
    }
    if (!first) out_ += ')';
  }

  const FlatDocument& doc_;
  const std::vector<FlatDocument::Item>& items_;
  std::string out_;
};

PyObject* expression_repr(PyObject* self) {
  return guarded(
      [&]() -> PyObject* {
        FlatDocument document;
        ast::write_value(document, *reinterpret_cast<ExpressionObject*>(self)->node);
        const std::string text = TreeText(document).render();
        return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
      },
      nullptr);
}

}  // namespace

void add_repr_members(MemberBuilder& b) { b.slots.push_back({Py_tp_repr, reinterpret_cast<void*>(expression_repr)}); }

}  // namespace trelvane::py
