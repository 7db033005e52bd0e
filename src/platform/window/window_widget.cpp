/*
 * A Qt widget that stands for one window. It turns Qt's mouse, wheel, key, input-method, leave,
 * move, resize and close events into routed input and messages for the handle id_, and paints the
 * record's premultiplied surface. Every event passes through a widget_event_scope while Qt
 * dispatches it. Pixels reach the screen through paintEvent or, for layered windows at global
 * alpha 255, through show_area_now, which copies surface pixels straight into the backing store
 * and flushes them. An id_ of 0 makes the input handlers do nothing.
 */
#include "window_widget.h"

#include "caption_strip.h"
#include "input_router.h"
#include "key_map.h"
#include "ui_state.h"
#include "widget_graveyard.h"
#include "window_record.h"
#include "window_sync.h"

#include "platform/text.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

#include <cstring>

namespace platform::window::detail {
namespace {

mouse_button button_of(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return mouse_button::left;
    case Qt::RightButton: return mouse_button::right;
    case Qt::MiddleButton: return mouse_button::middle;
    default: return mouse_button::none;
  }
}

point global_point(const QPointF& p) { return {qRound(p.x()), qRound(p.y())}; }

// The colour keeps red in the low byte. Example: 0x00FF8040 gives red 0x40, green 0x80 and blue
// 0xFF.
QColor colour_of(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace

window_widget::window_widget(handle id, QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags), id_(id) {
  // With no system background and a translucent one, transparent surface pixels stay transparent
  // on screen.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_InputMethodEnabled);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void window_widget::show_cursor(const QCursor& cursor) {
  // A bitmap cursor is compared by its pixmap's cache key, any other by shape alone with key -1.
  // setCursor runs only when one of them differs.
  const qint64 key = cursor.shape() == Qt::BitmapCursor ? cursor.pixmap().cacheKey() : -1;
  if (cursor.shape() == shown_shape_ && key == shown_cursor_key_) return;
  shown_shape_ = cursor.shape();
  shown_cursor_key_ = key;
  setCursor(cursor);
}

void window_widget::show_title(std::string_view gbk) {
  // An empty title is shown as a single space.
  setWindowTitle(gbk.empty() ? QStringLiteral(" ") : QString::fromStdString(text::gbk_to_utf8(gbk)));
}

bool window_widget::show_area_now(window_record& record, const QRect& area) {
  // Returns false, copying nothing, for a window that is not layered, partial global alpha, an
  // empty area, an unexposed window, a backing store that is not an image, a scaled image, or an
  // area outside either image.
  if (!record.layered() || record.global_alpha != 255 || area.isEmpty()) return false;
  QBackingStore* store = backingStore();
  QWindow* window = windowHandle();
  if (store == nullptr || window == nullptr || !window->isExposed()) return false;
  QPaintDevice* device = store->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  auto& image = *static_cast<QImage*>(device);
  // What paintEvent draws there: the surface's pixels as they are, or on a backing store
  // without alpha the same pixels over black.
  const bool opaque = image.format() == QImage::Format_RGB32;
  if ((!opaque && image.format() != record.surface.format()) || image.devicePixelRatio() != 1.0 ||
      !image.rect().contains(area) || !record.surface.rect().contains(area)) {
    return false;
  }
  uchar* target = image.bits();
  const uchar* source = record.surface.constBits();
  // Rows are addressed through each image's own bytesPerLine, since the two strides may differ.
  const std::size_t bytes = static_cast<std::size_t>(area.width()) * 4;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* to = reinterpret_cast<std::uint32_t*>(target + y * image.bytesPerLine()) + area.left();
    const auto* from = reinterpret_cast<const std::uint32_t*>(source + y * record.surface.bytesPerLine()) + area.left();
    std::memcpy(to, from, bytes);
    if (opaque) {
      // An RGB32 store has no alpha, so the top byte is forced to 0xFF.
      for (int x = 0; x < area.width(); ++x) to[x] |= 0xFF000000u;
    }
  }
  store->flush(QRegion(area), window);
  // redrawn accumulates the painted areas until a test reads it.
  record.redrawn |= area;
  return true;
}

bool window_widget::event(QEvent* event) {
  widget_event_scope scope;
  return QWidget::event(event);
}

void window_widget::paintEvent(QPaintEvent* event) {
  auto record = ui_record(id_);
  QPainter painter(this);
  // Source mode makes the fill replace old pixels instead of blending over them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const QRect area = event->rect();
  if (record) record->redrawn |= area;
  if (!record) {
    painter.fillRect(area, Qt::transparent);
    return;
  }
  // A layered window starts from transparent and draws at global_alpha (128 gives opacity about
  // 0.5). Other windows start from the class background and blend the surface over it.
  if (record->layered()) {
    painter.fillRect(area, Qt::transparent);
    painter.setOpacity(record->global_alpha / 255.0);
  } else {
    painter.fillRect(area, colour_of(record->cls->info.background));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (!record->surface.isNull()) painter.drawImage(area.topLeft(), record->surface, area);
}

void window_widget::note_modifiers(Qt::KeyboardModifiers modifiers) {
  set_key_held(VK_SHIFT, modifiers.testFlag(Qt::ShiftModifier));
  set_key_held(VK_CONTROL, modifiers.testFlag(Qt::ControlModifier));
  set_key_held(VK_MENU, modifiers.testFlag(Qt::AltModifier));
}

void window_widget::route_mouse_event(QMouseEvent* event, int action) {
  if (id_ == 0) return;
  note_modifiers(event->modifiers());
  // The buttons as the desktop sees them: a release it kept (its own move loop) is caught up.
  set_key_held(VK_LBUTTON, event->buttons().testFlag(Qt::LeftButton));
  set_key_held(VK_RBUTTON, event->buttons().testFlag(Qt::RightButton));
  mouse_input input;
  input.target = id_;
  input.screen = global_point(event->globalPosition());
  input.action = static_cast<mouse_action>(action);
  input.button = button_of(event->button());
  // A real mouse event drops any injected cursor, so cursor_position returns to the system's
  // position.
  state().injected_cursor.reset();
  route_mouse(input);
}

void window_widget::mouseMoveEvent(QMouseEvent* event) {
  route_mouse_event(event, static_cast<int>(mouse_action::move));
}
void window_widget::mousePressEvent(QMouseEvent* event) {
  route_mouse_event(event, static_cast<int>(mouse_action::press));
}
void window_widget::mouseReleaseEvent(QMouseEvent* event) {
  route_mouse_event(event, static_cast<int>(mouse_action::release));
}
void window_widget::mouseDoubleClickEvent(QMouseEvent* event) {
  route_mouse_event(event, static_cast<int>(mouse_action::double_click));
}

void window_widget::wheelEvent(QWheelEvent* event) {
  if (id_ == 0) return;
  note_modifiers(event->modifiers());
  mouse_input input;
  input.target = id_;
  input.screen = global_point(event->globalPosition());
  input.action = mouse_action::wheel;
  input.wheel_delta = event->angleDelta().y();
  route_mouse(input);
}

void window_widget::keyPressEvent(QKeyEvent* event) {
  if (id_ == 0) return;
  note_modifiers(event->modifiers());
  const int vk = virtual_key_of(event->key());
  if (vk != 0) route_key(id_, vk, true);
  std::string text = text::utf16_to_gbk(event->text().toStdU16String());
  // When Qt gives no text and Alt is held, alt_character_of supplies one from the key and the
  // Shift state.
  if (text.empty() && event->modifiers().testFlag(Qt::AltModifier))
    text = alt_character_of(vk, event->modifiers().testFlag(Qt::ShiftModifier));
  // The exists check matters because the key routing above may have destroyed the window.
  if (!text.empty() && exists(id_)) route_text(id_, text);
}

void window_widget::keyReleaseEvent(QKeyEvent* event) {
  if (id_ == 0) return;
  const int vk = virtual_key_of(event->key());
  if (vk != 0) route_key(id_, vk, false);
  // On press the modifiers are noted before the key is routed; on release they are noted after it.
  note_modifiers(event->modifiers());
}

void window_widget::inputMethodEvent(QInputMethodEvent* event) {
  if (id_ != 0 && !event->commitString().isEmpty()) {
    route_text(id_, text::utf16_to_gbk(event->commitString().toStdU16String()));
  }
  // The event is accepted even when nothing was committed, so pre-edit text is never routed.
  event->accept();
}

void window_widget::leaveEvent(QEvent* event) {
  if (id_ != 0) route_pointer_left(id_);
  QWidget::leaveEvent(event);
}

void window_widget::moveEvent(QMoveEvent* event) {
  if (id_ != 0) report_geometry(id_);
  follow_caption();
  QWidget::moveEvent(event);
}

void window_widget::resizeEvent(QResizeEvent* event) {
  if (id_ != 0) report_geometry(id_);
  follow_caption();
  QWidget::resizeEvent(event);
}

void window_widget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  follow_caption();
}

void window_widget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  follow_caption();
}

void window_widget::follow_caption() {
  if (auto record = ui_record(id_)) follow_caption_strip(*this, *record);
}

// The desktop's close button asks the window, which decides (default: destroy).
void window_widget::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from closing the widget. SC_CLOSE is posted and handled later from
  // the queue.
  event->ignore();
  if (id_ != 0) post(id_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void window_widget::changeEvent(QEvent* event) {
  if (id_ != 0 && event->type() == QEvent::ActivationChange) follow_desktop_activation();
  if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::WindowTitleChange) follow_caption();
  QWidget::changeEvent(event);
}

handle handle_of_widget(const QWidget* widget) {
  if (widget == nullptr) return 0;
  // window() maps a child widget to its top-level widget. A top level that is not a window_widget
  // gives 0.
  const auto* top = dynamic_cast<const window_widget*>(widget->window());
  return top ? top->id() : 0;
}

}  // namespace platform::window::detail
