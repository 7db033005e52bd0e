// The system message box: one OK button, modal for the whole program, optional information
// icon, a fixed size that shows its whole title; with a seam that records boxes instead of
// showing them.
#include "form_text.h"
#include "menu_seam.h"
#include "qt_bridge.h"

#include "platform/window.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

namespace platform::forms {

namespace {

struct Interception {
  std::mutex mutex;
  bool on = false;
  std::vector<testing::ShownMessageBox> shown;
};

Interception& interception() {
  static Interception instance;
  return instance;
}

bool intercepted(std::string_view gbk_text, std::string_view gbk_title, MessageIcon icon) {
  Interception& state = interception();
  std::lock_guard lock(state.mutex);
  if (!state.on) return false;
  state.shown.push_back({std::string(gbk_title), std::string(gbk_text), icon});
  return true;
}

// Room beside the title in the desktop's title bar (its icon and close button), and how much
// wider the desktop's title font may set the title than the box's own font.
constexpr int title_bar_room = 96;
constexpr int title_font_slack_percent = 125;

QLabel* add_label(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The box's widgets: its title inside when no desktop frame shows it, the icon and the text,
// and 确定 on the right.
void lay_out_box(QDialog& box, const QString& title, const QString& text, MessageIcon icon) {
  auto* rows = new QVBoxLayout(&box);
  rows->setContentsMargins(16, 14, 16, 12);
  rows->setSpacing(12);
  if (!window::desktop_draws_frames() && !title.isEmpty()) {
    QLabel* heading = add_label(&box, "title", title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    rows->addWidget(heading);
  }
  auto* message = new QHBoxLayout;
  message->setSpacing(12);
  if (icon == MessageIcon::information) {
    QLabel* picture = add_label(&box, "icon", {});
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    picture->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &box).pixmap(side, side));
    picture->setAlignment(Qt::AlignTop);
    message->addWidget(picture);
  }
  message->addWidget(add_label(&box, "text", text), 1);
  rows->addLayout(message);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("确定"), &box);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
  buttons->addWidget(ok);
  rows->addLayout(buttons);
}

// A fixed-size dialog with a close button only, wide enough for its text and for its whole
// title in the desktop's title bar.
void show_box(std::string_view gbk_text, std::string_view gbk_title, MessageIcon icon) {
  QDialog box(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  box.setFont(detail::font_for({}, {}));
  const QString title = detail::to_qstring(gbk_title);
  box.setWindowTitle(title);
  lay_out_box(box, title, detail::display_text(gbk_text), icon);
  const QSize content = box.sizeHint();
  const int title_width =
      title.isEmpty() ? 0 : QFontMetrics(box.font()).horizontalAdvance(title) * title_font_slack_percent / 100;
  box.setFixedSize(std::max(content.width(), title_width + title_bar_room), content.height());
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace

bool message_box(std::string_view gbk_text, std::string_view gbk_title, MessageIcon icon) {
  if (intercepted(gbk_text, gbk_title, icon)) return true;
  return detail::run_on_ui_thread([&] {
    detail::cancel_mouse_modes();
    show_box(gbk_text, gbk_title, icon);
  });
}

namespace testing {

void intercept_message_boxes(bool on) {
  std::lock_guard lock(interception().mutex);
  interception().on = on;
}

std::vector<ShownMessageBox> message_boxes() {
  std::lock_guard lock(interception().mutex);
  return interception().shown;
}

void clear_recorded() {
  {
    std::lock_guard lock(interception().mutex);
    interception().shown.clear();
  }
  detail::clear_recorded_menus();
}

}  // namespace testing

}  // namespace platform::forms
