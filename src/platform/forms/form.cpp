// Form: a window of the window system with standard controls, built from its layout.
#include "form_keys.h"
#include "form_state.h"
#include "qt_bridge.h"

#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace platform::forms {

namespace {

using detail::FormControl;
using detail::run_on_ui_thread;
using State = Form::State;

// The class name under which every form window is created; ensure_form_class registers it the
// first time and later forms only check for it.
constexpr std::string_view form_class = "QuenboForm";
// An ordinary dialog frame: caption, system menu and minimise box; not resizable.
constexpr std::uint32_t form_style = window::WS_CAPTION | window::WS_SYSMENU | window::WS_MINIMIZEBOX;

// Registers the class only when the window module does not know it yet; false means no form window
// can be created.
bool ensure_form_class() {
  if (window::class_exists(form_class)) return true;
  window::class_info info;
  info.name = std::string(form_class);
  // Double clicks arrive as their own message: a framework host on a form (the main window's
  // list) acts on them.
  info.style = window::CS_DBLCLKS;
  info.background = 0x00F0F0F0;
  return window::register_class(info);
}

// Runs `operation` on the named control on the UI thread and hands its result back. An unknown
// name, or a control whose widget is already gone, yields `fallback`: text() of an unknown name
// answers an empty string, and selected() answers -1.
template <typename Result, typename Operation>
Result on_control(const std::shared_ptr<State>& state, std::string_view name, Result fallback, Operation operation) {
  Result result = fallback;
  run_on_ui_thread([&] {
    FormControl* control = state->control(name);
    if (control != nullptr && control->alive()) result = operation(*control);
  });
  return result;
}

void run_handler(const std::function<void()>& handler) {
  // An empty handler is skipped, so an event with nothing registered does nothing.
  if (handler) {
    std::function<void()> copy = handler;  // the handler may replace itself
    copy();
  }
}

// Runs the destroy handler at most once per window. The flag is set before the call, so a handler
// that destroys the form again is not run twice. The destructor presets the flag to suppress the
// handler entirely.
void run_destroy_handler(State& state) {
  if (state.destroy_handled) return;
  state.destroy_handled = true;
  run_handler(state.on_destroy);
}

// Called at WM_NCDESTROY, the window's last message. Clearing the handle makes exists() false, and
// clearing the list drops the FormControl objects of the widgets that are already deleted.
void forget_window(State& state) {
  state.window = 0;
  state.controls.clear();  // the widgets go with the window's widget
}

// The window procedure of each form holds only a weak pointer. Messages that arrive after the
// state is freed go straight to the default procedure.
window::result form_procedure(const std::weak_ptr<State>& weak, window::handle h, unsigned message, window::wparam w,
                              window::lparam l) {
  if (auto state = weak.lock()) {
    if (message == window::WM_TIMER) {
      // Timer ids are the layout index plus one. With timers [a, b], WM_TIMER with id 2 runs b's
      // handler. Ids outside 1..size fall through to the default procedure.
      if (w >= 1 && w <= state->layout.timers.size()) {
        auto handler = state->on_timer.find(state->layout.timers[w - 1].name);
        if (handler != state->on_timer.end()) run_handler(handler->second);
        return 0;
      }
    } else if (message == window::WM_DESTROY) {
      run_destroy_handler(*state);
    } else if (message == window::WM_NCDESTROY) {
      forget_window(*state);
    }
  }
  return window::default_procedure(h, message, w, l);
}

// Starts the layout's timer at `index` with its interval; an interval of 0 stops it.
void start_timer(State& state, std::size_t index) {
  // Index 0 becomes id 1, so no timer uses id 0, matching the lookup in form_procedure.
  const std::uintptr_t id = index + 1;
  const unsigned interval_ms = state.layout.timers[index].interval_ms;
  if (interval_ms == 0) {
    window::kill_timer(state.window, id);
  } else {
    window::set_timer(state.window, id, interval_ms);
  }
}

// The button Enter presses: the form's only usable push button; with none or several, none.
QPushButton* default_button(const std::weak_ptr<State>& weak) {
  auto state = weak.lock();
  // A form whose state is already freed has no default button.
  if (!state) return nullptr;
  const FormControl* only = nullptr;
  for (const auto& control : state->controls) {
    // Only push buttons that are visible and enabled count; link buttons never do. A second
    // candidate makes the answer nullptr, so with two such buttons Enter in an edit presses
    // nothing.
    if (control->kind() != ControlKind::push_button || !control->is_visible() || !control->is_enabled()) continue;
    if (only != nullptr) return nullptr;
    only = control.get();
  }
  return only != nullptr ? qobject_cast<QPushButton*>(only->widget()) : nullptr;
}

// Builds one FormControl per layout entry, in layout order, on the form's client widget. Every
// control is watched by one FormKeys filter, which is owned by that widget.
void build_controls(const std::shared_ptr<State>& state, QWidget* parent) {
  parent->setFont(detail::font_for({}, state->layout.font));
  std::weak_ptr<State> weak = state;
  auto* keys = new detail::FormKeys(
      state->window, [weak] { return default_button(weak); }, parent);
  for (const ControlLayout& layout : state->layout.controls) {
    // The handler is looked up by name when the click happens. An on_click registered after load
    // still applies, and a click after the state is freed does nothing.
    auto click = [weak, name = layout.name] {
      if (auto alive = weak.lock()) {
        auto handler = alive->on_click.find(name);
        if (handler != alive->on_click.end()) run_handler(handler->second);
      }
    };
    state->controls.push_back(std::make_unique<FormControl>(layout, parent, state->layout.font, click));
    keys->watch(state->controls.back()->widget());
  }
}

// Creates the window and its controls and runs the creation handler. UI thread.
bool create_form_window(const std::shared_ptr<State>& state, bool visible) {
  // Refuses to create a second window while one exists.
  if (window::exists(state->window) || !ensure_form_class()) return false;
  window::create_params params;
  params.class_name = std::string(form_class);
  params.title = state->layout.caption;
  params.style = form_style;
  params.x = state->layout.x;
  params.y = state->layout.y;
  // A width or height of 0 or less leaves the size to the window system.
  params.width = state->layout.width > 0 ? state->layout.width : window::USE_DEFAULT;
  params.height = state->layout.height > 0 ? state->layout.height : window::USE_DEFAULT;
  const window::handle h = window::create(params);
  QWidget* parent = detail::client_widget(h);
  // Both the window and its client widget are needed, since the controls are built on that widget.
  if (h == 0 || parent == nullptr) return false;
  state->window = h;
  // Reset so that a form created again after being destroyed runs its destroy handler once more.
  state->destroy_handled = false;
  std::weak_ptr<State> weak = state;
  // The procedure holds a weak pointer, so the window does not keep the state alive.
  window::set_procedure(h, [weak](window::handle w, unsigned m, window::wparam wp, window::lparam lp) {
    return form_procedure(weak, w, m, wp, lp);
  });
  build_controls(state, parent);
  // Timers start before the creation handler runs; the handler may change their intervals through
  // set_timer_interval.
  for (std::size_t index = 0; index < state->layout.timers.size(); ++index) start_timer(*state, index);
  // While `creating` is true, show() records in shown_by_code that the handler chose the
  // visibility itself. For example, load(true) with a handler that calls show(false) leaves the
  // window hidden.
  state->creating = true;
  state->shown_by_code = false;
  run_handler(state->on_create);
  state->creating = false;
  // The creation handler may have shown, hidden or destroyed the window itself.
  if (visible && window::exists(h) && !state->shown_by_code && !window::is_visible(h)) {
    window::show(h, window::SW_SHOWNORMAL);
  }
  return true;
}

}  // namespace

// The layout is moved into fresh state; no window exists until load or run_modal.
Form::Form(FormLayout layout) : state_(std::make_shared<State>()) { state_->layout = std::move(layout); }

Form::~Form() {
  // The program is done with the form: close it quietly.
  run_on_ui_thread([state = state_] {
    state->destroy_handled = true;
    if (window::exists(state->window)) window::destroy(state->window);
  });
}

// Handlers are stored on the UI thread and looked up only when events arrive, so registering
// before or after load both work.
void Form::on_create(std::function<void()> handler) {
  run_on_ui_thread([&] { state_->on_create = std::move(handler); });
}

void Form::on_click(std::string_view control, std::function<void()> handler) {
  run_on_ui_thread([&] { state_->on_click[std::string(control)] = std::move(handler); });
}

void Form::on_timer(std::string_view timer, std::function<void()> handler) {
  run_on_ui_thread([&] { state_->on_timer[std::string(timer)] = std::move(handler); });
}

void Form::on_destroy(std::function<void()> handler) {
  run_on_ui_thread([&] { state_->on_destroy = std::move(handler); });
}

void Form::on_menu(int item_id, std::function<void()> handler) {
  run_on_ui_thread([&] { state_->on_menu[item_id] = std::move(handler); });
}

bool Form::load(bool visible) {
  // False when a window already exists or creation fails.
  return detail::on_ui_thread<bool>([&] { return create_form_window(state_, visible); });
}

// Creates the window hidden if needed, so it can be made modal before it first shows. It then
// blocks in a nested loop on the UI thread whose predicate never asks to stop by itself.
bool Form::run_modal() {
  return detail::on_ui_thread<bool>([&] {
    if (!window::exists(state_->window) && !create_form_window(state_, false)) return false;
    const window::handle h = state_->window;
    QWidget* widget = detail::client_widget(h);
    if (widget == nullptr) return true;  // the creation handler already destroyed it
    // Modal for Qt's own input too (the controls are Qt widgets): set while hidden.
    if (window::is_visible(h)) window::show(h, window::SW_HIDE);
    widget->setWindowModality(Qt::ApplicationModal);
    window::show(h, window::SW_SHOWNORMAL);
    window::run_until([] { return false; }, h, h);
    return true;
  });
}

bool Form::destroy() {
  // False when no window exists.
  return detail::on_ui_thread<bool>([&] { return window::exists(state_->window) && window::destroy(state_->window); });
}

bool Form::exists() const { return window::exists(state_->window); }

window::handle Form::handle() const { return state_->window; }

bool Form::set_caption(std::string_view gbk) {
  return detail::on_ui_thread<bool>([&] { return window::set_text(state_->window, gbk); });
}

std::string Form::caption() const {
  return detail::on_ui_thread<std::string>([&] { return window::get_text(state_->window); });
}

bool Form::show(bool visible) {
  return detail::on_ui_thread<bool>([&] {
    if (!window::exists(state_->window)) return false;
    // Only a show() during the creation handler keeps load from applying its own visible request.
    if (state_->creating) state_->shown_by_code = true;
    window::show(state_->window, visible ? window::SW_SHOWNORMAL : window::SW_HIDE);
    return true;
  });
}

bool Form::is_visible() const {
  return detail::on_ui_thread<bool>([&] { return window::is_visible(state_->window); });
}

bool Form::set_text(std::string_view control, std::string_view gbk) {
  return on_control(state_, control, false, [&](FormControl& c) { return c.set_text(gbk); });
}

bool Form::append_text(std::string_view control, std::string_view gbk) {
  return on_control(state_, control, false, [&](FormControl& c) { return c.append_text(gbk); });
}

std::string Form::text(std::string_view control) const {
  return on_control(state_, control, std::string(), [](FormControl& c) { return c.text(); });
}

bool Form::set_items(std::string_view control, const std::vector<std::string>& gbk_items) {
  return on_control(state_, control, false, [&](FormControl& c) { return c.set_items(gbk_items); });
}

std::vector<std::string> Form::items(std::string_view control) const {
  return on_control(state_, control, std::vector<std::string>(), [](FormControl& c) { return c.items(); });
}

bool Form::select(std::string_view control, int index) {
  return on_control(state_, control, false, [&](FormControl& c) { return c.select(index); });
}

int Form::selected(std::string_view control) const {
  return on_control(state_, control, -1, [](FormControl& c) { return c.selected(); });
}

bool Form::set_position(std::string_view control, int position) {
  return on_control(state_, control, false, [&](FormControl& c) { return c.set_position(position); });
}

int Form::position(std::string_view control) const {
  return on_control(state_, control, 0, [](FormControl& c) { return c.position(); });
}

bool Form::set_visible(std::string_view control, bool visible) {
  return on_control(state_, control, false, [&](FormControl& c) { return c.set_visible(visible); });
}

bool Form::is_visible(std::string_view control) const {
  return on_control(state_, control, false, [](FormControl& c) { return c.is_visible(); });
}

bool Form::set_enabled(std::string_view control, bool enabled) {
  return on_control(state_, control, false, [&](FormControl& c) { return c.set_enabled(enabled); });
}

bool Form::is_enabled(std::string_view control) const {
  return on_control(state_, control, false, [](FormControl& c) { return c.is_enabled(); });
}

bool Form::move(std::string_view control, ControlPlace place) {
  return on_control(state_, control, false, [&](FormControl& c) { return c.move(place); });
}

std::optional<ControlPlace> Form::place(std::string_view control) const {
  return on_control(state_, control, std::optional<ControlPlace>(), [](FormControl& c) { return c.place(); });
}

bool Form::set_timer_interval(std::string_view timer, unsigned interval_ms) {
  return detail::on_ui_thread<bool>([&] {
    std::vector<TimerLayout>& timers = state_->layout.timers;
    // Changes only the first timer with that name; an unknown name answers false. The interval is
    // kept in the layout, so a window created later starts the timer with it, and 0 stops it.
    auto known = std::find_if(timers.begin(), timers.end(), [&](const TimerLayout& t) { return t.name == timer; });
    if (known == timers.end()) return false;
    known->interval_ms = interval_ms;
    if (window::exists(state_->window)) start_timer(*state_, static_cast<std::size_t>(known - timers.begin()));
    return true;
  });
}

// Runs the handler a user's click would run, but only for a control that answers clicks and is
// itself visible and enabled. The window itself may be hidden.
bool Form::click(std::string_view control) {
  std::function<void()> handler;
  run_on_ui_thread([&] {
    FormControl* target = state_->control(control);
    if (target == nullptr || !target->answers_clicks() || !target->is_visible() || !target->is_enabled()) return;
    auto found = state_->on_click.find(control);
    // The handler is copied out and run in a second UI-thread call after this lookup returns. That
    // way it may replace itself or destroy the form.
    if (found != state_->on_click.end()) handler = found->second;
  });
  // False when the control does not qualify or has no handler.
  if (!handler) return false;
  run_on_ui_thread(handler);
  return true;
}

}  // namespace platform::forms
