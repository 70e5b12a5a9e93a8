// The storage on both backends: opening and migrating, the demo data, the
// host's client query, the fault hook, and parity between SQLite and
// PostgreSQL for the same seeded operations.

#include <gtest/gtest.h>

#include <thread>

#include "platform/clock.h"
#include "server/storage/schema.h"
#include "storage_fixture.h"
#include "support/wait_until.h"

namespace confcred::testing {
namespace {

using server::methods::Arg;

class Storage : public BackendTest {};

TEST_P(Storage, OpeningCreatesTheSchemaOnceAndReopensWithoutChanges) {
    open();
    EXPECT_EQ(scalar("SELECT MAX(version) FROM schema_version"),
              std::to_string(server::storage::latestSchemaVersion()));
    const std::string orders = scalar("SELECT COUNT(*) FROM PEDCREDCONS");
    db_.reset();
    // Several servers starting at once on the same database.
    std::vector<std::thread> starters;
    std::atomic<int> failures{0};
    for (int i = 0; i < 3; ++i)
        starters.emplace_back([&] {
            try {
                server::storage::openDatabase(scratch_->url());
            } catch (const std::exception& e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    for (auto& t : starters)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    open();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM schema_version"),
              std::to_string(server::storage::latestSchemaVersion()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PEDCREDCONS"), orders);
}

// The host reads clients with exactly this query (named parameter bound).
TEST_P(Storage, HostClientQueryListsTheBranchClientsByCode) {
    open();
    const std::string sql =
        "SELECT CL.CDCLIENTE, CL.NRINSJURCLIE, CL.NMRAZSOCCLIE\n"
        "  FROM CLIENTE CL, CLIENFILIAL CF\n"
        " WHERE CL.CDCLIENTE = CF.CDCLIENTE\n"
        "   AND CF.CDFILIAL  = ?\n"
        "ORDER BY CL.CDCLIENTE";
    const auto branch1 = db_->queryText(sql, {"1"});
    const auto branch2 = db_->queryText(sql, {"2"});
    ASSERT_GE(branch1.size(), 3u);
    ASSERT_GE(branch2.size(), 2u);
    for (std::size_t i = 1; i < branch1.size(); ++i)
        EXPECT_LT(*branch1[i - 1][0], *branch1[i][0]);
    EXPECT_TRUE(db_->queryText(sql, {"9"}).empty());
}

bool validRegistration(const std::string& digits) {
    const auto check = [&](std::size_t n, const std::vector<int>& weights) {
        int sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += (digits[i] - '0') * weights[weights.size() - n + i];
        const int rest = sum % 11;
        return digits[n] - '0' == (rest < 2 ? 0 : 11 - rest);
    };
    if (digits.size() == 11)
        return check(9, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) &&
               check(10, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return digits.size() == 14 && check(12, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) &&
           check(13, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

TEST_P(Storage, DemoDataHasEverySituationTodaysPendingOrdersAndConsistentBalances) {
    open();
    for (const auto& row : db_->queryText("SELECT NRINSJURCLIE FROM CLIENTE"))
        EXPECT_TRUE(validRegistration(*row[0])) << *row[0];
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT CDFILIAL) FROM CLIENFILIAL"), "2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONSUMIDOR WHERE NMRESPCONS = ''"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT IDPEDCREEXTR) FROM PEDCREDCONS"), "3");
    const std::string today = platform::now().toIso().substr(0, 10);
    EXPECT_GE(std::stoi(scalar("SELECT COUNT(*) FROM PEDCREDCONS WHERE IDPEDCREEXTR = 'N'"
                               " AND DTPEDCRECONS BETWEEN ? AND ?",
                               {today + " 00:00:00.000", today + " 23:59:59.999"})),
              5);
    // Each order's value is the sum of its families, and each balance the sum
    // of its ledger.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PEDCREDCONS P WHERE VRPEDCRECONS_CENT <>"
                     " (SELECT SUM(VRPEDCREFAMI_CENT) FROM PEDCREDFAMI F"
                     "   WHERE F.IDPEDCREDCONS = P.IDPEDCREDCONS)"),
              "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SALDOCONS S WHERE VRSALDO_CENT <>"
                     " (SELECT SUM(VRLANCSALDO_CENT) FROM LANCSALDO L"
                     "   WHERE L.CDCLIENTE = S.CDCLIENTE AND L.CDCONSUMIDOR = S.CDCONSUMIDOR"
                     "     AND L.CDFAMILISALD = S.CDFAMILISALD)"),
              "0");
    EXPECT_NE(scalar("SELECT COUNT(*) FROM SALDOCONS"), "0");
}

TEST_P(Storage, FaultHookFailsTheChosenStatementAndUndoesTheTransaction) {
    auto& db = open();
    const std::string before = scalar("SELECT VRCONTADOR FROM CONTADOR");
    db.setFailAtStatement(2);
    const auto bump = [](server::storage::Session& s) {
        s.execute("UPDATE CONTADOR SET VRCONTADOR = VRCONTADOR + 1");
        s.execute("UPDATE CONTADOR SET VRCONTADOR = VRCONTADOR + 1");
    };
    EXPECT_THROW(db.write(bump), server::storage::DatabaseError);
    EXPECT_EQ(scalar("SELECT VRCONTADOR FROM CONTADOR"), before);
    db.setFailAtStatement(3);  // past the last statement: nothing fails
    db.write(bump);
    db.setFailAtStatement(0);
    EXPECT_EQ(scalar("SELECT VRCONTADOR FROM CONTADOR"), std::to_string(std::stoll(before) + 2));
}

TEST_P(Storage, LedgerRefusesChangesAndDeletions) {
    open();
    EXPECT_THROW(db_->queryText("UPDATE LANCSALDO SET VRLANCSALDO_CENT = 0"),
                 server::storage::DatabaseError);
    EXPECT_THROW(db_->queryText("DELETE FROM LANCSALDO"), server::storage::DatabaseError);
    EXPECT_NE(scalar("SELECT COUNT(*) FROM LANCSALDO"), "0");
}

TEST_P(Storage, ValuesAreBoundNeverSpliced) {
    open();
    const std::string hostile = "x'); DROP TABLE CLIENTE; --";
    EXPECT_TRUE(
        db_->queryText("SELECT CDCLIENTE FROM CLIENTE WHERE NMRAZSOCCLIE = ?", {hostile}).empty());
    EXPECT_NE(scalar("SELECT COUNT(*) FROM CLIENTE"), "0");
    // A question mark inside a literal is not a placeholder.
    EXPECT_EQ(scalar("SELECT '?' || ?", {"!"}), "?!");
}

INSTANTIATE_TEST_SUITE_P(Backends, Storage, ::testing::Values("sqlite", "postgres"), backendName);

// A PostgreSQL connection that cannot tell it was lost until it is used, as
// when the server's goodbye is still on its way while the pool hands it out.
class UnknowingSession final : public server::storage::Session {
  public:
    explicit UnknowingSession(std::unique_ptr<server::storage::Session> inner)
        : inner_(std::move(inner)) {}
    server::storage::Backend backend() const override { return inner_->backend(); }
    void executeScript(std::string_view sql) override { inner_->executeScript(sql); }
    bool healthy() const override { return inner_->healthy(); }
    bool stillConnected() override { return inner_->healthy(); }
    void beginRead() override { inner_->beginRead(); }
    void beginWrite() override { inner_->beginWrite(); }
    void commit() override { inner_->commit(); }
    void rollback() noexcept override { inner_->rollback(); }

  protected:
    std::int64_t doExecute(std::string_view sql, server::storage::SqlParams params) override {
        return inner_->execute(sql, params);
    }
    void doQuery(std::string_view sql, server::storage::SqlParams params,
                 const server::storage::RowHandler& onRow) override {
        inner_->query(sql, params, onRow);
    }

  private:
    std::unique_ptr<server::storage::Session> inner_;
};

TEST(StoragePool, LostPostgresConnectionsAreReplacedAndTheCallRuns) {
    if (postgresAdminUrl().empty())
        GTEST_SKIP() << "CONFCRED_TEST_PG is not set to a postgresql:// URL";
    ScratchDatabase scratch("postgres");
    server::storage::openDatabase(scratch.url());  // the schema
    for (const bool unknowing : {false, true}) {
        SCOPED_TRACE(unknowing ? "the pool cannot see the loss" : "the pool looks first");
        server::storage::Database db(server::storage::Backend::Postgres, "scratch", [&]() {
            std::unique_ptr<server::storage::Session> s =
                server::storage::openPostgresSession(scratch.url());
            return unknowing ? std::make_unique<UnknowingSession>(std::move(s)) : std::move(s);
        });
        // Three connections wait in the pool.
        db.read([&](server::storage::Session&) {
            db.read([&](server::storage::Session&) { db.read([](server::storage::Session&) {}); });
        });
        // All of them end, as in a restart of the database server.
        auto admin = server::storage::openPostgresSession(scratch.url());
        const std::string others =
            " FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
            "pg_backend_pid()";
        admin->executeScript("SELECT pg_terminate_backend(pid)" + others);
        std::string left = "?";
        testing::waitUntil(
            [&] {
                admin->query("SELECT COUNT(*)" + others, {}, [&](const server::storage::Row& row) {
                    left = std::string(row.text(0));
                });
                return left == "0";
            },
            std::chrono::seconds(5));
        ASSERT_EQ(left, "0") << "the connections were not terminated";

        const auto one = [](server::storage::Session& s) {
            std::string value;
            s.query("SELECT 1", {}, [&](const server::storage::Row& row) { value = row.text(0); });
            return value;
        };
        for (int call = 1; call <= 3; ++call) {
            EXPECT_NO_THROW(EXPECT_EQ(db.read(one), "1")) << "read " << call;
        }
        EXPECT_NO_THROW(db.write([](server::storage::Session& s) {
            s.execute("UPDATE CONTADOR SET VRCONTADOR = VRCONTADOR");
        }));
    }
}

TEST(StorageOpen, ErrorsNameTheDatabaseInOneLine) {
    const auto message = [](const std::string& url) {
        try {
            server::storage::openDatabase(url);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("opened");
    };
    EXPECT_EQ(message("sqlite:/nonexistent-folder/x/y.db"),
              "cannot open database sqlite:/nonexistent-folder/x/y.db: unable to open database "
              "file");
    const std::string pg = message("postgresql://someone:secret@127.0.0.1:1/none");
    EXPECT_EQ(pg.find("secret"), std::string::npos) << pg;
    EXPECT_EQ(pg.rfind("cannot open database postgresql://someone:***@127.0.0.1:1/none: ", 0), 0u)
        << pg;
    EXPECT_EQ(pg.find('\n'), std::string::npos);
    EXPECT_NE(message("mysql://x").find("unknown kind of database"), std::string::npos);
    TempDir dir;
    const auto notDb = dir.write("not.db", std::string(4096, 'x'));
    EXPECT_NE(message("sqlite:" + notDb.string()).find("file is not a database"),
              std::string::npos);
}

TEST(StorageOpen, DefaultFileLivesUnderTheDataFolder) {
    TempDir dir;
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(server::storage::defaultSqliteUrl(),
              "sqlite:" + (dir.path() / "confcred/confcred.db").string());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "confcred"));
    ::unsetenv("XDG_DATA_HOME");
}

// The same seeded operations give the same rows on SQLite and PostgreSQL.
TEST(StorageParity, SameOperationsGiveTheSameRows) {
    if (postgresAdminUrl().empty())
        GTEST_SKIP() << "CONFCRED_TEST_PG is not set to a postgresql:// URL";
    platform::ManualClock clock(platform::DateTime::fromParts(2026, 12, 7, 9, 30));
    platform::ScopedClock use(clock);

    struct Side {
        std::unique_ptr<ScratchDatabase> scratch;
        std::unique_ptr<server::storage::Database> db;
        server::methods::MethodTable methods;
        std::string call(const std::string& m, std::vector<Arg> args) {
            return (*methods.find(m))(server::methods::Args(m, std::move(args)), {"paridade"});
        }
    };
    Side sides[2];
    const char* names[2] = {"sqlite", "postgres"};
    for (int i = 0; i < 2; ++i) {
        sides[i].scratch = std::make_unique<ScratchDatabase>(names[i]);
        sides[i].db = server::storage::openDatabase(sides[i].scratch->url());
        server::storage::seedDemoData(*sides[i].db);
        server::storage::seedOrders(*sides[i].db, 3000, 99);
        server::methods::registerConfCredMethods(sides[i].methods, *sides[i].db);
    }
    const auto list = [](const std::string& clients, const std::string& situations,
                         const std::string& description) {
        return std::vector<Arg>{clients,
                                std::string("T"),
                                std::string("2026-11-01T00:00:00"),
                                std::string("2026-12-31T00:00:00"),
                                situations,
                                std::string(""),
                                std::string("T"),
                                description};
    };
    // Effect and cancel the same pending orders on both sides.
    auto pending =
        dataset::decodePacket(sides[0].call("getPEDCREDCONS", list("'CLI003'", "_N_", "T")));
    ASSERT_GT(pending.rowCount(), 10u);
    dataset::DataPacket effect({{"NRPEDCRECONS", dataset::FieldType::String, 20},
                                {"CDCLIENTE", dataset::FieldType::String, 21},
                                {"CDCONSUMIDOR", dataset::FieldType::String, 21}});
    dataset::DataPacket cancel(effect.fields());
    for (std::size_t r = 0; r < 10; ++r) {
        auto& target = r % 2 ? cancel : effect;
        for (int f = 0; f < 3; ++f)
            target.column(static_cast<std::size_t>(f))
                .appendText(pending.column(static_cast<std::size_t>(f + 4)).textAt(r));
    }
    const std::string file =
        "C;CLI001;CONS0001;P-1;07/12/2026 08:00:00;Crédito 100% Ação;ALI=10,50;BEB=2\r\n"
        "D;CLI001;CONS0002;P-2;07/12/2026;Estorno_lanche;LAN=3,25\r\n"
        "C;CLI999;CONS0002;P-3;07/12/2026;Cliente desconhecido;LAN=3,25\r\n";
    dataset::DataPacket import({{"ARQUIVO", dataset::FieldType::String, 5000}});
    import.column(0).appendText(file);
    for (auto& side : sides) {
        side.call("setEfetivaSaldo", {effect});
        side.call("setSituacao", {cancel, std::string("C")});
        side.call("SetImporSaldoCons", {import});
    }
    for (const auto& args :
         {list("T", "", "T"), list("'CLI001','CLI003'", "_S_C_", "T"), list("T", "_N_S_", "%AÇÃO%"),
          list("T", "", "%_%"), list("T", "", "%o 1%")}) {
        EXPECT_EQ(sides[0].call("getPEDCREDCONS", args), sides[1].call("getPEDCREDCONS", args));
        EXPECT_EQ(sides[0].call("getPEDICREDFAMI", args), sides[1].call("getPEDICREDFAMI", args));
    }
    EXPECT_EQ(sides[0].call("getConsumidor", {std::string(""), std::string("T"), 1.0}),
              sides[1].call("getConsumidor", {std::string(""), std::string("T"), 1.0}));
    for (const char* sql :
         {"SELECT CDCLIENTE, CDCONSUMIDOR, CDFAMILISALD, VRSALDO_CENT FROM SALDOCONS"
          " ORDER BY CDCLIENTE, CDCONSUMIDOR, CDFAMILISALD",
          "SELECT IDPEDCREDCONS, NRPEDCRECONS, IDOPERACAO, CDFAMILISALD, VRLANCSALDO_CENT,"
          " NMOPERADOR FROM LANCSALDO ORDER BY IDLANCSALDO",
          "SELECT * FROM PEDCREDCONS ORDER BY IDPEDCREDCONS"}) {
        EXPECT_EQ(sides[0].db->queryText(sql), sides[1].db->queryText(sql)) << sql;
    }
}

}  // namespace
}  // namespace confcred::testing
