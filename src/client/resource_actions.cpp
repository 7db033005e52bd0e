#include "client/resource_actions.h"

#include "community/account_row.h"
#include "client/main_messages.h"
#include "client/program_state.h"
#include "community/reader_charge.h"
#include "community/server_failure.h"
#include "platform/services.h"
#include "platform/text.h"

#include <array>

namespace client {
namespace {

constexpr int kPublisherColumn = 1;
constexpr int kAddressColumn = 5;

// Reads the balance column of an account's row into `balance` (kept when there is no such row).
// False when the server did not answer the select.
bool read_balance(community::Connection* connection, std::string_view account, std::string& balance) {
  const community::AccountRow row = community::read_account_row(connection, account);
  if (row.found) balance = row.coins;
  return !row.failed;
}

void open_address(std::string_view address) {
  program_state().last_opened_address = address;
  platform::services::open_address(address);
}

void tell_no_coin() { tell_in_main_window("您的Quenbo币不足，无法打开该资源"); }

void tell_server_failure(community::Connection* connection) {
  tell_in_main_window(community::server_failure_text(community::db_last_error(connection)));
}

// Charges the reader, then opens the address; a charge that could not be made opens nothing.
void charge_and_open(community::Connection* connection, std::string_view publisher, std::string_view address) {
  ProgramState& state = program_state();
  const community::ChargeResult charge = community::charge_reader(connection, state.session.current_account, publisher);
  if (!charge.reader_balance.empty()) state.reader_balance = charge.reader_balance;
  switch (charge.outcome) {
    case community::ChargeOutcome::charged:
    case community::ChargeOutcome::no_publisher:
    case community::ChargeOutcome::unconfirmed:  // the coin has most likely moved: the reader gets the resource
      open_address(address);
      return;
    case community::ChargeOutcome::no_coin:
      tell_no_coin();
      return;
    case community::ChargeOutcome::failed:
      tell_server_failure(connection);
      return;
  }
}

}  // namespace

bool is_web_address(std::string_view address) {
  static constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "ftp://"};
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

void open_resource(dui::Ex_ListView& list) {
  const int row = list.selected_row();
  if (row == 0) {
    tell_in_main_window("请选择要打开的资源项目");
    return;
  }
  const std::string publisher = list.get_cell_text(row, kPublisherColumn);
  const std::string address = list.get_cell_text(row, kAddressColumn);
  if (!is_web_address(address)) {
    tell_in_main_window("该资源地址不是网页地址，已阻止打开");
    return;
  }
  if (publisher == official_account) {
    open_address(address);
    return;
  }

  ProgramState& state = program_state();
  community::Connection* connection = main_connection_for_action();
  if (!read_balance(connection, state.session.current_account, state.reader_balance)) {
    tell_server_failure(connection);
    return;
  }
  if (publisher == state.session.current_account) {
    open_address(address);
    return;
  }
  if (community::text_to_int(state.reader_balance) < 1) {
    tell_no_coin();
    return;
  }
  charge_and_open(connection, publisher, address);
}

void copy_resource_address(dui::Ex_ListView& list) {
  const std::string address = list.get_cell_text(list.selected_row(), kAddressColumn);
  platform::services::set_clipboard_text(address);
  tell_in_main_window("复制地址成功");
}

}  // namespace client
