/*
 * Serves the resource list's menu. Opening checks the selected row's address, has the community
 * charge the reader for the publisher's resource, and opens the address only on success. Copying
 * puts the address on the clipboard. Every outcome reaches the user through the main window's
 * message.
 */
#include "client/resource_actions.h"

#include "client/main_messages.h"
#include "platform/services.h"
#include "platform/text.h"

#include <array>

namespace client {
namespace {

constexpr int kPublisherColumn = 1;
constexpr int kAddressColumn = 5;

void open_address(ProgramState& state, std::string_view address) {
  state.last_opened_address = address;
  platform::services::open_address(address);
}

}  // namespace

bool is_web_address(std::string_view address) {
  static constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "ftp://"};
  // Any space, control character or DEL anywhere in the address rejects it before the scheme is
  // looked at.
  for (char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  for (std::string_view scheme : kSchemes) {
    if (platform::text::starts_with_ignoring_ascii_case(address, scheme)) {
      const std::string_view rest = address.substr(scheme.size());
      return !rest.empty() && rest.front() != '/';
    }
  }
  return false;
}

void open_resource(ProgramState& state, dui::Ex_ListView& list) {
  const int row = list.selected_row();
  // A selected row of 0 is taken to mean that nothing is selected.
  if (row == 0) {
    tell_in_main_window(state.main_window_handle, "请选择要打开的资源项目");
    return;
  }
  const std::string publisher = list.get_cell_text(row, kPublisherColumn);
  const std::string address = list.get_cell_text(row, kAddressColumn);
  if (!is_web_address(address)) {
    tell_in_main_window(state.main_window_handle, "该资源地址不是网页地址，已阻止打开");
    return;
  }
  // The reader's balance is handed over by reference with the publisher from column 1. The outcome
  // decides whether the address opens or the message is shown.
  const community::OpeningResult opening =
      state.community->pay_for_opening(state.session.current_account, publisher, state.reader_balance);
  if (opening.outcome == community::OpeningOutcome::open) {
    open_address(state, address);
  } else {
    tell_in_main_window(state.main_window_handle, opening.message);
  }
}

void copy_resource_address(const ProgramState& state, dui::Ex_ListView& list) {
  const std::string address = list.get_cell_text(list.selected_row(), kAddressColumn);
  platform::services::set_clipboard_text(address);
  tell_in_main_window(state.main_window_handle, "复制地址成功");
}

}  // namespace client
