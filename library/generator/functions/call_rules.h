// Generic calls that a target spells differently, lacks or takes with other arguments: one
// table of (name, targets, argument count, condition) rows over small writers, looked up by the
// call's name once per call.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "generator/core/writers.h"

namespace trelvane::gen {

// A call name in ASCII upper case, held without allocating; longer names match no rule.
class CallKey {
 public:
  explicit CallKey(std::string_view name) noexcept;
  std::string_view text() const noexcept { return {buffer_.data(), size_}; }
  bool fits() const noexcept { return fits_; }

 private:
  std::array<char, 32> buffer_{};
  std::size_t size_ = 0;
  bool fits_ = false;
};

// The whole call written by the first rule that holds for the target, or nullopt.
std::optional<Status> write_call_by_rule(Generator& g, const ast::Function& f, const CallKey& key);

// The date functions HANA takes only with a verified conversion of their semantics.
bool hana_refuses_call(const CallKey& key) noexcept;

}  // namespace trelvane::gen
