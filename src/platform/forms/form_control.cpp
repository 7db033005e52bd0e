// Standard controls on Qt widgets.
#include "form_control.h"

#include "form_text.h"
#include "gbk_validator.h"
#include "qt_bridge.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace platform::forms::detail {

// Converts the GBK text and turns each "\r\n" into "\n" for display; a lone "\n" stays as it is.
QString display_text(std::string_view gbk) {
  QString text = to_qstring(gbk);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

namespace {

// The reverse of display_text for text read back from a widget: "a\nb" as shown comes back as
// "a\r\nb" in GBK.
std::string crlf_text(const QString& shown) {
  QString text = shown;
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return to_gbk(text);
}

// A flat push button styled like a hyperlink. Being a QPushButton, it gets the same queued click
// connection and the same Enter handling as an ordinary button.
QWidget* make_link_button(const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: #0645ad; text-decoration: underline; border: none; background: transparent;"
                     " text-align: left; padding: 0px; }"
                     "QPushButton:hover { color: #0b61d8; }"
                     "QPushButton:disabled { color: #808080; }"));
  return button;
}

}  // namespace

FormControl::FormControl(const ControlLayout& layout, QWidget* parent, const FontSpec& dialog_font,
                         std::function<void()> on_click)
    : name_(layout.name), kind_(layout.kind), caption_(layout.text) {
  // widget_ is set before fit_label_text, which reads it. The geometry is set before the fitting
  // as well, since it compares against the label's width and height. Negative sizes from the
  // layout become 0.
  QWidget* widget = make_widget(layout, parent);
  widget_ = widget;
  font_ = font_for(layout.font, dialog_font);
  widget->setFont(font_);
  widget->setGeometry(layout.x, layout.y, std::max(0, layout.width), std::max(0, layout.height));
  fit_label_text();
  widget->setEnabled(layout.enabled);
  widget->setVisible(layout.visible);
  // Push and link buttons are both QPushButtons, so both connect here; without a handler nothing
  // is connected.
  if (auto* button = qobject_cast<QPushButton*>(widget); button != nullptr && on_click) {
    // Queued: the handler may destroy the form, which must not happen inside the button's
    // own mouse handling.
    QObject::connect(
        button, &QPushButton::clicked, button, [on_click] { on_click(); }, Qt::QueuedConnection);
  }
  if (auto* list = qobject_cast<QListWidget*>(widget); list != nullptr && on_click) {
    // The program's own choices block the signal (select, set_items): only the user's run it.
    QObject::connect(
        list, &QListWidget::currentRowChanged, list, [on_click] { on_click(); }, Qt::QueuedConnection);
  }
}

// Builds the widget for the control's kind with its initial text or items; a kind not listed gets
// an empty label.
QWidget* FormControl::make_widget(const ControlLayout& layout, QWidget* parent) {
  switch (layout.kind) {
    case ControlKind::label: {
      auto* label = new QLabel(display_text(layout.text), parent);
      label->setTextFormat(Qt::PlainText);  // never interpret a text as markup
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);
      return label;
    }
    case ControlKind::edit:
    case ControlKind::password_edit: {
      auto* edit = new QLineEdit(to_qstring(layout.text), parent);
      // The validator is parented to the edit, so it is deleted with it.
      edit->setValidator(new GbkValidator(edit));
      if (layout.kind == ControlKind::password_edit) edit->setEchoMode(QLineEdit::Password);
      return edit;
    }
    case ControlKind::push_button: return new QPushButton(display_text(layout.text), parent);
    case ControlKind::link_button: return make_link_button(display_text(layout.text), parent);
    case ControlKind::drop_down_list: {
      auto* list = new QComboBox(parent);
      for (const std::string& item : layout.items) list->addItem(to_qstring(item));
      // The drop-down starts with nothing chosen, so text() answers "" and selected() answers -1
      // until a choice is made.
      list->setCurrentIndex(-1);
      return list;
    }
    case ControlKind::progress_bar: {
      auto* bar = new QProgressBar(parent);
      // Fixed range 0..100, which set_position clamps into.
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::list_box: {
      auto* list = new QListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      for (const std::string& item : layout.items) list->addItem(to_qstring(item));
      return list;
    }
    case ControlKind::text_box: {
      auto* box = new QPlainTextEdit(display_text(layout.text), parent);
      box->setReadOnly(true);
      box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      return box;
    }
  }
  return new QLabel(parent);
}

// Labels and buttons keep the exact text in caption_. Edits take the text without line-break
// conversion, and the text box gets display_text. For a drop-down or list, the text chooses the
// exactly matching item; a missing item answers false and leaves the choice unchanged. Other
// kinds, such as the progress bar, answer false.
bool FormControl::set_text(std::string_view gbk) {
  QWidget* widget = widget_.data();
  if (widget == nullptr) return false;
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    caption_ = gbk;
    label->setText(display_text(gbk));
    fit_label_text();
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    caption_ = gbk;
    button->setText(display_text(gbk));
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(to_qstring(gbk));
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
    box->setPlainText(display_text(gbk));
  } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
    const int index = list->findText(to_qstring(gbk), Qt::MatchExactly);
    if (index < 0) return false;
    list->setCurrentIndex(index);
  } else if (auto* items = qobject_cast<QListWidget*>(widget)) {
    const QList<QListWidgetItem*> found = items->findItems(to_qstring(gbk), Qt::MatchExactly);
    if (found.isEmpty()) return false;
    // Goes through select, which blocks the list's signal, so choosing by text does not run the
    // click handler.
    return select(items->row(found.front()));
  } else {
    return false;
  }
  return true;
}

// A one-line label whose text is a little wider than its box (fonts differ between desktops)
// shows it up to a fifth smaller rather than cutting its end off; a text far too wide keeps
// the layout's font.
void FormControl::fit_label_text() {
  auto* label = qobject_cast<QLabel*>(widget_.data());
  // A font without a pixel size (one given in points) is left as it is.
  if (label == nullptr || font_.pixelSize() <= 0) return;
  const QString text = label->text();
  QFont font = font_;
  // One line means the label is under two line heights tall and the text has no line break. Other
  // labels get the layout font back, since `font` starts as font_.
  const bool one_line = label->height() < 2 * QFontMetrics(font_).lineSpacing() && !text.contains(u'\n');
  if (one_line) {
    // Four fifths, rounded up: 12px gives (48 + 4) / 5 = 10, so the loop tries 11 and then 10.
    const int smallest = (font_.pixelSize() * 4 + 4) / 5;
    while (font.pixelSize() > smallest && QFontMetrics(font).horizontalAdvance(text) > label->width()) {
      font.setPixelSize(font.pixelSize() - 1);
    }
    // For example, a 12px text 140 wide in a 120-wide label that is still 125 wide at 10px goes
    // back to 12px.
    if (QFontMetrics(font).horizontalAdvance(text) > label->width()) font = font_;
  }
  label->setFont(font);
}

// Appends by reading text() and setting the whole text again. Lists and the progress bar answer
// false, since set_text would choose an item or do nothing there.
bool FormControl::append_text(std::string_view gbk) {
  if (kind_ == ControlKind::drop_down_list || kind_ == ControlKind::list_box || kind_ == ControlKind::progress_bar)
    return false;
  return set_text(text() + std::string(gbk));
}

std::string FormControl::text() const {
  QWidget* widget = widget_.data();
  if (widget == nullptr) return {};
  // Labels and buttons answer caption_, the text exactly as set, not the converted widget text.
  if (qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QPushButton*>(widget) != nullptr) return caption_;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return to_gbk(edit->text());
  if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) return crlf_text(box->toPlainText());
  if (auto* list = qobject_cast<QComboBox*>(widget))
    return list->currentIndex() < 0 ? std::string() : to_gbk(list->currentText());
  if (auto* list = qobject_cast<QListWidget*>(widget))
    return list->currentItem() == nullptr ? std::string() : to_gbk(list->currentItem()->text());
  return {};
}

// Either kind ends with the old items gone and nothing chosen. The list's signal is blocked, so
// the click handler does not run.
bool FormControl::set_items(const std::vector<std::string>& gbk_items) {
  if (auto* items = qobject_cast<QListWidget*>(widget_.data())) {
    const QSignalBlocker quiet(items);
    items->clear();
    for (const std::string& item : gbk_items) items->addItem(to_qstring(item));
    items->setCurrentRow(-1);
    return true;
  }
  auto* list = qobject_cast<QComboBox*>(widget_.data());
  if (list == nullptr) return false;
  list->clear();
  for (const std::string& item : gbk_items) list->addItem(to_qstring(item));
  list->setCurrentIndex(-1);
  return true;
}

std::vector<std::string> FormControl::items() const {
  std::vector<std::string> result;
  if (auto* list = qobject_cast<QComboBox*>(widget_.data())) {
    for (int i = 0; i < list->count(); ++i) result.push_back(to_gbk(list->itemText(i)));
  } else if (auto* items = qobject_cast<QListWidget*>(widget_.data())) {
    for (int i = 0; i < items->count(); ++i) result.push_back(to_gbk(items->item(i)->text()));
  }
  return result;
}

bool FormControl::select(int index) {
  if (auto* items = qobject_cast<QListWidget*>(widget_.data())) {
    // -1 clears the choice; an index below -1 or from count up answers false and changes nothing.
    // The blocked signal keeps the click handler from running, and a chosen row is scrolled into
    // view.
    if (index < -1 || index >= items->count()) return false;
    const QSignalBlocker quiet(items);
    items->setCurrentRow(index);
    if (index >= 0) items->scrollToItem(items->item(index));
    return true;
  }
  auto* list = qobject_cast<QComboBox*>(widget_.data());
  if (list == nullptr || index < -1 || index >= list->count()) return false;
  list->setCurrentIndex(index);
  return true;
}

int FormControl::selected() const {
  // -1 means nothing is chosen or the control is neither kind of list.
  if (auto* items = qobject_cast<QListWidget*>(widget_.data())) return items->currentRow();
  auto* list = qobject_cast<QComboBox*>(widget_.data());
  return list == nullptr ? -1 : list->currentIndex();
}

bool FormControl::set_position(int position) {
  auto* bar = qobject_cast<QProgressBar*>(widget_.data());
  if (bar == nullptr) return false;
  // Clamped into the bar's range: 150 becomes 100 and -5 becomes 0.
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
  return true;
}

int FormControl::position() const {
  auto* bar = qobject_cast<QProgressBar*>(widget_.data());
  // A control that is not a progress bar answers 0.
  return bar == nullptr ? 0 : bar->value();
}

bool FormControl::set_visible(bool visible) {
  if (widget_.isNull()) return false;
  widget_->setVisible(visible);
  return true;
}

// The control's own visibility, also while the window itself is hidden.
bool FormControl::is_visible() const { return !widget_.isNull() && !widget_->isHidden(); }

bool FormControl::set_enabled(bool enabled) {
  if (widget_.isNull()) return false;
  widget_->setEnabled(enabled);
  return true;
}

// isEnabledTo the parent ignores whether the form as a whole is disabled; only the control's own
// state and that of widgets between it and the parent count.
bool FormControl::is_enabled() const { return !widget_.isNull() && widget_->isEnabledTo(widget_->parentWidget()); }

bool FormControl::move(ControlPlace place) {
  if (widget_.isNull()) return false;
  // Negative sizes become 0, as in the constructor.
  widget_->setGeometry(place.x, place.y, std::max(0, place.width), std::max(0, place.height));
  return true;
}

std::optional<ControlPlace> FormControl::place() const {
  if (widget_.isNull()) return std::nullopt;
  // The geometry is relative to the client widget, the same coordinates that move takes.
  const QRect r = widget_->geometry();
  return ControlPlace{r.x(), r.y(), r.width(), r.height()};
}

}  // namespace platform::forms::detail
