// The keys a user expects of a dialog: Enter on a button presses it, Enter in a one-line edit
// presses the form's default button, Esc closes the form. UI thread only.
#pragma once

#include "platform/window.h"

#include <QObject>

#include <functional>

class QPushButton;
class QWidget;

namespace platform::forms::detail {

class FormKeys : public QObject {
 public:
  // `default_button` answers the button Enter in an edit presses (nullptr: none); the window
  // gets WM_CLOSE (posted) for Esc.
  FormKeys(window::handle window, std::function<QPushButton*()> default_button, QObject* parent);

  // Watches the keys of a control of the form.
  void watch(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  window::handle window_;
  std::function<QPushButton*()> default_button_;
};

}  // namespace platform::forms::detail
