// RedrawQueue: gathering rectangles and recomposing them in order.
#include "dui/core/redraw_queue.h"

#include "dui/core/host_window.h"

namespace dui {

void RedrawQueue::clear() {
  items_.clear();
  flushing_ = false;
}

void RedrawQueue::add(const RectF& rect, int mode) {
  if (host_ == nullptr) return;
  if (mode == redraw_mode::at_once) {
    host_->recompose(rect, true);
  } else if (mode == redraw_mode::first) {
    items_.push_front(rect);
  } else {
    items_.push_back(rect);
  }
  if (!flushing_) flush();
}

void RedrawQueue::flush() {
  if (host_ == nullptr) return;
  flushing_ = true;
  const bool layered = host_->window_alpha_ != -1;
  bool recomposed = false;
  while (!items_.empty()) {
    const RectF rect = items_.front();
    items_.pop_front();
    host_->recompose(rect, !layered);
    recomposed = true;
  }
  // A layered window shows its whole buffer: one update for everything this flush recomposed.
  if (layered && recomposed && host_->busy_ == 0) host_->update_layered();
  flushing_ = false;
}

}  // namespace dui
