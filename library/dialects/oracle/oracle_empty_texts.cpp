// Oracle holds no text of no characters: '' is NULL there, and so is every text call's value
// that comes to no characters (a SUBSTR past the end, a TRIM of blanks, a REPLACE that removes
// all, a || of NULLs). Read from Oracle, '' is NULL wherever it goes and such a call is NULL
// where it is empty, but for a replacement, which removes.
#include <algorithm>

#include "core/compound_builders.h"
#include "core/kind_set.h"
#include "core/node_builders.h"
#include "core/node_shapes.h"
#include "core/text_case.h"
#include "dialects/oracle/oracle.h"
#include "normalization/functions/builders.h"

namespace trelvane::dialects {
namespace {

using ast::ExprPtr;
using ast::Kind;
using normalization::functions::fn;
using normalization::functions::str;

bool non_empty_text(const ast::Expression* e) {
  if (!e) return false;
  if (number_literal_text(*e)) return true;
  const auto text = plain_string_literal_text(*e);
  return text && !text->empty();
}

std::optional<std::int64_t> integer_literal(const ast::Expression* e) {
  if (!e) return std::nullopt;
  e = without_parens(e);
  const bool negated = e->kind() == Kind::Neg;
  if (negated) e = without_parens(e->as<ast::UnaryOp>().this_.get());
  const auto text = e ? number_literal_text(*e) : std::nullopt;
  if (!text || text->empty() || text->size() > 9 || text->find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  std::int64_t value = 0;
  for (char c : *text) value = value * 10 + (c - '0');
  return negated ? -value : value;
}
bool positive_count(const ast::Expression* e) { return integer_literal(e).value_or(0) > 0; }

// A || chain is empty only where every part is NULL: a part of text, or a number, never is. A
// chain inside it that may be empty is NULLIF(chain, '') already; one left as it is has such a
// part.
bool part_may_be_null(const ExprPtr& part) {
  const ast::Expression* p = part ? without_parens(part.get()) : nullptr;
  return p && p->kind() != Kind::Concat && !non_empty_text(p);
}
bool chain_of_parts_that_may_be_null(const ast::Expression& e) {
  const auto& pipe = e.as<ast::BinaryOp>();
  return part_may_be_null(pipe.left) && part_may_be_null(pipe.right);
}

// A non-NULL text of Oracle's has a character at least: SUBSTR from its first (0 and 1) or from
// the end, of a positive length or to the end, keeps one.
bool substring_may_be_empty(const ast::Expression* start, const ast::Expression* length) {
  const auto from = integer_literal(start);
  return !from || *from > 1 || (length && !positive_count(length));
}

bool call_may_be_empty(const ast::Function& f) {
  const auto arg = [&](std::size_t i) { return i < f.args.size() ? f.args[i].get() : nullptr; };
  const std::string name = ascii_uppercase(f.name);
  if (name == "LTRIM" || name == "RTRIM") return true;
  if (name == "SUBSTR") return substring_may_be_empty(arg(1), arg(2));
  // A replacement by some text leaves some.
  if (name == "REPLACE" || name == "REGEXP_REPLACE") return !non_empty_text(arg(2));
  if (name == "LPAD" || name == "RPAD") return !positive_count(arg(1));
  if (name == "CONCAT") return std::ranges::none_of(f.args, [](const ExprPtr& a) { return non_empty_text(a.get()); });
  if (name != "TRANSLATE") return false;
  // TRANSLATE drops the characters it has no replacement for.
  const auto from = arg(1) ? plain_string_literal_text(*arg(1)) : std::nullopt;
  const auto to = arg(2) ? plain_string_literal_text(*arg(2)) : std::nullopt;
  return !from || !to || from->size() > to->size();
}

bool may_be_empty(const ast::Expression& node) {
  switch (node.kind()) {
    case Kind::Trim: return true;
    case Kind::Substring: {
      const auto& s = node.as<ast::SubstringFunc>();
      return substring_may_be_empty(s.start.get(), s.length.get());
    }
    case Kind::Concat: return chain_of_parts_that_may_be_null(node);
    case Kind::Lpad:
    case Kind::Rpad: return !positive_count(node.as<ast::PadFunc>().length.get());
    case Kind::Function: return !node.as<ast::Function>().args.empty() && call_may_be_empty(node.as<ast::Function>());
    default: return false;
  }
}

bool is_empty_as_null(const ast::Expression& e) {
  if (!is_function_named(e, "NULLIF") || e.as<ast::Function>().args.size() != 2) return false;
  const auto empty = plain_string_literal_text(*e.as<ast::Function>().args[1]);
  return empty && empty->empty();
}

// The text operand of a call whose value is '' of '' and NULL of NULL, whose own NULL where
// empty then stands for its operand's too.
ExprPtr* text_kept_empty(ast::Expression& node) {
  switch (node.kind()) {
    case Kind::Trim: return &node.as<ast::TrimFunc>().this_;
    case Kind::Substring: return &node.as<ast::SubstringFunc>().this_;
    case Kind::Function:
      if (is_function_named_any(node, {"LTRIM", "RTRIM", "SUBSTR", "REPLACE", "TRANSLATE"}) &&
          !node.as<ast::Function>().args.empty())
        return &node.as<ast::Function>().args[0];
      return nullptr;
    default: return nullptr;
  }
}

// REPLACE and REGEXP_REPLACE by NULL (as '' is read) or by no replacement remove what they
// find, where the others' is NULL or needs one: the replacement is '' where it is NULL.
void replacement_of_null_as_empty(ast::Expression& node) {
  if (!is_function_named_any(node, {"REPLACE", "REGEXP_REPLACE"}) || node.as<ast::Function>().args.size() < 2) return;
  auto& args = node.as<ast::Function>().args;
  if (args.size() == 2) args.push_back(str(""));
  ExprPtr& replacement = args[2];
  if (!replacement || plain_string_literal_text(*replacement) || number_literal_text(*replacement)) return;
  replacement = replacement->kind() == Kind::Null ? str("") : fn("COALESCE", std::move(replacement), str(""));
}

// REPLACE of a NULL search text ('' is read so) finds nothing and gives the text itself, where
// the others' is NULL.
bool replaces_nothing(const ast::Expression& node) {
  if (!is_function_named(node, "REPLACE") || node.as<ast::Function>().args.size() < 2) return false;
  const ExprPtr& search = node.as<ast::Function>().args[1];
  return node.as<ast::Function>().args[0] && search && search->kind() == Kind::Null;
}

}  // namespace

Result<ExprPtr> transform_oracle_source_node(ExprPtr node) {
  if (node->kind() == Kind::CreateTable || node->kind() == Kind::AlterTable) {
    oracle_column_types(*node);
    return node;
  }
  if (const auto text = plain_string_literal_text(*node); text && text->empty()) return make_null();
  if (replaces_nothing(*node)) return std::move(node->as<ast::Function>().args[0]);
  replacement_of_null_as_empty(*node);
  if (!may_be_empty(*node)) return node;
  if (ExprPtr* text = text_kept_empty(*node); text && *text && is_empty_as_null(**text))
    *text = std::move((*text)->as<ast::Function>().args[0]);
  return fn("NULLIF", std::move(node), str(""));
}

}  // namespace trelvane::dialects
