// TLS to the database: a client given an authority reaches only a server whose certificate that
// authority signed for the name it was reached by, and never falls back to plain text; without
// one it connects as it always did.
#include "community/database_address.h"
#include "community/datastore.h"
#include "silent_relay.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>  // also its durations: <chrono> itself holds a character GBK cannot encode

using namespace community;
using test_support::ScratchDatabase;
using test_support::SilentRelay;

namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The authority scripts/db made for the test server's certificate, and one that signed nothing
// of it (under the same name).
const std::string& project_authority() {
  static const std::string pem = read_text(QUENBO_SOURCE_DIR "/.db/tls/ca.pem");
  return pem;
}
const std::string& other_authority() {
  static const std::string pem = read_text(QUENBO_SOURCE_DIR "/tests/support/db_tls/other_ca.pem");
  return pem;
}

std::string first_value(Connection* connection, std::string_view statement, int column = 0) {
  std::string text;
  if (!db_execute(connection, statement)) return "<refused>";
  RecordSetPtr rows = db_get_record_set(connection);
  db_read_column(rows.get(), column, text);
  return text;
}

// The cipher the connection's session speaks, as the server reports it; empty for plain text.
std::string cipher(Connection* connection) { return first_value(connection, "SHOW STATUS LIKE 'Ssl_cipher'", 1); }

class DataStoreTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { db = new ScratchDatabase(); }
  static void TearDownTestSuite() {
    delete db;
    db = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(db->ok()) << db->error();
    ASSERT_NE(project_authority().find("BEGIN CERTIFICATE"), std::string::npos) << "run through scripts/test";
    ASSERT_NE(other_authority().find("BEGIN CERTIFICATE"), std::string::npos);
  }

  // The scratch database's deployment account as a build would have it compiled in.
  static DatabaseAddress address(std::string host, unsigned port, std::string authority) {
    const auto& server = db->server();
    return {std::move(host), server.user, server.password, db->name(), port, std::move(authority)};
  }

  static ScratchDatabase* db;
};
ScratchDatabase* DataStoreTls::db = nullptr;

enum class Authority { none, project, other };
enum class Route {
  direct,        // the server itself
  hiding_relay,  // a man in the middle whose greeting offers no TLS, as a server without it
  other_name,    // the server under a name its certificate does not carry (127.1 is 127.0.0.1)
};
struct TlsCase {
  const char* what;
  Authority authority;
  Route route;
  bool connects;
};

TEST_F(DataStoreTls, OnlyTheServerTheAuthoritySignedIsReachedAndNeverInPlainText) {
  const TlsCase cases[] = {
      {"the right authority", Authority::project, Route::direct, true},
      {"a certificate of another authority", Authority::other, Route::direct, false},
      {"a server offering no TLS", Authority::project, Route::hiding_relay, false},
      {"a name the certificate does not carry", Authority::project, Route::other_name, false},
      {"no authority: plain, as before", Authority::none, Route::direct, true},
      {"no authority, no TLS offered: plain, as before", Authority::none, Route::hiding_relay, true},
  };
  const unsigned port = db->server().port;
  for (const TlsCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<SilentRelay> relay;
    std::string host = "127.0.0.1";
    unsigned to = port;
    if (c.route == Route::hiding_relay) {
      relay = std::make_unique<SilentRelay>("127.0.0.1", port);
      ASSERT_TRUE(relay->listening());
      relay->hide_tls();
      to = relay->port();
    } else if (c.route == Route::other_name) {
      host = "127.1";
    }
    const std::string authority = c.authority == Authority::project ? project_authority()
                                  : c.authority == Authority::other ? other_authority()
                                                                    : std::string();
    ConnectionPtr connection = connect(address(host, to, authority));
    EXPECT_EQ(connection != nullptr, c.connects);
    if (!connection || !c.connects) continue;
    if (c.authority == Authority::none) {
      EXPECT_EQ(cipher(connection.get()), "");
    } else {
      EXPECT_NE(cipher(connection.get()), "");
    }
  }
}

TEST_F(DataStoreTls, ASessionThatIsReplacedSpeaksTlsAgain) {
  ConnectionPtr connection = connect(address("127.0.0.1", db->server().port, project_authority()));
  ConnectionPtr admin = db->connect_as_administrator();
  ASSERT_TRUE(connection && admin);
  const std::string first = first_value(connection.get(), "SELECT CONNECTION_ID()");
  ASSERT_TRUE(db_execute(admin.get(), "KILL CONNECTION " + first));
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // idle long enough to be checked before use
  EXPECT_NE(first_value(connection.get(), "SELECT CONNECTION_ID()"), first);
  EXPECT_NE(cipher(connection.get()), "");
}

}  // namespace
