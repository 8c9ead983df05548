/*
 * Holds one thread-local pointer to the vector that collects notes now; a scope's constructor
 * saves and replaces it, its destructor restores it, so scopes must end in reverse order.
 */
#include "dialects/transform_notes.h"

#include <algorithm>

namespace trelvane::dialects {
namespace {

constinit thread_local std::vector<std::string>* current_sink = nullptr;

}  // namespace

TransformNoteScope::TransformNoteScope(std::vector<std::string>& sink) noexcept : previous_(current_sink) {
  current_sink = &sink;
}

TransformNoteScope::~TransformNoteScope() { current_sink = previous_; }

void note_unsupported(std::string_view feature) {
  if (!current_sink || std::ranges::find(*current_sink, feature) != current_sink->end()) return;
  current_sink->emplace_back(feature);
}

}  // namespace trelvane::dialects
