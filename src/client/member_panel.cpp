// The member panel and the opening of the member dialogs from the main window.
#include "client/member_panel.h"

#include "client/main_messages.h"
#include "client/program_state.h"
#include "community/member_summary.h"
#include "dialogs/login_window.h"
#include "dialogs/submit_window.h"
#include "dialogs/transfer_window.h"

namespace client {

namespace {

void set_label(dui::Ex_Label* label, const std::string& text) {
  if (label) label->text(text);
}

}  // namespace

MemberPanel::MemberPanel(ProgramState& state, const MemberPanelControls& controls)
    : state_(state), controls_(controls) {}

dialogs::MemberContext MemberPanel::dialog_context() {
  // The rest of start-up, when an action is the first to reach the community, comes first.
  state_.community->reach();
  return {.community = state_.community.get(),
          .session = &state_.session,
          .program_version = state_.program_version,
          .show_member_panel = [this] { show(); },
          .hide_hint_line =
              [this] {
                if (dui::Ex_Control* hint = controls_.screens.hint_line) hint->visible(0);
              },
          .set_main_caption =
              [this](std::string_view caption) { platform::window::set_text(state_.main_window_handle, caption); }};
}

template <typename Window>
void MemberPanel::run_dialog() {
  Window window(dialog_context());
  window.run_modal();
}

void MemberPanel::show() {
  if (state_.session.logged_in != 1) {
    run_dialog<dialogs::LoginWindow>();
    return;
  }
  texts_.coins = state_.reader_balance;
  refresh();
  state_.reader_balance = texts_.coins;
}

void MemberPanel::refresh() {
  const community::MemberTextsRead read = state_.community->read_member_texts(state_.session.current_account, texts_);
  show_member_screen(controls_.screens);
  const community::MemberLines lines = community::member_lines(texts_);
  set_label(controls_.coins, lines.coins);
  set_label(controls_.submissions, lines.submissions);
  set_label(controls_.receipt, lines.receipt);
  // The texts shown are the last ones read: the member is told that they could not be renewed,
  // as a category click that cannot reach the server tells.
  if (!read.read) tell_in_main_window(state_.main_window_handle, read.failure);
}

void MemberPanel::open_transfer_window() { run_dialog<dialogs::TransferWindow>(); }

void MemberPanel::open_submit_window() { run_dialog<dialogs::SubmitWindow>(); }

}  // namespace client
