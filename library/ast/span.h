// Source ranges. A token's `Span` keeps four 64-bit values; a tree keeps its optional spans
// as `OptionalSpan`, four 32-bit values in 16 bytes, since every name of a tree carries one.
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

// An optional `Span` with std::optional's interface, stored as 32-bit values. Positions of
// 4 GiB and more are kept whole in a record of their own, so every value reads back exactly.
// Reading gives a `Span` by value; writing through `->` stores the changed range back.
class OptionalSpan {
 public:
  OptionalSpan() noexcept = default;
  OptionalSpan(std::nullopt_t) noexcept {}
  OptionalSpan(const Span& span) { store(span); }
  OptionalSpan(const std::optional<Span>& span) {
    if (span) store(*span);
  }
  OptionalSpan(const OptionalSpan& other) {
    if (other.has_value()) store(*other);
  }
  OptionalSpan(OptionalSpan&& other) noexcept : packed_(other.packed_), line_(other.line_), column_(other.column_) {
    other.line_ = kAbsent;
  }
  OptionalSpan& operator=(const OptionalSpan& other) {
    if (this != &other) *this = other.has_value() ? OptionalSpan(*other) : OptionalSpan();
    return *this;
  }
  OptionalSpan& operator=(OptionalSpan&& other) noexcept {
    if (this != &other) {
      reset();
      packed_ = other.packed_;
      line_ = other.line_;
      column_ = other.column_;
      other.line_ = kAbsent;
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

  bool has_value() const noexcept { return line_ != kAbsent; }
  explicit operator bool() const noexcept { return has_value(); }
  operator std::optional<Span>() const {
    return has_value() ? std::optional<Span>(**this) : std::nullopt;
  }

  Span operator*() const noexcept {
    if (line_ == kWide) [[unlikely]] return *packed_.wide;
    return Span{packed_.narrow.start, packed_.narrow.end, line_, column_};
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
    if (line_ == kWide) [[unlikely]] delete packed_.wide;
    line_ = kAbsent;
  }

  bool operator==(const OptionalSpan& other) const noexcept {
    return has_value() == other.has_value() && (!has_value() || **this == *other);
  }
  bool operator==(const Span& span) const noexcept { return has_value() && **this == span; }
  bool operator==(std::nullopt_t) const noexcept { return !has_value(); }

 private:
  static constexpr std::uint32_t kAbsent = 0xFFFFFFFF;
  static constexpr std::uint32_t kWide = 0xFFFFFFFE;  // values below this are stored as they are

  void store(const Span& span) {
    if (span.start < kWide && span.end < kWide && span.line < kWide && span.column < kWide) {
      packed_.narrow = {static_cast<std::uint32_t>(span.start), static_cast<std::uint32_t>(span.end)};
      line_ = static_cast<std::uint32_t>(span.line);
      column_ = static_cast<std::uint32_t>(span.column);
      return;
    }
    packed_.wide = new Span(span);
    line_ = kWide;
  }

  union Packed {
    struct {
      std::uint32_t start, end;
    } narrow;
    Span* wide;
  } packed_{};
  std::uint32_t line_ = kAbsent;
  std::uint32_t column_ = 0;
};
static_assert(sizeof(OptionalSpan) == 16);

}  // namespace trelvane::ast
