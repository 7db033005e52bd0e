// Edit boxes refuse, visibly, what the program's encoding cannot hold: a typed, pasted or
// composed emoji or Hangul leaves the box as it was and brings the system message box titled
// like the form, once per burst; characters GBK holds enter as before.
#include "platform/forms.h"
#include "platform/text.h"
#include "platform/window.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace forms = platform::forms;
namespace window = platform::window;

namespace {

std::string g(std::string_view utf8) { return platform::text::utf8_to_gbk(utf8); }

const std::string kRefusal = g("输入的字符无法保存，请勿使用表情符号、韩文等字符");
const std::string kCaption = g("转账");

forms::FormLayout two_edits() {
  forms::FormLayout layout;
  layout.width = 300;
  layout.height = 120;
  layout.caption = kCaption;
  layout.controls = {{"plain", forms::ControlKind::edit, 10, 10, 200, 22, g("标题")},
                     {"secret", forms::ControlKind::password_edit, 10, 40, 200, 22, "secret"}};
  return layout;
}

// The form's edit whose text is `text` (the form's window is the visible one with its caption).
QLineEdit* edit_holding(const QString& text) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (QLineEdit* edit : top->findChildren<QLineEdit*>()) {
      if (edit->text() == text) return edit;
    }
  }
  return nullptr;
}

void type(QLineEdit* edit, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QApplication::sendEvent(edit, &press);
}

void compose(QLineEdit* edit, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(edit, &event);
}

// Runs the loop for a while: long enough for a queued message box to have come.
void settle() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  while (std::chrono::steady_clock::now() < until) {
    window::pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

class EditRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    forms::testing::intercept_message_boxes(true);
    forms::testing::clear_recorded();
  }
  void TearDown() override { forms::testing::intercept_message_boxes(false); }
};

TEST_F(EditRefusal, ACharacterWithoutAGbkFormLeavesTheBoxAsItWasAndSaysSo) {
  struct Case {
    const char* name;
    const char* control;
    QString before;
    std::function<void(QLineEdit*)> input;
  } cases[] = {
      {"a typed emoji", "plain", QStringLiteral("标题"), [](QLineEdit* e) { type(e, QStringLiteral("\U0001F601")); }},
      {"a pasted text with an emoji among GBK characters", "plain", QStringLiteral("标题"),
       [](QLineEdit* e) { e->insert(QStringLiteral("好\U0001F600\"q")); }},
      {"Hangul from an input method", "plain", QStringLiteral("标题"),
       [](QLineEdit* e) { compose(e, QStringLiteral("한국")); }},
      {"an emoji in the password box", "secret", QStringLiteral("secret"),
       [](QLineEdit* e) { type(e, QStringLiteral("\U0001F600")); }},
      {"a burst of refused characters", "plain", QStringLiteral("标题"),
       [](QLineEdit* e) {
         for (int i = 0; i < 5; ++i) type(e, QStringLiteral("\U0001F600"));
         e->insert(QStringLiteral("한"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forms::testing::clear_recorded();
    forms::Form form(two_edits());
    ASSERT_TRUE(form.load());
    QLineEdit* edit = edit_holding(c.before);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->end(false);
    c.input(edit);
    settle();
    EXPECT_EQ(edit->text(), c.before);
    EXPECT_EQ(platform::text::gbk_to_utf8(form.text(c.control)), c.before.toStdString());
    const auto boxes = forms::testing::message_boxes();
    EXPECT_EQ(boxes.size(), 1u);
    if (boxes.empty()) continue;
    EXPECT_EQ(boxes[0].text, kRefusal);
    EXPECT_EQ(boxes[0].title, kCaption);
    // Once told, the box takes what the encoding holds, and refuses again.
    type(edit, QStringLiteral("好"));
    EXPECT_EQ(edit->text(), c.before + QStringLiteral("好"));
    type(edit, QStringLiteral("\U0001F600"));
    settle();
    EXPECT_EQ(edit->text(), c.before + QStringLiteral("好"));
    EXPECT_EQ(forms::testing::message_boxes().size(), 2u);
  }
}

TEST_F(EditRefusal, CharactersTheEncodingHoldsEnterWithoutAWord) {
  forms::Form form(two_edits());
  ASSERT_TRUE(form.load());
  QLineEdit* edit = edit_holding(QStringLiteral("标题"));
  ASSERT_NE(edit, nullptr);
  edit->end(false);
  type(edit, QStringLiteral("好"));
  edit->insert(QStringLiteral("·—“q”、１"));
  compose(edit, QStringLiteral("測試"));
  settle();
  EXPECT_EQ(form.text("plain"), g("标题好·—“q”、１測試"));
  EXPECT_TRUE(forms::testing::message_boxes().empty());
}

}  // namespace
