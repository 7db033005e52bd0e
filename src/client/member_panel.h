// The member panel: the second screen of the main window, with the logged-in member's coins,
// submission count and latest receipt message and the "转账" and "投稿" buttons. Without a
// log-in it opens the log-in window instead. User-interface thread only.
#pragma once

#include "client/category_loader.h"
#include "community/member_summary.h"
#include "dialogs/member_context.h"
#include "dui/controls/label.h"

namespace client {

// The controls of the panel: the two screens and the three member labels.
struct MemberPanelControls {
  BrowserScreens screens;
  dui::Ex_Label* coins = nullptr;
  dui::Ex_Label* submissions = nullptr;
  dui::Ex_Label* receipt = nullptr;
};

struct ProgramState;

// The panel on the program's state: its community, the logged-in member and the reader's
// balance. Owned by the main window (or a test).
class MemberPanel {
 public:
  MemberPanel(ProgramState& state, const MemberPanelControls& controls);

  // The log-in window when nobody is logged in, else the member screen with the account's row:
  // "Quenbo币：", "投稿量：" and "消息：" followed by the texts exactly as read. A row that cannot
  // be read keeps the texts shown before, and the main window's message says why.
  void show();
  // What the member dialogs get from the program: its community, the logged-in member, the
  // panel, the main window's hint line and caption.
  dialogs::MemberContext dialog_context();
  // The member dialogs, opened modally on the program's community and session.
  void open_transfer_window();
  void open_submit_window();

 private:
  template <typename Window>
  void run_dialog();
  void refresh();

  ProgramState& state_;
  MemberPanelControls controls_;
  // The submission count and receipt; the balance is the program's reader's balance.
  community::MemberTexts texts_;
};

}  // namespace client
