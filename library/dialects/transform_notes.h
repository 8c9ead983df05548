// The note channel of the per-node transforms and statement passes. A rewrite that cannot
// keep a construct's meaning on the target writes its nearest form and notes the construct;
// the transform stage collects the notes of one statement and, by the unsupported level,
// warns with each (warn), refuses the statement (raise, immediate) or says nothing (ignore).
// Outside a collecting scope (a dialect's transform called on its own) a note is dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trelvane::dialects {

// Records the texts noted on this thread while it lives; scopes nest, the inner one
// collecting until it ends.
class TransformNoteScope {
 public:
  explicit TransformNoteScope(std::vector<std::string>& sink) noexcept;
  ~TransformNoteScope();
  TransformNoteScope(const TransformNoteScope&) = delete;
  TransformNoteScope& operator=(const TransformNoteScope&) = delete;

 private:
  std::vector<std::string>* previous_;
};

// Notes a construct the rewrite could not carry over faithfully; the same text once.
void note_unsupported(std::string_view feature);

}  // namespace trelvane::dialects
