#include "gbk_validator.h"

#include "qt_bridge.h"
#include "refused_input.h"

#include <QCoreApplication>
#include <QWidget>

namespace platform::forms::detail {

namespace {

// A notice is on its way or showing: further refusals until it is dismissed tell nothing more.
bool g_notice_pending = false;

}  // namespace

// The edit asks with the text it would hold after the change; an invalid answer makes it keep
// the text it has.
QValidator::State GbkValidator::validate(QString& input, int&) const {
  const std::u16string_view utf16(reinterpret_cast<const char16_t*>(input.utf16()),
                                  static_cast<std::size_t>(input.size()));
  if (has_gbk_form(utf16)) return Acceptable;
  auto* edit = qobject_cast<QWidget*>(parent());
  if (edit != nullptr && !g_notice_pending) {
    g_notice_pending = true;
    // After the key press or paste at hand: the box is modal and must not run inside the edit's
    // own input handling. Queued on the application, so that it comes (and clears the mark)
    // even when the form is gone by then.
    const std::string caption = to_gbk(edit->window()->windowTitle().trimmed());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [caption] {
          tell_input_refused(caption);
          g_notice_pending = false;
        },
        Qt::QueuedConnection);
  }
  return Invalid;
}

}  // namespace platform::forms::detail
