// Several servers in one host text: the connection goes to the first that answers and, when its
// session is lost, reopens on the next one that answers.
#include "community/datastore.h"
#include "http_test_server.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <string>

using namespace community;
using test_support::ScratchDatabase;

namespace {

std::string fill(std::string text, const std::string& live, const std::string& dead) {
  for (std::size_t at; (at = text.find("LIVE")) != std::string::npos;) text.replace(at, 4, live);
  for (std::size_t at; (at = text.find("DEAD")) != std::string::npos;) text.replace(at, 4, dead);
  return text;
}

class DataStoreServers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(db.ok()) << db.error(); }
  ConnectionPtr connect(const std::string& hosts, unsigned port) {
    const auto& server = db.server();
    return db_connect(hosts, server.user, server.password, db.name(), port);
  }
  ScratchDatabase db;
  std::string live = std::to_string(db.server().port);
  std::string dead = std::to_string(test_support::HttpTestServer::closed_port());
};

TEST_F(DataStoreServers, ConnectsToTheFirstServerOfTheListThatAnswers) {
  struct Case {
    const char* hosts;
    bool port_argument_live;  // the port for entries without one
    bool connects;
  };
  const Case cases[] = {
      {"127.0.0.1", true, true},  // one address, as always
      {"127.0.0.1", false, false},
      {"127.0.0.1:LIVE", false, true},                 // the entry's port wins
      {"127.0.0.1:DEAD,127.0.0.1:LIVE", false, true},  // past a server that is down
      {"127.0.0.1:DEAD,127.0.0.1", true, true},
      {" , 127.0.0.1:LIVE ,", false, true},  // blanks and empty entries
      {"127.0.0.1:DEAD,127.0.0.1:DEAD", true, false},
      {"127.0.0.1:LIVEx,127.0.0.1:DEAD", true, false},  // a bad port reaches nobody
      {"127.0.0.1:0", true, false},
      {"127.0.0.1:99999", true, false},
      {",", true, false},
  };
  for (const Case& c : cases) {
    const std::string hosts = fill(c.hosts, live, dead);
    const unsigned port = static_cast<unsigned>(std::stoul(c.port_argument_live ? live : dead));
    EXPECT_EQ(connect(hosts, port) != nullptr, c.connects) << hosts << " port " << port;
  }
}

TEST_F(DataStoreServers, ALostSessionReopensOnTheNextServerThatAnswers) {
  // The list goes round: after the live server comes the dead one, then the live one again.
  ConnectionPtr connection = connect(fill("127.0.0.1:DEAD,127.0.0.1:LIVE", live, dead), 0);
  ConnectionPtr admin = db.connect();
  ASSERT_TRUE(connection && admin);
  db_set_session_setup(connection.get(), "SET @who='alice'");
  ASSERT_TRUE(db_execute(connection.get(), "SELECT CONNECTION_ID()"));
  std::string id;
  db_read_column(db_get_record_set(connection.get()).get(), 0, id);
  ASSERT_TRUE(db_execute(admin.get(), "KILL CONNECTION " + id));

  EXPECT_FALSE(db_execute(connection.get(), "SELECT 1"));  // its answer was lost with the session
  ASSERT_TRUE(db_execute(connection.get(), "SELECT @who, CONNECTION_ID()"));
  RecordSetPtr row = db_get_record_set(connection.get());
  std::string who, new_id;
  db_read_column(row.get(), 0, who);
  db_read_column(row.get(), 1, new_id);
  EXPECT_EQ(who, "alice");
  EXPECT_NE(new_id, id);
}

}  // namespace
