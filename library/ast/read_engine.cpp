// The generic reading rules: records from objects and arrays, the three enumeration forms,
// nodes, and the scalar readers. Every type of the schema is read through these with the
// tables of the generated code.
#include <algorithm>
#include <array>
#include <bitset>
#include <stdexcept>

#include "ast/interchange_reader.h"
#include "ast/read_support.h"
#include "core/stack_growth.h"

namespace trelvane::ast::reading {
namespace {

// Searches a table of indexes, not of names: `sorted` holds positions in a declaration-order
// table, ordered by the name that `name_of` gives for each. The result is that position, not the
// place within `sorted`. The order has to be that of std::string_view's operator<, or lower_bound
// misses names that are there. With the span keys {3, 1, 2, 0}, "line" stops at entry 2, which is
// field 2.
template <class Sorted, class NameOf>
std::optional<std::size_t> find_sorted(const Sorted& sorted, std::string_view name, NameOf name_of) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                             [&](auto index, std::string_view n) { return name_of(index) < n; });
  // lower_bound stops at the first name that is not below the wanted one, so a larger name means
  // absent just as the end does: among the span keys "ending" stops at "line".
  if (it == sorted.end() || name_of(*it) != name) return std::nullopt;
  return static_cast<std::size_t>(*it);
}

std::optional<std::size_t> find_field(const RecordSpec& spec, std::string_view key) {
  return find_sorted(spec.keys_sorted, key, [&](std::size_t i) { return spec.fields[i].key; });
}

// Callers use the result on spec.variants as well as spec.names, so both must have the same order.
std::optional<std::size_t> find_variant(const EnumSpec& spec, std::string_view name) {
  return find_sorted(spec.names_sorted, name, [&](std::size_t i) { return spec.names[i]; });
}

std::optional<std::size_t> find_kind(std::string_view key) {
  return find_sorted(std::span<const std::uint16_t>(kind_keys_sorted), key,
                     [](std::size_t i) { return kind_keys[i]; });
}

// Holders give every integer from 0 up as unsigned.
bool is_non_negative_integer(const Value& v) { return v.is_number_unsigned(); }

// ---- records ----

// Field i takes element first + i; a missing element is a default or a length error, and
// surplus elements are reported once every field was read.
bool read_record_array(const RecordSpec& spec, void* out, const Value& items, std::size_t first, Reader& r) {
  // Unsigned subtraction, so `first` must not exceed the size. Only read_rest_record passes 1, and
  // read_internal has by then refused an empty array.
  std::size_t given = items.size() - first;
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    const FieldSpec& field = spec.fields[i];
    if (i < given) {
      if (!field.read(out, items[first + i], r)) return false;
    } else if (field.missing == Missing::Default) {
      if (field.set_default) field.set_default(out);
    } else {
      // An absent Optional field ends here too; unlike in an object, only Default fields may be
      // left off an array. With three fields and two elements, a third field without a default
      // gives length 2 and a text ending in "with 3 elements".
      return r.invalid_length(i, with_elements(spec.text, spec.fields.size()));
    }
  }
  // By now every field has been written, so a false result does not mean that `out` is untouched.
  return given <= spec.fields.size() || r.too_long(given, spec.fields.size());
}

// Keys in byte order; a key that names no field (or `skip`, a tag already taken) is passed
// over unread. Missing fields are settled afterwards in declaration order.
bool read_record_object(const RecordSpec& spec, void* out, const Value& object, Reader& r,
                        std::string_view skip = {}) {
  // One bit per field index. std::bitset throws std::out_of_range from set and test at 64 and
  // above, so a record read from an object can have at most 64 fields.
  std::bitset<64> seen;
  for (const auto& [key, value] : object.entries()) {
    auto index = find_field(spec, key);
    // The second test matters when a field has the same key as the tag: the entry then counts as
    // the tag alone and the field as missing.
    if (!index || (!skip.empty() && key == skip)) continue;
    if (!spec.fields[*index].read(out, value, r)) return false;
    seen.set(*index);
  }
  // Starts once all entries were read, so a bad value in the object is reported before a missing
  // field. An absent Optional field keeps what construction gave it.
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    const FieldSpec& field = spec.fields[i];
    if (seen.test(i) || field.missing == Missing::Optional) continue;
    if (field.missing == Missing::Required) return r.missing_field(field.key);
    if (field.set_default) field.set_default(out);
  }
  return true;
}

// ---- enumerations ----

std::string variant_text(std::string_view form, const EnumSpec& spec, const VariantSpec& variant) {
  return std::string(form) + " " + std::string(spec.name) + "::" + std::string(variant.label);
}

// Data under a variant name that carries none: null, below a tagged value also {}.
bool check_unit_data(const std::optional<Value>& data, Reader& r) {
  // Only {} is relaxed here, not []; read_unit_payload accepts both.
  if (!data || data->is_null() || (r.buffered() && data->is_object() && data->empty())) return true;
  return r.invalid_type(*data, "unit");
}

// A bare text names a variant without data; a one-key object names it with data.
struct NamedVariant {
  std::string_view name;
  std::optional<Value> data;
};

// Returns nullopt only after setting the error, so callers just fail. "A" and {"A": null} stay
// distinct: the first has no data, the second has data that is null. For a newtype variant
// read_external rejects the first but hands the null of the second to the variant's reader.
std::optional<NamedVariant> variant_name_and_data(const Value& value, Reader& r) {
  if (value.is_string()) return NamedVariant{value.text(), std::nullopt};
  if (!value.is_object()) {
    r.invalid_type(value, "string or map");
    return std::nullopt;
  }
  if (value.size() != 1) {
    r.invalid_value(value, "map with a single key");
    return std::nullopt;
  }
  auto [key, data] = value.entries().front();
  return NamedVariant{key, data};
}

// The name is resolved before the data is looked at, so an unknown name wins over bad data. For
// variants with data, `select` has to run first because it returns the place to read into; a
// failed read therefore leaves `out` switched to the new variant and perhaps partly filled.
bool read_external(const EnumSpec& spec, void* out, const Value& value, Reader& r) {
  auto named = variant_name_and_data(value, r);
  if (!named) return false;
  auto index = find_variant(spec, named->name);
  if (!index) return r.unknown_variant(named->name, spec.names);
  const VariantSpec& variant = spec.variants[*index];
  const std::optional<Value>& data = named->data;
  switch (variant.shape) {
    case VariantShape::Unit:
      // Checked before `select`, so bad data leaves `out` as it was.
      if (!check_unit_data(data, r)) return false;
      variant.select(out);
      return true;
    case VariantShape::Newtype:
    case VariantShape::Tuple:
      if (!data) return r.unit_variant_given(variant.shape == VariantShape::Newtype ? "newtype variant" : "tuple variant");
      return variant.read(variant.select(out), *data, r);
    case VariantShape::Record:
      if (!data) return r.unit_variant_given("struct variant");
      if (data->is_object()) return read_record_object(*variant.record, variant.select(out), *data, r);
      // Fields given by position are a relaxed shape: on the direct path the same array falls
      // through to the type error.
      if (r.buffered() && data->is_array()) return read_record_array(*variant.record, variant.select(out), *data, 0, r);
      return r.invalid_type(*data, "struct variant");
  }
  return false;
}

// The tag of an internally tagged value or the first element of an adjacently tagged array:
// a text, and below a tagged value also the variant's index.
std::optional<std::size_t> variant_identifier(const EnumSpec& spec, const Value& tag, Reader& r) {
  if (tag.is_string()) {
    const std::string_view name = tag.text();
    auto index = find_variant(spec, name);
    if (!index) r.unknown_variant(name, spec.names);
    return index;
  }
  // read_internal calls this before it switches to the buffered rules, so the tag of an outermost
  // value must be a text, while one nested below another tagged value may be a number. With three
  // variants 0 to 2 are taken, and 3 fails with "variant index 0 <= i < 3".
  if (r.buffered() && is_non_negative_integer(tag)) {
    const std::uint64_t i = tag.unsigned_number();
    if (i < spec.variants.size()) return static_cast<std::size_t>(i);
    r.invalid_value(tag, "variant index 0 <= i < " + std::to_string(spec.variants.size()));
    return std::nullopt;
  }
  r.invalid_type(tag, "variant identifier");
  return std::nullopt;
}

// What an internally tagged value holds besides its tag: the other entries of its object, or
// the elements after the tag. It is read by the buffered rules.
struct Rest {
  // A reference, so a Rest must not outlive the value; read_internal builds one for a single call.
  const Value& whole;
  std::string_view tag;  // the object form's tag key; empty for the array form
};

bool read_rest_record(const RecordSpec& spec, void* out, const Rest& rest, Reader& r) {
  if (rest.whole.is_array()) return read_record_array(spec, out, rest.whole, 1, r);
  return read_record_object(spec, out, rest.whole, r, rest.tag);
}

// A node beside the tag: the rest must be one entry, its kind key with the payload.
bool read_rest_node(ExprPtr& out, const Rest& rest, Reader& r) {
  // A node needs a kind key, and array elements have none.
  if (rest.whole.is_array()) return r.invalid_type(rest.whole, "string or map");
  std::optional<Value> payload;
  std::string_view key;
  std::size_t entries = 0;
  for (const auto& [k, v] : rest.whole.entries()) {
    if (k == rest.tag) continue;
    key = k;
    payload = v;
    ++entries;
  }
  // This also protects the dereference below, since `payload` is set once an entry was counted. An
  // object with the tag alone counts 0 and one with two further keys counts 2; both are refused.
  if (entries != 1) return r.invalid_value(rest.whole, "map with a single key");
  return read_node_entry(out, key, *payload, r);
}

bool read_variant_rest(const VariantSpec& variant, void* out, const Rest& rest, Reader& r) {
  switch (variant.shape) {
    case VariantShape::Unit: {
      // Further keys of an object are ignored, but further elements are not: ["A", 1, 2] gives 2.
      // The subtraction cannot wrap, because read_internal refuses an empty array.
      std::size_t extra = rest.whole.is_array() ? rest.whole.size() - 1 : 0;
      if (extra) return r.invalid_length(extra, "0 elements in sequence");
      variant.select(out);
      return true;
    }
    case VariantShape::Record: return read_rest_record(*variant.record, variant.select(out), rest, r);
    case VariantShape::Newtype:
      // For Wraps::Node the pointer from `select` must be that of an ExprPtr. Any other newtype is
      // read as a record, so its `record` must be set.
      if (variant.wraps == VariantSpec::Wraps::Node) return read_rest_node(*static_cast<ExprPtr*>(variant.select(out)), rest, r);
      return read_rest_record(*variant.record, variant.select(out), rest, r);
    case VariantShape::Tuple: break;
  }
  // Reached through the tables, not through the input, hence an exception instead of a read error.
  throw std::logic_error("an internally tagged enumeration holds a tuple variant");
}

bool read_internal(const EnumSpec& spec, void* out, const Value& value, Reader& r) {
  std::optional<Value> tag;
  std::string_view tag_key;
  if (value.is_object()) {
    tag = value.find(spec.tag);
    if (!tag) return r.missing_field(spec.tag);
    tag_key = spec.tag;
  } else if (value.is_array()) {
    if (value.empty()) return r.missing_field(spec.tag);
    tag = value[0];
  } else {
    return r.invalid_type(value, "internally tagged enum " + std::string(spec.name));
  }
  auto index = variant_identifier(spec, *tag, r);
  if (!index) return false;
  // Comes after the tag was resolved, so the tag follows the mode of the caller and the rest the
  // buffered rules. The guard restores the former mode on every way out, which keeps values read
  // later in the mode they had.
  Reader::BufferedScope buffered(r);
  return read_variant_rest(spec.variants[*index], out, Rest{value, tag_key}, r);
}

// The name under the tag key of an adjacently tagged object: a text, or a one-key object
// naming a variant without data.
std::optional<std::size_t> adjacent_tag_name(const EnumSpec& spec, const Value& tag, Reader& r) {
  auto named = variant_name_and_data(tag, r);
  if (!named) return std::nullopt;
  auto index = find_variant(spec, named->name);
  if (!index) {
    r.unknown_variant(named->name, spec.names);
    return std::nullopt;
  }
  // {"A": null} passes for "A". Real data under the name is refused even if the variant takes
  // data, since that belongs under the content key.
  if (!check_unit_data(named->data, r)) return std::nullopt;
  return index;
}

bool read_adjacent_content(const EnumSpec& spec, const VariantSpec& variant, void* out, const Value& content,
                           Reader& r) {
  switch (variant.shape) {
    case VariantShape::Unit:
      // Strictly null in both modes: {} is refused here although check_unit_data would take it
      // below a tagged value.
      if (!content.is_null()) return r.invalid_type(content, variant_text("unit variant", spec, variant));
      variant.select(out);
      return true;
    case VariantShape::Newtype:
    case VariantShape::Tuple: return variant.read(variant.select(out), content, r);
    case VariantShape::Record:
      // No array form in either mode, unlike in read_external.
      if (!content.is_object()) return r.invalid_type(content, variant_text("struct variant", spec, variant));
      return read_record_object(*variant.record, variant.select(out), content, r);
  }
  return false;
}

bool read_adjacent(const EnumSpec& spec, void* out, const Value& value, Reader& r) {
  std::string expected = "adjacently tagged enum " + std::string(spec.name);
  if (value.is_array()) {
    if (value.empty()) return r.invalid_length(0, expected);
    auto index = variant_identifier(spec, value[0], r);
    if (!index) return false;
    // In the array form even a unit variant needs its second element, whereas the object form
    // below may leave out the content key.
    if (value.size() == 1) return r.invalid_length(1, expected);
    if (!read_adjacent_content(spec, spec.variants[*index], out, value[1], r)) return false;
    // Tested after the content was read, so an error inside the content is reported before surplus
    // elements.
    return value.size() == 2 || r.too_long(value.size(), 2);
  }
  if (!value.is_object()) return r.invalid_type(value, expected);
  auto tag = value.find(spec.tag);
  if (!tag) return r.missing_field(spec.tag);
  auto index = adjacent_tag_name(spec, *tag, r);
  if (!index) return false;
  const VariantSpec& variant = spec.variants[*index];
  // Only the tag and content keys are looked up; others in the object pass unnoticed.
  auto content = value.find(spec.content);
  if (content) return read_adjacent_content(spec, variant, out, *content, r);
  if (variant.shape != VariantShape::Unit) return r.missing_field(spec.content);
  variant.select(out);
  return true;
}

// ---- scalar tables ----

const EnumSpec& dialect_spec() {
  // The statics build on each other in this order: `names` is copied from `variants`, and `sorted`
  // compares through `names`. They must be static, as `spec` holds only spans over them.
  static const auto variants = [] {
    std::array<VariantSpec, kDialectCount> out{};
    auto fill = [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((out[I] = VariantSpec{dialect_name(static_cast<DialectType>(I)), dialect_variant_name(static_cast<DialectType>(I)),
                             VariantShape::Unit,
                             [](void* p) -> void* {
                               *static_cast<DialectType*>(p) = static_cast<DialectType>(I);
                               return p;
                             },
                             nullptr, nullptr, VariantSpec::Wraps::Nothing}),
       ...);
    };
    fill(std::make_index_sequence<kDialectCount>{});
    return out;
  }();
  static const auto names = [] {
    std::array<std::string_view, kDialectCount> out{};
    for (std::size_t i = 0; i < kDialectCount; ++i) out[i] = variants[i].name;
    return out;
  }();
  static const auto sorted = [] {
    std::array<std::uint16_t, kDialectCount> out{};
    for (std::size_t i = 0; i < kDialectCount; ++i) out[i] = static_cast<std::uint16_t>(i);
    std::sort(out.begin(), out.end(), [](auto a, auto b) { return names[a] < names[b]; });
    return out;
  }();
  static const EnumSpec spec{"DialectType", EnumForm::External, {}, {}, variants, names, sorted};
  return spec;
}

// The member is a template argument so that each field gets a function of the plain pointer type
// FieldSpec::read needs.
template <std::uint64_t Span::*Member>
bool read_span_field(void* p, const Value& v, Reader& r) {
  return UsizeR::read(static_cast<Span*>(p)->*Member, v, r);
}

constexpr FieldSpec kSpanFields[] = {
    {"start", Missing::Required, read_span_field<&Span::start>, nullptr},
    {"end", Missing::Required, read_span_field<&Span::end>, nullptr},
    {"line", Missing::Required, read_span_field<&Span::line>, nullptr},
    {"column", Missing::Required, read_span_field<&Span::column>, nullptr},
};
constexpr std::uint8_t kSpanKeysSorted[] = {3, 1, 2, 0};  // column, end, line, start
constexpr RecordSpec kSpanSpec{"struct Span", kSpanFields, kSpanKeysSorted};

}  // namespace

// Nested input becomes recursion through the field readers, so this function, read_enum and
// read_node each run their body inside with_stack_growth. A record may be an array in both modes.
bool read_record(const RecordSpec& spec, void* out, const Value& value, Reader& r) {
  return with_stack_growth([&] {
    if (value.is_array()) return read_record_array(spec, out, value, 0, r);
    if (value.is_object()) return read_record_object(spec, out, value, r);
    return r.invalid_type(value, spec.text);
  });
}

bool read_enum(const EnumSpec& spec, void* out, const Value& value, Reader& r) {
  return with_stack_growth([&] {
    switch (spec.form) {
      case EnumForm::External: return read_external(spec, out, value, r);
      case EnumForm::Internal: return read_internal(spec, out, value, r);
      case EnumForm::Adjacent: return read_adjacent(spec, out, value, r);
    }
    return false;
  });
}

bool read_unit_payload(std::string_view text, const Value& value, Reader& r) {
  if (value.is_null()) return true;
  if (r.buffered() && (value.is_object() || value.is_array()) && value.empty()) return true;
  return r.invalid_type(value, text);
}

bool read_node_entry(ExprPtr& out, std::string_view key, const Value& payload, Reader& r) {
  auto kind = find_kind(key);
  if (!kind) return r.unknown_variant(key, std::span<const std::string_view>(kind_keys, kKindCount));
  // One number serves as the position in kind_keys, as the Kind value and as the index of the
  // payload reader, so these must stay in step.
  return kind_payload_readers[*kind](out, static_cast<Kind>(*kind), payload, r);
}

bool read_node(ExprPtr& out, const Value& value, Reader& r) {
  return with_stack_growth([&] {
    if (value.is_string()) {
      const std::string_view key = value.text();
      // A bare text never makes a node, but the two errors differ: an unknown key lists the valid
      // ones, a known key is told that its payload is absent.
      if (!find_kind(key)) return r.unknown_variant(key, std::span<const std::string_view>(kind_keys, kKindCount));
      return r.unit_variant_given("newtype variant");
    }
    if (!value.is_object()) return r.invalid_type(value, "string or map");
    if (value.size() != 1) return r.invalid_value(value, "map with a single key");
    auto [key, payload] = value.entries().front();
    return read_node_entry(out, key, payload, r);
  });
}

TupleTexts tuple_texts(std::size_t size) {
  // Built once and kept, because the returned texts are views into these strings. Sizes 0 to 7
  // exist; `at` throws std::out_of_range beyond.
  static const std::array<std::string, 8> texts = [] {
    std::array<std::string, 8> out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = "a tuple of size " + std::to_string(i);
    return out;
  }();
  return {texts.at(size), texts.at(size)};
}

bool check_tuple_array(const Value& value, const TupleTexts& texts, Reader& r) {
  return value.is_array() || r.invalid_type(value, texts.wrong_kind);
}

bool TextR::read(std::string& out, const Value& v, Reader& r) {
  if (!v.is_string()) return r.invalid_type(v, "a string");
  out = v.text();
  return true;
}

bool NameTextR::read(NameText& out, const Value& v, Reader& r) {
  if (!v.is_string()) return r.invalid_type(v, "a string");
  out = v.text();
  return true;
}

bool CharR::read(std::string& out, const Value& v, Reader& r) {
  if (!v.is_string()) return r.invalid_type(v, "a character");
  // "é" is the bytes C3 A9, a lead and a continuation, and passes. In "ab" the second byte is no
  // continuation, so it is refused, as is a lone continuation byte. The emptiness test must come
  // first, since the others need a first byte.
  const std::string_view s = v.text();
  // One code point: a lead byte followed only by continuation bytes.
  bool one = !s.empty() && std::count_if(s.begin() + 1, s.end(), [](char c) { return (c & 0xC0) != 0x80; }) == 0 &&
             (static_cast<unsigned char>(s[0]) & 0xC0) != 0x80;
  if (!one) return r.invalid_value(v, "a character");
  out = s;
  return true;
}

bool BoolR::read(bool& out, const Value& v, Reader& r) {
  if (!v.is_boolean()) return r.invalid_type(v, "a boolean");
  out = v.boolean();
  return true;
}

bool read_unsigned(std::uint64_t& out, std::uint64_t max, std::string_view name, const Value& v, Reader& r) {
  // Kind and range fail differently: 1.5 is an invalid type, while -1, or 4294967296 for a u32, is
  // an invalid value. `out` is written only on success.
  if (!v.is_number_integer()) return r.invalid_type(v, name);
  if (!is_non_negative_integer(v) || v.unsigned_number() > max) return r.invalid_value(v, name);
  out = v.unsigned_number();
  return true;
}

bool read_signed(std::int64_t& out, std::int64_t min, std::int64_t max, std::string_view name, const Value& v,
                 Reader& r) {
  if (!v.is_number_integer()) return r.invalid_type(v, name);
  if (v.is_number_unsigned()) {
    // Compared as unsigned before the cast: 9223372036854775808 would turn negative if cast first
    // and slip past an upper bound. `max` must not be negative.
    if (v.unsigned_number() > static_cast<std::uint64_t>(max)) return r.invalid_value(v, name);
    out = static_cast<std::int64_t>(v.unsigned_number());
    return true;
  }
  // Only negative integers get here, so `min` is the bound that decides: -2147483649 is refused
  // for an i32.
  if (v.signed_number() < min || v.signed_number() > max) return r.invalid_value(v, name);
  out = v.signed_number();
  return true;
}

bool DialectR::read(DialectType& out, const Value& v, Reader& r) { return read_enum(dialect_spec(), &out, v, r); }

bool SpanR::read(Span& out, const Value& v, Reader& r) { return read_record(kSpanSpec, &out, v, r); }

}  // namespace trelvane::ast::reading

namespace trelvane::ast {

namespace {

// Each call has its own Reader, so it starts in direct mode without an error. A partly filled
// `out` is dropped on failure; the caller gets a whole value or a message.
template <class D>
ReadResult<typename D::Cpp> read_whole(ValueRef value) {
  reading::Reader r;
  typename D::Cpp out{};
  if (!D::read(out, value, r)) return std::unexpected(ReadError{r.take_error()});
  return out;
}

template <class T>
ReadResult<T> read_twice(InterchangeValue& value, ReadResult<T> (*read)(const InterchangeValue&)) {
  // The rewrite happens only if this read fails, so input that reads as it stands is not altered.
  // It works in place on `value`, which is why the public functions take their argument by copy.
  auto first = read(value);
  if (first) return first;
  normalize_legacy_ast_json(value);
  auto second = read(value);
  if (second) return second;
  return std::unexpected(ReadError{second.error().message + "; original error: " + first.error().message});
}

}  // namespace

ReadResult<ExprPtr> read_expression(ValueRef value) { return read_whole<reading::NodeR>(value); }

ReadResult<ExprPtr> read_expression(const InterchangeValue& value) { return read_expression(document_value(value)); }

ReadResult<std::vector<ExprPtr>> read_expression_list(const InterchangeValue& value) {
  return read_whole<reading::ListR<reading::NodeR>>(document_value(value));
}

ReadResult<ExprPtr> expression_from_json(InterchangeValue value) {
  // The function pointer parameter of read_twice picks the overload that takes an
  // InterchangeValue.
  return read_twice<ExprPtr>(value, read_expression);
}

ReadResult<std::vector<ExprPtr>> expression_list_from_json(InterchangeValue value) {
  // Only the elements of an array are rewritten; any other value fails both times alike.
  auto first = read_expression_list(value);
  if (first || !value.is_array()) {
    if (first) return first;
    return std::unexpected(ReadError{first.error().message + "; original error: " + first.error().message});
  }
  // Rewrites every element, including those that read well the first time, and then reads the
  // whole list anew.
  for (auto& item : value) normalize_legacy_ast_json(item);
  auto second = read_expression_list(value);
  if (second) return second;
  return std::unexpected(ReadError{second.error().message + "; original error: " + first.error().message});
}

}  // namespace trelvane::ast
