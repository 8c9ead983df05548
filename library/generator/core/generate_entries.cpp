/*
 * Writes one tree as SQL text: picks a settings record, gives it to a new generator and returns
 * that generator's text or error. An entry that changes nothing passes the dialect's shared record
 * along; one that changes a setting does so on its own copy, so the shared record stays as it was
 * for other callers. All entries end in the same helper, which also cleans up the caller's store
 * of clause texts after a failed run.
 */
#include "generator/core/generate_entries.h"

#include "generator/core/clause_texts.h"
#include "generator/core/generator.h"
#include "generator/core/generator_config.h"

namespace trelvane {

namespace {

// A private copy of the settings the dialect uses for this tree.
GeneratorConfig config_copy(const Dialect& dialect, const ast::Expression& tree) {
  // The provider wins whenever there is one. The shared record is dereferenced only without it, so
  // a dialect needs a provider or a non-null record.
  if (dialect.config_provider) return dialect.config_provider(tree);
  return *dialect.generator_config;
}

Result<std::string> run(std::shared_ptr<const GeneratorConfig> config, const ast::Expression& tree,
                        bool keep_null_ordering, std::optional<std::uint64_t> nodes_bound = std::nullopt,
                        gen::ClauseTexts* kept = nullptr) {
  gen::Generator g(std::move(config));
  g.keep_null_ordering = keep_null_ordering;
  g.kept_clause_texts = kept;
  // The store may already hold texts from earlier runs. On failure only what this run added is
  // dropped, back to this size.
  const std::size_t kept_before = kept ? kept->size() : 0;
  Result<std::string> text = gen::generate_sql_text(g, tree, nodes_bound);
  if (kept && !text) kept->drop_after(kept_before);
  return text;
}

}  // namespace

Result<std::string> generate_with_dialect(const Dialect& dialect, const ast::Expression& tree,
                                          std::optional<std::uint64_t> nodes_bound) {
  if (dialect.config_provider)
    return run(std::make_shared<const GeneratorConfig>(dialect.config_provider(tree)), tree, false, nodes_bound);
  return run(dialect.generator_config, tree, false, nodes_bound);
}

Result<std::string> generate_pretty(const Dialect& dialect, const ast::Expression& tree,
                                    std::optional<std::uint64_t> nodes_bound) {
  GeneratorConfig config = config_copy(dialect, tree);
  config.pretty = true;
  return run(std::make_shared<const GeneratorConfig>(std::move(config)), tree, true, nodes_bound);
}

Result<std::string> generate_with_guard(const Dialect& dialect, const ast::Expression& tree,
                                        const std::optional<ComplexityGuardOptions>& options,
                                        std::optional<std::uint64_t> nodes_bound) {
  if (!options) return generate_with_dialect(dialect, tree, nodes_bound);
  GeneratorConfig config = config_copy(dialect, tree);
  // The whole record is assigned, so a limit the caller left at its default also replaces the
  // dialect's.
  config.complexity_guard = *options;
  return run(std::make_shared<const GeneratorConfig>(std::move(config)), tree, false, nodes_bound);
}

Result<std::string> generate_keeping_clause_texts(const Dialect& dialect, const ast::Expression& tree,
                                                  const std::optional<ComplexityGuardOptions>& options,
                                                  std::optional<std::uint64_t> nodes_bound, gen::ClauseTexts& kept) {
  // Settings made for each tree may differ between a tree and a condition inside it. Where a
  // construct the target lacks fails the text, a piece written again may drop the note that
  // would fail a condition's text alone.
  if (dialect.config_provider || dialect.generator_config->unsupported_level > UnsupportedLevel::Warn)
    return generate_with_guard(dialect, tree, options, nodes_bound);
  // No provider is left past the test above, so the dialect's own record is the right one to share
  // here and to copy below.
  if (!options) return run(dialect.generator_config, tree, false, nodes_bound, &kept);
  GeneratorConfig config = *dialect.generator_config;
  config.complexity_guard = *options;
  return run(std::make_shared<const GeneratorConfig>(std::move(config)), tree, false, nodes_bound, &kept);
}

}  // namespace trelvane
