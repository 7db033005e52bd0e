// The Win32 forms backend refuses, visibly, what the program's encoding cannot hold: an emoji
// or Hangul typed, pasted or sent by an input method leaves the system edit as it was and brings
// the message box titled like the form, once per burst; characters GBK holds enter as before.
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/text.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// After the platform headers: windows.h defines their message names as macros.
#include <windows.h>

namespace forms = platform::forms;
using platform::text::utf8_to_gbk;

namespace {

const std::string kRefusal = utf8_to_gbk("输入的字符无法保存，请勿使用表情符号、韩文等字符");

void put_on_clipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// Lets the loop run a few rounds: what the edit posts (an input method's characters) and then
// the refusal's message box come in turn.
void settle() {
  for (int round = 0; round < 5; ++round) {
    platform::window::pump();
    Sleep(5);
  }
}

void type(HWND edit, const std::wstring& units) {
  for (wchar_t unit : units) SendMessageW(edit, WM_CHAR, unit, 1);
}

class Win32EditRefusal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int argc = 0;
    platform::application::init(argc, nullptr);
  }
  void SetUp() override {
    forms::testing::intercept_message_boxes(true);
    forms::testing::clear_recorded();
  }
  void TearDown() override { forms::testing::intercept_message_boxes(false); }

  static forms::FormLayout layout() {
    forms::FormLayout l;
    l.width = 300;
    l.height = 120;
    l.caption = utf8_to_gbk("转账");
    l.controls = {{"plain", forms::ControlKind::edit, 10, 10, 200, 22, utf8_to_gbk("标题")},
                  {"secret", forms::ControlKind::password_edit, 10, 40, 200, 22, "secret"}};
    return l;
  }
  static HWND edit(const forms::Form& form, int index) {
    HWND found = nullptr;
    for (int i = 0; i <= index; ++i)
      found = FindWindowExW(reinterpret_cast<HWND>(form.handle()), found, L"Edit", nullptr);
    return found;
  }
};

}  // namespace

TEST_F(Win32EditRefusal, ACharacterWithoutAGbkFormLeavesTheEditAsItWasAndSaysSo) {
  struct Case {
    const char* name;
    int edit;
    std::function<void(HWND)> input;
  } cases[] = {
      {"a typed emoji (two UTF-16 units)", 0, [](HWND e) { type(e, L"\xD83D\xDE01"); }},
      {"typed Hangul", 0, [](HWND e) { type(e, L"\xD55C"); }},
      {"Hangul from an input method", 0, [](HWND e) { SendMessageW(e, WM_IME_CHAR, 0xAC00, 1); }},
      {"a pasted text with an emoji among GBK characters", 0,
       [](HWND e) {
         put_on_clipboard(L"\x597D\xD83D\xDE00q");
         SendMessageW(e, WM_PASTE, 0, 0);
       }},
      {"an emoji in the password box", 1, [](HWND e) { type(e, L"\xD83D\xDE00"); }},
      {"a burst of refused characters", 0, [](HWND e) { type(e, L"\xD83D\xDE00\xD83D\xDE00\xD55C\xAC00"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forms::testing::clear_recorded();
    forms::Form form(layout());
    ASSERT_TRUE(form.load());
    const char* control = c.edit == 0 ? "plain" : "secret";
    const std::string before = form.text(control);
    HWND box = edit(form, c.edit);
    ASSERT_NE(box, nullptr);
    SendMessageW(box, EM_SETSEL, 0x7FFF, 0x7FFF);  // the caret at the end
    c.input(box);
    settle();
    EXPECT_EQ(form.text(control), before);
    const auto boxes = forms::testing::message_boxes();
    EXPECT_EQ(boxes.size(), 1u);
    if (boxes.empty()) continue;
    EXPECT_EQ(boxes[0].text, kRefusal);
    EXPECT_EQ(boxes[0].title, utf8_to_gbk("转账"));
    // Once told, the edit takes what the encoding holds at the caret, and refuses again.
    type(box, L"\x597D");
    EXPECT_EQ(form.text(control), before + utf8_to_gbk("好"));
    type(box, L"\xD83D\xDE00");
    settle();
    EXPECT_EQ(form.text(control), before + utf8_to_gbk("好"));
    EXPECT_EQ(forms::testing::message_boxes().size(), 2u);
  }
}

TEST_F(Win32EditRefusal, CharactersTheEncodingHoldsEnterWithoutAWord) {
  forms::Form form(layout());
  ASSERT_TRUE(form.load());
  HWND box = edit(form, 0);
  SendMessageW(box, EM_SETSEL, 0x7FFF, 0x7FFF);
  type(box, L"\x597D");
  put_on_clipboard(L"\x00B7\x2014\x201Cq\x201D\x3001\xFF11");
  SendMessageW(box, WM_PASTE, 0, 0);
  SendMessageW(box, WM_IME_CHAR, 0x6E2C, 1);  // 測
  settle();
  EXPECT_EQ(form.text("plain"), utf8_to_gbk("标题好·—“q”、１測"));
  EXPECT_TRUE(forms::testing::message_boxes().empty());
}
