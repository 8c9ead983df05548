// Values appended one after another, and for any prefix of them how many lie below a bound and
// the greatest weight among those: one persistent tree per prefix, each sharing all but one
// path with the one before, so a question costs a walk down one path.
#pragma once

#include <cstdint>
#include <vector>

namespace trelvane::diff {

class PrefixTree {
 public:
  // Values are below `value_limit`.
  explicit PrefixTree(std::size_t value_limit);
  void append(std::uint32_t value, std::uint32_t weight);
  // A prefix one longer that holds nothing more.
  void append_nothing() { roots_.push_back(roots_.back()); }

  struct Below {
    std::size_t count;
    std::uint32_t greatest_weight;  // 0 when count is 0
  };
  // Among the first `prefix` values, those below `bound`.
  Below below(std::size_t prefix, std::uint32_t bound) const;

 private:
  struct Cell {
    std::uint32_t left, right, count, greatest_weight;
  };
  std::uint32_t span_;
  std::vector<Cell> cells_;  // cell 0 is the empty tree
  std::vector<std::uint32_t> roots_;
};

}  // namespace trelvane::diff
