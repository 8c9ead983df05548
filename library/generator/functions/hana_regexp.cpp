// Regular-expression calls read from HANA keep HANA's own form (LIKE_REGEXPR, and NAME(pattern
// FLAG f IN subject FROM start OCCURRENCE n GROUP g)); no other target shares its semantics.
#include "generator/core/stored_text.h"
#include "generator/core/writers.h"

namespace trelvane::gen {

namespace {

// Members point into the expression node, so a RegexParts must not outlive it. A null member means
// the function kind has no such part; a member pointing to an empty ExprPtr means the part was
// left out.
struct RegexParts {
  const ast::RegexOptions* options = nullptr;
  const ExprPtr* subject = nullptr;
  const ExprPtr* pattern = nullptr;
  const ExprPtr* flag = nullptr;
  const ExprPtr* with = nullptr;
  const ExprPtr* from = nullptr;
  const ExprPtr* occurrence = nullptr;
  const ExprPtr* group = nullptr;
};

// The braces fill RegexParts by position, so its member order must match these lists. Options must
// be set, and a kind without its own case is read as RegexpCount.
RegexParts regex_parts(const Expression& e) {
  RegexParts p;
  switch (e.kind()) {
    case Kind::RegexpLike: {
      const auto& r = e.as<ast::RegexpFunc>();
      p = {&*r.options, &r.this_, &r.pattern, &r.flags};
      break;
    }
    case Kind::RegexpReplace: {
      const auto& r = e.as<ast::RegexpReplaceFunc>();
      p = {&*r.options, &r.this_, &r.pattern, &r.flags, &r.replacement, &r.options->start, &r.options->occurrence};
      break;
    }
    case Kind::RegexpExtract: {
      const auto& r = e.as<ast::RegexpExtractFunc>();
      // The nullptr holds the place of the replacement, which keeps start, occurrence and group in
      // their own slots.
      p = {&*r.options, &r.this_, &r.pattern, &r.options->flags, nullptr, &r.options->start, &r.options->occurrence, &r.group};
      break;
    }
    case Kind::RegexpInstr: {
      const auto& r = e.as<ast::RegexpInstr>();
      p = {&*r.options, &r.this_, &r.expression, &r.parameters, nullptr, &r.position, &r.occurrence, &r.group};
      break;
    }
    default: {
      const auto& r = e.as<ast::RegexpCount>();
      p = {&*r.options, &r.this_, &r.expression, &r.parameters, nullptr, &r.position};
      break;
    }
  }
  return p;
}

bool present(const ExprPtr* part) { return part && *part; }

// An absent part drops its keyword too, so no clause is left without a value.
Status write_part(Generator& g, std::string_view word, const ExprPtr* part) {
  if (!present(part)) return {};
  g.write(word);
  return generate_child(g, **part);
}

}  // namespace

Status generate_hana_regexp(Generator& g, const Expression& e) {
  const RegexParts p = regex_parts(e);
  // LIKE_REGEXPR is infix, with the subject before the pattern; the call form puts the pattern
  // first and the subject after IN.
  const bool predicate = p.options->source_name == "LIKE_REGEXPR";
  if (predicate) {
    if (present(p.subject))
      if (auto s = generate_child(g, **p.subject); !s) return s;
    g.write(p.options->negated ? " NOT LIKE_REGEXPR " : " LIKE_REGEXPR ");
  } else {
    // The stored name is written unquoted, so only a plain word may pass.
    if (!is_plain_word(p.options->source_name))
      return std::unexpected(unsafe_text_error("function name", p.options->source_name));
    g.write(p.options->source_name);
    g.write('(');
    // Unset writes nothing, while a stored false still writes START.
    if (p.options->position_after) g.write(*p.options->position_after ? "AFTER " : "START ");
  }
  if (present(p.pattern))
    if (auto s = generate_child(g, **p.pattern); !s) return s;
  if (auto s = write_part(g, " FLAG ", p.flag); !s) return s;
  if (!predicate)
    if (auto s = write_part(g, " IN ", p.subject); !s) return s;
  // Array order is output order: a replacement with start 2 and occurrence 1 ends in WITH r FROM 2
  // OCCURRENCE 1.
  const std::pair<std::string_view, const ExprPtr*> tail[] = {
      {" WITH ", p.with}, {" FROM ", p.from}, {" OCCURRENCE ", p.occurrence}, {" GROUP ", p.group}};
  for (const auto& [word, part] : tail)
    if (auto s = write_part(g, word, part); !s) return s;
  if (!predicate) g.write(')');
  return {};
}

}  // namespace trelvane::gen
