// A read-only view of one value in interchange form, whatever holds it: a document value, or
// the Python objects a caller handed in (the binding supplies that holder). The interchange
// reader reads through it, so a tree is read straight from its holder, without first copying
// the whole document into another form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace trelvane::ast {

enum class ValueKind : std::uint8_t { Null, Boolean, Unsigned, Signed, Float, Text, Array, Object };

// What a holder of values provides: one instance per kind of holder, shared by every view into
// it. `v` is the holder's own handle of a value; the holder keeps every value alive and
// unchanged while it is read.
class ValueHolder {
 public:
  struct Entry {
    std::string_view key;
    const void* value;
  };

  virtual ValueKind kind(const void* v) const = 0;
  virtual bool boolean(const void* v) const = 0;
  // Integers: Unsigned for every value from 0 up, Signed below 0.
  virtual std::uint64_t unsigned_number(const void* v) const = 0;
  virtual std::int64_t signed_number(const void* v) const = 0;
  virtual double float_number(const void* v) const = 0;
  virtual std::string_view text(const void* v) const = 0;
  // Elements of an array or entries of an object.
  virtual std::size_t size(const void* v) const = 0;
  virtual const void* element(const void* v, std::size_t i) const = 0;
  // The entries of an object in byte order of their keys.
  virtual void entries(const void* v, std::vector<Entry>& out) const = 0;
  // The value under `key` in an object, or null.
  virtual const void* find(const void* v, std::string_view key) const = 0;

 protected:
  ~ValueHolder() = default;
};

class ValueRef {
 public:
  ValueRef(const ValueHolder& holder, const void* v) noexcept : holder_(&holder), v_(v) {}

  ValueKind kind() const { return holder_->kind(v_); }
  bool is_null() const { return kind() == ValueKind::Null; }
  bool is_boolean() const { return kind() == ValueKind::Boolean; }
  bool is_number_integer() const {
    const ValueKind k = kind();
    return k == ValueKind::Unsigned || k == ValueKind::Signed;
  }
  bool is_number_unsigned() const { return kind() == ValueKind::Unsigned; }
  bool is_string() const { return kind() == ValueKind::Text; }
  bool is_array() const { return kind() == ValueKind::Array; }
  bool is_object() const { return kind() == ValueKind::Object; }

  bool boolean() const { return holder_->boolean(v_); }
  std::uint64_t unsigned_number() const { return holder_->unsigned_number(v_); }
  std::int64_t signed_number() const { return holder_->signed_number(v_); }
  double float_number() const { return holder_->float_number(v_); }
  std::string_view text() const { return holder_->text(v_); }

  std::size_t size() const { return holder_->size(v_); }
  bool empty() const { return size() == 0; }
  ValueRef operator[](std::size_t i) const { return {*holder_, holder_->element(v_, i)}; }
  std::optional<ValueRef> find(std::string_view key) const {
    const void* found = holder_->find(v_, key);
    if (!found) return std::nullopt;
    return ValueRef(*holder_, found);
  }
  // The entries of an object in byte order of their keys.
  std::vector<std::pair<std::string_view, ValueRef>> entries() const {
    std::vector<ValueHolder::Entry> raw;
    holder_->entries(v_, raw);
    std::vector<std::pair<std::string_view, ValueRef>> out;
    out.reserve(raw.size());
    for (const ValueHolder::Entry& e : raw) out.emplace_back(e.key, ValueRef(*holder_, e.value));
    return out;
  }

 private:
  const ValueHolder* holder_;
  const void* v_;
};

}  // namespace trelvane::ast
