// The desktop: clipboard text and the default handler for addresses (Qt and xdg-open).
#include "backend.h"
#include "platform/application.h"
#include "platform/text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>

namespace platform::services {

bool set_clipboard_text(std::string_view gbk_text) {
  if (detail::captured(detail::CaptureList::clipboard, gbk_text)) return true;
  const QString text = QString::fromStdString(text::gbk_to_utf8(gbk_text));
  bool done = false;
  bool ran = application::run_on_ui_thread([&] {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
      clipboard->setText(text);
      done = true;
    }
  });
  return ran && done;
}

std::string clipboard_text() {
  if (std::optional<std::string> captured = detail::captured_clipboard()) return *captured;
  std::string utf8;
  application::run_on_ui_thread([&] {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) utf8 = clipboard->text().toStdString();
  });
  return text::utf8_to_gbk(utf8);
}

bool open_address(std::string_view gbk_address) {
  if (gbk_address.empty()) return false;
  if (detail::captured(detail::CaptureList::opened, gbk_address)) return true;
  // One argument, no shell: the address is never interpreted as a command line.
  const QString address = QString::fromStdString(text::gbk_to_utf8(gbk_address));
  return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{address});
}

}  // namespace platform::services
