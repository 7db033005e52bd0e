/*
 * Turns a scratch community database with its schema into one the service can use. The constructor
 * runs scripts/sql/service_account.sql with the account name, host and password filled in, then
 * makes sure the tests' certificate exists, and the destructor drops that account again. config()
 * points a service at that account and certificate, while the other helpers act as the
 * administrator through the scratch database. The constructor stops at the first step that fails,
 * so callers check ok() and read error() before using anything else.
 */
#include "service_database.h"

#include "platform/text.h"
#include "support/test_database.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace service_test {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each search restarts after the text just inserted, so a replacement that itself contains `from`
// is not replaced again and the loop ends.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

// Made once per process on the first call: it runs scripts/service certificate with the directory
// in single quotes. A non-zero exit leaves every path empty, and the constructor reports that
// empty ca as a failure.
const TestCertificate& test_certificate() {
  static const TestCertificate files = [] {
    const std::string dir = QUENBO_TEST_CERTIFICATE_DIR;
    const std::string make = std::string(QUENBO_SOURCE_DIR) + "/scripts/service certificate '" + dir + "'";
    if (std::system(make.c_str()) != 0) return TestCertificate{};
    return TestCertificate{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
  }();
  return files;
}

// The account and password come from the scratch database's name: a name n gives user n_svc and
// password service-n. The SQL is converted to GBK before it runs. If the scratch database itself
// failed, user_ stays empty, so the destructor drops nothing.
ServiceDatabase::ServiceDatabase()
    : db_(std::make_unique<test_support::ScratchDatabase>(test_support::ScratchDatabase::Contents::schema)) {
  if (!db_->ok()) return;
  user_ = db_->name() + "_svc";
  password_ = "service-" + db_->name();
  std::string sql = read_file(std::string(QUENBO_SOURCE_DIR) + "/scripts/sql/service_account.sql");
  if (sql.empty()) {
    error_ = "cannot read scripts/sql/service_account.sql";
    return;
  }
  replace_all(sql, "{{USER}}", user_);
  replace_all(sql, "{{HOST}}", db_->server().host);
  replace_all(sql, "{{PASSWORD}}", password_);
  if (!db_->run(platform::text::utf8_to_gbk(sql))) return;
  if (test_certificate().ca.empty()) error_ = "scripts/service certificate failed";
}

ServiceDatabase::~ServiceDatabase() {
  if (!user_.empty()) db_->run("DROP USER IF EXISTS '" + user_ + "'@'" + db_->server().host + "';");
}

bool ServiceDatabase::ok() const { return error_.empty() && db_->ok(); }
std::string ServiceDatabase::error() const { return error_.empty() ? db_->error() : error_; }

service::ServiceConfig ServiceDatabase::config() const {
  service::ServiceConfig config;
  config.port = 0;
  config.certificate_file = test_certificate().certificate;
  config.private_key_file = test_certificate().key;
  config.database = {db_->server().host, user_, password_, db_->name(), db_->server().port};
  config.pool_size = 4;
  config.pool_wait_ms = 5000;
  return config;
}

// Values go inside quotes exactly as given, so account, password and state must hold no quote. The
// password is stored plain, and ID repeats the account.
bool ServiceDatabase::add_member(std::string_view account, std::string_view password, int coins,
                                 std::string_view state) {
  const std::string member_state = state.empty() ? std::string("正常") : std::string(state);
  return db_->run("INSERT INTO Quenbo登录验证 (账号,密码,Quenbo币,帐号状态,ID) VALUES ('" + std::string(account) +
                  "','" + std::string(password) + "','" + std::to_string(coins) + "','" + member_state + "','" +
                  std::string(account) + "');");
}

std::string ServiceDatabase::column(std::string_view account, std::string_view name) {
  return db_->value("SELECT `" + std::string(name) + "` FROM Quenbo登录验证 WHERE 账号='" + std::string(account) + "'");
}

std::string ServiceDatabase::count(std::string_view table) {
  return db_->value("SELECT COUNT(*) FROM `" + std::string(table) + "`");
}

bool ServiceDatabase::run(std::string_view sql) { return db_->run(sql); }

std::string ServiceDatabase::value(std::string_view query) { return db_->value(query); }

bool ServiceDatabase::add_synthetic(int category, int count) {
  return db_->add_synthetic(static_cast<community::sql::Category>(category), count);
}

}  // namespace service_test
