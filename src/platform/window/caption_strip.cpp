#include "caption_strip.h"

#include "ui_state.h"
#include "window_record.h"
#include "window_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace platform::window::detail {
namespace {

constexpr const char* strip_name = "caption_strip";

// A borderless top-level window of its own (not a child of the client area, which the
// program draws entirely), owned by the window's widget so that it goes with it.
class caption_strip final : public QWidget {
 public:
  explicit caption_strip(window_widget& owner)
      : QWidget(&owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), owner_(owner) {
    setObjectName(QString::fromLatin1(strip_name));
    setWindowTitle(QStringLiteral("caption strip"));  // how tools that list the program's windows tell it apart
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x4a, 0x6e, 0xa9));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 2, 0);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    close_ = new QToolButton(this);
    close_->setText(QStringLiteral("×"));
    close_->setAutoRaise(true);
    close_->setFocusPolicy(Qt::NoFocus);
    connect(close_, &QToolButton::clicked, this, [this] {
      if (owner_.id() != 0) post(owner_.id(), WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    row->addWidget(title_, 1);
    row->addWidget(close_);
  }

  // Above the client area, as wide as it; below the screen's top edge when there is no room.
  void follow(const QRect& client, const QString& title, bool closable) {
    title_->setText(title);
    close_->setVisible(closable);
    const int height = std::max(title_->sizeHint().height(), close_->sizeHint().height()) + 4;
    setGeometry(client.x(), std::max(0, client.y() - height), client.width(), height);
    if (!isVisible()) show();
    raise();
  }

 private:
  window_widget& owner_;
  QLabel* title_ = nullptr;
  QToolButton* close_ = nullptr;
};

caption_strip* strip_of(window_widget& widget) {
  return widget.findChild<caption_strip*>(QString::fromLatin1(strip_name), Qt::FindDirectChildrenOnly);
}

bool wants_strip(const window_widget& widget, const window_record& record) {
  if (!record.framed || (record.style & WS_CAPTION) != WS_CAPTION || !widget.isVisible() || widget.isMinimized()) {
    return false;
  }
  return state().pretend_no_window_manager || (real_desktop() && !window_manager_running());
}

}  // namespace

void follow_caption_strip(window_widget& widget, const window_record& record) {
  caption_strip* strip = strip_of(widget);
  if (!wants_strip(widget, record)) {
    if (strip != nullptr) strip->hide();
    return;
  }
  if (strip == nullptr) strip = new caption_strip(widget);
  strip->follow(widget.geometry(), widget.windowTitle().trimmed(), (record.style & WS_SYSMENU) != 0);
}

}  // namespace platform::window::detail
