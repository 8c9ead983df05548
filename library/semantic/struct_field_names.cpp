/*
 * Carries the field names of an array's first struct over to the later ones by position.
 * `first_field_names` reads the first element into a list with one optional name per field, or
 * refuses it under the rule; `propagate_struct_field_names` then walks the rest and labels unnamed
 * fields of the structs that qualify. Elements that do not take part pass through in place, so the
 * result lines up with the input.
 */
#include "semantic/struct_field_names.h"

#include <algorithm>

#include "ast/ast_records.h"
#include "core/text_case.h"

namespace trelvane::semantic {
namespace {

using K = ast::Kind;

bool is_struct_call(const ast::Expression& node) {
  return node.kind() == K::Function && ascii_iequals(node.as<ast::Function>().name, "STRUCT");
}

bool has_alias_argument(const ast::Function& call) {
  return std::any_of(call.args.begin(), call.args.end(), [](const ast::ExprPtr& a) { return a && a->kind() == K::Alias; });
}

using FieldName = std::optional<std::string_view>;

// The field names of a first element by position (null where a field has none), or none
// when it gives no names under the rule.
std::optional<std::vector<FieldName>> first_field_names(const ast::Expression& first, const StructFieldNaming& rule) {
  // The names are views into the first element's nodes, so they hold only while that element stays
  // alive and unedited; the caller starts its edits at index 1.
  std::vector<FieldName> names;
  if (rule.literals && first.kind() == K::Struct) {
    for (const auto& [name, value] : first.as<ast::Struct>().fields) names.push_back(name ? FieldName(*name) : std::nullopt);
  } else if (is_struct_call(first)) {
    for (const ast::ExprPtr& arg : first.as<ast::Function>().args)
      names.push_back(arg && arg->kind() == K::Alias ? FieldName(arg->as<ast::Alias>().alias.name) : std::nullopt);
  } else {
    return std::nullopt;
  }
  const auto named = [](const FieldName& name) { return name.has_value(); };
  // std::all_of is true for an empty list, so a STRUCT() without arguments has to be turned away
  // by the empty test; any_of needs no such test.
  const bool usable = rule.all_named ? !names.empty() && std::all_of(names.begin(), names.end(), named)
                                     : std::any_of(names.begin(), names.end(), named);
  if (!usable) return std::nullopt;
  return names;
}

}  // namespace

std::optional<std::vector<ast::ExprPtr>> propagate_struct_field_names(const std::vector<ast::ExprPtr>& elements,
                                                                      const StructFieldNaming& rule) {
  if (elements.size() < 2 || !elements.front()) return std::nullopt;
  const std::optional<std::vector<FieldName>> field_names = first_field_names(*elements.front(), rule);
  if (!field_names) return std::nullopt;
  const std::vector<FieldName>& names = *field_names;
  std::vector<ast::ExprPtr> out{elements.front()};
  bool changed = false;
  for (std::size_t i = 1; i < elements.size(); ++i) {
    const ast::ExprPtr& element = elements[i];
    if (element && rule.literals && element->kind() == K::Struct) {
      ast::ExprPtr copy = element;
      auto& fields = copy->as<ast::Struct>().fields;
      if (fields.size() == names.size())
        for (std::size_t m = 0; m < fields.size(); ++m)
          if (!std::get<0>(fields[m]) && names[m]) {
            std::get<0>(fields[m]) = *names[m];
            changed = true;
          }
      out.push_back(std::move(copy));
      continue;
    }
    // Passed through: nulls, other expressions, calls of another width and, unless partly_named is
    // set, calls that already name a field. After the names a and b, STRUCT(3 AS x, 4) stays so by
    // default and becomes STRUCT(3 AS x, 4 AS b) with partly_named.
    if (!element || !is_struct_call(*element) || element->as<ast::Function>().args.size() != names.size() ||
        (!rule.partly_named && has_alias_argument(element->as<ast::Function>()))) {
      out.push_back(element);
      continue;
    }
    ast::ExprPtr call = element;
    // The fresh node takes over the arguments alone, so struct(3, 4) comes out spelled STRUCT.
    if (!rule.keep_call) {
      ast::Function fresh;
      fresh.name = "STRUCT";
      fresh.args = element->as<ast::Function>().args;
      call = ast::make_node(K::Function, std::move(fresh));
    }
    auto& args = call->as<ast::Function>().args;
    for (std::size_t a = 0; a < args.size(); ++a) {
      if (!names[a] || (args[a] && args[a]->kind() == K::Alias)) continue;
      ast::Alias alias;
      alias.this_ = std::move(args[a]);
      alias.alias.name = *names[a];
      args[a] = ast::make_node(K::Alias, std::move(alias));
      changed = true;
    }
    out.push_back(std::move(call));
  }
  // Rebuilding a call is no change by itself: without a newly given name the result is nothing.
  if (!changed) return std::nullopt;
  return out;
}

}  // namespace trelvane::semantic
