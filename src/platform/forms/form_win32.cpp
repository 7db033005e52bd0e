// Form on the real window system: a window of the window module whose children are the
// system's standard controls (STATIC, EDIT, BUTTON, COMBOBOX, the progress bar). Clicks arrive
// as WM_COMMAND at the form's procedure.
#include "menu_choice_win32.h"
#include "refused_input.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/application.h"
#include "platform/text.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace platform::forms {

namespace {

// A window handle of the window module is the HWND itself, reinterpreted.
HWND hwnd_of(window::handle h) { return reinterpret_cast<HWND>(h); }

// Converts GBK to UTF-16 and copies it into a wstring, whose wchar_t is 16 bits on Windows.
std::wstring wide(std::string_view gbk) {
  std::u16string text = text::gbk_to_utf16(gbk);
  return std::wstring(text.begin(), text.end());
}

// Reads a control's whole text. The buffer has room for the terminator, which is cut off again
// before converting to GBK.
std::string gbk_of(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(std::size_t(length) + 1, L'\0');
  GetWindowTextW(control, text.data(), length + 1);
  text.resize(std::size_t(length));
  return text::utf16_to_gbk(std::u16string(text.begin(), text.end()));
}

// The item at `index` of a list box.
std::string list_item(HWND list, LRESULT index) {
  // An index out of range answers LB_ERR for the length and gives an empty string.
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, WPARAM(index), 0);
  if (length == LB_ERR) return {};
  std::wstring item(std::size_t(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(item.data()));
  item.resize(std::size_t(length));
  return text::utf16_to_gbk(std::u16string(item.begin(), item.end()));
}

// Posted to the form when an edit refused a change: the message box comes once the input at
// hand is handled.
constexpr UINT kTellRefusedInput = WM_APP + 0x3F20;

// The control at index i of layout.controls gets id 100 + i, and the low word of WM_COMMAND minus
// this gives the index back; id 102 is the third control. A smaller id wraps to a huge index,
// which run_click rejects.
constexpr int kFirstControlId = 100;
constexpr std::string_view kFormClass = "QuenboForm";
constexpr std::uint32_t kFormStyle = 0x00C00000 /*caption*/ | 0x00080000 /*system menu*/ | 0x00020000 /*minimise*/;

// The font of a control: its own family and height, else the dialog's, else 宋体 at -12.
HFONT make_font(const FontSpec& own, const FontSpec& dialog) {
  // Family and height come from the control's own spec, else the dialog's, else a fixed family and
  // -12. A negative height asks for that character height in pixels. The font is bold if either
  // spec says so. The caller owns the font and must delete it.
  const std::string family = !own.family.empty()      ? own.family
                             : !dialog.family.empty() ? dialog.family
                                                      : "\xCB\xCE\xCC\xE5";
  const int height = own.height != 0 ? own.height : dialog.height != 0 ? dialog.height : -12;
  return CreateFontW(height, 0, 0, 0, own.bold || dialog.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     wide(family).c_str());
}

// One created control: a copy of its layout, its window, and the font made for it, which
// forget_window deletes.
struct Control {
  ControlLayout layout;
  HWND hwnd = nullptr;
  HFONT font = nullptr;
  bool is_button() const { return layout.kind == ControlKind::push_button || layout.kind == ControlKind::link_button; }
  // Buttons and list boxes run a click handler.
  bool answers_clicks() const { return is_button() || layout.kind == ControlKind::list_box; }
};

// Creates one system control as a child of the form, hidden or disabled as the layout says. The id
// is passed in the HMENU argument, which for a child window is its control id.
HWND create_control(const ControlLayout& layout, HWND parent, int id) {
  const wchar_t* system_class = L"STATIC";
  DWORD style = WS_CHILD;
  DWORD ex_style = 0;
  switch (layout.kind) {
    case ControlKind::label: style |= SS_LEFT; break;
    case ControlKind::edit:
      system_class = L"EDIT";
      style |= ES_AUTOHSCROLL | WS_TABSTOP;
      ex_style = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::password_edit:
      system_class = L"EDIT";
      style |= ES_AUTOHSCROLL | ES_PASSWORD | WS_TABSTOP;
      ex_style = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::push_button:
      system_class = L"BUTTON";
      style |= BS_PUSHBUTTON | WS_TABSTOP;
      break;
    // A link button is a STATIC with SS_NOTIFY, so its click arrives as STN_CLICKED.
    case ControlKind::link_button: style |= SS_NOTIFY; break;
    case ControlKind::drop_down_list:
      system_class = L"COMBOBOX";
      style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
      break;
    case ControlKind::progress_bar: system_class = PROGRESS_CLASSW; break;
    case ControlKind::list_box:
      system_class = L"LISTBOX";
      style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
      ex_style = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::text_box:
      system_class = L"EDIT";
      style |= ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
      ex_style = WS_EX_CLIENTEDGE;
      break;
  }
  if (layout.visible) style |= WS_VISIBLE;
  if (!layout.enabled) style |= WS_DISABLED;
  // A drop-down list's height includes its opened list.
  const int height = layout.kind == ControlKind::drop_down_list ? layout.height + 200 : layout.height;
  return CreateWindowExW(ex_style, system_class, wide(layout.text).c_str(), style, layout.x, layout.y, layout.width,
                         height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                         nullptr);
}

}  // namespace

// Owned by Form through a shared pointer; the window procedure and each subclassed control hold
// weak pointers to it.
struct Form::State {
  FormLayout layout;
  std::function<void()> on_create;
  std::function<void()> on_destroy;
  std::map<std::string, std::function<void()>, std::less<>> on_click;
  std::map<std::string, std::function<void()>, std::less<>> on_timer;
  std::map<int, std::function<void()>> on_menu;
  std::atomic<window::handle> window = 0;
  std::vector<Control> controls;
  bool shown_by_code = false;
  bool destroy_handled = false;
  HWND last_focus = nullptr;     // the control that had the keyboard last, given it back on activation
  bool refusal_pending = false;  // an edit refused a change and the message box is on its way or showing

  // The first control with that name whose window still exists; a control whose window is gone is
  // not answered.
  Control* control(std::string_view name) {
    for (Control& c : controls) {
      if (c.layout.name == name && IsWindow(c.hwnd)) return &c;
    }
    return nullptr;
  }
};

namespace {

using State = Form::State;

void run_handler(const std::function<void()>& handler) {
  if (handler) {
    std::function<void()> copy = handler;  // the handler may replace itself
    copy();
  }
}

// The index comes from a WM_COMMAND control id. Out-of-range indexes and controls that do not
// answer clicks are ignored. The handler is looked up by name at this moment.
void run_click(State& state, std::size_t index) {
  if (index >= state.controls.size() || !state.controls[index].answers_clicks()) return;
  auto found = state.on_click.find(state.controls[index].layout.name);
  if (found != state.on_click.end()) run_handler(found->second);
}

// Whether a control is shown by its own state, whatever its form's (as a hidden form's button
// may still be pressed by code or by Enter once the form shows).
bool shown_itself(HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// The button Enter in a one-line edit presses: the form's only visible, enabled push button.
HWND default_button(const State& state) {
  // Counts only push buttons that are themselves visible and enabled. A second one makes the
  // answer nullptr, so with two candidates Enter in an edit presses nothing.
  HWND only = nullptr;
  for (const Control& c : state.controls) {
    if (c.layout.kind != ControlKind::push_button || !shown_itself(c.hwnd) || !IsWindowEnabled(c.hwnd)) continue;
    if (only != nullptr) return nullptr;
    only = c.hwnd;
  }
  return only;
}

// Compares the control's system class name without regard to case. The buffer holds 15 characters,
// enough for the names asked about here.
bool has_class(HWND control, const wchar_t* system_class) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  return lstrcmpiW(name, system_class) == 0;
}

// An edit without ES_MULTILINE, so the read-only text box does not count.
bool is_one_line_edit(HWND control) {
  return has_class(control, L"Edit") && (GetWindowLongW(control, GWL_STYLE) & ES_MULTILINE) == 0;
}

// Only controls of this form count, and only push buttons, not link buttons.
bool is_push_button(const State& state, HWND control) {
  return std::any_of(state.controls.begin(), state.controls.end(), [control](const Control& c) {
    return c.hwnd == control && c.layout.kind == ControlKind::push_button;
  });
}

// Presses a button the way a click does, queued like the Linux backend's key press: its
// handler may destroy the form, the control that took the key included.
void press(HWND form, HWND button) {
  // The posted WM_COMMAND carries the button's control id, which form_procedure turns back into
  // its index once the key message is done.
  PostMessageW(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The keys a user expects of a dialog, on the form's system controls: Tab and Shift+Tab move
// between them, Enter on a push button presses it, Enter in a one-line edit presses the form's
// default button, Esc closes the form. The form is not a system dialog, so nobody else does this.
bool handle_dialog_key(State& state, HWND control, WPARAM key) {
  // Returns true when the key is used up and must not reach the control. A GetKeyState value below
  // 0 means Shift is held, which moves backwards. Tab is used up even when there is no other tab
  // stop.
  HWND form = GetParent(control);
  switch (key) {
    case VK_TAB:
      if (HWND next = GetNextDlgTabItem(form, control, GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
      return true;
    case VK_ESCAPE:
      if (has_class(control, L"ComboBox") && SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0) != 0) {
        return false;  // an open drop-down list closes first
      }
      PostMessageW(form, WM_CLOSE, 0, 0);
      return true;
    case VK_RETURN: {
      // A push button presses itself and a one-line edit presses the default button. Anything
      // else, or a missing default button, lets Enter through.
      HWND button = is_push_button(state, control) ? control
                    : is_one_line_edit(control)    ? default_button(state)
                                                   : nullptr;
      if (button == nullptr) return false;
      press(form, button);
      return true;
    }
    default: return false;
  }
}

// The text is cut to the length actually copied, which may be shorter than the length first asked
// for.
std::wstring text_of(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(std::size_t(length) + 1, L'\0');
  text.resize(std::size_t(GetWindowTextW(control, text.data(), length + 1)));
  return text;
}

// Only edits the user can type into are guarded; the read-only text box is not.
bool is_user_edit(HWND control) {
  return has_class(control, L"Edit") && (GetWindowLongW(control, GWL_STYLE) & ES_READONLY) == 0;
}

// The messages by which a user changes an edit's text: typing (also through an input method),
// pasting, cutting, clearing and undoing.
bool changes_edit_text(UINT message) {
  switch (message) {
    case WM_CHAR:
    case WM_UNICHAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO: return true;
    default: return false;
  }
}

// Lets the edit handle a message that may change its text; a result with a character GBK cannot
// hold is undone (text and selection as before) and the user is told.
LRESULT guard_edit_text(State& state, HWND control, UINT message, WPARAM w, LPARAM l) {
  // Snapshots the text and selection, lets the edit process the message, then compares. If the
  // text is unchanged or GBK can hold it, the edit's result stands; otherwise the text and
  // selection are restored. Only the first refusal before the notice is handled posts
  // kTellRefusedInput, so a burst of refused keystrokes brings one notice.
  const std::wstring before = text_of(control);
  DWORD start = 0, end = 0;
  SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const LRESULT result = DefSubclassProc(control, message, w, l);
  const std::wstring after = text_of(control);
  if (after == before ||
      detail::has_gbk_form(std::u16string_view(reinterpret_cast<const char16_t*>(after.data()), after.size()))) {
    return result;
  }
  SetWindowTextW(control, before.c_str());
  SendMessageW(control, EM_SETSEL, start, end);
  if (!state.refusal_pending) {
    state.refusal_pending = true;
    PostMessageW(hwnd_of(state.window), kTellRefusedInput, 0, 0);
  }
  // The edit's own result is answered either way.
  return result;
}

// The subclass procedure of each control that takes the keyboard. `data` is a heap weak pointer
// made at subclassing; it is removed and deleted at WM_NCDESTROY, the control's last message. Keys
// used by handle_dialog_key are swallowed by answering 0.
LRESULT CALLBACK control_keys(HWND control, UINT message, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR data) {
  auto* weak = reinterpret_cast<std::weak_ptr<State>*>(data);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(control, control_keys, id);
    delete weak;
  } else if (auto state = weak->lock()) {
    if (message == WM_KEYDOWN && handle_dialog_key(*state, control, w)) return 0;
    // The characters of those keys: an edit would insert a tab or beep at them.
    if (message == WM_CHAR && (w == '\t' || w == '\r' || w == 0x1B)) return 0;
    // Recorded so the form's WM_SETFOCUS can give the keyboard back to this control.
    if (message == WM_SETFOCUS) state->last_focus = control;
    if (changes_edit_text(message) && is_user_edit(control)) return guard_edit_text(*state, control, message, w, l);
  }
  return DefSubclassProc(control, message, w, l);
}

// At the form's WM_NCDESTROY its child controls are already destroyed, so their fonts can be
// deleted. The list and handle are then cleared, and exists() turns false.
void forget_window(State& state) {
  for (Control& c : state.controls) DeleteObject(c.font);
  state.controls.clear();
  state.window = 0;
}

window::result form_procedure(const std::weak_ptr<State>& weak, window::handle h, unsigned message, window::wparam w,
                              window::lparam l) {
  if (auto state = weak.lock()) {
    // BN_CLICKED and STN_CLICKED share the value 0, so push button clicks, link button clicks and
    // posted presses all arrive here.
    if (message == WM_COMMAND && (HIWORD(w) == BN_CLICKED || HIWORD(w) == STN_CLICKED)) {
      run_click(*state, static_cast<std::size_t>(LOWORD(w)) - kFirstControlId);
      return 0;
    }
    // A list box tells of the user's choice only (LB_SETCURSEL sends nothing); the code is
    // shared with other controls' notifications, so the kind decides.
    if (message == WM_COMMAND && HIWORD(w) == LBN_SELCHANGE && has_class(reinterpret_cast<HWND>(l), L"ListBox")) {
      run_click(*state, static_cast<std::size_t>(LOWORD(w)) - kFirstControlId);
      return 0;
    }
    // Read-only edits such as the text box send this message too, so they also get the button-face
    // background. The brush returned is a system brush and is not deleted.
    if (message == WM_CTLCOLORSTATIC) {
      // Link-style buttons are blue; every static control sits on the dialog's background.
      HDC dc = reinterpret_cast<HDC>(w);
      SetBkMode(dc, TRANSPARENT);
      for (const Control& c : state->controls) {
        if (c.hwnd == reinterpret_cast<HWND>(l) && c.layout.kind == ControlKind::link_button)
          SetTextColor(dc, RGB(0, 0, 238));
      }
      return reinterpret_cast<window::result>(GetSysColorBrush(COLOR_BTNFACE));
    }
    // The timer id is index + 1, as start_timer sets it; other ids go to the default procedure.
    if (message == WM_TIMER && w >= 1 && w <= state->layout.timers.size()) {
      auto handler = state->on_timer.find(state->layout.timers[w - 1].name);
      if (handler != state->on_timer.end()) run_handler(handler->second);
      return 0;
    }
    // Shows the notice with the form's caption, then clears the flag so a later refusal posts
    // again. Refusals while the notice runs post nothing.
    if (message == kTellRefusedInput) {
      detail::tell_input_refused(window::get_text(h));
      state->refusal_pending = false;
      return 0;
    }
    if (message == WM_SETFOCUS) {
      // The form hands the keyboard to the control that had it, or to its first one.
      HWND form = hwnd_of(h);
      HWND target = state->last_focus;
      // A remembered control that is gone, hidden, disabled or not on this form is replaced by the
      // first tab stop. With no focusable control, the keyboard stays with the form.
      if (target == nullptr || !IsChild(form, target) || !IsWindowVisible(target) || !IsWindowEnabled(target)) {
        target = GetNextDlgTabItem(form, nullptr, FALSE);
      }
      if (target != nullptr) SetFocus(target);
      return 0;
    }
    // The destroy handler runs at most once; the destructor presets destroy_handled to skip it.
    if (message == WM_DESTROY && !state->destroy_handled) {
      state->destroy_handled = true;
      run_handler(state->on_destroy);
    } else if (message == WM_NCDESTROY) {
      forget_window(*state);
    }
  }
  return window::default_procedure(h, message, w, l);
}

// Registers the class only when it is not known yet; its background is the system's button-face
// colour at that moment.
bool ensure_form_class() {
  if (window::class_exists(kFormClass)) return true;
  window::class_info info;
  info.name = std::string(kFormClass);
  info.style = CS_DBLCLKS;
  info.background = GetSysColor(COLOR_BTNFACE);
  return window::register_class(info);
}

// Ids are index + 1, so no timer uses id 0; an interval of 0 stops the timer instead.
void start_timer(State& state, std::size_t index) {
  const unsigned interval_ms = state.layout.timers[index].interval_ms;
  if (interval_ms == 0) {
    window::kill_timer(state.window, index + 1);
  } else {
    window::set_timer(state.window, index + 1, interval_ms);
  }
}

bool create_form_window(const std::shared_ptr<State>& state, bool visible) {
  // False while a window exists or when the class cannot be registered.
  if (window::exists(state->window) || !ensure_form_class()) return false;
  // The common controls library is initialised once per process for the progress bar class, before
  // any control is created.
  static const bool controls_ready = [] {
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    return InitCommonControlsEx(&classes);
  }();
  (void)controls_ready;
  window::create_params params;
  params.class_name = std::string(kFormClass);
  params.title = state->layout.caption;
  params.style = kFormStyle;
  params.x = state->layout.x;
  params.y = state->layout.y;
  params.width = state->layout.width > 0 ? state->layout.width : window::USE_DEFAULT;
  params.height = state->layout.height > 0 ? state->layout.height : window::USE_DEFAULT;
  const window::handle h = window::create(params);
  // When creation fails, nothing in the state has changed.
  if (h == 0) return false;
  state->window = h;
  state->destroy_handled = false;
  std::weak_ptr<State> weak = state;
  // The procedure holds a weak pointer, so the window does not keep the state alive.
  window::set_procedure(h, [weak](window::handle wh, unsigned m, window::wparam wp, window::lparam lp) {
    return form_procedure(weak, wh, m, wp, lp);
  });
  for (std::size_t i = 0; i < state->layout.controls.size(); ++i) {
    const ControlLayout& layout = state->layout.controls[i];
    // The control window is created with its id first. The font is made and sent afterwards, with
    // FALSE asking for no redraw now.
    Control control{layout, create_control(layout, hwnd_of(h), kFirstControlId + static_cast<int>(i)), nullptr};
    control.font = make_font(layout.font, state->layout.font);
    SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);
    // None of the styles in create_control asks for sorting, so items keep the layout's order.
    if (layout.kind == ControlKind::drop_down_list || layout.kind == ControlKind::list_box) {
      const UINT add = layout.kind == ControlKind::list_box ? LB_ADDSTRING : CB_ADDSTRING;
      for (const std::string& item : layout.items)
        SendMessageW(control.hwnd, add, 0, reinterpret_cast<LPARAM>(wide(item).c_str()));
    }
    // Labels, link buttons and progress bars take no keyboard, so they are not subclassed. Every
    // other control gets its own heap weak pointer, which control_keys frees.
    if (layout.kind != ControlKind::label && layout.kind != ControlKind::link_button &&
        layout.kind != ControlKind::progress_bar) {
      SetWindowSubclass(control.hwnd, control_keys, 1, reinterpret_cast<DWORD_PTR>(new std::weak_ptr<State>(state)));
    }
    state->controls.push_back(control);
  }
  // Timers start once all controls exist, before the creation handler.
  for (std::size_t index = 0; index < state->layout.timers.size(); ++index) start_timer(*state, index);
  // show() sets shown_by_code, so if the creation handler shows or hides the form, load's visible
  // request is skipped. For example, load(true) with a handler calling show(false) stays hidden.
  state->shown_by_code = false;
  run_handler(state->on_create);
  if (visible && window::exists(h) && !state->shown_by_code && !window::is_visible(h)) window::show(h, SW_SHOWNORMAL);
  return true;
}

// Runs `operation` on the UI thread on the named control whose window still exists; otherwise the
// fallback is answered, so selected() of an unknown name is -1.
template <typename Result, typename Operation>
Result on_control(const std::shared_ptr<State>& state, std::string_view name, Result fallback, Operation operation) {
  Result result = fallback;
  application::run_on_ui_thread([&] {
    if (Control* control = state->control(name)) result = operation(*control);
  });
  return result;
}

}  // namespace

Form::Form(FormLayout layout) : state_(std::make_shared<State>()) { state_->layout = std::move(layout); }

// The lambda holds its own shared pointer, so the state outlives the Form if the call runs later.
// destroy_handled keeps WM_DESTROY from running the destroy handler.
Form::~Form() {
  auto state = state_;
  application::run_on_ui_thread([state] {
    state->destroy_handled = true;  // the program is done with the form: no handler
    if (window::exists(state->window)) window::destroy(state->window);
  });
}

// Stored directly. Handlers are looked up only when an event arrives, so registering after load
// applies to later events.
void Form::on_create(std::function<void()> handler) { state_->on_create = std::move(handler); }
void Form::on_click(std::string_view control, std::function<void()> handler) {
  state_->on_click[std::string(control)] = std::move(handler);
}
void Form::on_timer(std::string_view timer, std::function<void()> handler) {
  state_->on_timer[std::string(timer)] = std::move(handler);
}
void Form::on_destroy(std::function<void()> handler) { state_->on_destroy = std::move(handler); }
void Form::on_menu(int item_id, std::function<void()> handler) { state_->on_menu[item_id] = std::move(handler); }

// False when a window already exists or creation fails.
bool Form::load(bool visible) {
  bool created = false;
  application::run_on_ui_thread([&] { created = create_form_window(state_, visible); });
  return created;
}

// Loads the form visible if needed. If the creation handler destroyed it, there is nothing to wait
// for and true is answered. Otherwise it shows the form and runs the window module's loop for it
// with an empty predicate.
bool Form::run_modal() {
  if (!exists() && !load(true)) return false;
  if (!exists()) return true;
  show(true);
  window::run_until({}, state_->window, state_->window);
  return true;
}

// Answers window::destroy's result for the current handle.
bool Form::destroy() {
  bool done = false;
  application::run_on_ui_thread([&] { done = window::destroy(state_->window); });
  return done;
}

bool Form::exists() const { return window::exists(state_->window); }
window::handle Form::handle() const { return state_->window; }

bool Form::set_caption(std::string_view gbk) {
  bool done = false;
  application::run_on_ui_thread([&] { done = window::set_text(state_->window, gbk); });
  return done;
}

std::string Form::caption() const {
  std::string text;
  application::run_on_ui_thread([&] { text = window::get_text(state_->window); });
  return text;
}

bool Form::show(bool visible) {
  bool done = false;
  application::run_on_ui_thread([&] {
    if (!window::exists(state_->window)) return;
    // Set on every call; load reads it only right after the creation handler.
    state_->shown_by_code = true;
    window::show(state_->window, visible ? SW_SHOWNORMAL : SW_HIDE);
    done = true;
  });
  return done;
}

bool Form::is_visible() const { return window::is_visible(state_->window); }

// For a drop-down, the exact match is chosen; with no match, CB_SETCURSEL with -1 clears the
// choice and answers CB_ERR, so the result is false. For a list box, a missing text answers false
// and leaves the choice unchanged; LB_SETCURSEL sends no LBN_SELCHANGE, so no click handler runs.
// Other controls get their window text set.
bool Form::set_text(std::string_view control, std::string_view gbk) {
  return on_control(state_, control, false, [&](Control& c) {
    if (c.layout.kind == ControlKind::drop_down_list) {
      const LRESULT index =
          SendMessageW(c.hwnd, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(wide(gbk).c_str()));
      return SendMessageW(c.hwnd, CB_SETCURSEL, index == CB_ERR ? WPARAM(-1) : WPARAM(index), 0) != CB_ERR;
    }
    if (c.layout.kind == ControlKind::list_box) {
      const LRESULT index =
          SendMessageW(c.hwnd, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(wide(gbk).c_str()));
      return index != LB_ERR && SendMessageW(c.hwnd, LB_SETCURSEL, WPARAM(index), 0) != LB_ERR;
    }
    return SetWindowTextW(c.hwnd, wide(gbk).c_str()) != 0;
  });
}

bool Form::append_text(std::string_view control, std::string_view gbk) {
  return on_control(state_, control, false, [&](Control& c) {
    // Puts the caret at the end and replaces the empty selection there, so the text is inserted at
    // the end. FALSE makes the change not undoable. EM_REPLACESEL is not among the guarded
    // messages, so no GBK check applies.
    const int end = GetWindowTextLengthW(c.hwnd);
    SendMessageW(c.hwnd, EM_SETSEL, end, end);
    SendMessageW(c.hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide(gbk).c_str()));
    return true;
  });
}

std::string Form::text(std::string_view control) const {
  return on_control(state_, control, std::string(), [&](Control& c) {
    // A list box answers its chosen item, or "" when nothing is chosen; other controls answer
    // their window text.
    if (c.layout.kind != ControlKind::list_box) return gbk_of(c.hwnd);
    const LRESULT index = SendMessageW(c.hwnd, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? std::string() : list_item(c.hwnd, index);
  });
}

bool Form::set_items(std::string_view control, const std::vector<std::string>& gbk_items) {
  return on_control(state_, control, false, [&](Control& c) {
    const bool list_box = c.layout.kind == ControlKind::list_box;
    if (c.layout.kind != ControlKind::drop_down_list && !list_box) return false;
    // Resetting also clears the choice; items keep the given order, since neither control sorts.
    SendMessageW(c.hwnd, list_box ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
    for (const std::string& item : gbk_items)
      SendMessageW(c.hwnd, list_box ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(item).c_str()));
    return true;
  });
}

std::vector<std::string> Form::items(std::string_view control) const {
  return on_control(state_, control, std::vector<std::string>(), [&](Control& c) {
    std::vector<std::string> out;
    if (c.layout.kind == ControlKind::list_box) {
      const LRESULT count = SendMessageW(c.hwnd, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) out.push_back(list_item(c.hwnd, i));
      return out;
    }
    const LRESULT count = SendMessageW(c.hwnd, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // Each combo item is read with room for the terminator and converted up to it.
      std::wstring item(std::size_t(SendMessageW(c.hwnd, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
      SendMessageW(c.hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
      out.push_back(text::utf16_to_gbk(reinterpret_cast<const char16_t*>(item.c_str())));
    }
    return out;
  });
}

bool Form::select(std::string_view control, int index) {
  return on_control(state_, control, false, [&](Control& c) {
    // The list box checks the range itself. The drop-down leaves it to CB_SETCURSEL, which answers
    // CB_ERR for an index out of range and also for -1, so clearing a drop-down's choice answers
    // false.
    if (c.layout.kind == ControlKind::list_box) {
      const LRESULT count = SendMessageW(c.hwnd, LB_GETCOUNT, 0, 0);
      if (index < -1 || index >= count) return false;
      SendMessageW(c.hwnd, LB_SETCURSEL, WPARAM(index), 0);  // -1 clears, and answers LB_ERR for it
      return true;
    }
    return c.layout.kind == ControlKind::drop_down_list && SendMessageW(c.hwnd, CB_SETCURSEL, index, 0) != CB_ERR;
  });
}

int Form::selected(std::string_view control) const {
  return on_control(state_, control, -1, [&](Control& c) {
    // LB_GETCURSEL and CB_GETCURSEL answer -1 (LB_ERR, CB_ERR) when nothing is chosen.
    if (c.layout.kind == ControlKind::list_box) return static_cast<int>(SendMessageW(c.hwnd, LB_GETCURSEL, 0, 0));
    return c.layout.kind == ControlKind::drop_down_list ? static_cast<int>(SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0))
                                                        : -1;
  });
}

bool Form::set_position(std::string_view control, int position) {
  return on_control(state_, control, false, [&](Control& c) {
    if (c.layout.kind != ControlKind::progress_bar) return false;
    // Clamped to 0..100, the progress bar's default range: 150 becomes 100.
    SendMessageW(c.hwnd, PBM_SETPOS, std::clamp(position, 0, 100), 0);
    return true;
  });
}

int Form::position(std::string_view control) const {
  return on_control(state_, control, 0, [&](Control& c) {
    return c.layout.kind == ControlKind::progress_bar ? static_cast<int>(SendMessageW(c.hwnd, PBM_GETPOS, 0, 0)) : 0;
  });
}

bool Form::set_visible(std::string_view control, bool visible) {
  return on_control(state_, control, false, [&](Control& c) {
    // Changes only the control's own visibility, which is the style bit is_visible reads.
    ShowWindow(c.hwnd, visible ? SW_SHOW : SW_HIDE);
    return true;
  });
}

bool Form::is_visible(std::string_view control) const {
  return on_control(state_, control, false, [&](Control& c) { return shown_itself(c.hwnd); });
}

bool Form::set_enabled(std::string_view control, bool enabled) {
  return on_control(state_, control, false, [&](Control& c) {
    EnableWindow(c.hwnd, enabled);
    return true;
  });
}

bool Form::is_enabled(std::string_view control) const {
  return on_control(state_, control, false, [&](Control& c) { return IsWindowEnabled(c.hwnd) != 0; });
}

bool Form::move(std::string_view control, ControlPlace place) {
  return on_control(state_, control, false, [&](Control& c) {
    // Moves the control in the form's client coordinates and repaints it.
    return MoveWindow(c.hwnd, place.x, place.y, place.width, place.height, TRUE) != 0;
  });
}

std::optional<ControlPlace> Form::place(std::string_view control) const {
  return on_control(state_, control, std::optional<ControlPlace>(), [&](Control& c) {
    RECT r{};
    GetWindowRect(c.hwnd, &r);
    // The window rectangle is in screen coordinates; mapping its two corners onto the form gives
    // the same coordinates move takes.
    MapWindowPoints(nullptr, GetParent(c.hwnd), reinterpret_cast<POINT*>(&r), 2);
    return std::optional<ControlPlace>(ControlPlace{r.left, r.top, r.right - r.left, r.bottom - r.top});
  });
}

bool Form::set_timer_interval(std::string_view timer, unsigned interval_ms) {
  bool done = false;
  application::run_on_ui_thread([&] {
    // Every timer with that name is changed, and true means at least one was. The interval is kept
    // in the layout for a window created later, and 0 stops the timer.
    for (std::size_t index = 0; index < state_->layout.timers.size(); ++index) {
      if (state_->layout.timers[index].name != timer) continue;
      state_->layout.timers[index].interval_ms = interval_ms;
      if (window::exists(state_->window)) start_timer(*state_, index);
      done = true;
    }
  });
  return done;
}

bool Form::click(std::string_view control) {
  bool ran = false;
  std::function<void()> handler;
  application::run_on_ui_thread([&] {
    Control* c = state_->control(control);
    // Only a control that answers clicks and is itself visible and enabled qualifies, whatever the
    // form's visibility. The handler is copied and run in a separate UI-thread call after the
    // lookup.
    if (c == nullptr || !c->answers_clicks() || !shown_itself(c->hwnd) || !IsWindowEnabled(c->hwnd)) return;
    auto found = state_->on_click.find(c->layout.name);
    if (found == state_->on_click.end()) return;
    handler = found->second;
  });
  if (handler) {
    application::run_on_ui_thread(handler);
    ran = true;
  }
  return ran;
}

// Shows the first menu with that name that has items and answers the chosen item id; it answers 0
// when no such menu exists. A handler registered for that id runs in a separate UI-thread call
// after the choice is made.
int Form::popup_menu(std::string_view menu_name) {
  int chosen = 0;
  std::function<void()> handler;
  application::run_on_ui_thread([&] {
    for (const MenuLayout& menu : state_->layout.menus) {
      if (menu.name != menu_name || menu.items.empty()) continue;
      chosen = detail::menu_choice(menu, state_->window);
      auto found = state_->on_menu.find(chosen);
      if (found != state_->on_menu.end()) handler = found->second;
      break;
    }
  });
  if (handler) application::run_on_ui_thread(handler);
  return chosen;
}

}  // namespace platform::forms
