#include "form_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QWidget>

namespace platform::forms::detail {

FormKeys::FormKeys(window::handle window, std::function<void()> press_default, QObject* parent)
    : QObject(parent), window_(window), press_default_(std::move(press_default)) {}

void FormKeys::watch(QWidget* control) {
  if (control != nullptr) control->installEventFilter(this);
}

bool FormKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Escape) {
    window::post(window_, window::WM_CLOSE);
    return true;
  }
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  if (auto* button = qobject_cast<QPushButton*>(watched)) {
    button->click();  // like Space: the button's handler runs queued
    return true;
  }
  if (qobject_cast<QLineEdit*>(watched) != nullptr) {
    // Queued: the button's handler may destroy the form, edit included.
    QMetaObject::invokeMethod(this, [press = press_default_] { press(); }, Qt::QueuedConnection);
    return true;
  }
  return false;
}

}  // namespace platform::forms::detail
