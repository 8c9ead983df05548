// The queries of a corpus beside the repository (tpch, tpcds, ...), in file order, for the C++
// benches.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace trelvane::bench {

// The .sql files of the corpus `kind`; empty when the corpus is not there.
inline std::vector<std::string> corpus_queries(const char* kind) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path folder = std::filesystem::path(TRELVANE_CORPUS_DIR) / kind;
  if (!std::filesystem::exists(folder)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".sql") files.push_back(entry.path());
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

inline std::vector<std::string> tpch_queries() { return corpus_queries("tpch"); }

// The ClickBench queries of one system (one a line); empty when the corpus is not there.
inline std::vector<std::string> clickbench_queries(const char* system) {
  std::ifstream in(std::filesystem::path(TRELVANE_CORPUS_DIR) / "clickbench" / system / "queries.sql");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(line);
  return lines;
}

}  // namespace trelvane::bench
