// Windows, classes, procedures and messages on the real window system. Each window is a
// system window of a class registered with one shared system procedure; that procedure turns
// the system's messages into the forms platform/window.h describes (GBK texts, plain payload
// structures) and calls the window's own procedure.
#include "window_core_win32.h"

#include "seams_win32.h"
#include "timer_scheduler.h"

#include "platform/application.h"
#include "platform/text.h"

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::window {

namespace detail {

// Converts GBK to UTF-16 and copies it unit by unit into a std::wstring, which matches UTF-16 on
// Windows, where wchar_t is two bytes.
std::wstring wide(std::string_view gbk_text) {
  std::u16string text = text::gbk_to_utf16(gbk_text);
  return std::wstring(text.begin(), text.end());
}

// A null system text gives an empty string instead of being converted.
std::string gbk(const wchar_t* text) {
  return text == nullptr ? std::string() : text::utf16_to_gbk(reinterpret_cast<const char16_t*>(text));
}

}  // namespace detail

using namespace detail;

namespace {

// The per-window state kept beside the system window, set at WM_NCCREATE from the creation
// parameters; its properties map is read and written under the registry mutex.
struct Record {
  procedure proc;
  std::string class_name;
  handle owner = 0;
  std::map<std::string, std::intptr_t> properties;
};

// One mutex guards both maps and every record's properties; windows are keyed by our handle,
// classes by their GBK name.
struct Registry {
  std::mutex mutex;
  std::map<std::string, class_info> classes;
  std::unordered_map<handle, std::shared_ptr<Record>> windows;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// Returns a shared_ptr, so a record stays alive while a caller uses it even if WM_NCDESTROY erases
// it from the map at the same time.
std::shared_ptr<Record> record_of(handle window) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto found = r.windows.find(window);
  return found == r.windows.end() ? nullptr : found->second;
}

// The window being created on this thread: its parameters and procedure reach WM_NCCREATE.
thread_local const create_params* creating_params = nullptr;
// Read only by system_procedure's WM_NCCREATE branch, which CreateWindowExW reaches on this thread
// before it returns.
thread_local procedure creating_proc;
thread_local std::string creating_class;

// Our form of a system message's payload, for the messages whose payloads differ.
result call_translated(handle window, UINT message, WPARAM w, LPARAM l, bool& handled) {
  // Starts true so every case that returns early counts as handled; only the default case clears
  // it, letting the caller pass the untouched system payload on.
  handled = true;
  switch (message) {
    // The procedure receives our create_params, not the system's CREATESTRUCTW.
    case WM_CREATE: return call_window(window, message, w, reinterpret_cast<lparam>(creating_params));
    case WM_SETTEXT: {
      // The converted text lives only for this call, so a procedure must copy it if it needs it
      // afterwards.
      const std::string text = gbk(reinterpret_cast<const wchar_t*>(l));
      return call_window(window, message, w, reinterpret_cast<lparam>(text.c_str()));
    }
    case WM_GETMINMAXINFO:  // the four points after ptReserved are our structure
      return call_window(window, message, w, reinterpret_cast<lparam>(&reinterpret_cast<MINMAXINFO*>(l)->ptMaxSize));
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(l);
      // Only the move and size bits of the system flags are kept; window_pos carries just the
      // position, size and those two bits.
      window_pos ours{window, pos->x, pos->y, pos->cx, pos->cy, pos->flags & (SWP_NOMOVE | SWP_NOSIZE)};
      return call_window(window, message, w, reinterpret_cast<lparam>(&ours));
    }
    case WM_STYLECHANGED:
      // The procedure gets the new style value itself instead of a pointer to the structure.
      return call_window(window, message, w, static_cast<lparam>(reinterpret_cast<const STYLESTRUCT*>(l)->styleNew));
    case WM_NCCALCSIZE:
      // Non-zero from the procedure: no frame, the client area is the whole window.
      if (w != 0 && call_window(window, message, 1, 0) != 0) return 0;
      // A zero answer, or a call with w zero, leaves the system's own frame calculation in place.
      return DefWindowProcW(hwnd(window), message, w, l);
    case WM_CHAR:
    case WM_SYSCHAR: {
      // The system gives UTF-16 characters; the program takes GBK bytes, lead byte first.
      const char16_t unit = static_cast<char16_t>(w);
      const std::string bytes =
          unit < 0x80 ? std::string(1, static_cast<char>(unit)) : text::utf16_to_gbk(std::u16string_view(&unit, 1));
      for (char byte : bytes) call_window(window, message, static_cast<unsigned char>(byte), l);
      return 0;
    }
    default: handled = false; return 0;
  }
}

LRESULT CALLBACK system_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  // A carried message is unpacked before the record check, so it reaches call_window, which
  // answers 0 for a window without a record.
  const handle h = handle_of(window);
  // Creates the record before anything else for this window; a message that arrives before
  // WM_NCCREATE, or a window not made through create, has no record and goes straight to
  // DefWindowProcW below.
  if (message == WM_NCCREATE && creating_params != nullptr) {
    auto record = std::make_shared<Record>();
    record->proc = creating_proc;
    record->class_name = creating_class;
    record->owner = creating_params->owner;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.windows[h] = record;
  }
  if (message == kCarriedSend || message == kCarriedPost) {
    // A sent Carried lives on the sender's stack while SendMessageW waits; a posted one was
    // allocated by post and is freed here once the procedure returns.
    std::unique_ptr<Carried> owned(message == kCarriedPost ? reinterpret_cast<Carried*>(l) : nullptr);
    const Carried* carried = reinterpret_cast<const Carried*>(l);
    return call_window(h, carried->message, carried->w, carried->l);
  }
  if (record_of(h) == nullptr) return DefWindowProcW(window, message, w, l);
  bool handled = false;
  const result translated = call_translated(h, message, w, l, handled);
  // The window's procedure runs before the cleanup below, so it can still use the window's timers,
  // presentation and properties during WM_NCDESTROY.
  result answer = handled ? translated : call_window(h, message, w, l);
  if (message == WM_NCDESTROY) {
    timer_scheduler::instance().stop_all(h);
    forget_recorded_presentation(h);
    forget_presentation(h);
    Registry& r = registry();
    {
      std::lock_guard lock(r.mutex);
      // After this erase, call_window, exists and every property function treat the handle as
      // unknown.
      r.windows.erase(h);
    }
    // A loop waiting for this window to go may sit in GetMessage: a window destroyed while
    // the system dispatched a sent message or a timer inside it posts nothing of its own.
    wake();
  }
  return answer;
}

void send_move_and_size(handle window, const window_pos& pos) {
  // Sends WM_MOVE with the client area's top-left corner in screen coordinates and WM_SIZE with
  // the client size, each only when the matching SWP_NO bit is clear.
  if ((pos.flags & SWP_NOMOVE) == 0) {
    const point origin = client_to_screen(window, {0, 0});
    call_window(window, WM_MOVE, 0, make_lparam(origin.x, origin.y));
  }
  if ((pos.flags & SWP_NOSIZE) == 0) {
    const rect client = client_rect(window);
    // Maximized is checked before minimized; otherwise the kind is SIZE_RESTORED.
    const wparam kind = IsZoomed(hwnd(window))   ? SIZE_MAXIMIZED
                        : IsIconic(hwnd(window)) ? SIZE_MINIMIZED
                                                 : SIZE_RESTORED;
    call_window(window, WM_SIZE, kind, make_lparam(client.width(), client.height()));
  }
}

}  // namespace

// Answers 0 for a handle without a record; an empty procedure falls back to default_procedure.
result detail::call_window(handle window, unsigned message, wparam w, lparam l) {
  auto record = record_of(window);
  if (!record) return 0;
  procedure proc = record->proc;  // the procedure may replace itself while it runs
  return proc ? proc(window, message, w, l) : default_procedure(window, message, w, l);
}

// ---- Classes ---------------------------------------------------------------------------------

bool register_class(const class_info& info) {
  // Rejects an empty name, a call off the UI thread, and a name already registered here.
  if (info.name.empty() || !application::on_ui_thread()) return false;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.classes.count(info.name) != 0) return false;
  }
  const std::wstring name = wide(info.name);
  WNDCLASSEXW system_class{};
  system_class.cbSize = sizeof system_class;
  // Only the double-click bit of the style is passed to the system class; any other bits stay only
  // in our copy of class_info.
  system_class.style = (info.style & CS_DBLCLKS) ? CS_DBLCLKS : 0;
  system_class.lpfnWndProc = system_procedure;
  system_class.hInstance = GetModuleHandleW(nullptr);
  system_class.hCursor =
      info.class_cursor != 0 ? reinterpret_cast<HCURSOR>(info.class_cursor) : LoadCursorW(nullptr, IDC_ARROW);
  system_class.hIcon = reinterpret_cast<HICON>(info.big_icon);
  system_class.hIconSm = reinterpret_cast<HICON>(info.small_icon);
  // The class background is a brush made from the colour in info.background.
  system_class.hbrBackground = CreateSolidBrush(info.background);
  system_class.lpszClassName = name.c_str();
  if (RegisterClassExW(&system_class) == 0) return false;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // The class is recorded only after the system accepted it, so a failed RegisterClassExW leaves
  // nothing behind.
  r.classes[info.name] = info;
  return true;
}

bool unregister_class(std::string_view name) {
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    // Our entry is removed first; the result is the system's answer, so false can also mean the
    // system refused although our entry is already gone.
    if (r.classes.erase(std::string(name)) == 0) return false;
  }
  return UnregisterClassW(wide(name).c_str(), GetModuleHandleW(nullptr));
}

bool class_exists(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.classes.count(std::string(name)) != 0;
}

std::string class_name(handle window) {
  auto record = record_of(window);
  return record ? record->class_name : std::string();
}

// ---- Creation and destruction ----------------------------------------------------------------

handle create(const create_params& params) {
  // A class must be registered through register_class; its procedure becomes the window's first
  // procedure.
  if (!application::on_ui_thread()) return 0;
  procedure proc;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.classes.find(params.class_name);
    if (found == r.classes.end()) return 0;
    proc = found->second.proc;
  }
  int width = params.width == USE_DEFAULT ? 380 : params.width;
  int height = params.height == USE_DEFAULT ? 250 : params.height;
  int x = params.x, y = params.y;
  // A default position centres the window in the work area: with a work area from 0 of width 1920
  // and the default width 380, x becomes 0 + (1920 - 380) / 2 = 770.
  if (x == USE_DEFAULT || y == USE_DEFAULT) {
    const rect area = work_area();
    if (x == USE_DEFAULT) x = area.left + (area.width() - width) / 2;
    if (y == USE_DEFAULT) y = area.top + (area.height() - height) / 2;
  }
  // These thread-locals carry the parameters to WM_NCCREATE, which CreateWindowExW sends before
  // returning.
  creating_params = &params;
  creating_proc = proc;
  creating_class = params.class_name;
  // WS_CHILD is removed, so every window made here is top-level; params.owner becomes the system
  // owner window.
  HWND window = CreateWindowExW(params.ex_style, wide(params.class_name).c_str(), wide(params.title).c_str(),
                                params.style & ~static_cast<std::uint32_t>(WS_CHILD), x, y, width, height,
                                hwnd(params.owner), nullptr, GetModuleHandleW(nullptr), nullptr);
  creating_params = nullptr;
  creating_proc = nullptr;
  return handle_of(window);
}

bool destroy(handle window) { return application::on_ui_thread() && DestroyWindow(hwnd(window)); }

// Needs both our record and a live system window; handle 0 is never a window.
bool exists(handle window) { return window != 0 && record_of(window) != nullptr && IsWindow(hwnd(window)); }

handle owner(handle window) {
  auto record = record_of(window);
  return record ? record->owner : 0;
}

// ---- Procedures ------------------------------------------------------------------------------

procedure set_procedure(handle window, procedure proc) {
  auto record = record_of(window);
  if (!record || !application::on_ui_thread()) return {};
  // An empty procedure is reported as default_procedure, so a caller that chains to the previous
  // one always gets something callable.
  procedure previous = record->proc ? record->proc : procedure(default_procedure);
  record->proc = std::move(proc);
  return previous;
}

procedure get_procedure(handle window) {
  auto record = record_of(window);
  if (!record) return {};
  return record->proc ? record->proc : procedure(default_procedure);
}

result call_procedure(const procedure& proc, handle window, unsigned message, wparam w, lparam l) {
  // Unlike call_window, an empty procedure answers 0 rather than falling back to
  // default_procedure.
  return proc ? proc(window, message, w, l) : 0;
}

result default_procedure(handle window, unsigned message, wparam w, lparam l) {
  HWND h = hwnd(window);
  switch (message) {
    case WM_CREATE:
    case WM_GETMINMAXINFO:
    case WM_STYLECHANGED:
    case WM_NCCALCSIZE:
    case WM_CHAR:
    // These messages carry our payloads, which DefWindowProcW would misread, so they end here with
    // 0.
    case WM_SYSCHAR: return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(l);
      const std::wstring title = wide(text ? text : "");
      // Turns our GBK text back into UTF-16 for the system's own title handling; a null text sets
      // an empty title.
      return DefWindowProcW(h, message, 0, reinterpret_cast<LPARAM>(title.c_str()));
    }
    case WM_WINDOWPOSCHANGED:
      if (l != 0) send_move_and_size(window, *reinterpret_cast<const window_pos*>(l));
      return 0;
    // A handle that no longer names a system window is treated as client area.
    case WM_NCHITTEST: return IsWindow(h) ? DefWindowProcW(h, message, w, l) : HTCLIENT;
    case WM_NCLBUTTONDOWN:
      // When start_injected_move_size takes the press, the system's default move or size handling
      // is skipped.
      if (start_injected_move_size(window, w)) return 0;
      return DefWindowProcW(h, message, w, l);
    default: return DefWindowProcW(h, message, w, l);
  }
}

// ---- Messages --------------------------------------------------------------------------------

result send(handle window, unsigned message, wparam w, lparam l) {
  if (!exists(window)) return 0;
  // On the UI thread the procedure runs directly; from another thread SendMessageW hands the
  // message to the window's thread and waits.
  if (application::on_ui_thread()) return call_window(window, message, w, l);
  Carried carried{message, w, l};
  return SendMessageW(hwnd(window), kCarriedSend, 0, reinterpret_cast<LPARAM>(&carried));
}

bool post(handle window, unsigned message, wparam w, lparam l) {
  if (!exists(window)) return false;
  // Freed by system_procedure after the procedure runs, or here when the post fails.
  auto* carried = new Carried{message, w, l};
  if (PostMessageW(hwnd(window), kCarriedPost, 0, reinterpret_cast<LPARAM>(carried))) return true;
  delete carried;
  return false;
}

// ---- Properties ------------------------------------------------------------------------------

bool set_property(handle window, std::string_view name, std::intptr_t value) {
  auto record = record_of(window);
  if (!record) return false;
  std::lock_guard lock(registry().mutex);
  // A name set again replaces its earlier value.
  record->properties[std::string(name)] = value;
  return true;
}

std::intptr_t get_property(handle window, std::string_view name) {
  auto record = record_of(window);
  if (!record) return 0;
  std::lock_guard lock(registry().mutex);
  auto found = record->properties.find(std::string(name));
  // A missing property and a stored 0 both answer 0.
  return found == record->properties.end() ? 0 : found->second;
}

std::intptr_t remove_property(handle window, std::string_view name) {
  auto record = record_of(window);
  if (!record) return 0;
  std::lock_guard lock(registry().mutex);
  auto found = record->properties.find(std::string(name));
  if (found == record->properties.end()) return 0;
  const std::intptr_t value = found->second;
  record->properties.erase(found);
  // Returns the removed value, or 0 when there was none.
  return value;
}

}  // namespace platform::window
