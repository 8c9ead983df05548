// Regular-expression predicates and SIMILAR TO for targets whose predicate matches the whole
// string, takes other flags, or is missing. Flavours differ: a rewrite that would match
// something else refuses in a strict call.
#include "core/node_classification.h"
#include "core/compound_builders.h"
#include "core/dialect_type.h"
#include "core/node_builders.h"
#include "normalization/functions/builders.h"
#include "normalization/operators/operator_builders.h"
#include "normalization/operators/operator_rules.h"

namespace trelvane::normalization::operators {

using namespace ast;
using D = DialectType;
using functions::fn;
using functions::plain_string_text;

namespace {

// Only the case flags mean the same in every flavour; other letters (multi-line, dot-all,
// extended, newline-sensitive) differ between engines or are missing.
bool only_case_flags(const Expression* flags) {
  if (!flags) return true;
  auto text = plain_string_text(flags);
  return text && text->find_first_not_of("ic") == std::string_view::npos;
}

Result<void> check_flags(const Expression* flags, const Ctx& context) {
  if (only_case_flags(flags)) return {};
  return note_unkept(context, "REGEXP_LIKE flags other than i and c");
}

ExprPtr call(std::string name, ExprPtr a, ExprPtr b, ExprPtr flags) {
  std::vector<ExprPtr> args;
  args.push_back(std::move(a));
  args.push_back(std::move(b));
  if (flags) args.push_back(std::move(flags));
  return functions::fn_list(std::move(name), std::move(args));
}

}  // namespace

Rewrite regexp_like_to_regexp_matches(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::RegexpLike) return node;
  auto& r = node->as<RegexpFunc>();
  if (auto checked = check_flags(r.flags.get(), context); !checked) return std::unexpected(checked.error());
  // The call is still a truth value for the rules after (its text as the source writes one).
  ExprPtr matches = call("REGEXP_MATCHES", std::move(r.this_), std::move(r.pattern), std::move(r.flags));
  set_inferred_type(*matches, DataType{DataType::Boolean{}});
  return matches;
}

// T-SQL's PATINDEX reads LIKE wildcards, not regular expressions: a strict call refuses;
// otherwise the predicate stays a regular-expression test rather than a PATINDEX that
// matches something else.
Rewrite regexp_like_to_patindex(ExprPtr node, const Ctx& context) {
  if (node->kind() != Kind::RegexpLike && node->kind() != Kind::RegexpILike) return node;
  return functions::regexp_predicate_for_target(std::move(node), context);
}

Rewrite similar_to_like(ExprPtr node, const Ctx&) {
  if (node->kind() != Kind::SimilarTo) return node;
  auto& s = node->as<SimilarToExpr>();
  LikeOp like;
  like.left = std::move(s.this_);
  like.right = std::move(s.pattern);
  like.escape = std::move(s.escape);
  ExprPtr result = make_node(Kind::Like, std::move(like));
  return s.not_ ? make_not(std::move(result)) : std::move(result);
}

Rewrite regexp_full_match(ExprPtr node, const Ctx& context) {
  if (node->kind() == Kind::Function) {
    auto& a = node->as<Function>().args;
    if (a.size() < 2) return node;
    if (auto checked = check_flags(a.size() > 2 ? a[2].get() : nullptr, context); !checked)
      return std::unexpected(checked.error());
    return call("REGEXP_FULL_MATCH", copy_node(*a[0]), copy_node(*a[1]), a.size() > 2 ? copy_node(*a[2]) : nullptr);
  }
  if (node->kind() != Kind::RegexpLike) return node;
  auto& r = node->as<RegexpFunc>();
  if (auto checked = check_flags(r.flags.get(), context); !checked) return std::unexpected(checked.error());
  return call("REGEXP_FULL_MATCH", std::move(r.this_), std::move(r.pattern), std::move(r.flags));
}

// The target matches the whole string. The pattern is grouped so that an alternation a|b
// stays inside the wildcards: '.*a|b.*' would match only strings ending in a or starting with b.
ExprPtr unanchored_pattern(ExprPtr pattern) {
  if (auto text = plain_string_text(pattern.get())) {
    const bool alternation = text->find('|') != std::string_view::npos;
    return make_string_literal(alternation ? ".*(?:" + std::string(*text) + ").*" : ".*" + std::string(*text) + ".*");
  }
  return make_paren(make_binary(Kind::Concat, make_binary(Kind::Concat, make_string_literal(".*(?:"), std::move(pattern)),
                                make_string_literal(").*")));
}

// A REGEXP_LIKE(s, pattern[, flags]) call as the predicate; any other node unchanged.
ExprPtr regexp_call_as_predicate(ExprPtr node) {
  if (node->kind() != Kind::Function || node->as<Function>().args.size() < 2) return node;
  auto& args = node->as<Function>().args;
  RegexpFunc r;
  r.this_ = std::move(args[0]);
  r.pattern = std::move(args[1]);
  if (args.size() > 2) r.flags = std::move(args[2]);
  return make_node(Kind::RegexpLike, std::move(r));
}

// The predicate, or a REGEXP_LIKE call, which becomes the predicate.
Rewrite unanchored_regexp_like(ExprPtr node, const Ctx&) {
  node = regexp_call_as_predicate(std::move(node));
  if (node->kind() == Kind::RegexpILike) {
    auto& r = node->as<RegexpILike>();
    r.expression = unanchored_pattern(std::move(r.expression));
    return node;
  }
  if (node->kind() != Kind::RegexpLike) return node;
  auto& r = node->as<RegexpFunc>();
  r.pattern = unanchored_pattern(std::move(r.pattern));
  return node;
}

namespace {

struct InlineFlags {
  std::string prefix;
  std::string problem;
};

InlineFlags snowflake_inline_flags(const Expression* flags) {
  if (!flags) return {"(?-s)", {}};
  if (flags->kind() != Kind::Literal) return {{}, "with dynamic parameters"};
  auto text = plain_string_text(flags);
  if (!text) return {{}, "with non-string parameters"};
  bool insensitive = false, multiline = false, dotall = false;
  for (char c : *text) {
    switch (c) {
      case 'i': insensitive = true; break;
      case 'c': insensitive = false; break;
      case 'm': multiline = true; break;
      case 's': dotall = true; break;
      case 'e': break;
      default: return {{}, "parameter `" + std::string(1, c) + "`"};
    }
  }
  std::string letters = std::string(insensitive ? "i" : "") + (multiline ? "m" : "");
  return {dotall ? "(?" + letters + "s)" : "(?" + letters + "-s)", {}};
}

}  // namespace

// Snowflake's REGEXP_LIKE matches the whole string with its parameters as flags.
Rewrite snowflake_regexp_like(ExprPtr node, const Ctx& context) {
  node = regexp_call_as_predicate(std::move(node));
  if (node->kind() != Kind::RegexpLike) return node;
  auto& r = node->as<RegexpFunc>();
  InlineFlags flags = snowflake_inline_flags(r.flags.get());
  if (!flags.problem.empty()) return unkept(context, "Snowflake REGEXP_LIKE " + flags.problem + " cannot be preserved", std::move(node));
  const std::string close = ")" + std::string(functions::text_end_anchor(context.target));
  if (auto text = plain_string_text(r.pattern.get()))
    r.pattern = make_string_literal(flags.prefix + "^(" + std::string(*text) + close);
  else
    r.pattern = fn("concat", make_string_literal(flags.prefix + "^("), std::move(r.pattern), make_string_literal(close));
  r.flags = nullptr;
  return node;
}

}  // namespace trelvane::normalization::operators
