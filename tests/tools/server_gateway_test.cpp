// The server's function gateway on its own: the key, the protocol's bodies, the configuration
// records, tracking and identity payloads kept in its database, and the key file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/TestJson.h"
#include "tools/server/ContentServer.h"
#include "tools/server/FunctionGateway.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using server::FunctionGateway;
using server::HttpRequest;

// Drives the server's function gateway inside the test process by handing request objects straight
// to its handler, with no socket between. The fixture writes a configuration file and opens a
// gateway over a folder of its own; its helpers turn a path, a body and a key into a response that
// the tests check by status and JSON. The gateway must be opened before the first request and is
// destroyed before its folder is deleted. The tests after the fixture's own call the configuration
// parser and the key maker directly, and try to bind a whole server to every interface.
constexpr const char* kKey = "TestKey0123456789abcdefghijklmnopqrstuvw";

class Gateway : public ::testing::Test {
  protected:
    fs::path dir;
    std::unique_ptr<FunctionGateway> gateway;

    // The folder is named after the test and the process, so tests running side by side do not
    // share a database. It is emptied first because a folder left by an earlier process with the
    // same id would bring old records into the counts.
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("gateway_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Written before the gateway opens, so each test starts from this one record. Reward is an
        // object here on purpose: the read test checks that it leaves as text.
        WriteConfig(json{{"Zentrafoil",
                          {{"Linux",
                            {{"Version", "1.4.10"},
                             {"Terms", "1.1"},
                             {"Reward", {{"daily", {{{"id", "coins"}, {"num", 5}}}}}}}}}}});
        server::GatewayOptions o;
        o.configFile = (dir / "config.json").string();
        o.dataDir = (dir / "data").string();
        o.apiKey = kKey;
        gateway = std::make_unique<FunctionGateway>(o);
        std::string error;
        ASSERT_TRUE(gateway->Open(error)) << error;
    }
    void TearDown() override {
        // The gateway goes first, so that it has let go of its files when the folder is removed.
        gateway.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The stream is a temporary, closed at the end of the statement, so the whole text is in the
    // file when this returns.
    void WriteConfig(const json& config) { std::ofstream(dir / "config.json") << config.dump(); }

    // A null key leaves the header out entirely, which is a different case from sending a wrong
    // one.
    server::HttpResponse Post(const std::string& path, const std::string& body, const char* key = kKey) {
        HttpRequest r;
        r.method = "POST";
        r.path = path;
        r.body = body;
        if (key) r.headers.emplace_back("X-Api-Key", key);
        return gateway->Handle(r);
    }
    static std::string Read(const std::string& title, const std::string& platform) {
        return json{
            {"operation", "read"},
            {"payload", {{"TableName", "VersionData"}, {"Key", {{"Title", title}, {"Platform", platform}}}}}}
            .dump();
    }
};

TEST_F(Gateway, TheReadAnswersTheRecordOfTheTitleAndPlatformWithEveryMemberAString) {
    const auto r = Post("/prod/dynamodb/", Read("Zentrafoil", "Linux"));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.contentType, "application/json");
    const json item = Korvane::test::Json(r.body)["Item"];
    EXPECT_EQ(item["Version"], "1.4.10");
    EXPECT_EQ(item["Terms"], "1.1");
    // Written as an object in the file, sent as the JSON text the game reads.
    ASSERT_TRUE(item["Reward"].is_string());
    // Parsed a second time: the first parse gives the answer, whose Reward is itself JSON text
    // holding the 5 coins of the fixture.
    EXPECT_EQ(Korvane::test::Json(item["Reward"].get<std::string>())["daily"][0]["num"], 5);
    // Another platform or title has no record: an answer without "Item".
    EXPECT_EQ(Korvane::test::Json(Post("/prod/dynamodb/", Read("Zentrafoil", "Android")).body), json::object());
    // The whole body is compared with the empty object, so an "Item" that is present but null
    // would fail too.
    EXPECT_EQ(Korvane::test::Json(Post("/prod/dynamodb/", Read("Other", "Linux")).body), json::object());
}

TEST_F(Gateway, RequestsOutsideTheProtocolAreRefusedWithTheirStatus) {
    struct Case {
        const char* what;
        std::string path, body;
        const char* key;
        int status;
    };
    // A valid body, shared by the rows about the key and the function, so that their refusal
    // cannot come from the body.
    const std::string read = Read("Zentrafoil", "Linux");
    // The wrong key has the right length and differs in its last letter alone, and the short key
    // is a prefix of the right one: a comparison that stopped early would let one of them through.
    const std::vector<Case> cases = {
        {"no key", "/prod/dynamodb/", read, nullptr, 403},
        {"wrong key", "/prod/dynamodb/", read, "TestKey0123456789abcdefghijklmnopqrstuvx", 403},
        {"short key", "/prod/dynamodb/", read, "TestKey", 403},
        {"unknown function", "/prod/lambda/", read, kKey, 404},
        {"not json", "/prod/dynamodb/", "operation=read", kKey, 400},
        {"not an object", "/prod/dynamodb/", "[1]", kKey, 400},
        {"no operation", "/prod/dynamodb/", R"({"payload": {}})", kKey, 400},
        {"unknown operation", "/prod/dynamodb/", R"({"operation": "scan", "payload": {}})", kKey, 400},
        {"payload not an object", "/prod/dynamodb/", R"({"operation": "read", "payload": "x"})", kKey, 400},
        {"read of another table", "/prod/dynamodb/",
         R"({"operation": "read", "payload": {"TableName": "Users", "Key": {"Title": "a", "Platform": "b"}}})",
         kKey, 400},
        {"read without a key", "/prod/dynamodb/",
         R"({"operation": "read", "payload": {"TableName": "VersionData"}})", kKey, 400},
        {"create without item", "/prod/dynamodb/",
         R"({"operation": "create", "payload": {"TableName": "UserTracking"}})", kKey, 400},
        {"cognito without identity", "/prod/cognito/", R"({"Data": 1})", kKey, 400},
    };
    for (const Case& c : cases) {
        const auto r = Post(c.path, c.body, c.key);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        // One line saying why.
        EXPECT_EQ(std::count(r.body.begin(), r.body.end(), '\n'), 1) << c.what;
    }
    // Built by hand because Post fixes the method. The key is the right one, so the 405 concerns
    // the method.
    HttpRequest get;
    get.method = "GET";
    get.path = "/prod/dynamodb/";
    get.headers.emplace_back("x-api-key", kKey);
    EXPECT_EQ(gateway->Handle(get).status, 405);
    // The refused create among the cases above must not have left a row behind.
    EXPECT_EQ(gateway->TrackingCount(), 0);
}

TEST_F(Gateway, TrackingRecordsAreAppendedAndIdentityPayloadsKeptByIdentity) {
    // The Data text would close a string literal and drop the table if it were pasted into an SQL
    // statement. Three posts counted as three rows show that it is stored as plain data.
    const json create = {{"operation", "create"},
                         {"payload",
                          {{"TableName", "UserTracking"},
                           {"Item", {{"Action", "start"}, {"Data", "'); DROP TABLE user_tracking; --"}}}}}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Post("/prod/dynamodb/", create.dump()).status, 200);
    EXPECT_EQ(gateway->TrackingCount(), 3);
    EXPECT_EQ(Post("/prod/cognito/", R"({"IdentityId": "guest-1", "n": 1})").status, 200);
    // The same identity again: the second payload replaces the first, so n reads 2, whereas the
    // equal tracking records above each added a row.
    EXPECT_EQ(Post("/prod/cognito/", R"({"IdentityId": "guest-1", "n": 2})").status, 200);
    EXPECT_EQ(Korvane::test::Json(gateway->CognitoPayload("guest-1"))["n"], 2);
    EXPECT_EQ(gateway->CognitoPayload("guest-2"), "");
}

// The same open gateway serves all the reads here, so a changed file has to be picked up without a
// restart.
TEST_F(Gateway, AnEditedConfigurationIsServedAndABrokenEditKeepsTheLastGoodOne) {
    WriteConfig(json{{"Zentrafoil", {{"Linux", {{"Terms", "2.0"}}}}}});
    // Moved ahead because the edit follows the first write so closely that both could carry the
    // same modification time.
    fs::last_write_time(dir / "config.json",
                        fs::last_write_time(dir / "config.json") + std::chrono::seconds(5));
    EXPECT_EQ(Korvane::test::Json(Post("/prod/dynamodb/", Read("Zentrafoil", "Linux")).body)["Item"]["Terms"], "2.0");
    std::ofstream(dir / "config.json") << "{ broken";
    // Rewriting the file set its time back to the present. Ten seconds ahead puts it past the five
    // of the previous edit, so this counts as a newer file as well.
    fs::last_write_time(dir / "config.json",
                        fs::last_write_time(dir / "config.json") + std::chrono::seconds(10));
    EXPECT_EQ(Korvane::test::Json(Post("/prod/dynamodb/", Read("Zentrafoil", "Linux")).body)["Item"]["Terms"], "2.0");
}

TEST(GatewayConfiguration, UnusableFilesAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The rows go one level deeper at a time: the root, a title, a platform, then its members.
    // Version given as the number 142 is refused, not converted to text.
    for (const Case& c : std::vector<Case>{
             {"[]", "not a JSON object"},
             {R"({"Zentrafoil": "x"})", "not an object of platforms"},
             {R"({"Zentrafoil": {"Linux": 3}})", "not an object of members"},
             {R"({"Zentrafoil": {"Linux": {"Version": 142}}})", "\"Version\" must be a string"},
             {R"({"Zentrafoil": {"Linux": {"Terms": {"a": 1}}}})", "\"Terms\" must be a string"},
             {R"({"Zentrafoil": {"Linux": {"Colour": "red"}}})", "unknown member \"Colour\""},
         }) {
        json out;
        std::string error;
        EXPECT_FALSE(FunctionGateway::ReadConfiguration(c.text, out, error)) << c.text;
        // Looks for a part of the message, which leaves the words around the reason free to
        // change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

TEST(GatewayKey, TheFirstStartMakesAnOwnerOnlyKeyFileAndLaterStartsReadIt) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("gateway_key_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string key, error;
    bool made = false;
    // The key is empty on entry, which asks for the file to be read or made.
    ASSERT_TRUE(FunctionGateway::LoadOrMakeKey(dir / "api_key", key, made, error)) << error;
    EXPECT_TRUE(made);
    EXPECT_EQ(key.size(), 40u);
    // The parameter is unsigned char because isalnum is undefined for negative values, which a
    // plain char may hold.
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c); }));
    struct stat st {};
    ASSERT_EQ(stat((dir / "api_key").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string again;
    ASSERT_TRUE(FunctionGateway::LoadOrMakeKey(dir / "api_key", again, made, error));
    EXPECT_FALSE(made);
    EXPECT_EQ(again, key);
    // A key given outright wins and touches no file.
    std::string given = "Given0123456789abcdef";
    // The key argument works both ways: text already in it on entry is kept, and the path is left
    // alone.
    ASSERT_TRUE(FunctionGateway::LoadOrMakeKey(dir / "other", given, made, error));
    EXPECT_EQ(given, "Given0123456789abcdef");
    EXPECT_FALSE(fs::exists(dir / "other"));
    fs::remove_all(dir);
}

TEST(GatewayTransport, PlainHttpIsServedOnLoopbackOnly) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("gateway_plain_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // No certificate is set, which makes this a plain HTTP server, and the host asks for every
    // interface.
    server::ServerOptions o;
    o.root = dir.string();
    o.host = "0.0.0.0";
    // Port 0 lets the system choose, so a port already in use cannot be what makes Bind fail.
    o.port = 0;
    o.gateway.dataDir = (dir / "data").string();
    o.gateway.apiKey = kKey;
    server::ContentServer content(o);
    std::string error;
    EXPECT_FALSE(content.Bind(error));
    EXPECT_NE(error.find("loopback only"), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
