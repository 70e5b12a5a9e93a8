// The command line of confcred-server, and what the real executable does with
// it: start, answer, stop on a signal, and fail clearly.
#include "server/ops/server_options.h"

#include <signal.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "support/server_process.h"
#include "support/temp_dir.h"

namespace confcred::server {
namespace {

using namespace std::chrono_literals;
using confcred::testing::ServerProcess;
using confcred::testing::ServerProcessOptions;

struct OptionsRow {
    const char* name;
    std::vector<std::string> args;
    const char* envToken;
    // What to check on success; nullptr error = must succeed.
    std::function<void(const ops::ServerOptions&)> check;
    const char* error = nullptr;
};

class ParseOptionsTest : public ::testing::TestWithParam<OptionsRow> {};

TEST_P(ParseOptionsTest, ReadsOrRefuses) {
    const OptionsRow& row = GetParam();
    if (row.error != nullptr) {
        try {
            ops::parseServerOptions(row.args, row.envToken);
            FAIL() << "accepted";
        } catch (const ops::OptionsError& e) {
            EXPECT_NE(std::string(e.what()).find(row.error), std::string::npos) << e.what();
        }
        return;
    }
    row.check(ops::parseServerOptions(row.args, row.envToken));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseOptionsTest,
    ::testing::Values(
        OptionsRow{"defaults",
                   {},
                   nullptr,
                   [](const ops::ServerOptions& o) {
                       EXPECT_EQ(o.http.host, "127.0.0.1");
                       EXPECT_EQ(o.http.port, 8211);
                       EXPECT_EQ(o.dbUrl, "");
                       EXPECT_EQ(o.http.token, "");
                       EXPECT_EQ(o.http.maxBodyBytes, std::size_t{64} << 20);
                       EXPECT_EQ(o.http.requestTimeout, 30s);
                       EXPECT_EQ(o.http.headerTimeout, 10s);
                       EXPECT_EQ(o.http.maxConnectionsPerAddress, 64u);
                       EXPECT_EQ(o.http.bodyBudgetBytes, std::size_t{256} << 20);
                       EXPECT_FALSE(o.http.verbose);
                       EXPECT_EQ(o.seedOrders, 0);
                   }},
        OptionsRow{"everything",
                   {"--listen", "0.0.0.0:0", "--db", "sqlite:/tmp/x.db", "--threads", "3",
                    "--token", "abc", "--max-body=2048", "--request-timeout", "5", "--seed-orders",
                    "100000", "--verbose"},
                   nullptr,
                   [](const ops::ServerOptions& o) {
                       EXPECT_EQ(o.http.host, "0.0.0.0");
                       EXPECT_EQ(o.http.port, 0);
                       EXPECT_EQ(o.dbUrl, "sqlite:/tmp/x.db");
                       EXPECT_EQ(o.http.threads, 3);
                       EXPECT_EQ(o.http.token, "abc");
                       EXPECT_EQ(o.http.maxBodyBytes, 2048u);
                       EXPECT_EQ(o.http.requestTimeout, 5s);
                       EXPECT_EQ(o.seedOrders, 100000);
                       EXPECT_TRUE(o.http.verbose);
                   }},
        OptionsRow{"ipv6",
                   {"--listen", "[::1]:9000"},
                   nullptr,
                   [](const ops::ServerOptions& o) {
                       EXPECT_EQ(o.http.host, "::1");
                       EXPECT_EQ(o.http.port, 9000);
                   }},
        OptionsRow{"limits",
                   {"--workers", "8", "--max-connections", "500", "--max-per-address", "16",
                    "--header-timeout", "4", "--idle-timeout", "60", "--body-budget=134217728"},
                   nullptr,
                   [](const ops::ServerOptions& o) {
                       EXPECT_EQ(o.http.workers, 8);
                       EXPECT_EQ(o.http.maxConnections, 500u);
                       EXPECT_EQ(o.http.maxConnectionsPerAddress, 16u);
                       EXPECT_EQ(o.http.headerTimeout, 4s);
                       EXPECT_EQ(o.http.idleTimeout, 60s);
                       EXPECT_EQ(o.http.bodyBudgetBytes, std::size_t{128} << 20);
                   }},
        OptionsRow{"budget_holds_the_largest_body",
                   {"--max-body", "2048", "--body-budget", "2048"},
                   nullptr,
                   [](const ops::ServerOptions& o) { EXPECT_EQ(o.http.bodyBudgetBytes, 2048u); }},
        OptionsRow{"budget_below_the_largest_body",
                   {"--max-body", "2048", "--body-budget", "2047"},
                   nullptr,
                   {},
                   "--body-budget"},
        OptionsRow{
            "zero_per_address", {"--max-per-address", "0"}, nullptr, {}, "--max-per-address"},
        OptionsRow{"env_token",
                   {},
                   "fromenv",
                   [](const ops::ServerOptions& o) { EXPECT_EQ(o.http.token, "fromenv"); }},
        OptionsRow{"flag_token_wins",
                   {"--token", "flag"},
                   "fromenv",
                   [](const ops::ServerOptions& o) { EXPECT_EQ(o.http.token, "flag"); }},
        OptionsRow{
            "help", {"--help"}, nullptr, [](const ops::ServerOptions& o) { EXPECT_TRUE(o.help); }},
        OptionsRow{"port_too_big", {"--listen", "127.0.0.1:65536"}, nullptr, {}, "65535"},
        OptionsRow{"no_port", {"--listen", "127.0.0.1"}, nullptr, {}, "HOST:PORT"},
        OptionsRow{"no_host", {"--listen", ":80"}, nullptr, {}, "host is missing"},
        OptionsRow{"bare_ipv6", {"--listen", "::1:80"}, nullptr, {}, "HOST:PORT"},
        OptionsRow{"missing_value", {"--db"}, nullptr, {}, "--db: a value is missing"},
        OptionsRow{"empty_db", {"--db", ""}, nullptr, {}, "--db: the URL is empty"},
        OptionsRow{"zero_threads", {"--threads", "0"}, nullptr, {}, "--threads"},
        OptionsRow{"text_threads", {"--threads", "two"}, nullptr, {}, "'two'"},
        OptionsRow{"tiny_body", {"--max-body", "10"}, nullptr, {}, "--max-body"},
        OptionsRow{"negative_timeout", {"--request-timeout", "-1"}, nullptr, {}, "-1"},
        OptionsRow{"value_on_flag", {"--verbose=1"}, nullptr, {}, "takes no value"},
        OptionsRow{"unknown", {"--port", "1"}, nullptr, {}, "unknown option '--port'"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ExposureWarning, OnlyBeyondLoopbackWithoutToken) {
    struct Row {
        const char* host;
        const char* token;
        bool warns;
    } rows[] = {{"127.0.0.1", "", false}, {"127.1.2.3", "", false}, {"::1", "", false},
                {"localhost", "", false}, {"0.0.0.0", "", true},    {"192.168.0.10", "", true},
                {"::", "", true},         {"0.0.0.0", "t", false},  {"127.evil.com", "", true}};
    for (const Row& row : rows) {
        ops::ServerOptions options;
        options.http.host = row.host;
        options.http.token = row.token;
        EXPECT_EQ(!ops::exposureWarning(options).empty(), row.warns) << row.host;
    }
}

// ---------------------------------------------------------------------------
// The executable

TEST(ServerExecutable, StartsAnswersAndStopsCleanlyOnSigterm) {
    ServerProcess server;
    EXPECT_NE(server.port(), 0);
    EXPECT_EQ(server.get("/health").body, R"({"status":"ok"})");
    const auto unknown = server.post("getNada", "[]");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_NE(unknown.body.find("getNada"), std::string::npos);
    server.kill(SIGTERM);
    EXPECT_EQ(server.wait(20s), 0) << server.stderrText();
}

TEST(ServerExecutable, SigintAlsoStopsCleanlyAndRestartKeepsTheDatabase) {
    ServerProcess server;
    const std::string db = server.dbUrl();
    server.kill(SIGINT);
    EXPECT_EQ(server.wait(20s), 0);
    server.restart();
    EXPECT_EQ(server.dbUrl(), db);
    EXPECT_EQ(server.get("/health").status, 200);
    server.kill(SIGKILL);
    EXPECT_EQ(server.wait(20s), 128 + SIGKILL);
    server.restart();
    EXPECT_EQ(server.get("/health").status, 200);
}

class EveryBackend : public ::testing::TestWithParam<confcred::testing::TestBackend> {};

TEST_P(EveryBackend, ServesTheMethodsOnAFreshDatabase) {
    ServerProcessOptions options;
    options.backend = GetParam();
    ServerProcess server(options);
    // A new database holds the demo data: branch 1 has consumers.
    const auto consumers = server.post("getConsumidor", R"(["", "T", "1"])");
    EXPECT_EQ(consumers.status, 200) << consumers.body;
    EXPECT_EQ(consumers.body.rfind(R"({"result":{"fields":[{"name":"IDMARCADO")", 0), 0u)
        << consumers.body.substr(0, 200);
    const auto wrong = server.post("getConsumidor", R"(["", "T"])");
    EXPECT_EQ(wrong.status, 400) << wrong.body;
    EXPECT_EQ(server.stop(), 0) << server.stderrText();
}

INSTANTIATE_TEST_SUITE_P(Backends, EveryBackend,
                         ::testing::ValuesIn(confcred::testing::availableBackends()),
                         [](const auto& row) {
                             return std::string(confcred::testing::backendName(row.param));
                         });

// A password in the database's URL never reaches a message, wherever it stands.
TEST(ServerExecutable, DatabasePasswordIsNeverPrinted) {
    const auto result = confcred::testing::runServerToExit(
        {"--listen", "127.0.0.1:0", "--db",
         "postgresql://nobody:segredo1@127.0.0.1:1/none?password=segredo2&connect_timeout=2"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ((result.out + result.err).find("segredo"), std::string::npos) << result.err;
}

TEST(ServerExecutable, TokenFromTheEnvironment) {
    ServerProcessOptions options;
    options.environment = {{"CONFCRED_TOKEN", "xyz-do-ambiente-16"}};
    ServerProcess server(options);
    EXPECT_EQ(server.post("getNada", "[]").status, 401);
    auto client = server.client();
    client.setHeader("Authorization", "Bearer xyz-do-ambiente-16");
    EXPECT_EQ(client.post("getNada", "[]").status, 404);
}

TEST(ServerExecutable, VerboseLogsOneLinePerRequest) {
    ServerProcessOptions options;
    options.extraArgs = {"--verbose"};
    ServerProcess server(options);
    auto client = server.client();
    client.setHeader("X-Confcred-Operator", "ana");
    client.post("getNada", "[]");
    client.get("/health");
    EXPECT_EQ(server.stop(), 0);
    const std::string log = server.stderrText();
    EXPECT_NE(log.find("POST /lun90000.rdmConfCredBanc/getNada 404"), std::string::npos) << log;
    EXPECT_NE(log.find("operator=ana"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /health 200"), std::string::npos) << log;
}

struct FailureRow {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* errorPart;
    confcred::testing::HeaderList environment = {};
};

class StartFailureTest : public ::testing::TestWithParam<FailureRow> {};

TEST_P(StartFailureTest, ExitsWithAOneLineMessage) {
    const FailureRow& row = GetParam();
    const auto result = confcred::testing::runServerToExit(row.args, 30s, row.environment);
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
    EXPECT_NE(result.err.find(row.errorPart), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    if (row.exitCode != 0) {
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StartFailureTest,
    ::testing::Values(FailureRow{"unknown_option", {"--bogus"}, 2, "unknown option '--bogus'"},
                      FailureRow{"bad_listen", {"--listen", "nowhere"}, 2, "--listen"},
                      FailureRow{"unknown_db_kind",
                                 {"--listen", "127.0.0.1:0", "--db", "mysql://x"},
                                 1,
                                 "confcred-server: "},
                      FailureRow{
                          "unreachable_sqlite",
                          {"--listen", "127.0.0.1:0", "--db", "sqlite:/nonexistent/dir/x.db"},
                          1,
                          "confcred-server: "},
                      FailureRow{"unreachable_postgres",
                                 {"--listen", "127.0.0.1:0", "--db",
                                  "postgresql://nobody@127.0.0.1:1/none?connect_timeout=2"},
                                 1,
                                 "confcred-server: "},
                      FailureRow{"empty_env_token",
                                 {"--listen", "127.0.0.1:0"},
                                 2,
                                 "CONFCRED_TOKEN: the token is empty",
                                 {{"CONFCRED_TOKEN", ""}}},
                      FailureRow{"short_token",
                                 {"--listen", "127.0.0.1:0"},
                                 2,
                                 "use ao menos 16",
                                 {{"CONFCRED_TOKEN", "curto"}}},
                      // Beyond loopback without TLS is refused before any name is looked up.
                      FailureRow{"unknown_host_without_tls",
                                 {"--listen", "no-such-host.invalid:0", "--token", "t"},
                                 2,
                                 "sem TLS"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ServerExecutable, PortInUseIsExitOneBeforeTouchingTheDatabase) {
    ServerProcess first;
    confcred::testing::TempDir dir;
    const std::string db = (dir.path() / "second.db").string();
    const auto result = confcred::testing::runServerToExit(
        {"--listen", "127.0.0.1:" + std::to_string(first.port()), "--db", "sqlite:" + db});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("cannot listen on 127.0.0.1:" + std::to_string(first.port())),
              std::string::npos)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(std::filesystem::exists(db));
    EXPECT_EQ(first.get("/health").status, 200);
}

TEST(ServerExecutable, HelpGoesToStdout) {
    const auto result = confcred::testing::runServerToExit({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("--listen HOST:PORT"), std::string::npos);
}

}  // namespace
}  // namespace confcred::server
