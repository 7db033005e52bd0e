// The ledger's checks must see what they are there to see: a clean history passes, and a lost
// write, an untold change or a missing success each count as a violation.
#include "ledger_book.h"
#include "community/statements.h"
#include "ledger_actions.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using ledger::Operation;
using ledger::OperationKind;
using ledger::Outcome;

class LedgerBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database_.ok()) << database_.error();
    connection_ = database_.connect();
    admin_ = database_.connect_as_administrator();
    std::string error;
    ASSERT_TRUE(ledger::open_book(admin_.get(), members_, error)) << error;
  }

  // Runs the operation through the program's actions as a client of the stress run does.
  Operation run(std::string tag, OperationKind kind, std::string actor, std::string counterpart,
                std::string amount_text = "") {
    Operation op{tag, kind, actor, counterpart, amount_text, Outcome::failed};
    EXPECT_TRUE(community::db_execute(connection_.get(), ledger::tag_session_statement(tag)));
    op.outcome = kind == OperationKind::open ? ledger::open_resource(connection_.get(), actor, counterpart)
                                             : ledger::transfer(connection_.get(), actor, counterpart, amount_text);
    return op;
  }

  ledger::Verdict verify(const std::vector<Operation>& operations) {
    return ledger::verify_book(admin_.get(), members_, operations);
  }

  test_support::ScratchDatabase database_;
  community::ConnectionPtr connection_;  // a member's, as the program's
  community::ConnectionPtr admin_;       // the book's keeper
  const std::vector<ledger::Member> members_{{"alice1", 10}, {"bob001", 0}, {"carol1", 5}};
};

TEST_F(LedgerBookTest, AHistoryOfTheProgramsOwnActionsPasses) {
  const std::vector<Operation> operations = {
      run("T1", OperationKind::transfer, "alice1", "bob001", "3"),   // 10 -> 6, 0 -> 3
      run("O2", OperationKind::open, "bob001", "carol1"),            // 3 -> 2, 5 -> 6
      run("T3", OperationKind::transfer, "carol1", "alice1", "6"),   // 6 coins cannot send 6
      run("O4", OperationKind::open, "alice1", "ghost"),             // no such publisher
      run("T5", OperationKind::transfer, "carol1", "alice1", "5")};  // 6 -> 0, 6 -> 11
  EXPECT_EQ(operations[0].outcome, Outcome::succeeded);
  EXPECT_EQ(operations[1].outcome, Outcome::succeeded);
  EXPECT_EQ(operations[2].outcome, Outcome::failed);
  EXPECT_EQ(operations[3].outcome, Outcome::failed);
  EXPECT_EQ(operations[4].outcome, Outcome::succeeded);

  const ledger::Verdict verdict = verify(operations);
  EXPECT_EQ(verdict.violations, 0) << (verdict.first_violations.empty() ? "" : verdict.first_violations[0]);
  EXPECT_EQ(verdict.transfers_applied, 2);
  EXPECT_EQ(verdict.final_total, 15 - 2);
}

TEST_F(LedgerBookTest, AStaleBalanceWriteIsSeenInTheOperationAndTheTotal) {
  std::vector<Operation> operations = {run("T1", OperationKind::transfer, "alice1", "bob001", "2")};
  // Another client writing the balance it read before T1, as a lost update would.
  ASSERT_TRUE(community::db_execute(connection_.get(), ledger::tag_session_statement("T9")));
  ASSERT_TRUE(
      community::sql::db_update(connection_.get(), community::sql::balance_update(connection_.get(), "alice1", 10)));
  operations.push_back({"T9", OperationKind::transfer, "alice1", "carol1", "1", Outcome::failed});

  // T9 was told failed but left a row, and the total grew by the three coins T1 had taken.
  EXPECT_EQ(verify(operations).violations, 2);
}

TEST_F(LedgerBookTest, AChangeOutsideTheJournalBreaksTheChain) {
  const std::vector<Operation> operations = {run("O1", OperationKind::open, "alice1", "carol1")};
  ASSERT_TRUE(community::db_execute(admin_.get(), "DROP TRIGGER ledger_journal_on_update"));
  ASSERT_TRUE(
      community::sql::db_update(connection_.get(), community::sql::balance_update(connection_.get(), "carol1", 5)));

  // carol1's journal ends at 6 while the row says 5, and a coin is missing from the total.
  EXPECT_EQ(verify(operations).violations, 2);
}

TEST_F(LedgerBookTest, ASuccessThatIsNotThereAndAnUntaggedChangeAreViolations) {
  std::vector<Operation> operations = {run("O1", OperationKind::open, "carol1", "alice1")};
  operations.push_back({"O2", OperationKind::open, "carol1", "bob001", "", Outcome::succeeded});
  EXPECT_EQ(verify(operations).violations, 1);

  ASSERT_TRUE(community::db_execute(connection_.get(), "SET @ledger_op=NULL"));
  ASSERT_TRUE(community::sql::db_update(connection_.get(),
                                        community::sql::open_receipt_update(connection_.get(), "bob001", "x")));
  operations.pop_back();
  EXPECT_EQ(verify(operations).violations, 1);
}

TEST_F(LedgerBookTest, AnIndeterminateOperationMayBeWhollyThereOrWhollyAbsent) {
  Operation applied = run("T1", OperationKind::transfer, "alice1", "carol1", "4");
  applied.outcome = Outcome::indeterminate;
  const Operation absent{"T2", OperationKind::transfer, "carol1", "alice1", "1", Outcome::indeterminate};
  const ledger::Verdict verdict = verify({applied, absent});
  EXPECT_EQ(verdict.violations, 0);
  EXPECT_EQ(verdict.indeterminate_applied, 1);

  // Half of one (the debit without the rest) is not allowed.
  ASSERT_TRUE(community::db_execute(connection_.get(), ledger::tag_session_statement("T2")));
  ASSERT_TRUE(
      community::sql::db_update(connection_.get(), community::sql::balance_update(connection_.get(), "carol1", 7)));
  EXPECT_GE(verify({applied, absent}).violations, 1);
}

}  // namespace

// Through the service the rows carry the writing session, not the operation: they are read back
// into whole operations and counted against what the clients were told.
TEST_F(LedgerBookTest, RowsTaggedBySessionAreReadBackIntoOperations) {
  ASSERT_TRUE(community::db_execute(connection_.get(), "SET @ledger_op=NULL"));
  const auto untagged = [&](OperationKind kind, std::string actor, std::string counterpart, std::string amount = "") {
    Operation op{"", kind, actor, counterpart, amount, Outcome::failed};
    op.outcome = kind == OperationKind::open ? ledger::open_resource(connection_.get(), actor, counterpart)
                                             : ledger::transfer(connection_.get(), actor, counterpart, amount);
    return op;
  };
  std::vector<Operation> operations = {untagged(OperationKind::transfer, "alice1", "bob001", "3"),
                                       untagged(OperationKind::open, "bob001", "carol1"),
                                       untagged(OperationKind::transfer, "alice1", "bob001", "3")};
  const auto verify_sessions = [&](const std::vector<Operation>& told) {
    return ledger::verify_book(admin_.get(), members_, told, ledger::Tagging::by_session);
  };
  ledger::Verdict verdict = verify_sessions(operations);
  EXPECT_EQ(verdict.violations, 0) << (verdict.first_violations.empty() ? "" : verdict.first_violations[0]);
  EXPECT_EQ(verdict.transfers_applied, 2);

  struct Case {
    const char* what;
    std::size_t operation;
    Outcome told;
    std::int64_t violations;
  };
  const Case cases[] = {
      {"applied but told failed", 1, Outcome::failed, 1},
      {"applied twice, told succeeded once and failed once", 2, Outcome::failed, 1},
      {"applied and told indeterminate", 1, Outcome::indeterminate, 0},
  };
  for (const Case& c : cases) {
    std::vector<Operation> told = operations;
    told[c.operation].outcome = c.told;
    EXPECT_EQ(verify_sessions(told).violations, c.violations) << c.what;
  }
  std::vector<Operation> more = operations;
  more.push_back({"", OperationKind::open, "carol1", "alice1", "", Outcome::succeeded});
  EXPECT_EQ(verify_sessions(more).violations, 1) << "told succeeded, never applied";

  // A lone row of another session is no whole operation.
  ASSERT_TRUE(
      community::sql::db_update(admin_.get(), community::sql::open_receipt_update(admin_.get(), "bob001", "x")));
  EXPECT_GE(verify_sessions(operations).violations, 1);
}
