// RedrawQueue: a host's rectangles waiting for recomposition, flushed in order.
#pragma once

#include "dui/core/forward.h"

#include <deque>

namespace dui {

// Rectangles waiting for recomposition, flushed in order.
class RedrawQueue {
 public:
  // Until a host is attached, rectangles are dropped.
  void attach(Ex_Window* host) { host_ = host; }
  void clear();
  // Mode 0 appends, 1 recomposes at once with presentation, 2 puts the rectangle first;
  // then flushes unless a flush is running.
  void add(const RectF& rect, int mode);
  void flush();

 private:
  Ex_Window* host_ = nullptr;
  std::deque<RectF> items_;
  bool flushing_ = false;
};

}  // namespace dui
