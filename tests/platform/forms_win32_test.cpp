// The Win32 forms backend: a form's standard controls are the system's own, driven through
// the same calls as on Linux; message boxes and menus are recorded while intercepted.
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/text.h"
#include "platform/window.h"

#include <gtest/gtest.h>

// After the platform headers: windows.h defines their message names as macros.
#include <windows.h>

namespace forms = platform::forms;
using forms::ControlKind;
using platform::text::utf8_to_gbk;

namespace {

class Win32Forms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int argc = 0;
    platform::application::init(argc, nullptr);
  }
  static forms::FormLayout layout() {
    forms::FormLayout l;
    l.width = 300;
    l.height = 200;
    l.caption = utf8_to_gbk("登录");
    l.controls = {
        {"name", ControlKind::edit, 10, 10, 120, 22},
        {"tip", ControlKind::label, 10, 40, 200, 16, utf8_to_gbk("账号密码不能少于6位")},
        {"ok", ControlKind::push_button, 140, 10, 60, 24, utf8_to_gbk("确定")},
        {"kind", ControlKind::drop_down_list, 10, 70, 100, 22, "", {utf8_to_gbk("编程源码"), utf8_to_gbk("软件辅助")}},
        {"bar", ControlKind::progress_bar, 10, 100, 200, 16},
    };
    l.menus = {{utf8_to_gbk("操作"), {{1, utf8_to_gbk("打开")}, {2, utf8_to_gbk("复制地址")}}}};
    return l;
  }
};

}  // namespace

TEST_F(Win32Forms, ControlsTakeAndAnswerGbkTexts) {
  forms::Form form(layout());
  ASSERT_TRUE(form.load());
  EXPECT_EQ(form.caption(), utf8_to_gbk("登录"));
  for (const char* control : {"name", "tip", "ok"}) {
    SCOPED_TRACE(control);
    ASSERT_TRUE(form.set_text(control, utf8_to_gbk("小明")));
    EXPECT_EQ(form.text(control), utf8_to_gbk("小明"));
  }
  EXPECT_EQ(form.items("kind").size(), 2u);
  EXPECT_EQ(form.selected("kind"), -1);
  ASSERT_TRUE(form.set_text("kind", utf8_to_gbk("软件辅助")));
  EXPECT_EQ(form.selected("kind"), 1);
  EXPECT_EQ(form.text("kind"), utf8_to_gbk("软件辅助"));
  const struct { int set, got; } positions[] = {{60, 60}, {-5, 0}, {250, 100}};
  for (const auto& p : positions) {
    form.set_position("bar", p.set);
    EXPECT_EQ(form.position("bar"), p.got);
  }
  EXPECT_EQ(form.place("ok"), (forms::ControlPlace{140, 10, 60, 24}));
  EXPECT_FALSE(form.set_text("missing", "x"));
}

TEST_F(Win32Forms, ClicksRunHandlersOnlyOnUsableButtons) {
  forms::Form form(layout());
  int clicks = 0;
  int destroyed = 0;
  form.on_click("ok", [&] { ++clicks; });
  form.on_destroy([&] { ++destroyed; });
  ASSERT_TRUE(form.load());
  EXPECT_TRUE(form.click("ok"));
  form.set_enabled("ok", false);
  EXPECT_FALSE(form.click("ok"));
  form.set_enabled("ok", true);
  form.set_visible("ok", false);
  EXPECT_FALSE(form.click("ok"));
  EXPECT_FALSE(form.click("tip"));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(form.destroy());
  EXPECT_FALSE(form.exists());
  EXPECT_EQ(destroyed, 1);
}

TEST_F(Win32Forms, InterceptedMessageBoxesAndMenusAreRecorded) {
  forms::testing::clear_recorded();
  forms::testing::intercept_message_boxes(true);
  forms::testing::intercept_menus(true);
  EXPECT_TRUE(forms::message_box(utf8_to_gbk("复制地址成功"), utf8_to_gbk("提示"), forms::MessageIcon::information));
  ASSERT_EQ(forms::testing::message_boxes().size(), 1u);
  EXPECT_EQ(forms::testing::message_boxes()[0].text, utf8_to_gbk("复制地址成功"));
  forms::Form form(layout());
  int opened = 0;
  form.on_menu(1, [&] { ++opened; });
  ASSERT_TRUE(form.load());
  forms::testing::queue_menu_choice(1);
  forms::testing::queue_menu_choice(7);  // not an item of the menu
  EXPECT_EQ(form.popup_menu(utf8_to_gbk("操作")), 1);
  EXPECT_EQ(form.popup_menu(utf8_to_gbk("操作")), 0);
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(forms::testing::menus_shown().size(), 2u);
  EXPECT_EQ(forms::testing::menus_shown()[0].captions[1], utf8_to_gbk("复制地址"));
  forms::testing::intercept_message_boxes(false);
  forms::testing::intercept_menus(false);
}

// A modal form takes the user's typing and clicks: input addressed to its controls (child
// windows of the system) passes the modal loop's filter, input for other windows does not.
TEST_F(Win32Forms, ModalFormTakesInputForItsControlsOnly) {
  forms::Form other(layout());
  ASSERT_TRUE(other.load());
  forms::Form form(layout());
  std::string typed;
  form.on_click("ok", [&] { typed = form.text("name"); });
  ASSERT_TRUE(form.load());
  auto child = [](const forms::Form& f, const wchar_t* system_class) {
    return FindWindowExW(reinterpret_cast<HWND>(f.handle()), nullptr, system_class, nullptr);
  };
  HWND edit = child(form, L"Edit"), other_edit = child(other, L"Edit"), ok = child(form, L"Button");
  ASSERT_TRUE(edit != nullptr && other_edit != nullptr && ok != nullptr);
  for (wchar_t c : std::wstring(L"ab")) {
    PostMessageW(edit, WM_CHAR, c, 1);
    PostMessageW(other_edit, WM_CHAR, c, 1);
  }
  PostMessageW(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(ok, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PostMessageW(reinterpret_cast<HWND>(form.handle()), WM_CLOSE, 0, 0);
  EXPECT_TRUE(form.run_modal());
  EXPECT_EQ(typed, "ab");
  EXPECT_EQ(other.text("name"), "");
}

// A menu opened from a press (a double click on a list row) first ends that press: the window
// holding the mouse gets WM_CANCELMODE and loses the capture, so the next click is a click.
TEST_F(Win32Forms, MenuEndsThePressThatOpenedIt) {
  namespace window = platform::window;
  static int cancels = 0;
  window::class_info info;
  info.name = "Win32FormsPressHolder";
  info.proc = [](window::handle h, unsigned m, window::wparam w, window::lparam l) {
    if (m == WM_CANCELMODE) ++cancels;
    return window::default_procedure(h, m, w, l);
  };
  ASSERT_TRUE(window::class_exists(info.name) || window::register_class(info));
  window::create_params params;
  params.class_name = info.name;
  const window::handle holder = window::create(params);
  window::set_capture(holder);
  ASSERT_EQ(window::get_capture(), holder);
  forms::testing::intercept_menus(true);
  forms::Form form(layout());
  ASSERT_TRUE(form.load());
  form.popup_menu(utf8_to_gbk("操作"));
  forms::testing::intercept_menus(false);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(window::get_capture(), 0u);
  window::destroy(holder);
}

// The keys of a dialog on a form's system controls: the first control has the keyboard once the
// form shows, Tab moves it, Enter in an edit presses the only usable button (not
// when there are two), Esc closes the form.
// A list box: the program fills and chooses quietly; a user's choice (Up/Down) runs the handler.
TEST_F(Win32Forms, AListBoxTellsOfTheUsersChoiceOnly) {
  forms::FormLayout l = layout();
  l.controls.push_back({"queue", ControlKind::list_box, 10, 120, 200, 60, "", {utf8_to_gbk("第一")}});
  forms::Form form(l);
  int choices = 0;
  form.on_click("queue", [&] { ++choices; });
  ASSERT_TRUE(form.load());
  EXPECT_EQ(form.items("queue"), std::vector<std::string>{utf8_to_gbk("第一")});
  EXPECT_EQ(form.selected("queue"), -1);
  ASSERT_TRUE(form.set_items("queue", {utf8_to_gbk("甲"), utf8_to_gbk("乙"), utf8_to_gbk("丙")}));
  EXPECT_TRUE(form.select("queue", 0));
  EXPECT_TRUE(form.set_text("queue", utf8_to_gbk("丙")));
  EXPECT_EQ(form.selected("queue"), 2);
  EXPECT_EQ(form.text("queue"), utf8_to_gbk("丙"));
  EXPECT_FALSE(form.select("queue", 3));
  EXPECT_FALSE(form.set_text("queue", utf8_to_gbk("丁")));
  platform::window::pump();
  EXPECT_EQ(choices, 0);

  HWND list = FindWindowExW(reinterpret_cast<HWND>(form.handle()), nullptr, L"ListBox", nullptr);
  ASSERT_NE(list, nullptr);
  SetFocus(list);
  SendMessageW(list, WM_KEYDOWN, VK_UP, 1);
  platform::window::pump();
  EXPECT_EQ(choices, 1);
  EXPECT_EQ(form.text("queue"), utf8_to_gbk("乙"));
}

TEST_F(Win32Forms, DialogKeysMoveTheFocusPressTheOnlyButtonAndClose) {
  namespace window = platform::window;
  for (const bool second_button : {false, true}) {
    SCOPED_TRACE(second_button ? "two buttons" : "one button");
    forms::FormLayout l;
    l.width = 300;
    l.height = 200;
    l.controls = {
        {"name", ControlKind::edit, 10, 10, 120, 22},
        {"password", ControlKind::password_edit, 10, 40, 120, 22},
        {"ok", ControlKind::push_button, 140, 10, 60, 24, "OK"},
        {"other", ControlKind::push_button, 140, 40, 60, 24, "X", {}, {}, second_button},
    };
    forms::Form form(l);
    int clicks = 0;
    form.on_click("ok", [&] { ++clicks; });
    ASSERT_TRUE(form.load());
    window::pump();
    auto control = [&](const wchar_t* system_class, int skip) {
      HWND found = nullptr;
      for (int i = 0; i <= skip; ++i)
        found = FindWindowExW(reinterpret_cast<HWND>(form.handle()), found, system_class, nullptr);
      return found;
    };
    HWND name = control(L"Edit", 0), password = control(L"Edit", 1);
    auto key = [](WPARAM code) {
      PostMessageW(GetFocus(), WM_KEYDOWN, code, 1);
      platform::window::pump();
    };
    EXPECT_EQ(GetFocus(), name);
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), password);
    key(VK_RETURN);
    window::pump();  // the queued press
    EXPECT_EQ(clicks, second_button ? 0 : 1);
    key(VK_ESCAPE);
    window::pump();
    EXPECT_FALSE(form.exists());
  }
}
