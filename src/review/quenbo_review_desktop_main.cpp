// Quenbo资源审核: the review of members' submissions in a window, for the community's reviewers.
// The sign-in window first; once the review is open, its window until it is closed.
#include "community/review/review.h"
#include "platform/application.h"
#include "platform/window.h"
#include "review/desktop/review_window.h"
#include "review/desktop/sign_in_window.h"

#include <memory>

int main(int argc, char** argv) {
  platform::application::init(argc, argv);
  int exit_code = 0;
  {
    std::unique_ptr<community::Review> review;
    std::unique_ptr<review::ReviewWindow> window;
    review::SignInWindow sign_in(community::open_review,
                                 [&](std::unique_ptr<community::Review> opened, const std::string& reviewer) {
                                   review = std::move(opened);
                                   window = std::make_unique<review::ReviewWindow>(*review, reviewer);
                                   if (!window->load()) platform::window::post_quit(1);
                                 });
    if (sign_in.load()) exit_code = platform::window::run();
    window.reset();  // the window before the review it shows
  }
  platform::application::shutdown();
  return exit_code;
}
