/*
 * Chooses how a text is scanned and runs the scanner over it. Both entry points go through
 * scan_text, which takes ASCII as bytes and decodes other text to characters first. From there
 * scan supplies the settings, kept for a built-in configuration and built per call for a custom
 * one, and scan_with runs a new scanner and moves out its tokens or its error. The kept settings
 * are shared between threads and filled once per dialect under a mutex.
 */
#include "tokens/tokenizer.h"

#include <array>
#include <atomic>
#include <mutex>

#include "tokens/scanner.h"

namespace trelvane::tokens {
namespace {

// Working the settings out walks the configuration's maps, which costs as much as scanning a
// short statement; the built-in configurations never change, so theirs are kept. The ready
// flags make the common path one load rather than a call_once.
const detail::ScanSettings& builtin_scan_settings(DialectType dialect, const TokenizerConfig& config) {
  static std::array<std::optional<detail::ScanSettings>, kDialectCount> kept;
  static std::array<std::atomic<bool>, kDialectCount> ready;
  static std::mutex mutex;
  const auto i = static_cast<std::size_t>(dialect);
  if (!ready[i].load(std::memory_order_acquire)) [[unlikely]] {
    const std::lock_guard lock(mutex);
    // Another thread may have filled the slot while this one waited for the lock; a second emplace
    // would destroy settings already handed out by reference.
    if (!ready[i].load(std::memory_order_relaxed)) {
      kept[i].emplace(config);
      // Set last: the release store pairs with the acquire load above, so a thread that sees the
      // flag also sees the finished settings. If building them throws, the flag stays false and
      // the next call tries again.
      ready[i].store(true, std::memory_order_release);
    }
  }
  return *kept[i];
}

template <bool kChars, bool kParser, class Unit>
Result<std::vector<typename detail::Scanner<kChars, kParser>::OutToken>> scan_with(
    const TokenizerConfig& config, const detail::ScanSettings& settings, std::span<const Unit> units,
    std::string_view text, TokenNestingStats* stats, std::optional<std::uint64_t> max_tokens) {
  detail::Scanner<kChars, kParser> scanner(config, settings, units, text, stats, max_tokens);
  if (!scanner.run()) return std::unexpected(std::move(scanner.error()));
  return std::move(scanner.tokens());
}

template <bool kChars, bool kParser, class Unit>
Result<std::vector<typename detail::Scanner<kChars, kParser>::OutToken>> scan(
    const TokenizerConfig& config, std::span<const Unit> units, std::string_view text, TokenNestingStats* stats,
    std::optional<std::uint64_t> max_tokens) {
  if (const std::optional<DialectType> dialect = builtin_config_dialect(config)) {
    return scan_with<kChars, kParser>(config, builtin_scan_settings(*dialect, config), units, text, stats, max_tokens);
  }
  // The temporary settings live until scan_with has returned, so they outlast the scanner that
  // uses them.
  return scan_with<kChars, kParser>(config, detail::ScanSettings(config), units, text, stats, max_tokens);
}

std::span<const unsigned char> bytes_of(std::string_view text) noexcept {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// ASCII text runs over its bytes; any other text is decoded once and runs over characters.
template <bool kParser>
auto scan_text(const TokenizerConfig& config, std::string_view text, TokenNestingStats* stats,
               std::optional<std::uint64_t> max_tokens) -> decltype(scan<false, kParser>(config, bytes_of(text), text,
                                                                                         stats, max_tokens)) {
  if (is_ascii(text)) return scan<false, kParser>(config, bytes_of(text), text, stats, max_tokens);
  auto chars = decode_utf8(text);
  if (!chars) return std::unexpected(std::move(chars.error()));
  return scan<true, kParser>(config, std::span<const char32_t>(*chars), text, stats, max_tokens);
}

}  // namespace

Result<ParserTokens> tokenize_for_parser(const TokenizerConfig& config, std::shared_ptr<const std::string> source,
                                         const TokenizeLimits& limits) {
  ParserTokens out;
  // A null source becomes an empty text, so the scan below has a string to read.
  out.source = source ? std::move(source) : std::make_shared<const std::string>();
  out.stats.paren_span_cap = limits.max_paren_depth;
  out.stats.function_span_cap = limits.max_function_depth;
  // Reads through out.source because the argument has been moved from. Token texts may view that
  // string, and moving the result moves only the pointer, not the characters.
  auto tokens = scan_text<true>(config, *out.source, &out.stats, limits.max_tokens);
  if (!tokens) return std::unexpected(std::move(tokens.error()));
  out.tokens = std::move(*tokens);
  return out;
}

Result<std::vector<Token>> tokenize_sql(const TokenizerConfig& config, std::string_view sql) {
  return scan_text<false>(config, sql, nullptr, std::nullopt);
}

}  // namespace trelvane::tokens
