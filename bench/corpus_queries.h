// The TPC-H queries of the corpus beside the repository, in file order, for the C++ benches.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace trelvane::bench {

// Empty when the corpus is not there.
inline std::vector<std::string> tpch_queries() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path folder = std::filesystem::path(TRELVANE_CORPUS_DIR) / "tpch";
  if (!std::filesystem::exists(folder)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> texts;
  for (const auto& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

}  // namespace trelvane::bench
