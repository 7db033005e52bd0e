// The reviewers' sign-in: the community database's server, the reviewer's own account and its
// password, typed each time and kept nowhere.
#pragma once

#include "community/review/review.h"
#include "dialogs/form_window.h"

#include <functional>
#include <memory>
#include <string>

namespace review {

namespace sign_in_controls {
inline constexpr std::string_view server = "server";
inline constexpr std::string_view account = "account";
inline constexpr std::string_view password = "password";
inline constexpr std::string_view sign_in = "sign_in";
}  // namespace sign_in_controls

// "host", "host:port" or several hosts separated by commas, each maybe with its port (the
// first port found counts for all); false with `problem` set when a port is not 1-65535.
bool parse_server(std::string_view text, community::ReviewerLogin& login, std::string& problem);

class SignInWindow : public dialogs::FormWindow {
 public:
  using Opener = std::function<community::ReviewOpening(const community::ReviewerLogin&)>;
  using SignedIn = std::function<void(std::unique_ptr<community::Review>, const std::string& reviewer)>;

  // `open` signs in (community::open_review in the program); `signed_in` takes the review once
  // it is open, after this window is gone. Closing the window unsigned ends the program.
  SignInWindow(Opener open, SignedIn signed_in);
  ~SignInWindow();

 private:
  static platform::forms::FormLayout layout();
  void on_sign_in();

  Opener open_;
  SignedIn signed_in_;
  bool signed_in_once_ = false;
};

}  // namespace review
