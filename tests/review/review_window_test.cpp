// The reviewers' desktop windows on a review that answers as told: what the queue and the
// details show, what each decision hands to the review, what the reviewer is told, and the
// sign-in.
#include "platform/forms.h"
#include "review/desktop/review_window.h"
#include "review/desktop/sign_in_window.h"

#include <gtest/gtest.h>

namespace forms = platform::forms;
namespace controls = review::review_controls;
using community::DecisionOutcome;
using community::DecisionResult;

namespace {

// A waiting submission numbered `number`. Its age of 3*3600+5*60 = 11100 seconds is shown as
// 3小时5分钟.
community::SubmissionDetails submission(std::int64_t number, std::string_view title) {
  community::SubmissionDetails s;
  s.number = number;
  s.submitter = "linmo88";
  s.title = std::string(title);
  s.description = "说明";
  s.address = "https://example.org/" + std::to_string(number);
  s.category = "编程源码";
  s.state = "审核中";
  s.submitted_at = "2026-12-01 10:00:00";
  s.age_seconds = 3 * 3600 + 5 * 60;
  s.submitter_found = true;
  s.submitter_coins = "7";
  s.submitter_submissions = "1";
  s.submitter_state = "正常";
  return s;
}

// Answers as the test sets it up and records every decision handed to it.
class ToldReview : public community::Review {
 public:
  // Returned unchanged by `list_waiting`. Tests edit it between listings to change what the window
  // sees.
  community::QueueResult queue{.listed = true, .failure = {}, .submissions = {}};
  // Handed back for every decision. Tests replace it to make a decision refused or already
  // decided.
  DecisionResult answer{DecisionOutcome::done, "已通过", std::nullopt};
  // One string per decision, in call order, for example "approve 3" or "ban linmo88 地址失效".
  std::vector<std::string> calls;
  // The corrections from the latest approval.
  community::Corrections corrections;

  community::QueueResult list_waiting() override { return queue; }
  community::SubmissionLookup show(std::int64_t) override { return {}; }
  DecisionResult approve(std::int64_t number, const community::Corrections& c) override {
    corrections = c;
    return decided("approve " + std::to_string(number), number);
  }
  DecisionResult reject(std::int64_t number, std::string_view reason) override {
    return decided("reject " + std::to_string(number) + " " + std::string(reason), number);
  }
  // A ban records the call but leaves the queue untouched.
  DecisionResult ban(std::string_view account, std::string_view reason) override {
    calls.push_back("ban " + std::string(account) + " " + std::string(reason));
    return answer;
  }
  DecisionResult lift_ban(std::string_view, std::string_view) override { return answer; }

 private:
  // Only a `done` outcome takes the submission out of the queue, so the next listing no longer has
  // it. A refused or already-decided answer leaves the queue as it was.
  DecisionResult decided(std::string call, std::int64_t number) {
    calls.push_back(std::move(call));
    if (answer.outcome == DecisionOutcome::done) std::erase_if(queue.submissions, [&](auto& s) { return s.number == number; });
    return answer;
  }
};

// Texts of the message boxes intercepted since the last clear. Clearing afterwards means each call
// sees only the boxes that are new.
std::vector<std::string> messages() {
  std::vector<std::string> texts;
  for (const auto& box : forms::testing::message_boxes()) texts.push_back(box.text);
  forms::testing::clear_recorded();
  return texts;
}

// Message boxes are intercepted, so no dialog waits for a click. The queue holds #3 and #5, and
// #5's `listed_in` makes it show as a repeated address.
class ReviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forms::testing::intercept_message_boxes(true);
    forms::testing::clear_recorded();
    review.queue.submissions = {submission(3, "第一份"), submission(5, "第二份")};
    review.queue.submissions[1].listed_in = {"编程源码"};
  }
  forms::Form& form() { return window.form(); }
  // Selects the row and then clicks the list, so the window updates its details as a reviewer's
  // click would make it.
  void choose(int index) {
    form().select(controls::queue, index);
    form().click(controls::queue);
  }

  // `review` is declared first because members are built in declaration order and `window` holds
  // onto it from construction.
  ToldReview review;
  review::ReviewWindow window{review, "reviewer"};
};

}  // namespace

TEST_F(ReviewWindowTest, TheQueueAndTheChosenSubmissionAreShown) {
  ASSERT_TRUE(window.load());
  EXPECT_EQ(form().caption(), "Quenbo资源审核 - reviewer");
  EXPECT_EQ(form().text(controls::count), "等待审核：2 条");
  // A non-empty `listed_in` puts the 【重复地址】 mark before the title.
  EXPECT_EQ(form().items(controls::queue),
            (std::vector<std::string>{"#3  第一份（linmo88）", "#5  【重复地址】第二份（linmo88）"}));
  EXPECT_EQ(form().selected(controls::queue), 0);
  EXPECT_EQ(form().text(controls::submitter), "投稿人：linmo88（Quenbo币 7，投稿量 1，正常）");
  EXPECT_EQ(form().text(controls::submitted), "提交于 2026-12-01 10:00:00（已等待 3小时5分钟）");
  EXPECT_EQ(form().text(controls::title), "第一份");
  EXPECT_EQ(form().text(controls::category), "编程源码");
  EXPECT_EQ(form().text(controls::warning), "");

  choose(1);
  EXPECT_EQ(form().text(controls::title), "第二份");
  EXPECT_EQ(form().text(controls::warning), "警告：该地址已在“编程源码”中发布");
  // Inserting #1 at the front moves #5 from row 1 to row 2. The refresh must follow #5 rather than
  // keep the row index.
  review.queue.submissions.insert(review.queue.submissions.begin(), submission(1, "更早的"));
  window.refresh();
  EXPECT_EQ(form().selected(controls::queue), 2) << "a refresh keeps the chosen submission";
  EXPECT_EQ(form().text(controls::title), "第二份");

  // With an empty queue the details show the empty message and approval is disabled.
  review.queue.submissions.clear();
  window.refresh();
  EXPECT_EQ(form().text(controls::count), "等待审核：0 条");
  EXPECT_EQ(form().text(controls::submitter), "没有等待审核的投稿");
  EXPECT_FALSE(form().is_enabled(controls::approve));
  EXPECT_TRUE(messages().empty());
}

TEST_F(ReviewWindowTest, ApprovalHandsOverOnlyTheReviewersCorrectionsAndListsTheQueueAgain) {
  ASSERT_TRUE(window.load());
  // Only the fields the reviewer edited become corrections. The untouched description and address
  // stay empty.
  form().set_text(controls::title, "改过的标题");
  // The category text is handed over as `Category::featured`.
  form().set_text(controls::category, "精品资源");
  ASSERT_TRUE(form().click(controls::approve));
  EXPECT_EQ(review.calls, std::vector<std::string>{"approve 3"});
  EXPECT_EQ(review.corrections.title, "改过的标题");
  EXPECT_EQ(review.corrections.category, community::sql::Category::featured);
  EXPECT_FALSE(review.corrections.description.has_value());
  EXPECT_FALSE(review.corrections.address.has_value());
  EXPECT_EQ(messages(), std::vector<std::string>{"已通过"});
  // The done approval removed #3 from the queue, so the relisting shows one entry and the details
  // move to #5.
  EXPECT_EQ(form().text(controls::count), "等待审核：1 条");
  EXPECT_EQ(form().text(controls::title), "第二份");
}

TEST_F(ReviewWindowTest, RejectionAndBanWantAReasonAndPassItOn) {
  ASSERT_TRUE(window.load());
  // With no reason typed, each button shows one message and hands nothing to the review.
  for (std::string_view button : {controls::reject, controls::ban}) {
    ASSERT_TRUE(form().click(button));
    EXPECT_EQ(messages().size(), 1u);
  }
  EXPECT_TRUE(review.calls.empty());
  form().set_text(controls::reason, "地址失效");
  ASSERT_TRUE(form().click(controls::ban));
  form().set_text(controls::reason, "地址失效");
  ASSERT_TRUE(form().click(controls::reject));
  // The ban goes to the chosen submission's submitter, and the rejection to its number, 3.
  EXPECT_EQ(review.calls, (std::vector<std::string>{"ban linmo88 地址失效", "reject 3 地址失效"}));
}

TEST_F(ReviewWindowTest, ARefusedDecisionKeepsWhatTheReviewerTyped) {
  ASSERT_TRUE(window.load());
  // A refusal shows its message and leaves the title the reviewer typed.
  review.answer = {DecisionOutcome::refused, "标题过长", std::nullopt};
  form().set_text(controls::title, "很长的标题");
  ASSERT_TRUE(form().click(controls::approve));
  EXPECT_EQ(messages(), std::vector<std::string>{"标题过长"});
  EXPECT_EQ(form().text(controls::title), "很长的标题");

  // An already-decided answer relists the queue. #3 is still in it, so its own title replaces the
  // typed one.
  review.answer = {DecisionOutcome::already_decided, "该投稿已由 other 驳回", std::nullopt};
  ASSERT_TRUE(form().click(controls::approve));
  EXPECT_EQ(messages(), std::vector<std::string>{"该投稿已由 other 驳回"});
  EXPECT_EQ(form().text(controls::title), "第一份") << "the queue is listed again";

  // A failed listing shows its failure and keeps the last items.
  review.queue = {.listed = false, .failure = "无法连接到社区服务器", .submissions = {}};
  ASSERT_TRUE(form().click(controls::refresh));
  EXPECT_EQ(messages(), std::vector<std::string>{"无法连接到社区服务器"});
  EXPECT_EQ(form().items(controls::queue).size(), 2u) << "the last queue stays";
}

TEST(ReviewSignIn, TheServerFieldGivesHostsAndPort) {
  const struct {
    std::string text;
    bool parsed;
    std::string hosts;
    // A port of 0 in a case is not checked.
    unsigned port;  // 0: the deployment's
  } cases[] = {
      {"db.example.org:3407", true, "db.example.org", 3407},
      {"10.0.0.1:4400,10.0.0.2:4404", true, "10.0.0.1,10.0.0.2", 4400},
      {"db.example.org", true, "db.example.org", 0},
      {"db:0", false, "", 0},
      {"db:99999", false, "", 0},
      {"db:x1", false, "", 0},
      {"", false, "", 0},
      {"a,,b", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    community::ReviewerLogin login;
    std::string problem;
    EXPECT_EQ(review::parse_server(c.text, login, problem), c.parsed);
    // `problem` is filled exactly when parsing fails.
    EXPECT_EQ(problem.empty(), c.parsed);
    if (!c.parsed) continue;
    EXPECT_EQ(login.server, c.hosts);
    if (c.port != 0) {
      EXPECT_EQ(login.port, c.port);
    }
  }
}

// The first callback opens the review from the login given and returns either a review or a
// message. The second callback receives the review and the account name after a successful
// sign-in.
TEST(ReviewSignIn, AFailedSignInSaysWhyAndASuccessfulOneHandsTheReviewOn) {
  forms::testing::intercept_message_boxes(true);
  forms::testing::clear_recorded();
  std::vector<community::ReviewerLogin> tried;
  bool accept = false;
  std::string signed_in_as;
  review::SignInWindow window(
      [&](const community::ReviewerLogin& login) {
        tried.push_back(login);
        community::ReviewOpening opening;
        if (accept) {
          opening.review = std::make_unique<ToldReview>();
        } else {
          opening.message = "审核账号或密码错误";
        }
        return opening;
      },
      [&](std::unique_ptr<community::Review> review, const std::string& reviewer) {
        EXPECT_NE(review, nullptr);
        signed_in_as = reviewer;
      });
  ASSERT_TRUE(window.load());
  namespace c = review::sign_in_controls;
  window.form().set_text(c::server, "127.0.0.1:3407");
  window.form().set_text(c::account, "reviewer");
  // Without a password the window asks for it and never calls the opening callback.
  ASSERT_TRUE(window.form().click(c::sign_in));
  EXPECT_EQ(messages(), std::vector<std::string>{"请填写审核账号和密码"});
  EXPECT_TRUE(tried.empty());

  window.form().set_text(c::password, "wrong");
  ASSERT_TRUE(window.form().click(c::sign_in));
  EXPECT_EQ(messages(), std::vector<std::string>{"审核账号或密码错误"});
  EXPECT_EQ(window.form().text(c::password), "") << "the password is typed again";
  ASSERT_EQ(tried.size(), 1u);
  EXPECT_EQ(tried[0].server, "127.0.0.1");
  EXPECT_EQ(tried[0].port, 3407u);
  EXPECT_EQ(tried[0].password, "wrong");

  accept = true;
  window.form().set_text(c::password, "review2024");
  ASSERT_TRUE(window.form().click(c::sign_in));
  EXPECT_EQ(signed_in_as, "reviewer");
  // A successful sign-in hands the review on and closes the form.
  EXPECT_FALSE(window.form().exists());
}
