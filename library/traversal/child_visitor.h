// The one description of a node's children that every child operation shares. The
// per-record bodies (generated from the node schema into child_fields.h) meet a payload's
// child-holding fields in declaration order and hand each present child slot to a
// `ChildVisitor`; take, restore, path visits and reference visits are visitors over them,
// so they all meet the same children in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "ast/expression.h"

namespace trelvane::ast {
struct DataType;
}  // namespace trelvane::ast

namespace trelvane::traversal {

// One step from a node towards a child: a declared field name (static text, as spelled in
// the schema, trailing underscore included) or an index into a list, tuple or variant.
class ChildPathSegment {
 public:
  constexpr ChildPathSegment(std::string_view field) noexcept : value_(field) {}
  constexpr ChildPathSegment(const char* field) noexcept : value_(std::string_view(field)) {}
  constexpr ChildPathSegment(std::size_t index) noexcept : value_(index) {}

  constexpr bool is_field() const noexcept { return value_.index() == 0; }
  constexpr std::string_view field() const noexcept { return is_field() ? std::get<0>(value_) : std::string_view(); }
  constexpr std::size_t index() const noexcept { return is_field() ? 0 : std::get<1>(value_); }
  bool operator==(const ChildPathSegment&) const = default;

 private:
  std::variant<std::string_view, std::size_t> value_;
};

using ChildPath = std::vector<ChildPathSegment>;

// The first few segments of the path to the slot being handed over, kept in a fixed array,
// and the ordinal of the current top-level segment (the n-th field of the node's payload met
// so far). A visitor that only tells a node's fields apart reads this instead of a
// `ChildPath`: a few stores per segment and no list to grow.
class ShallowPath {
 public:
  static constexpr std::uint32_t kKept = 4;
  // A field name (static text) or, when `field` is null, an index held in `size`.
  struct Segment {
    const char* field;
    std::size_t size;
  };

  void enter(const char* field, std::size_t size) noexcept {
    if (depth_ == 0) ++tops_;
    if (depth_ < kKept) segments_[depth_] = {field, size};
    ++depth_;
  }
  void leave() noexcept { --depth_; }

  std::uint32_t depth() const noexcept { return depth_; }
  // Meaningful while depth() > 0.
  std::uint32_t top_ordinal() const noexcept { return tops_ - 1; }
  // Segment `i` for i < min(depth(), kKept).
  const Segment& segment(std::uint32_t i) const noexcept { return segments_[i]; }

 private:
  std::uint32_t depth_ = 0;
  std::uint32_t tops_ = 0;
  Segment segments_[kKept] = {};
};

// Receives the child slots of one node. The generated bodies call `child` once per present
// child slot (never with an empty slot), announce every `DataType` value before its own
// positions, and keep the path (when one was given) pointing at the slot being handed over.
class ChildVisitor {
 public:
  virtual void child(ast::ExprPtr& slot) = 0;
  virtual void data_type(ast::DataType&) {}

  // One test, in line, for a visitor that follows no path; a shallow path is kept in line
  // too, for the walk's collection of a query's slots enters every field the query has.
  [[gnu::always_inline]] void enter(std::string_view field) {
    if (track_) enter_in_line(field.data(), field.size());
  }
  [[gnu::always_inline]] void enter(std::size_t index) {
    if (track_) enter_in_line(nullptr, index);
  }
  [[gnu::always_inline]] void leave() {
    if (!track_) return;
    if (shallow_)
      static_cast<ShallowPath*>(track_)->leave();
    else
      leave_tracked();
  }
  // Whether the visitor keeps a path (full or shallow) of the slot it is handed.
  bool follows_path() const noexcept { return track_ != nullptr; }
  const ChildPath& path() const noexcept { return *static_cast<const ChildPath*>(track_); }
  const ShallowPath& shallow_path() const noexcept { return *static_cast<const ShallowPath*>(track_); }

 protected:
  explicit ChildVisitor(ChildPath* path = nullptr) noexcept : track_(path) {}
  explicit ChildVisitor(ShallowPath* path) noexcept : track_(path), shallow_(true) {}
  ChildVisitor(const ChildVisitor&) = delete;
  ChildVisitor& operator=(const ChildVisitor&) = delete;
  ~ChildVisitor() = default;

 private:
  // `field` null: an index.
  [[gnu::always_inline]] void enter_in_line(const char* field, std::size_t size) {
    if (shallow_)
      static_cast<ShallowPath*>(track_)->enter(field, size);
    else
      enter_tracked(field, size);
  }
  // The segments of a full path.
  void enter_tracked(const char* field, std::size_t size);
  void leave_tracked();

  void* track_;
  bool shallow_ = false;
};

// An empty box reads as a default value that holds no children; entering it would also
// allocate, which a read-only visit must not do.
template <class T>
bool holds_value(const ast::Box<T>& box) noexcept {
  static const ast::Box<T> empty;
  return &*box != &*empty;
}

// Meets every child slot of `node` in the kind's order; nothing for kinds without children.
void visit_child_slots(ast::Expression& node, ChildVisitor& visitor);

using ChildFieldsFn = void (*)(void* payload, ChildVisitor& visitor);

// The table from node kind to the body of its payload; null for the kinds whose payload can
// hold no child.
extern const ChildFieldsFn kind_child_fields[ast::kKindCount];

// True when the kind's payload can hold a child at all (false for the 38 leaf kinds). Walks
// ask it of every node, so it reads the table in place.
inline bool kind_can_have_children(ast::Kind kind) noexcept {
  return kind_child_fields[static_cast<std::size_t>(kind)] != nullptr;
}

}  // namespace trelvane::traversal
