// Building blocks of the interchange reader: the per-read state with the error texts, the
// tables that describe records and enumerations (generated from the node schema), and the
// readers of every field type, one small struct per schema type.
//
// A read walks the value once, through a view that hides what holds it (a document value or
// Python objects). Below an internally tagged enumeration the reader switches to its buffered
// rules (a few relaxed shapes, other too-long texts); the value itself is never copied, only
// the mode changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "ast/ast_records.h"
#include "ast/value_ref.h"

namespace trelvane::ast::reading {

using Value = ValueRef;

// State of one read: the mode and the first error. Readers return false once `fail` ran.
class Reader {
 public:
  bool buffered() const noexcept { return buffered_; }
  // Switches to the buffered rules for the lifetime of the returned guard.
  class BufferedScope {
   public:
    explicit BufferedScope(Reader& r) : r_(r), saved_(r.buffered_) { r.buffered_ = true; }
    ~BufferedScope() { r_.buffered_ = saved_; }
    BufferedScope(const BufferedScope&) = delete;
    BufferedScope& operator=(const BufferedScope&) = delete;

   private:
    Reader& r_;
    bool saved_;
  };

  std::string take_error() { return std::move(error_); }

  bool fail(std::string message);
  // "invalid type: {value}, expected {expected}"
  bool invalid_type(const Value& value, std::string_view expected);
  // The same for a variant named without data: "invalid type: unit variant, expected ..."
  bool unit_variant_given(std::string_view expected);
  // "invalid value: {value}, expected {expected}"
  bool invalid_value(const Value& value, std::string_view expected);
  // "invalid length {n}, expected {expected}"
  bool invalid_length(std::size_t n, std::string_view expected);
  // An array of `length` elements where `fields` were wanted: "fewer elements in array" on
  // the direct path, "{fields} elements in sequence" below a tagged value.
  bool too_long(std::size_t length, std::size_t fields);
  bool missing_field(std::string_view key);
  // "unknown variant `{name}`, expected {alternatives}"
  bool unknown_variant(std::string_view name, std::span<const std::string_view> names);

 private:
  bool buffered_ = false;
  std::string error_;
};

// "struct Alias with 3 elements", "struct From with 1 element".
std::string with_elements(std::string_view text, std::size_t count);

// ---- Record and enumeration tables ----

enum class Missing : std::uint8_t { Required, Optional, Default };

struct FieldSpec {
  std::string_view key;
  Missing missing;
  bool (*read)(void* record, const Value& value, Reader& r);
  // Sets the default where default construction does not give it; null otherwise.
  void (*set_default)(void* record);
};

struct RecordSpec {
  std::string_view text;                     // "struct Alias", "struct variant DataType::Int"
  std::span<const FieldSpec> fields;         // declaration order
  std::span<const std::uint8_t> keys_sorted;  // field indexes by key, for binary search
};

enum class EnumForm : std::uint8_t { External, Internal, Adjacent };
enum class VariantShape : std::uint8_t { Unit, Newtype, Tuple, Record };

struct VariantSpec {
  std::string_view name;   // as written
  std::string_view label;  // as read errors name it ("VerticaKsafe::Default")
  VariantShape shape;
  // Makes the enumeration hold this variant and returns its data (its record, or the
  // struct whose `value` holds the newtype's value).
  void* (*select)(void* out);
  // Newtype and tuple variants: reads the value into the selected data.
  bool (*read)(void* data, const Value& value, Reader& r);
  const RecordSpec* record;  // record variants
  // Newtype variants of an internally tagged enumeration: what the rest is read as.
  enum class Wraps : std::uint8_t { Nothing, Record, Node } wraps;
};

struct EnumSpec {
  std::string_view name;
  EnumForm form;
  std::string_view tag;      // internal and adjacent forms
  std::string_view content;  // adjacent form
  std::span<const VariantSpec> variants;       // declaration order
  std::span<const std::string_view> names;     // written names, declaration order
  std::span<const std::uint16_t> names_sorted;  // variant indexes by name
};

// The generated tables: one specialisation per record and enumeration of the schema.
template <class T>
struct RecordOf;
template <class T>
struct EnumOf;

bool read_record(const RecordSpec& spec, void* out, const Value& value, Reader& r);
bool read_enum(const EnumSpec& spec, void* out, const Value& value, Reader& r);
// A payload record of a kind without fields: null, and below a tagged value also {} and [].
bool read_unit_payload(std::string_view text, const Value& value, Reader& r);
// A node: a one-key object {kind key: payload}.
bool read_node(ExprPtr& out, const Value& value, Reader& r);
// A node given as its kind key and payload (as beside the tag of an internally tagged value).
bool read_node_entry(ExprPtr& out, std::string_view key, const Value& payload, Reader& r);
// The tuple of a tuple variant, or any pair or triple (texts "a tuple of size N").
struct TupleTexts {
  std::string_view wrong_kind;
  std::string_view too_short;  // already carries its length
};
TupleTexts tuple_texts(std::size_t size);
bool check_tuple_array(const Value& value, const TupleTexts& texts, Reader& r);

// ---- Field readers: one per schema type; `read` fills a default-constructed value ----

struct TextR {
  using Cpp = std::string;
  static bool read(std::string& out, const Value& v, Reader& r);
};
struct NameTextR {
  using Cpp = NameText;
  static bool read(NameText& out, const Value& v, Reader& r);
};
// A text of exactly one character (the quote of a triple-quoted string).
struct CharR {
  using Cpp = std::string;
  static bool read(std::string& out, const Value& v, Reader& r);
};
struct BoolR {
  using Cpp = bool;
  static bool read(bool& out, const Value& v, Reader& r);
};

// Integers: `Name` is the width as read errors name it.
bool read_unsigned(std::uint64_t& out, std::uint64_t max, std::string_view name, const Value& v, Reader& r);
bool read_signed(std::int64_t& out, std::int64_t min, std::int64_t max, std::string_view name, const Value& v,
                 Reader& r);

template <class T, const char* Name>
struct UnsignedR {
  using Cpp = T;
  static bool read(T& out, const Value& v, Reader& r) {
    std::uint64_t n = 0;
    if (!read_unsigned(n, static_cast<std::uint64_t>(static_cast<T>(-1)), Name, v, r)) return false;
    out = static_cast<T>(n);
    return true;
  }
};
template <class T, const char* Name>
struct SignedR {
  using Cpp = T;
  static bool read(T& out, const Value& v, Reader& r) {
    std::int64_t n = 0;
    if (!read_signed(n, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), Name, v, r)) return false;
    out = static_cast<T>(n);
    return true;
  }
};
inline constexpr char kU32[] = "u32";
inline constexpr char kU64[] = "u64";
inline constexpr char kUsize[] = "usize";
inline constexpr char kI32[] = "i32";
inline constexpr char kI64[] = "i64";
using U32R = UnsignedR<std::uint32_t, kU32>;
using U64R = UnsignedR<std::uint64_t, kU64>;
using UsizeR = UnsignedR<std::uint64_t, kUsize>;
using I32R = SignedR<std::int32_t, kI32>;
using I64R = SignedR<std::int64_t, kI64>;

struct NodeR {
  using Cpp = ExprPtr;
  static bool read(ExprPtr& out, const Value& v, Reader& r) { return read_node(out, v, r); }
};
// An optional child: null is absent.
struct OptNodeR {
  using Cpp = ExprPtr;
  static bool read(ExprPtr& out, const Value& v, Reader& r) { return v.is_null() || read_node(out, v, r); }
};

struct DialectR {
  using Cpp = DialectType;
  static bool read(DialectType& out, const Value& v, Reader& r);
};

struct SpanR {
  using Cpp = Span;
  static bool read(Span& out, const Value& v, Reader& r);
};

struct OptSpanR {
  using Cpp = OptionalSpan;
  static bool read(OptionalSpan& out, const Value& v, Reader& r) {
    if (v.is_null()) return true;
    Span span;
    if (!SpanR::read(span, v, r)) return false;
    out = span;
    return true;
  }
};

template <class D>
struct OptR {
  using Cpp = std::optional<typename D::Cpp>;
  static bool read(Cpp& out, const Value& v, Reader& r) {
    if (v.is_null()) return true;
    return D::read(out.emplace(), v, r);
  }
};

template <class D>
struct OptBoxR {
  using Cpp = OptionalBox<typename D::Cpp>;
  static bool read(Cpp& out, const Value& v, Reader& r) {
    if (v.is_null()) return true;
    return D::read(out.emplace(), v, r);
  }
};

// The three-state optional whose writer leaves the key out when absent: null is the
// present-without-value state.
template <class D>
struct OptNullPresentR {
  using Cpp = std::optional<typename D::Cpp>;
  static bool read(Cpp& out, const Value& v, Reader& r) { return D::read(out.emplace(), v, r); }
};

// Reserve at most 1 MiB of elements ahead: a long array costs memory only as it is read.
template <class T>
void reserve_capped(std::vector<T>& out, std::size_t n) {
  constexpr std::size_t kCap = (std::size_t{1} << 20) / sizeof(T);
  out.reserve(n < kCap ? n : (kCap == 0 ? 1 : kCap));
}

template <class D>
struct ListR {
  using Cpp = std::vector<typename D::Cpp>;
  // A list held as one pointer reads into the vector it stands for; an empty one keeps none.
  static bool read(ListBox<typename D::Cpp>& out, const Value& v, Reader& r) {
    const bool ok = read(out.storage(), v, r);
    if (out.empty()) out.clear();
    return ok;
  }
  static bool read(Cpp& out, const Value& v, Reader& r) {
    if (!v.is_array()) return r.invalid_type(v, "a sequence");
    const std::size_t n = v.size();
    reserve_capped(out, n);
    for (std::size_t i = 0; i < n; ++i) {
      if (!D::read(out.emplace_back(), v[i], r)) return false;
    }
    return true;
  }
};

template <class... D>
struct TupleR {
  using Cpp = std::tuple<typename D::Cpp...>;
  static bool read(Cpp& out, const Value& v, Reader& r) { return read_as(out, v, r, tuple_texts(sizeof...(D))); }
  static bool read_as(Cpp& out, const Value& v, Reader& r, const TupleTexts& texts) {
    if (!check_tuple_array(v, texts, r)) return false;
    return elements(out, v, r, texts, std::index_sequence_for<D...>{}) &&
           (v.size() == sizeof...(D) || r.too_long(v.size(), sizeof...(D)));
  }

 private:
  template <std::size_t... I>
  static bool elements(Cpp& out, const Value& v, Reader& r, const TupleTexts& texts, std::index_sequence<I...>) {
    return (element<I, D>(std::get<I>(out), v, r, texts) && ...);
  }
  template <std::size_t I, class E>
  static bool element(typename E::Cpp& out, const Value& v, Reader& r, const TupleTexts& texts) {
    if (I >= v.size()) return r.invalid_length(I, texts.too_short);
    return E::read(out, v[I], r);
  }
};

template <class D>
struct BoxR {
  using Cpp = Box<typename D::Cpp>;
  static bool read(Cpp& out, const Value& v, Reader& r) { return D::read(*out, v, r); }
};

template <class T>
struct RecordR {
  using Cpp = T;
  static bool read(T& out, const Value& v, Reader& r) { return read_record(RecordOf<T>::spec(), &out, v, r); }
};

template <class T>
struct EnumR {
  using Cpp = T;
  static bool read(T& out, const Value& v, Reader& r) { return read_enum(EnumOf<T>::spec(), &out, v, r); }
};

// The payload reader of one kind: reads the payload type T with D and makes the node.
template <class D>
bool read_payload(ExprPtr& out, Kind kind, const Value& v, Reader& r) {
  typename D::Cpp payload{};
  if (!D::read(payload, v, r)) return false;
  out = make_node(kind, std::move(payload));
  return true;
}

// The payload reader of a kind without fields; `Text` is "unit struct {Record}".
template <class T, const char* Text>
bool read_unit_kind(ExprPtr& out, Kind kind, const Value& v, Reader& r) {
  if (!read_unit_payload(Text, v, r)) return false;
  out = make_node(kind, T{});
  return true;
}

using PayloadReader = bool (*)(ExprPtr& out, Kind kind, const Value& payload, Reader& r);

// Generated: the payload reader of every kind, by kind index, and the kind keys sorted.
extern const PayloadReader kind_payload_readers[kKindCount];
extern const std::uint16_t kind_keys_sorted[kKindCount];

}  // namespace trelvane::ast::reading
