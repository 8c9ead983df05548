// Reading a tree from its interchange document (the form Python hands in as a dict, here as
// JSON text) gives a tree or an error. A tree read writes a document that reads back as the
// same tree, and its SQL reads back and writes the same text again.
#include <cctype>
#include <vector>

#include "ast/interchange_reader.h"
#include "fuzz_support.h"

using namespace trelvane;

namespace {

bool is_word(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Whether the document holds a bare name or variable that is not one word. Such a name is written as the
// text it holds (the readers keep index expressions, wildcard tables and phrases that way), so
// a document can make it any SQL: its text need not read back as the same tree.
bool holds_bare_text(const ast::InterchangeValue& document) {
  std::vector<const ast::InterchangeValue*> pending{&document};
  while (!pending.empty()) {
    const ast::InterchangeValue& value = *pending.back();
    pending.pop_back();
    if (value.is_object()) {
      const auto name = value.find("name");
      const auto quoted = value.find("quoted");
      if (name != value.end() && name->is_string() && quoted != value.end() && quoted->is_boolean() &&
          !quoted->get<bool>() && !is_word(name->get_ref<const std::string&>()))
        return true;
      // A variable is written as the text it holds, too.
      const auto var = value.find("var");
      if (var != value.end() && var->is_object())
        if (const auto text = var->find("this"); text != var->end() && text->is_string() &&
                                                   !is_word(text->get_ref<const std::string&>()))
          return true;
    }
    if (value.is_structured())
      for (const ast::InterchangeValue& child : value) pending.push_back(&child);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInput) return 0;
  auto document = ast::InterchangeValue::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return 0;
  const bool bare_text = holds_bare_text(document);
  auto tree = ast::expression_from_json(std::move(document));
  if (!tree) return 0;
  auto again = ast::read_expression(ast::encode_expression(**tree));
  if (!again) fuzz::broken("a tree's own document does not read back", again.error().message);
  if (!(**again == **tree)) fuzz::broken("a tree's own document reads back as another tree", "");
  if (bare_text) return 0;
  const Dialect generic = builtin_dialect(DialectType::Generic);
  auto written = fuzz::write(generic, **tree, fuzz::Layout::Plain);
  if (written) fuzz::check_writes_back(generic, *written, fuzz::Layout::Plain);
  return 0;
}
