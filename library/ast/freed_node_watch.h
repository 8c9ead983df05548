// What remembers nodes by their address hears of every node freed on its thread while it
// lives: a freed node's address may hold another node afterwards.
#pragma once

namespace trelvane::ast {

class Expression;

class FreedNodeWatch {
 public:
  FreedNodeWatch(const FreedNodeWatch&) = delete;
  FreedNodeWatch& operator=(const FreedNodeWatch&) = delete;

  // Told of each node, and of the nodes below it, just before it is freed.
  virtual void freed(const Expression& node) noexcept = 0;

  // Every watching watch of the thread hears `node`.
  static void tell(const Expression& node) noexcept;
  // Whether any watch is watching on the thread.
  static bool any() noexcept;

 protected:
  FreedNodeWatch() noexcept = default;
  // Ends the watch, wherever it stands among the thread's watches.
  ~FreedNodeWatch();
  // Starts hearing frees on this thread, once, and never from within a free: a watch that
  // never needs them costs the frees nothing.
  void watch() noexcept;

 private:
  bool watching_ = false;
  FreedNodeWatch* next_ = nullptr;
};

}  // namespace trelvane::ast
