// Dialog forms driven from tests: every control kind, handlers, worker-thread calls, timers,
// the modal run, pop-up menus and the system message box.
#include "platform/forms.h"
#include "platform/text.h"
#include "platform/window.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace forms = platform::forms;
namespace window = platform::window;
using forms::ControlKind;

namespace {

// Turns a UTF-8 literal into the GBK bytes that every forms call takes and returns, so the tests
// compare GBK strings and go back through gbk_to_utf8 only where a Qt string is needed.
std::string g(std::string_view utf8) { return platform::text::utf8_to_gbk(utf8); }

// One control of every kind, in the manner of the program's dialogs.
forms::FormLayout sample_layout() {
  // The test for the alias font expects a 12-pixel Qt font from this size of -12.
  const forms::FontSpec yahei{g("微软雅黑"), -12};
  forms::FormLayout layout;
  layout.x = 50;
  layout.y = 50;
  layout.width = 380;
  layout.height = 300;
  layout.caption = g("Quenbo社区-自动更新");
  // Each entry runs name, kind, x, y, width, height, text, then items and font; place() later
  // returns the four numbers exactly as given, and a text_box's text is appended to, so "notes"
  // starts with "*".
  layout.controls = {
      {"label1", ControlKind::label, 16, 16, 40, 24, g("标题："), {}, yahei},
      {"edit1", ControlKind::edit, 64, 16, 184, 24},
      {"edit2", ControlKind::password_edit, 64, 48, 184, 24, "secret"},
      {"combo1",
       ControlKind::drop_down_list,
       264,
       16,
       80,
       20,
       "",
       {g("编程源码"), g("软件辅助"), g("活动线报"), g("精品资源")}},
      {"button1", ControlKind::push_button, 256, 80, 96, 24, g("确定"), {}, yahei},
      {"link1", ControlKind::link_button, 8, 112, 48, 16, g("注册")},
      {"progress1", ControlKind::progress_bar, 2, 140, 322, 20},
      {"notes", ControlKind::text_box, 8, 170, 312, 80, "*"},
  };
  // The timer starts with an interval of 0; each test that counts ticks sets an interval first,
  // through set_timer_interval.
  layout.timers = {{"clock1", 0}};
  // A menu is keyed by its caption, and its items carry the ids 1 and 2 that popup_menu returns
  // and on_menu handlers are keyed by.
  layout.menus = {{g("操作"), {{1, g("打开")}, {2, g("复制地址")}}}};
  return layout;
}

// Finds a child of type Widget whose "text" property equals text; an empty text takes the first
// such child that findChildren yields, which is how the tests reach the only edit or list box.
template <typename Widget>
Widget* widget_of(const forms::Form& form, const QString& text) {
  // The form's window: the visible top-level widget with its caption (windows of earlier
  // tests may linger hidden until deleted).
  QWidget* top = nullptr;
  for (QWidget* candidate : QApplication::topLevelWidgets()) {
    // The caption is matched after converting the form's GBK window text to UTF-8 and trimming
    // Qt's title; if several visible windows match, the last one seen wins, so each test destroys
    // or drops its earlier forms.
    if (candidate->isVisible() && window::exists(form.handle()) &&
        candidate->windowTitle().trimmed().toStdString() ==
            platform::text::gbk_to_utf8(window::get_text(form.handle()))) {
      top = candidate;
    }
  }
  if (top == nullptr) return nullptr;
  for (Widget* child : top->findChildren<Widget*>()) {
    if (child->property("text").toString() == text || text.isEmpty()) return child;
  }
  return nullptr;
}

// Runs the UI thread's loop until the condition holds (at most 5 s).
bool pump_until(const std::function<bool()>& condition) {
  // The condition is checked once more after the loop, so a wait that runs out reports false,
  // while one met on the last round still counts.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition() && std::chrono::steady_clock::now() < deadline) {
    window::pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

class FormsTest : public ::testing::Test {
 protected:
  // With interception on, message_box and popup_menu record instead of blocking the test;
  // clear_recorded zeroes the records so each test's counts start fresh, and this also restores
  // interception after show_real_box turned it off.
  void SetUp() override {
    forms::testing::intercept_message_boxes(true);
    forms::testing::intercept_menus(true);
    forms::testing::clear_recorded();
  }
};

}  // namespace

TEST_F(FormsTest, CreationHandlerSeesEveryControlAndTheWindowIsOne) {
  forms::Form form(sample_layout());
  std::string seen_in_create;
  // on_create runs inside load() once every control exists, so it can read the label and append to
  // the text box before the window is first shown.
  form.on_create([&] {
    form.append_text("notes", g("新版本说明\r\n第二行"));
    seen_in_create = form.text("label1");
  });
  ASSERT_TRUE(form.load());
  EXPECT_EQ(seen_in_create, g("标题："));
  EXPECT_TRUE(form.is_visible());
  EXPECT_EQ(window::class_name(form.handle()), "QuenboForm");
  EXPECT_EQ(form.caption(), g("Quenbo社区-自动更新"));
  EXPECT_EQ(window::get_text(form.handle()), g("Quenbo社区-自动更新"));
  EXPECT_EQ(form.text("notes"), g("*新版本说明\r\n第二行"));
  EXPECT_EQ(form.text("edit2"), "secret");
  EXPECT_EQ(form.items("combo1"),
            (std::vector<std::string>{g("编程源码"), g("软件辅助"), g("活动线报"), g("精品资源")}));
  // A drop-down list starts with no selection: index -1 and empty text.
  EXPECT_EQ(form.selected("combo1"), -1);
  EXPECT_EQ(form.text("combo1"), "");
  EXPECT_EQ(form.place("edit1"), (forms::ControlPlace{64, 16, 184, 24}));
  // A form that is already loaded refuses a second load.
  EXPECT_FALSE(form.load());
}

TEST_F(FormsTest, EveryControlIsReadAndWritten) {
  forms::Form form(sample_layout());
  ASSERT_TRUE(form.load());
  EXPECT_TRUE(form.set_text("edit1", g("账号abc")));
  EXPECT_EQ(form.text("edit1"), g("账号abc"));
  EXPECT_TRUE(form.set_text("button1", g("注册")));
  EXPECT_EQ(form.text("button1"), g("注册"));
  EXPECT_TRUE(form.select("combo1", 1));
  EXPECT_EQ(form.text("combo1"), g("软件辅助"));
  // set_text on a list picks the item with that text, here index 3; index 4 is past the four items
  // and is refused, and replacing the items clears the selection to -1.
  EXPECT_TRUE(form.set_text("combo1", g("精品资源")));
  EXPECT_EQ(form.selected("combo1"), 3);
  EXPECT_FALSE(form.select("combo1", 4));
  EXPECT_TRUE(form.set_items("combo1", {"a", "b"}));
  EXPECT_EQ(form.selected("combo1"), -1);
  EXPECT_TRUE(form.set_caption(g("新标题")));
  EXPECT_EQ(form.caption(), g("新标题"));
  EXPECT_TRUE(form.set_visible("link1", false));
  EXPECT_FALSE(form.is_visible("link1"));
  EXPECT_TRUE(form.set_enabled("button1", false));
  EXPECT_FALSE(form.is_enabled("button1"));
  EXPECT_TRUE(form.move("label1", {1, 2, 30, 40}));
  EXPECT_EQ(form.place("label1"), (forms::ControlPlace{1, 2, 30, 40}));
  // Progress bars keep positions within 0-100.
  for (auto [given, kept] : {std::pair{40, 40}, {150, 100}, {-5, 0}}) {
    EXPECT_TRUE(form.set_position("progress1", given));
    EXPECT_EQ(form.position("progress1"), kept);
  }
  // Unknown controls and operations a kind does not have do nothing.
  EXPECT_FALSE(form.set_text("nothing", "x"));
  EXPECT_EQ(form.text("nothing"), "");
  EXPECT_FALSE(form.place("nothing").has_value());
  EXPECT_FALSE(form.set_position("edit1", 5));
  EXPECT_FALSE(form.set_items("edit1", {"a"}));
}

TEST_F(FormsTest, TextsAreShownAsPlainTextInTheAliasFont) {
  forms::Form form(sample_layout());
  ASSERT_TRUE(form.load());
  // The markup must reach the label as literal characters, which is why the label is then found by
  // its raw text.
  form.set_text("label1", g("<b>标题</b>"));
  auto* label = widget_of<QLabel>(form, QStringLiteral("<b>标题</b>"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->font().family(), QStringLiteral("WenQuanYi Micro Hei"));
  EXPECT_EQ(label->font().pixelSize(), 12);
}

TEST_F(FormsTest, AOneLineLabelALittleTooNarrowShowsItsWholeTextSmaller) {
  const QString text = QStringLiteral("警告：恶意投稿将永久封杀，可记录IP地址");
  QFont layout_font(QStringLiteral("WenQuanYi Micro Hei"));
  layout_font.setPixelSize(12);
  // needed is the advance of the text at 12 px. With needed = 240, the widths 240, 228 and 120
  // test fitting exactly, just too narrow (shrunk until the text fits) and far too narrow (left at
  // 12 px).
  const int needed = QFontMetrics(layout_font).horizontalAdvance(text);
  struct Case {
    int width;
    bool smaller;
  };
  for (const Case c : {Case{needed, false}, Case{needed * 19 / 20, true}, Case{needed / 2, false}}) {
    // The form is 40 px wider than the text, so only the label's own width decides whether the
    // text shrinks.
    forms::FormLayout layout{.x = 50, .y = 50, .width = needed + 40, .height = 60};
    layout.controls = {
        {"label1", ControlKind::label, 8, 8, c.width, 16, g(text.toStdString()), {}, {g("微软雅黑"), -12}}};
    forms::Form form(layout);
    ASSERT_TRUE(form.load());
    auto* label = widget_of<QLabel>(form, text);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font().pixelSize() < 12, c.smaller) << c.width;
    if (c.smaller) {
      EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(text), c.width);
    }
    // Destroying each form keeps widget_of from finding the window of an earlier case.
    form.destroy();
  }
}

TEST_F(FormsTest, ClicksRunTheirHandlersOnlyOnUsableButtons) {
  forms::Form form(sample_layout());
  int button_clicks = 0;
  int link_clicks = 0;
  form.on_click("button1", [&] { ++button_clicks; });
  form.on_click("link1", [&] {
    // This renaming is why the real button is looked up below by its new text.
    form.set_text("button1", g("注册"));
    ++link_clicks;
  });
  ASSERT_TRUE(form.load());
  // click() runs a handler only for a control that is visible and enabled and has a click handler;
  // the disabled, hidden and label cases return false without counting.
  EXPECT_TRUE(form.click("link1"));
  EXPECT_EQ(form.text("button1"), g("注册"));
  EXPECT_TRUE(form.click("button1"));
  form.set_enabled("button1", false);
  EXPECT_FALSE(form.click("button1"));
  form.set_enabled("button1", true);
  form.set_visible("button1", false);
  EXPECT_FALSE(form.click("button1"));
  EXPECT_FALSE(form.click("label1"));
  EXPECT_EQ(button_clicks, 1);
  EXPECT_EQ(link_clicks, 1);
  // A real click on the Qt button reaches the handler from the event loop.
  form.set_visible("button1", true);
  auto* button = widget_of<QPushButton>(form, QStringLiteral("注册"));
  ASSERT_NE(button, nullptr);
  button->click();
  // Waiting on the loop covers a handler that is delivered through the event queue rather than
  // inside click().
  EXPECT_TRUE(pump_until([&] { return button_clicks == 2; }));
}

TEST_F(FormsTest, AClickHandlerMayDestroyItsForm) {
  forms::Form form(sample_layout());
  int destroyed = 0;
  // The handler destroys its own form; after that, reads give an empty string and writes fail
  // instead of touching freed controls.
  form.on_click("button1", [&] { form.destroy(); });
  form.on_destroy([&] { ++destroyed; });
  ASSERT_TRUE(form.load());
  auto* button = widget_of<QPushButton>(form, QStringLiteral("确定"));
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_TRUE(pump_until([&] { return !form.exists(); }));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(form.text("label1"), "");
  EXPECT_FALSE(form.set_text("label1", "x"));
}

TEST_F(FormsTest, WorkerThreadCallsRunOnTheUiThread) {
  forms::Form form(sample_layout());
  ASSERT_TRUE(form.load());
  std::atomic<bool> done = false;
  // The main thread keeps pumping while the worker runs. Each position read comes right after its
  // set, and the label ends at 100%, which shows that every call has taken effect before the
  // worker goes on.
  std::thread worker([&] {
    for (int percent : {40, 81, 100}) {
      form.set_position("progress1", percent);
      form.set_text("label1", g("Quenbo资源社区1.8.exe  已更新") + std::to_string(form.position("progress1")) + "%");
    }
    form.set_text("button1", g("启动"));
    forms::message_box(g("读文件出错!"), g("信息："));
    done = true;
  });
  EXPECT_TRUE(pump_until([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(form.text("label1"), g("Quenbo资源社区1.8.exe  已更新100%"));
  EXPECT_EQ(form.position("progress1"), 100);
  EXPECT_EQ(form.text("button1"), g("启动"));
  ASSERT_EQ(forms::testing::message_boxes().size(), 1u);
  EXPECT_EQ(forms::testing::message_boxes()[0].text, g("读文件出错!"));
}

TEST_F(FormsTest, DestroyHandlerRunsOnceWhenClosedButNotWhenTheProgramDropsTheForm) {
  int destroyed = 0;
  {
    forms::Form form(sample_layout());
    form.on_destroy([&] { ++destroyed; });
    ASSERT_TRUE(form.load());
    // Closing by WM_CLOSE destroys the form before send returns, runs on_destroy once, and leaves
    // destroy() with nothing to do.
    window::send(form.handle(), window::WM_CLOSE);  // the user closes the window
    EXPECT_FALSE(form.exists());
    EXPECT_FALSE(form.destroy());
  }
  EXPECT_EQ(destroyed, 1);
  {
    forms::Form form(sample_layout());
    form.on_destroy([&] { ++destroyed; });
    // A form that only goes out of scope is torn down without running its destroy handler, so the
    // count stays at 1.
    ASSERT_TRUE(form.load());
  }
  EXPECT_EQ(destroyed, 1);
}

TEST_F(FormsTest, TimersTickAndModalRunEndsWithTheWindow) {
  forms::Form form(sample_layout());
  int ticks = 0;
  bool visible_while_modal = false;
  bool other_windows_blocked = false;
  // run_modal loads the form itself, so the interval is set in on_create; the third tick destroys
  // the form, which is what ends run_modal.
  form.on_create([&] { form.set_timer_interval("clock1", 10); });
  form.on_timer("clock1", [&] {
    visible_while_modal = form.is_visible();
    other_windows_blocked = QGuiApplication::modalWindow() != nullptr;
    if (++ticks == 3) form.destroy();
  });
  EXPECT_FALSE(form.set_timer_interval("no-such-timer", 10));
  ASSERT_TRUE(form.run_modal());
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(visible_while_modal);
  EXPECT_TRUE(other_windows_blocked);
  EXPECT_FALSE(form.exists());
  EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
}

TEST_F(FormsTest, HostCanTakeTheWindowOver) {
  forms::Form form(sample_layout());
  int ticks = 0;
  form.on_timer("clock1", [&] { ++ticks; });
  ASSERT_TRUE(form.load());
  // A host subclasses the procedure and drops the frame; the form's handlers keep working.
  window::procedure previous = window::set_procedure(form.handle(), {});
  ASSERT_TRUE(previous);
  window::set_procedure(form.handle(), [previous](window::handle h, unsigned m, window::wparam w, window::lparam l) {
    // Answering WM_NCCALCSIZE with wparam 1 this way gives the whole window to the client area;
    // the timer test afterwards shows that the form's own handling survives behind the wrapper.
    if (m == window::WM_NCCALCSIZE && w == 1) return window::result{1};
    return window::call_procedure(previous, h, m, w, l);
  });
  window::set_style(form.handle(), window::GWL_STYLE, 0);
  EXPECT_FALSE(window::has_frame(form.handle()));
  form.set_timer_interval("clock1", 10);
  EXPECT_TRUE(pump_until([&] { return ticks > 0; }));
}

TEST_F(FormsTest, MenuReportsTheChosenItemAndRunsItsHandler) {
  forms::Form form(sample_layout());
  int copied = 0;
  form.on_menu(2, [&] { ++copied; });
  ASSERT_TRUE(form.load());
  // The press that opened the menu is ended: the menu takes the mouse.
  window::set_capture(form.handle());
  forms::testing::queue_menu_choice(2);
  EXPECT_EQ(form.popup_menu(g("操作")), 2);
  EXPECT_EQ(window::get_capture(), 0u);
  // Only the first choice runs the handler: an empty queue, an id that is not in the menu and an
  // unknown menu name all return 0, and the unknown menu is not recorded as shown, so three menus
  // are listed.
  EXPECT_EQ(form.popup_menu(g("操作")), 0);  // nothing queued: dismissed
  forms::testing::queue_menu_choice(99);     // not an item of the menu
  EXPECT_EQ(form.popup_menu(g("操作")), 0);
  EXPECT_EQ(form.popup_menu(g("没有")), 0);
  EXPECT_EQ(copied, 1);
  const auto shown = forms::testing::menus_shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].name, g("操作"));
  EXPECT_EQ(shown[0].captions, (std::vector<std::string>{g("打开"), g("复制地址")}));
}

TEST_F(FormsTest, EnterInAnEditPressesTheOnlyUsableButtonAndEscCloses) {
  for (const bool button_usable : {true, false}) {
    forms::Form form(sample_layout());
    int clicks = 0;
    form.on_click("button1", [&] { ++clicks; });
    ASSERT_TRUE(form.load());
    // With the only button disabled, Enter in the edit must press nothing; the extra pump below
    // catches a press that would arrive late.
    form.set_enabled("button1", button_usable);
    auto* edit = widget_of<QLineEdit>(form, QString());
    ASSERT_NE(edit, nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    if (button_usable) {
      EXPECT_TRUE(pump_until([&] { return clicks > 0; }));
    }
    window::pump();  // the queued press, if any, has run
    EXPECT_EQ(clicks, button_usable ? 1 : 0);
    if (button_usable) {  // Enter on the focused button presses it too
      QApplication::sendEvent(widget_of<QPushButton>(form, QStringLiteral("确定")), &enter);
      EXPECT_TRUE(pump_until([&] { return clicks == 2; }));
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape in an edit closes the form, which also ends each round of the loop.
    QApplication::sendEvent(edit, &escape);
    EXPECT_TRUE(pump_until([&] { return !form.exists(); }));
  }
}

// A list box: the program fills and chooses quietly; a user's choice (Up/Down) runs the handler.
TEST_F(FormsTest, AListBoxTellsOfTheUsersChoiceOnly) {
  forms::FormLayout layout = sample_layout();
  layout.controls.push_back({"queue", ControlKind::list_box, 8, 170, 200, 80, "", {g("第一"), g("第二")}});
  forms::Form form(layout);
  int choices = 0;
  form.on_click("queue", [&] { ++choices; });
  ASSERT_TRUE(form.load());
  EXPECT_EQ(form.items("queue"), (std::vector<std::string>{g("第一"), g("第二")}));
  EXPECT_EQ(form.selected("queue"), -1);
  EXPECT_EQ(form.text("queue"), "");
  // Filling and choosing from the program are quiet: set_text picks 丙 at index 2, a missing item
  // or an out-of-range index is refused, append_text does not apply to a list, and the handler
  // count stays 0 after a pump.
  ASSERT_TRUE(form.set_items("queue", {g("甲"), g("乙"), g("丙")}));
  EXPECT_TRUE(form.select("queue", 0));
  EXPECT_TRUE(form.set_text("queue", g("丙")));
  EXPECT_EQ(form.selected("queue"), 2);
  EXPECT_EQ(form.text("queue"), g("丙"));
  EXPECT_FALSE(form.select("queue", 3));
  EXPECT_FALSE(form.set_text("queue", g("丁")));
  EXPECT_FALSE(form.append_text("queue", g("丁")));
  window::pump();
  EXPECT_EQ(choices, 0);

  auto* list = widget_of<QListWidget>(form, QString());
  ASSERT_NE(list, nullptr);
  list->setFocus();
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  // Up from index 2 moves the selection to 乙 and counts as the user's choice, so the handler runs
  // once.
  QApplication::sendEvent(list, &up);
  EXPECT_TRUE(pump_until([&] { return choices == 1; }));
  EXPECT_EQ(form.text("queue"), g("乙"));
}

TEST_F(FormsTest, MessageBoxesAreRecordedWithTitleTextAndIcon) {
  forms::message_box(g("转账成功\r\n温馨提示：Quenbo币以后将支持商城物品购买啦！敬请期待"), g("信息："));
  forms::message_box(g("请认真填写要发布的资源"), g("信息："), forms::MessageIcon::information);
  const auto boxes = forms::testing::message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, g("信息："));
  EXPECT_EQ(boxes[0].text, g("转账成功\r\n温馨提示：Quenbo币以后将支持商城物品购买啦！敬请期待"));
  // A box shown without an icon argument records MessageIcon::none.
  EXPECT_EQ(boxes[0].icon, forms::MessageIcon::none);
  EXPECT_EQ(boxes[1].icon, forms::MessageIcon::information);
}

// What show_real_box reads from a live dialog: the named labels, the number of buttons, the window
// flags and the size limits.
struct ShownBox {
  QString text;
  QString inner_title;
  bool icon = false;
  int buttons = 0;
  Qt::WindowFlags flags;
  QSize minimum;
  QSize maximum;
  int width = 0;
};

// Shows a real message box and reads it while it runs.
ShownBox show_real_box(std::string_view text, std::string_view title, forms::MessageIcon icon) {
  // Interception is turned off for the real box; the single-shot timer fires while message_box is
  // blocking, reads the active modal widget, then closes it so that message_box returns and the
  // captured fields can be used.
  forms::testing::intercept_message_boxes(false);
  ShownBox shown;
  QTimer::singleShot(50, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("text"))) shown.text = label->text();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("title"))) shown.inner_title = label->text();
    shown.icon = box->findChild<QLabel*>(QStringLiteral("icon")) != nullptr;
    shown.buttons = static_cast<int>(box->findChildren<QPushButton*>().size());
    shown.flags = box->windowFlags();
    shown.minimum = box->minimumSize();
    shown.maximum = box->maximumSize();
    shown.width = box->width();
    box->close();
  });
  EXPECT_TRUE(forms::message_box(text, title, icon));
  return shown;
}

TEST_F(FormsTest, RealMessageBoxHasOneOkButtonAndLineBreaks) {
  const ShownBox shown =
      show_real_box(g("投稿成功，进入官方审核\r\n审核时间为12小时内！"), g("信息："), forms::MessageIcon::information);
  // The GBK text's \r\n is shown as a single \n line break.
  EXPECT_EQ(shown.text, QStringLiteral("投稿成功，进入官方审核\n审核时间为12小时内！"));
  EXPECT_EQ(shown.buttons, 1);
  EXPECT_TRUE(shown.icon);
}

// A fixed size (no maximise, no resize), a close button only, room for the whole title; with
// no desktop frame (offscreen) the box shows its title inside.
TEST_F(FormsTest, RealMessageBoxIsAFixedDialogThatShowsItsWholeTitle) {
  const QString long_title = QStringLiteral("提示：这是一个相当长的标题，整个标题都要看得见");
  for (const QString& title : {QStringLiteral("信息："), long_title}) {
    const ShownBox shown = show_real_box(g("好"), g(title.toStdString()), forms::MessageIcon::none);
    // Equal minimum and maximum sizes mean the box cannot be resized; its width must exceed the
    // title's advance in the application font, for the long title too.
    EXPECT_EQ(shown.minimum, shown.maximum) << title.toStdString();
    EXPECT_FALSE(shown.flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(shown.flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(shown.flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_GT(shown.width, QFontMetrics(QApplication::font()).horizontalAdvance(title)) << title.toStdString();
    EXPECT_FALSE(shown.icon);
    // Offscreen there is no desktop frame, so the title has to appear in the box's inner "title"
    // label.
    ASSERT_FALSE(window::desktop_draws_frames());
    EXPECT_EQ(shown.inner_title, title);
  }
}
