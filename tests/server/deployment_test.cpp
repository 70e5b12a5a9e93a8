// Running the server as a service: several instances starting together on a
// new database, the live and ready checks and the metrics.

#include <array>
#include <future>
#include <latch>
#include <thread>

#include <csignal>
#include <sstream>

#include "server/ops/operator_cli.h"
#include "server_test_util.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace confcred::servertest {
namespace {

class Startup : public ::testing::TestWithParam<TestBackend> {};

TEST_P(Startup, ServersStartedTogetherOnANewDatabaseAllSeedAndServe) {
    CONFCRED_SKIP_WITHOUT_BACKEND(GetParam());
    constexpr int kServers = 3, kOrders = 150;
    std::unique_ptr<testing::PgTestDatabase> pg;
    testing::TempDir dir;
    std::string url = "sqlite:" + (dir.path() / "shared.db").string();
    if (GetParam() == TestBackend::Postgres) {
        pg = std::make_unique<testing::PgTestDatabase>(std::getenv("CONFCRED_TEST_PG"));
        url = pg->url();
    }
    // Each server belongs to the thread that started it; the threads stay
    // until the checks are done.
    std::latch started(kServers);
    std::promise<void> checked;
    std::shared_future<void> checkedFuture = checked.get_future().share();
    std::array<std::uint16_t, kServers> ports{};
    std::array<std::string, kServers> failures;
    std::vector<std::thread> threads;
    for (int i = 0; i < kServers; ++i)
        threads.emplace_back([&, i] {
            try {
                testing::ServerProcessOptions options;
                options.dbUrl = url;
                options.extraArgs = {"--seed-orders", std::to_string(kOrders)};
                ServerProcess server(options);
                ports[i] = server.port();
                started.count_down();
                checkedFuture.wait();
            } catch (const std::exception& e) {
                failures[i] = e.what();
                started.count_down();
            }
        });
    started.wait();
    for (int i = 0; i < kServers; ++i) {
        EXPECT_EQ(failures[i], "") << "server " << i;
        if (!failures[i].empty())
            continue;
        testing::HttpClient client("127.0.0.1", ports[i]);
        const Answer consumers = decodeAnswer(client.post("getConsumidor", R"(["", "T", "1"])"));
        EXPECT_TRUE(consumers.ok) << consumers.error;
        EXPECT_GT(consumers.packet.rowCount(), 0u) << "server " << i;
    }
    checked.set_value();
    for (auto& t : threads)
        t.join();
    auto db = server::storage::openDatabase(url);
    const LedgerReport report = checkLedger(*db);
    EXPECT_TRUE(report.clean()) << describe(report);
    // Every server added its orders once (SQLite's new file has its demo orders too).
    const int demo = GetParam() == TestBackend::Sqlite ? 300 : 0;
    EXPECT_EQ(report.orders, demo + kServers * kOrders);
}

INSTANTIATE_TEST_SUITE_P(Backends, Startup, bothBackends(), backendLabel);

TEST(Health, LiveReadyAndMetricsTellApart) {
    ServerProcess server(optionsFor(TestBackend::Sqlite, {"--token", "token-de-16-chars"}));
    auto client = server.client();
    EXPECT_EQ(client.get("/health").body, R"({"status":"ok"})");
    EXPECT_EQ(client.get("/health/ready").body, R"({"status":"ready"})") << "no token needed";
    EXPECT_EQ(client.get("/metrics").status, 401);
    client.setHeader("Authorization", "Bearer token-de-16-chars");
    client.setHeader("X-Confcred-Operator", "Ana \"Caixa\"");
    const Answer consumers = decodeAnswer(client.post("getConsumidor", R"(["", "T", "1"])"));
    ASSERT_TRUE(consumers.ok) << consumers.error;
    client.post("getConsumidor", R"(["", "T", "2"])");
    client.post("noSuchMethod", "[]");
    const auto metrics = client.get("/metrics");
    ASSERT_EQ(metrics.status, 200);
    EXPECT_EQ(metrics.contentType, "text/plain; version=0.0.4; charset=utf-8");
    for (const char* line :
         {"confcred_calls_total{method=\"getConsumidor\",status=\"200\"} 2\n",
          "confcred_calls_total{method=\"unknown\",status=\"404\"} 1\n",
          "confcred_call_duration_seconds_bucket{method=\"getConsumidor\",le=\"+Inf\"} 2\n",
          "confcred_call_duration_seconds_count{method=\"getConsumidor\"} 2\n",
          "confcred_calls_in_flight 0\n", "confcred_db_sessions_in_use 0\n",
          "confcred_ledger_rows_total "})
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\n" << metrics.body;
    const std::string log = server.stderrText();
    const std::string expected = R"("method":"getConsumidor","status":200,"ms":)";
    ASSERT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_NE(log.find(R"("operator":"Ana \"Caixa\"","rows":)" +
                       std::to_string(consumers.packet.rowCount()) + "}"),
              std::string::npos)
        << log;

    // A database without the schema this server expects is live but not ready.
    server::storage::openDatabase(server.dbUrl())
        ->queryText("ALTER TABLE schema_version RENAME TO old_version");
    const auto notReady = client.get("/health/ready");
    EXPECT_EQ(notReady.status, 503);
    EXPECT_NE(notReady.body.find(R"("status":"not ready","reason":)"), std::string::npos)
        << notReady.body;
    EXPECT_EQ(client.get("/health").status, 200);

    ServerProcess open(
        optionsFor(TestBackend::Sqlite, {"--token", "token-de-16-chars", "--metrics-open"}));
    EXPECT_EQ(open.get("/metrics").status, 200);
    EXPECT_EQ(open.post("getConsumidor", R"(["", "T", "1"])").status, 401);
}

// The balancer's health check is open to anyone: a database that does not
// answer is told there without its host, port or name, which go to the log.
TEST(Health, AnUnreachableDatabaseIsNotNamedToTheCaller) {
    const char* base = std::getenv("CONFCRED_TEST_PG");
    if (base == nullptr)
        GTEST_SKIP() << "CONFCRED_TEST_PG is not set: no PostgreSQL cluster to run on";
    testing::PgTestDatabase pg(base);
    testing::ServerProcessOptions options;
    options.dbUrl = pg.url();
    ServerProcess server(options);
    auto admin =
        server::storage::openExistingDatabase(testing::pgUrlWithDatabase(base, "postgres"));
    admin->queryText("ALTER DATABASE " + pg.name() + " WITH ALLOW_CONNECTIONS false");
    admin->queryText("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ?",
                     {pg.name()});
    testing::HttpReply ready;
    EXPECT_TRUE(testing::waitUntil([&] {
        ready = server.get("/health/ready");
        return ready.status == 503;
    }));
    EXPECT_EQ(ready.body, R"({"status":"not ready","reason":"database unreachable"})");
    EXPECT_TRUE(testing::waitUntil([&] {
        return server.stderrText().find(pg.name()) != std::string::npos;
    })) << server.stderrText();
    admin->queryText("ALTER DATABASE " + pg.name() + " WITH ALLOW_CONNECTIONS true");
    EXPECT_TRUE(testing::waitUntil([&] { return server.get("/health/ready").status == 200; }));
}

// Running as a service: the scraper's token still reads /metrics once
// operator sessions are in force (and opens nothing else), and SIGHUP lets go
// of a rotated log instead of ending the server.
TEST(Service, TokenScrapesUnderSessionsAndHangupReopensTheLog) {
    testing::TempDir dir;
    const std::string log = (dir.path() / "server.log").string();
    ServerProcess server(
        optionsFor(TestBackend::Sqlite, {"--token", "scrape-token-0123456789", "--log-file", log}));
    std::istringstream password("senha-de-teste\n");
    std::ostringstream out, err;
    ASSERT_EQ(server::ops::runOperatorCommand(
                  {"add", "ana", "--role", "operador", "--db", server.dbUrl()}, password, out, err),
              0)
        << err.str();
    auto client = server.client();
    client.setHeader("Authorization", "Bearer scrape-token-0123456789");
    ASSERT_TRUE(testing::waitUntil([&] {
        return client.post("getConsumidor", R"(["", "T", "1"])").status == 401;
    })) << "sessions in force: the token is no session";
    const auto metrics = client.get("/metrics");
    ASSERT_EQ(metrics.status, 200) << metrics.body;
    for (const char* line :
         {"# TYPE confcred_ledger_rows_total gauge\n", "confcred_build_info{version=\""})
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\n" << metrics.body;
    client.setHeader("Authorization", "Bearer wrong");
    EXPECT_EQ(client.get("/metrics").status, 401);

    const auto login = server.client().request("POST", "/session",
                                               R"({"operator":"ana","password":"senha-de-teste"})");
    ASSERT_EQ(login.status, 200) << login.body;
    const auto token = login.body.find("\"token\":\"");
    ASSERT_NE(token, std::string::npos);
    client.setHeader(
        "Authorization",
        "Bearer " + login.body.substr(token + 9, login.body.find('"', token + 9) - token - 9));
    ASSERT_EQ(client.post("getConsumidor", R"(["", "T", "1"])").status, 200);
    // The desk's own queries go under its session like its calls.
    const std::string query =
        R"({"sql":"SELECT CL.CDCLIENTE, CL.NRINSJURCLIE, CL.NMRAZSOCCLIE FROM CLIENTE CL, )"
        R"(CLIENFILIAL CF WHERE CL.CDCLIENTE = CF.CDCLIENTE AND CF.CDFILIAL = :P_CDFILIAL )"
        R"(ORDER BY CL.CDCLIENTE","params":{"P_CDFILIAL":"1"}})";
    EXPECT_EQ(client.request("POST", "/query", query).status, 200);
    EXPECT_EQ(
        server.client()
            .request("POST", "/query", query, {{"Authorization", "Bearer scrape-token-0123456789"}})
            .status,
        401)
        << "the token is no session";

    std::filesystem::rename(log, log + ".1");
    server.kill(SIGHUP);
    ASSERT_TRUE(testing::waitUntil([&] { return std::filesystem::exists(log); }));
    EXPECT_EQ(server.get("/health").status, 200);
    EXPECT_TRUE(server.running());
    server.client().get("/metrics");
    ASSERT_TRUE(testing::waitUntil(
        [&] { return dir.read("server.log").find("SIGHUP") != std::string::npos; }));
    EXPECT_NE(dir.read("server.log.1").find("\"method\":\"getConsumidor\",\"status\":200"),
              std::string::npos)
        << "the call lines went to the log before it was rotated";
}

// A desk without database credentials asks the server for its own queries:
// only a declared statement runs (blanks aside), its parameters bound.
TEST(Query, OnlyDeclaredStatementsRunWithTheirParametersBound) {
    ServerProcess server(optionsFor(TestBackend::Sqlite));
    auto client = server.client();
    const auto ask = [&](const std::string& sql, const std::string& params) {
        return decodeAnswer(client.request(
            "POST", "/query", R"({"sql":)" + json(sql) + R"(,"params":)" + params + "}"));
    };
    const std::string lookUp =
        "SELECT CL.CDCLIENTE, CL.NRINSJURCLIE, CL.NMRAZSOCCLIE\n  FROM CLIENTE CL, CLIENFILIAL "
        "CF\r\n WHERE CL.CDCLIENTE = CF.CDCLIENTE   AND CF.CDFILIAL  = :P_CDFILIAL\nORDER BY "
        "CL.CDCLIENTE";
    const auto expected = server::storage::openDatabase(server.dbUrl())
                              ->queryText("SELECT COUNT(*) FROM CLIENFILIAL WHERE CDFILIAL = '2'");
    const Answer branch2 = ask(lookUp, R"({"p_cdfilial":"2"})");
    ASSERT_TRUE(branch2.ok) << branch2.error;
    EXPECT_EQ(std::to_string(branch2.packet.rowCount()), *expected[0][0]);
    EXPECT_GT(branch2.packet.rowCount(), 0u);
    EXPECT_EQ(branch2.packet.fields()[1].name, "NRINSJURCLIE");
    EXPECT_EQ(ask(lookUp, R"({"P_CDFILIAL":"2' OR '1'='1"})").packet.rowCount(), 0u);

    const Answer other = ask("SELECT * FROM OPERADOR", "{}");
    EXPECT_EQ(other.status, 403);
    EXPECT_NE(other.error.find("Consulta não permitida"), std::string::npos) << other.error;
    EXPECT_EQ(ask(lookUp, "{}").status, 400) << "a parameter without a value";
}

}  // namespace
}  // namespace confcred::servertest
