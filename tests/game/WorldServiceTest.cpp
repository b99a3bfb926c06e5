// The world board's sender against a scripted network: every kind of answer leaves the unsent list as
// it should, climbs go one at a time, and a climb kept by one start goes out exactly once on the next.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <deque>
#include <string>
#include <vector>

#include "SettleTestSupport.h"
#include "World/WorldService.h"
#include "engine/platform/null/NullPlatform.h"
#include "support/EngineFixture.h"

namespace {

// Requests are kept until the test answers them, in order.
class ScriptedHttp : public sprig::HttpClient {
public:
    // Keeps each request together with its own callback, so that answer() hands the reply to the
    // very call that asked for it.
    struct Sent {
        sprig::HttpRequest request;
        Callback done;
    };
    void send(const sprig::HttpRequest& request, Callback done) override { sent.push_back({request, std::move(done)}); }
    // Delivering and settling do nothing here: a reply reaches the service only when the test
    // calls answer(), which lets a test look at the state while a request is still open.
    void deliver() override {}
    void settle(double) override {}
    int pending() const override { return static_cast<int>(sent.size()); }

    // Answers the oldest request.
    void answer(int status, const std::string& body, const std::string& error = "") {
        ASSERT_FALSE(sent.empty());
        // The request leaves the queue before its callback runs, because that callback may call
        // send() again. After k1's answer the queue then holds just the request for k2, which is
        // what the size checks after an answer count on.
        Sent s = std::move(sent.front());
        sent.pop_front();
        sprig::HttpResponse r;
        r.status = status;
        r.body = body;
        r.error = error;
        s.done(r);
    }
    std::deque<Sent> sent;
    std::vector<sprig::HttpRequest> all;
};

// A null platform whose only difference is a network. It hands out a pointer to its own member, so
// the platform must outlive the services built on it; in the fixture it does, as the services are
// locals of the test bodies.
class NetPlatform : public sprig::NullPlatform {
public:
    sprig::HttpClient* http() override { return &net; }
    ScriptedHttp net;
};

// Makes a climb in which only the key and the score vary. The other values are fixed because the
// tests compare them literally, both in the request body and after a round trip through the stored
// text.
Climb climb(const std::string& key, int score) {
    Climb c;
    c.key = key;
    c.version = "1.0.0+test";
    c.seed = 42;
    c.input = "# seed 42\n0 tilt 0\n";
    c.name = "Ann";
    c.score = score;
    return c;
}

// Reduces the unsent list to its keys, in list order, so that one comparison checks content, order
// and duplicates together.
std::vector<std::string> unsentKeys(const WorldService& world) {
    std::vector<std::string> keys;
    for (const Climb& c : world.unsent()) keys.push_back(c.key);
    return keys;
}

class WorldServiceTest : public ::testing::Test {
protected:
    screens::TempStore store_;
    NetPlatform platform_;
    bop42test::LogCapture log_;
};

// One answer from the board and what must follow from it. Whether the climb joins the player's own
// list has no column: the test derives that from status 200.
struct AnswerCase {
    const char* what;
    int status;  // 0: not reached
    const char* body;
    bool kept;   // still unsent afterwards
    const char* logged;
};

class WorldAnswerTest : public WorldServiceTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WorldAnswerTest, TheAnswerDecidesWhetherTheClimbIsKept) {
    const AnswerCase& c = GetParam();
    WorldService world(std::string("http://board"), &platform_);
    world.submit(climb("k1", 100));
    ASSERT_EQ(platform_.net.sent.size(), 1u);
    // The error text is given only with status 0, as for a connection that brought no response.
    // With any other status the logged reason has to come from the body.
    platform_.net.answer(c.status, c.body, c.status == 0 ? "Connection refused" : "");
    EXPECT_EQ(unsentKeys(world), c.kept ? std::vector<std::string>{"k1"} : std::vector<std::string>{}) << c.what;
    EXPECT_TRUE(log_.contains(c.logged)) << c.what;
    // Leaving the unsent list is not the same as being accepted: 422 and 409 also drop the climb,
    // yet it must not appear in mine().
    const bool accepted = c.status == 200;
    EXPECT_EQ(world.mine().size(), accepted ? 1u : 0u) << c.what;
}

// The rows fall into three groups: 200 accepts the climb, 422 and 409 refuse it for good, and 429,
// 503, 404 and status 0 keep it for another try. The 404 row has an HTML body, so an answer that
// is not JSON must also end in keeping the climb.
INSTANTIATE_TEST_SUITE_P(
    Answers, WorldAnswerTest,
    ::testing::Values(
        AnswerCase{"accepted", 200, R"({"accepted":true,"score":100,"rank":3,"id":"abc"})", false,
                   "accepted as abc: 100, #3"},
        AnswerCase{"refused for its input", 422, R"({"accepted":false,"reason":"the input: line 2"})", false,
                   "refused: the input: line 2"},
        AnswerCase{"another version", 409, R"({"accepted":false,"reason":"update the game"})", false,
                   "refused: update the game"},
        AnswerCase{"too many from here", 429, R"({"accepted":false,"reason":"wait a little"})", true,
                   "kept for later: wait a little"},
        AnswerCase{"the board's own trouble", 503, R"({"accepted":false,"reason":"unavailable"})", true,
                   "kept for later"},
        AnswerCase{"a page server without a board", 404, "<html>not found</html>", true, "kept for later"},
        AnswerCase{"not reached", 0, "", true, "kept for later: Connection refused"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) {
        // GoogleTest wants letters, digits and underscores in a parameter name, so the rest become
        // underscores: "not reached" turns into not_reached. The names must also stay distinct
        // after this. The cast is needed because isalnum is undefined for negative char values.
        std::string name = info.param.what;
        for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(WorldServiceTest, SendsWhatReplaysTheClimbAndItsKey) {
    // The address ends in a slash on purpose: the request must still go to /api/climbs with a
    // single slash between host and path.
    WorldService world(std::string("http://board:8642/"), &platform_);
    world.submit(climb("k1", 100));
    ASSERT_EQ(platform_.net.sent.size(), 1u);
    const sprig::HttpRequest& r = platform_.net.sent.front().request;
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, "http://board:8642/api/climbs");
    // The body is parsed rather than compared as text, so the order of the fields and the spacing
    // are free to change.
    const auto body = nlohmann::json::parse(r.body);
    EXPECT_EQ(body["version"], "1.0.0+test");
    EXPECT_EQ(body["seed"], 42);
    EXPECT_EQ(body["input"], "# seed 42\n0 tilt 0\n");
    EXPECT_EQ(body["name"], "Ann");
    EXPECT_EQ(body["key"], "k1");
    EXPECT_EQ(body["score"], 100);
}

TEST_F(WorldServiceTest, ClimbsGoOneAtATimeInTheirOrder) {
    WorldService world(std::string("http://board"), &platform_);
    world.submit(climb("k1", 100));
    world.submit(climb("k2", 200));
    ASSERT_EQ(platform_.net.sent.size(), 1u) << "the second waits for the first's answer";
    platform_.net.answer(200, R"({"accepted":true,"score":100,"rank":1,"id":"a1"})");
    ASSERT_EQ(platform_.net.sent.size(), 1u);
    // Nothing was called on the service since k1's answer, so the second request was sent while
    // that answer was being handled.
    EXPECT_NE(platform_.net.sent.front().request.body.find("\"k2\""), std::string::npos);
    platform_.net.answer(200, R"({"accepted":true,"score":200,"rank":1,"id":"a2"})");
    EXPECT_TRUE(world.unsent().empty());
    const auto mine = world.mine();
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].id, "a2") << "the best first";
}

// A copy of the store that still held a climb the server already took sends it again; the server answers
// with the id it gave before, and the player's own list keeps that climb once.
TEST_F(WorldServiceTest, AClimbAnsweredAgainIsRememberedOnce) {
    WorldService world(std::string("http://board"), &platform_);
    world.submit(climb("k1", 100));
    platform_.net.answer(200, R"({"accepted":true,"score":100,"rank":1,"total":1,"id":"a1"})");
    // The first answer has already taken k1 off the unsent list, so this puts the same key out a
    // second time. If no request went out, the answer() that follows would fail on its empty
    // queue.
    world.submit(climb("k1", 100));
    platform_.net.answer(200, R"({"accepted":true,"score":100,"rank":1,"total":1,"id":"a1"})");
    EXPECT_EQ(world.mine().size(), 1u);
}

TEST_F(WorldServiceTest, AClimbKeptByOneStartGoesOutExactlyOnceOnTheNext) {
    {
        // The inner scopes end one service before the next begins, so a climb can pass from start
        // to start only through the store, not through memory.
        WorldService first(std::string("http://board"), &platform_);
        first.submit(climb("k1", 100));
        platform_.net.answer(0, "", "Connection refused");
        EXPECT_TRUE(platform_.net.sent.empty()) << "no second try within the same start";
    }
    store_.reopen();
    {
        WorldService second(std::string("http://board"), &platform_);
        second.sendUnsent();
        ASSERT_EQ(platform_.net.sent.size(), 1u);
        EXPECT_NE(platform_.net.sent.front().request.body.find("\"k1\""), std::string::npos) << "the same key";
        platform_.net.answer(200, R"({"accepted":true,"score":100,"rank":1,"id":"a1"})");
    }
    store_.reopen();
    // The third start checks both halves of what the second one saved: k1 is gone from the unsent
    // list, so nothing is sent, and it is still in the player's own list.
    WorldService third(std::string("http://board"), &platform_);
    third.sendUnsent();
    EXPECT_TRUE(platform_.net.sent.empty());
    EXPECT_EQ(third.mine().size(), 1u);
}

TEST_F(WorldServiceTest, NothingIsKeptOrSentWhenSendingIsOffOrThereIsNoBoard) {
    WorldService off(std::string("http://board"), &platform_);
    off.setSendingOn(false);
    off.submit(climb("k1", 100));
    WorldService none(std::nullopt, &platform_);
    none.submit(climb("k2", 100));
    EXPECT_TRUE(platform_.net.sent.empty());
    EXPECT_TRUE(off.unsent().empty());
    // The default passed here is true, so a key that was not stored would fail the check; the
    // switch must really have been written as false.
    EXPECT_FALSE(sprig::KeyValueStore::getInstance().getBoolForKey(WorldService::kSendKey, true));
}

TEST_F(WorldServiceTest, TheBoardComesInTwoReadsAndSaysWhenItCannotBeReached) {
    WorldService world(std::string("http://board"), &platform_);
    // An accepted climb comes first because the second read needs an id to centre on: the a1 given
    // here returns as around=a1 in the second address.
    world.submit(climb("k1", 100));
    platform_.net.answer(200, R"({"accepted":true,"score":100,"rank":12,"id":"a1"})");

    bool called = false, reached = false;
    WorldBoard shown;
    // The callback is due after the second answer, not the first. It copies the board out, since
    // the checks run after it has returned.
    world.fetchBoard([&](bool r, const WorldBoard& b) {
        called = true;
        reached = r;
        shown = b;
    });
    ASSERT_EQ(platform_.net.sent.size(), 1u);
    EXPECT_EQ(platform_.net.sent.front().request.url, "http://board/api/board?limit=10");
    platform_.net.answer(200, R"({"climbs":[{"rank":1,"id":"b1","name":"Zed","score":900}]})");
    ASSERT_EQ(platform_.net.sent.size(), 1u);
    EXPECT_EQ(platform_.net.sent.front().request.url, "http://board/api/board?limit=3&around=a1");
    platform_.net.answer(200, R"({"around":{"id":"a1","rank":12},"climbs":[{"rank":11,"id":"x","name":"Up","score":101},
        {"rank":12,"id":"a1","name":"Ann","score":100},{"rank":13,"id":"y","name":"Down","score":99}]})");
    ASSERT_TRUE(called && reached);
    ASSERT_EQ(shown.best.size(), 1u);
    EXPECT_EQ(shown.best[0].name, "Zed");
    ASSERT_EQ(shown.around.size(), 3u);
    EXPECT_EQ(shown.around[1].rank, 12);

    // The first fetch left this flag true, so without the reset the later check would pass even if
    // the callback did not run. Only one answer follows: a failed first read must end the fetch by
    // itself.
    called = false;
    world.fetchBoard([&](bool r, const WorldBoard&) {
        called = true;
        reached = r;
    });
    platform_.net.answer(0, "", "Connection refused");
    EXPECT_TRUE(called);
    EXPECT_FALSE(reached);
    EXPECT_TRUE(log_.contains("WORLD: board not read: Connection refused"));
}

// Commas fall every three digits counted from the right, and the minus sign is not counted as a
// digit: -4567 gives -4,567.
TEST(WorldText, NumbersAreGroupedByThousands) {
    EXPECT_EQ(groupedNumber(0), "0");
    EXPECT_EQ(groupedNumber(123), "123");
    EXPECT_EQ(groupedNumber(4567), "4,567");
    EXPECT_EQ(groupedNumber(1234567), "1,234,567");
    EXPECT_EQ(groupedNumber(-4567), "-4,567");
}

TEST(WorldClimbList, BadStoredTextReadsAsNoClimbs) {
    EXPECT_TRUE(readClimbList("").empty());
    EXPECT_TRUE(readClimbList("{not json").empty());
    // An entry without a key and an entry that is no object are both passed over, leaving an empty
    // list rather than an error.
    EXPECT_TRUE(readClimbList(R"([{"name":"no key"}, 7])").empty());
    // The round trip shows that the line breaks inside the input survive being stored as text.
    const auto back = readClimbList(writeClimbList({climb("k1", 5)}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].input, "# seed 42\n0 tilt 0\n");
}

}  // namespace
