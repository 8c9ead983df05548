// The view of document values that the reader reads through.
#include <algorithm>

#include "ast/interchange_reader.h"

namespace trelvane::ast {
namespace {

// The cast is unchecked, so every pointer given to the holder must be the address of an
// InterchangeValue, as those from document_value, element, entries and find are.
const InterchangeValue& at(const void* v) { return *static_cast<const InterchangeValue*>(v); }

class DocumentHolder final : public ValueHolder {
 public:
  ValueKind kind(const void* v) const override {
    const InterchangeValue& value = at(v);
    switch (value.type()) {
      case InterchangeValue::value_t::boolean: return ValueKind::Boolean;
      case InterchangeValue::value_t::number_unsigned: return ValueKind::Unsigned;
      // The writer keeps non-negative signed numbers as signed; readers see them as unsigned.
      case InterchangeValue::value_t::number_integer:
        // A stored signed 5 is reported as Unsigned and -5 as Signed, so Signed always means a
        // negative number.
        return value.get<std::int64_t>() >= 0 ? ValueKind::Unsigned : ValueKind::Signed;
      case InterchangeValue::value_t::number_float: return ValueKind::Float;
      case InterchangeValue::value_t::string: return ValueKind::Text;
      case InterchangeValue::value_t::array: return ValueKind::Array;
      case InterchangeValue::value_t::object: return ValueKind::Object;
      default: return ValueKind::Null;
    }
  }
  bool boolean(const void* v) const override { return at(v).get<bool>(); }
  // Also reached for non-negative numbers stored as signed, whose value the conversion keeps.
  std::uint64_t unsigned_number(const void* v) const override { return at(v).get<std::uint64_t>(); }
  std::int64_t signed_number(const void* v) const override { return at(v).get<std::int64_t>(); }
  double float_number(const void* v) const override { return at(v).get<double>(); }
  // Taken by reference so that the view points into the document's own string; a copy would be
  // gone on return.
  std::string_view text(const void* v) const override { return at(v).get_ref<const std::string&>(); }
  std::size_t size(const void* v) const override { return at(v).size(); }
  // The index is not tested here, so it must be below size().
  const void* element(const void* v, std::size_t i) const override { return &at(v)[i]; }
  void entries(const void* v, std::vector<Entry>& out) const override {
    const auto& object = at(v).get_ref<const InterchangeValue::object_t&>();
    out.reserve(object.size());
    for (const auto& [key, value] : object) out.push_back({key, &value});  // a map keeps byte order
  }
  // Null means that the key is absent. A key holding a null value gives a non-null pointer whose
  // kind is Null.
  const void* find(const void* v, std::string_view key) const override {
    const auto& object = at(v).get_ref<const InterchangeValue::object_t&>();
    auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &it->second;
  }
};

}  // namespace

ValueRef document_value(const InterchangeValue& value) {
  // One static holder serves every value because it has no state of its own. The returned
  // reference keeps the address of the value, so the document must outlive it.
  static const DocumentHolder holder;
  return ValueRef(holder, &value);
}

}  // namespace trelvane::ast
