/*
 * Filters key presses of each watched control of one form window. Esc posts WM_CLOSE to that
 * window. Enter, or keypad Enter, on a push button clicks it, and in a one-line edit clicks
 * whatever default_button answers at that moment. Other keys and events pass on unchanged.
 */
#include "form_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace platform::forms::detail {

FormKeys::FormKeys(window::handle window, std::function<QPushButton*()> default_button, QObject* parent)
    : QObject(parent), window_(window), default_button_(std::move(default_button)) {}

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
  QPushButton* button = qobject_cast<QPushButton*>(watched);
  // Enter in any other control, or with no default button, passes on to the control.
  if (button == nullptr && qobject_cast<QLineEdit*>(watched) != nullptr) button = default_button_();
  if (button == nullptr) return false;
  // Like Space: the button's handler runs queued, so it may destroy the form, edit included.
  button->click();
  return true;
}

}  // namespace platform::forms::detail
