// Tokenizer throughput (MB/s, tokens/s) over a large generated ASCII SQL text and over the
// shared corpus, and a linear-time check on adversarial inputs of up to 16 MiB. Throughput is
// given by wall time and by the thread's CPU time: on a busy machine only the second is the
// speed of one core.
//
//   tokenizer_bench [corpus-dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tokens/tokenizer.h"

namespace {

using namespace trelvane;
using namespace trelvane::tokens;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts the processor time of the calling thread alone, so work handed to another thread would
// not show in it. The value means something only as the difference of two readings.
double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ordinary analytic SQL: keywords, names, numbers, strings, operators, comments.
std::string generated_sql(std::size_t target_bytes) {
  // One snprintf call passes the same six ints to whichever template is chosen. A template may use
  // fewer, as surplus arguments are ignored, but never more, and each must be a %d form. The fifth
  // argument, i % 28 + 1, keeps the day in the first template between 01 and 28. A literal percent
  // sign is doubled, so 'a%%%d' with 5 gives 'a%5'.
  static const char* const kTemplates[] = {
      "SELECT c%d.customer_id, SUM(o.amount) AS total_%d, COUNT(*) FROM customers c%d JOIN orders o ON o.cid = "
      "c%d.id WHERE o.status = 'shipped' AND o.created_at >= DATE '2024-01-%02d' GROUP BY 1 ORDER BY 2 DESC LIMIT "
      "%d;\n",
      "-- daily rollup %d\nINSERT INTO rollup_%d (day, region, revenue) SELECT CAST(ts AS DATE), region, "
      "ROUND(SUM(price * qty * (1 - discount)), 2) FROM sales WHERE qty > %d GROUP BY 1, 2;\n",
      "UPDATE accounts SET balance = balance - %d.50, note = 'transfer #%d' WHERE id IN (%d, %d, 42) /* audit */;\n",
      "WITH ranked AS (SELECT id, ROW_NUMBER() OVER (PARTITION BY grp ORDER BY score DESC) AS rn FROM t%d) "
      "SELECT * FROM ranked WHERE rn <= %d AND id <> %d OR name LIKE 'a%%%d';\n",
      "CREATE TABLE IF NOT EXISTS events_%d (id BIGINT NOT NULL, payload VARCHAR(%d), ts TIMESTAMP, PRIMARY KEY "
      "(id));\n",
      "SELECT CASE WHEN x%d BETWEEN 1 AND %d THEN 'low' WHEN x%d > 1e3 THEN 'high' ELSE NULL END FROM t WHERE "
      "y IS NOT NULL;\n",
  };
  std::string sql;
  // The loop stops at the first size that reaches the target and one append adds at most 511
  // bytes, so this room is enough without growing.
  sql.reserve(target_bytes + 512);
  char buf[512];
  for (int i = 0; sql.size() < target_bytes; ++i) {
    const char* form = kTemplates[i % std::size(kTemplates)];
    const int n = std::snprintf(buf, sizeof buf, form, i, i % 97, i % 31 + 1, i % 13, i % 28 + 1, i % 1000);
    // snprintf returns the length the whole text would have had, which can exceed the buffer. The
    // clamp to 511 keeps append within the bytes really written.
    sql.append(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1)));
  }
  return sql;
}

// Wall and processor time of the same span of work. The default for cpu_seconds lets a running
// total start as {0, 0}.
struct Timing {
  double seconds;
  std::size_t tokens;
  double cpu_seconds = 0;
};

// The wall clock is started first and read last, so it encloses the processor-time readings. The
// result is still alive at both final readings, which leaves the release of its tokens out of the
// figures. A failed call prints its error after the clocks are read and counts zero tokens, but
// its time is still returned.
Timing time_parser_path(const TokenizerConfig& config, const std::shared_ptr<const std::string>& sql) {
  const auto start = Clock::now();
  const double cpu_start = thread_cpu_seconds();
  auto result = tokenize_for_parser(config, sql);
  const double cpu = thread_cpu_seconds() - cpu_start;
  const double s = seconds_since(start);
  if (!result) std::printf("  error: %s\n", result.error().display().c_str());
  return {s, result ? result->tokens.size() : 0, cpu};
}

// Takes its readings in the same order as time_parser_path, so that the two paths can be compared.
Timing time_owned_path(const TokenizerConfig& config, const std::string& sql) {
  const auto start = Clock::now();
  const double cpu_start = thread_cpu_seconds();
  auto result = tokenize_sql(config, sql);
  const double cpu = thread_cpu_seconds() - cpu_start;
  const double s = seconds_since(start);
  if (!result) std::printf("  error: %s\n", result.error().display().c_str());
  return {s, result ? result->size() : 0, cpu};
}

// Best of a few runs, to keep page faults and frequency ramps out of the figure.
Timing best_of(int runs, const std::function<Timing()>& run) {
  // Starting values larger than a real run, so the first run replaces them. The wall and processor
  // minima are taken separately and may come from different runs; the token count is that of the
  // last run.
  Timing best{1e30, 0, 1e30};
  for (int i = 0; i < runs; ++i) {
    const Timing t = run();
    best.tokens = t.tokens;
    best.seconds = std::min(best.seconds, t.seconds);
    best.cpu_seconds = std::min(best.cpu_seconds, t.cpu_seconds);
  }
  return best;
}

void report(const char* what, std::size_t bytes, Timing t) {
  // A megabyte here is 1e6 bytes, while the inputs are sized in powers of two: 64 MiB counts as
  // 67.1 MB.
  const double mb = static_cast<double>(bytes) / 1e6;
  const double tokens = static_cast<double>(t.tokens);
  std::printf("%-46s wall %7.1f MB/s %11.0f tokens/s | cpu %7.1f MB/s %11.0f tokens/s  (%zu bytes, %zu tokens)\n",
              what, mb / t.seconds, tokens / t.seconds, mb / t.cpu_seconds, tokens / t.cpu_seconds, bytes, t.tokens);
}

// The text in pieces of about `chunk` bytes, cut after a statement.
std::vector<std::shared_ptr<const std::string>> split_statements(const std::string& sql, std::size_t chunk) {
  std::vector<std::shared_ptr<const std::string>> pieces;
  std::size_t begin = 0;
  while (begin < sql.size()) {
    // The search starts a whole chunk past the beginning, so every piece but the last is longer
    // than the chunk. With a chunk of 65536 and the next ";\n" at 65600, the piece ends at 65602.
    // The min keeps the start within the text, and without a further match the rest becomes the
    // last piece.
    std::size_t end = sql.find(";\n", std::min(begin + chunk, sql.size()));
    end = end == std::string::npos ? sql.size() : end + 2;
    pieces.push_back(std::make_shared<const std::string>(sql.substr(begin, end - begin)));
    begin = end;
  }
  return pieces;
}

void bench_generated() {
  const auto sql = std::make_shared<const std::string>(generated_sql(std::size_t{64} << 20));
  const auto& config = *builtin_tokenizer_config(DialectType::Generic);
  // One call over the whole text: includes first-touch memory for 64 MiB worth of tokens.
  report("generated, one call, tokenize_for_parser", sql->size(), best_of(3, [&] { return time_parser_path(config, sql); }));
  report("generated, one call, tokenize_sql", sql->size(), best_of(3, [&] { return time_owned_path(config, *sql); }));
  // Scripts of about 64 KiB, as a parse call sees them: the scanner's own speed.
  const auto pieces = split_statements(*sql, std::size_t{64} << 10);
  // The pieces join up to the whole text, so its size is the right byte count for their summed
  // times. The best is taken over whole passes, not piece by piece.
  report("generated, 64 KiB calls, tokenize_for_parser", sql->size(), best_of(3, [&] {
           Timing total{0, 0};
           for (const auto& piece : pieces) {
             const Timing t = time_parser_path(config, piece);
             total.seconds += t.seconds;
             total.cpu_seconds += t.cpu_seconds;
             total.tokens += t.tokens;
           }
           return total;
         }));
}

// Special folder names come first, then an exact match with a dialect's name. An empty result
// makes bench_corpus skip the file.
std::optional<DialectType> dialect_of_folder(const std::string& folder) {
  if (folder == "mssql") return DialectType::TSQL;
  if (folder == "tpch" || folder == "tpcds") return DialectType::Spark;
  for (std::size_t i = 0; i < kDialectCount; ++i) {
    if (dialect_name(static_cast<DialectType>(i)) == folder) return static_cast<DialectType>(i);
  }
  return std::nullopt;
}

// Each corpus file repeated to about 1 MiB and tokenized in its own dialect.
void bench_corpus(const fs::path& root) {
  if (!fs::exists(root)) {
    std::printf("corpus: not found at %s\n", root.c_str());
    return;
  }
  std::size_t bytes = 0;
  Timing total{0, 0};
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".sql") continue;
    // Only the folder directly holding the file decides its dialect.
    const auto dialect = dialect_of_folder(entry.path().parent_path().filename().string());
    if (!dialect) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The newline keeps a file that ends in a line comment from swallowing the start of its next
    // copy. It also makes an empty file one byte long, so the loop below still ends.
    std::string one = text.str() + "\n";
    std::string sql;
    while (sql.size() < (std::size_t{1} << 20)) sql += one;
    const auto shared = std::make_shared<const std::string>(std::move(sql));
    const auto& config = *builtin_tokenizer_config(*dialect);
    const Timing t = best_of(3, [&] { return time_parser_path(config, shared); });
    total.seconds += t.seconds;
    total.cpu_seconds += t.cpu_seconds;
    total.tokens += t.tokens;
    // The size is read from the shared text because sql was moved from above.
    bytes += shared->size();
  }
  report("corpus, tokenize_for_parser", bytes, total);
}

struct Adversary {
  const char* name;
  DialectType dialect;
  std::function<std::string(std::size_t)> make;
};

// The piece gets its index so that repetitions can differ. It must not return an empty string, or
// the loop would never end.
std::string repeat_to(std::size_t bytes, const std::function<std::string(std::size_t)>& piece) {
  std::string out;
  out.reserve(bytes + 64);
  for (std::size_t i = 0; out.size() < bytes; ++i) out += piece(i);
  return out;
}

// Time at 1, 4 and 16 MiB; a linear scanner keeps the per-MiB time flat.
void bench_adversaries() {
  // Inputs that tempt a scanner to search the rest of the text again and again. The first holds
  // over 100,000 different tags in 1 MiB; looking ahead to the end for each would make the time
  // quadratic.
  const Adversary adversaries[] = {
      {"distinct unmatched $tag$", DialectType::PostgreSQL,
       [](std::size_t n) { return repeat_to(n, [](std::size_t i) { return "$t" + std::to_string(i) + "$ "; }); }},
      {"one unmatched $tag$ repeated", DialectType::PostgreSQL,
       [](std::size_t n) { return repeat_to(n, [](std::size_t) { return std::string("$a$ x "); }); }},
      {"backslash-quote lookahead", DialectType::ClickHouse,
       [](std::size_t n) { return repeat_to(n, [](std::size_t) { return std::string("'a\\'b' "); }); }},
      {"unterminated string at the end", DialectType::Generic,
       [](std::size_t n) { return "x '" + std::string(n, 'a'); }},
      {"unterminated $$", DialectType::Generic, [](std::size_t n) { return "$$" + std::string(n, 'a'); }},
      {"colon and slashes", DialectType::Snowflake,
       [](std::size_t n) { return repeat_to(n, [](std::size_t) { return std::string(":   //"); }); }},
      {"nested comment openers", DialectType::Generic,
       [](std::size_t n) { return repeat_to(n, [](std::size_t) { return std::string("/*"); }); }},
      {"open parentheses", DialectType::Generic, [](std::size_t n) { return std::string(n, '('); }},
      {"doubled quotes", DialectType::Generic, [](std::size_t n) { return "'" + std::string(n, '\'') + "'"; }},
      {"one long word", DialectType::Generic, [](std::size_t n) { return std::string(n, 'a'); }},
      {"non-ASCII words", DialectType::Generic,
       [](std::size_t n) { return repeat_to(n, [](std::size_t) { return std::string("caf\xC3\xA9 "); }); }},
      {"raw data after FORMAT", DialectType::ClickHouse,
       [](std::size_t n) { return "INSERT INTO t FORMAT CSV\n" + repeat_to(n, [](std::size_t) { return std::string("1,'a\n"); }); }},
  };
  std::printf("\nlinear-time check (seconds per MiB at 1, 4, 16 MiB):\n");
  for (const auto& adversary : adversaries) {
    const auto& config = *builtin_tokenizer_config(adversary.dialect);
    double per_mib[3];
    const std::size_t sizes[3] = {std::size_t{1} << 20, std::size_t{4} << 20, std::size_t{16} << 20};
    for (int k = 0; k < 3; ++k) {
      const auto sql = std::make_shared<const std::string>(adversary.make(sizes[k]));
      TokenizeLimits limits{.max_tokens = 1000000, .max_paren_depth = 512, .max_function_depth = 64};
      // Started after the text is built, so generating it is not timed.
      const auto start = Clock::now();
      auto result = tokenize_for_parser(config, sql, limits);
      // Divides by the actual size, since repeat_to may overshoot. The time counts whether the
      // call succeeded or returned an error.
      per_mib[k] = seconds_since(start) / (static_cast<double>(sql->size()) / (1 << 20));
    }
    // Growth compares the per-MiB time at 16 MiB with that at 1 MiB: about 1 for linear work,
    // about 16 for quadratic. It is only printed, with no threshold that fails the run.
    std::printf("%-34s %9.5f %9.5f %9.5f   growth x%.2f\n", adversary.name, per_mib[0], per_mib[1], per_mib[2],
                per_mib[2] / per_mib[0]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench_generated();
  bench_corpus(argc > 1 ? fs::path(argv[1]) : fs::path(TRELVANE_CORPUS_DIR));
  bench_adversaries();
  return 0;
}
