// Source ranges. A token's `Span` keeps four 64-bit values; a tree keeps its optional spans
// as `OptionalSpan`, one 64-bit word, since every name of a tree carries one.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace trelvane::ast {

// A source range of a token or node.
struct Span {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  bool operator==(const Span&) const = default;
};

// An optional `Span` with std::optional's interface, packed into one word: a name's range is
// short and starts early, on an early line or at a small column. A range that does not fit is
// kept whole in a record of its own, so every value reads back exactly.
// Reading gives a `Span` by value; writing through `->` stores the changed range back.
class OptionalSpan {
 public:
  OptionalSpan() noexcept = default;
  OptionalSpan(std::nullopt_t) noexcept {}
  OptionalSpan(const Span& span) : bits_(pack(span)) {}
  OptionalSpan(const std::optional<Span>& span) : bits_(span ? pack(*span) : kAbsent) {}
  // A packed or absent range is its word; only a range kept apart is copied whole.
  OptionalSpan(const OptionalSpan& other)
      : bits_(other.bits_ == kAbsent || (other.bits_ & kPacked) ? other.bits_ : pack(*other)) {}
  OptionalSpan(OptionalSpan&& other) noexcept : bits_(std::exchange(other.bits_, kAbsent)) {}
  OptionalSpan& operator=(const OptionalSpan& other) {
    if (this != &other) *this = OptionalSpan(other);
    return *this;
  }
  OptionalSpan& operator=(OptionalSpan&& other) noexcept {
    if (this != &other) {
      reset();
      bits_ = std::exchange(other.bits_, kAbsent);
    }
    return *this;
  }
  OptionalSpan& operator=(std::nullopt_t) noexcept {
    reset();
    return *this;
  }
  OptionalSpan& operator=(const Span& span) {
    OptionalSpan next(span);
    return *this = std::move(next);
  }
  ~OptionalSpan() { reset(); }

  bool has_value() const noexcept { return bits_ != kAbsent; }
  explicit operator bool() const noexcept { return has_value(); }
  operator std::optional<Span>() const {
    return has_value() ? std::optional<Span>(**this) : std::nullopt;
  }

  Span operator*() const noexcept {
    if (!(bits_ & kPacked)) [[unlikely]] return *reinterpret_cast<const Span*>(bits_);
    const Layout& l = kLayouts[(bits_ >> 1) & 1];
    const std::uint64_t start = field(kStartShift, kStartBits);
    const std::uint64_t line = field(kPlaceShift, l.line_bits);
    return Span{start, start + field(kLengthShift, kLengthBits), line, field(kPlaceShift + l.line_bits, l.column_bits)};
  }
  Span value() const {
    if (!has_value()) throw std::bad_optional_access();
    return **this;
  }
  Span value_or(const Span& fallback) const noexcept { return has_value() ? **this : fallback; }

  // `span->start` reads a copy; on a mutable span `span->start = n` writes the range back when
  // the expression ends.
  class Reading {
   public:
    const Span* operator->() const noexcept { return &span_; }

   private:
    friend class OptionalSpan;
    explicit Reading(const Span& span) noexcept : span_(span) {}
    Span span_;
  };
  class Writing {
   public:
    Span* operator->() noexcept { return &span_; }
    ~Writing() noexcept(false) {
      if (span_ != before_) *owner_ = span_;
    }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

   private:
    friend class OptionalSpan;
    explicit Writing(OptionalSpan& owner) noexcept : owner_(&owner), span_(*owner), before_(span_) {}
    OptionalSpan* owner_;
    Span span_, before_;
  };
  Reading operator->() const noexcept { return Reading(**this); }
  Writing operator->() noexcept { return Writing(*this); }

  template <class... Args>
  Span emplace(Args&&... args) {
    *this = Span{std::forward<Args>(args)...};
    return **this;
  }
  void reset() noexcept {
    if (bits_ != kAbsent && !(bits_ & kPacked)) [[unlikely]] delete reinterpret_cast<Span*>(bits_);
    bits_ = kAbsent;
  }

  bool operator==(const OptionalSpan& other) const noexcept {
    return has_value() == other.has_value() && (!has_value() || **this == *other);
  }
  bool operator==(const Span& span) const noexcept { return has_value() && **this == span; }
  bool operator==(std::nullopt_t) const noexcept { return !has_value(); }

 private:
  // The word is 0 when absent, the address of the whole range when it does not fit (heap
  // records are aligned, so the low bit is clear), and otherwise: bit 0 set, bit 1 the layout,
  // then the start, the length, and the line and column as the layout divides the rest.
  static constexpr std::uint64_t kAbsent = 0;
  static constexpr std::uint64_t kPacked = 1;
  static constexpr unsigned kStartShift = 2, kStartBits = 28;
  static constexpr unsigned kLengthShift = kStartShift + kStartBits, kLengthBits = 8;
  static constexpr unsigned kPlaceShift = kLengthShift + kLengthBits;  // 26 bits for line and column
  struct Layout {
    unsigned line_bits, column_bits;
  };
  // Text laid out on many lines, and long lines of few.
  static constexpr Layout kLayouts[2] = {{16, 10}, {8, 18}};
  static_assert(kPlaceShift + 16 + 10 == 64 && kPlaceShift + 8 + 18 == 64);

  std::uint64_t field(unsigned shift, unsigned bits) const noexcept {
    return (bits_ >> shift) & ((std::uint64_t{1} << bits) - 1);
  }

  // Each test is one shift: an end before the start makes the length wrap to a value of more
  // than kLengthBits (the start itself being under 2^kStartBits).
  static std::uint64_t pack(const Span& span) {
    const std::uint64_t length = span.end - span.start;
    if (((span.start >> kStartBits) | (length >> kLengthBits)) == 0) {
      const std::uint64_t range = kPacked | span.start << kStartShift | length << kLengthShift;
      if (((span.line >> kLayouts[0].line_bits) | (span.column >> kLayouts[0].column_bits)) == 0)
        return range | span.line << kPlaceShift | span.column << (kPlaceShift + kLayouts[0].line_bits);
      if (((span.line >> kLayouts[1].line_bits) | (span.column >> kLayouts[1].column_bits)) == 0)
        return range | std::uint64_t{1} << 1 | span.line << kPlaceShift | span.column << (kPlaceShift + kLayouts[1].line_bits);
    }
    return reinterpret_cast<std::uint64_t>(new Span(span));
  }

  std::uint64_t bits_ = kAbsent;
};
static_assert(sizeof(OptionalSpan) == 8);

}  // namespace trelvane::ast
