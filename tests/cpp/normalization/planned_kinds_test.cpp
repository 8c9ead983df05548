#include <gtest/gtest.h>

#include <vector>

#include "child_samples.h"
#include "core/dialect_type.h"
#include "normalization/context.h"
#include "normalization/numeric_class.h"
#include "normalization/rules.h"

namespace trelvane::normalization {
namespace {

// Every sample of each kind `wanted` holds.
std::vector<ast::ExprPtr> samples_of(const KindSet& wanted) {
  std::vector<ast::ExprPtr> samples;
  for (std::size_t k = 0; k < ast::kKindCount; ++k) {
    if (!wanted.contains(static_cast<ast::Kind>(k))) continue;
    for (std::size_t choice = 0; choice < traversal::testing::kSampleChoices; ++choice) {
      traversal::testing::SampleFiller filler{choice};
      samples.push_back(traversal::testing::make_sample(static_cast<ast::Kind>(k), filler));
    }
  }
  return samples;
}

KindSet every_kind() {
  KindSet all{};
  for (std::size_t k = 0; k < ast::kKindCount; ++k) all.add(static_cast<ast::Kind>(k));
  return all;
}

// The walk hands the planned actions only nodes of the kinds they name for a pair: a rule for
// a kind left out of them would never run. Every kind's samples, for every pair, are planned
// only where the kind is named.
TEST(PlannedActionKinds, NoKindLeftOutIsPlanned) {
  const std::vector<ast::ExprPtr> samples = samples_of(every_kind());
  NumericClassMemo memo;
  for (std::size_t s = 0; s < kDialectCount; ++s) {
    for (std::size_t t = 0; t < kDialectCount; ++t) {
      const auto source = static_cast<DialectType>(s), target = static_cast<DialectType>(t);
      const KindSet named = planned_action_kinds(source, target);
      NormalizationContext context{source, target};
      context.numeric_classes = &memo;
      for (const ast::ExprPtr& sample : samples) {
        if (!named.contains(sample->kind())) {
          EXPECT_FALSE(plan_action(*sample, context))
              << sample->kind_key() << " from " << dialect_name(source) << " into " << dialect_name(target);
        }
      }
    }
  }
}

// The same for the two rule families the walk hands nodes by kind: a node of a kind a pair's
// kinds leave out is neither replaced nor changed where it stands. Only the kinds some pair
// names can hold a rule at all.
TEST(RuleFamilyKinds, NoKindLeftOutIsRewritten) {
  struct Family {
    const char* name;
    KindSet (*kinds)(DialectType, DialectType);
    bool (*apply)(ast::ExprPtr&, const NormalizationContext&);
  };
  constexpr Family kFamilies[] = {{"source-specific", source_specific_kinds, apply_source_specific_rewrite},
                                  {"cross-dialect", cross_dialect_kinds, apply_cross_dialect_rewrite}};
  for (const Family& family : kFamilies) {
    KindSet some_pair{};
    for (std::size_t s = 0; s < kDialectCount; ++s)
      for (std::size_t t = 0; t < kDialectCount; ++t)
        some_pair.add(family.kinds(static_cast<DialectType>(s), static_cast<DialectType>(t)));
    const std::vector<ast::ExprPtr> samples = samples_of(some_pair);
    NumericClassMemo memo;
    for (std::size_t s = 0; s < kDialectCount; ++s) {
      for (std::size_t t = 0; t < kDialectCount; ++t) {
        const auto source = static_cast<DialectType>(s), target = static_cast<DialectType>(t);
        const KindSet named = family.kinds(source, target);
        NormalizationContext context{source, target};
        context.numeric_classes = &memo;
        for (const ast::ExprPtr& sample : samples) {
          if (named.contains(sample->kind())) continue;
          ast::ExprPtr node(sample);
          EXPECT_FALSE(family.apply(node, context)) << family.name << " " << sample->kind_key() << " from "
                                                    << dialect_name(source) << " into " << dialect_name(target);
          EXPECT_TRUE(node == sample) << family.name << " changed " << sample->kind_key() << " from "
                                      << dialect_name(source) << " into " << dialect_name(target);
        }
      }
    }
  }
}

}  // namespace
}  // namespace trelvane::normalization
