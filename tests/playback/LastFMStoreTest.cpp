/*
 * Tests LastFMStore against LastFMFakeServer. The fixture points the store's connection at the
 * fake server, gives it a clock the test can set, and a pause hook. The hook logs "pause N" into
 * events and either resumes on the next event-loop turn or holds the resume callback. The server
 * handler logs "method artist" into the same events list, then defers to answers if set, otherwise
 * to ordinaryAnswer. Tests call refresh, wait with finish, and then compare the requests, events,
 * status, in-memory artists, and the cache file as readCacheFile reads it back.
 */
#include "playback/LastFMStore.h"
#include "LastFMFakeServer.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "support/Printers.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Response = LastFMFakeServer::Response;

// Serves as the store's "now" through connection.now, and as the fetched time in expectedEntry.
const Date start{700000000};

// The answer names one similar artist, "Like <artist>" with match 0.5. expectedEntry expects that
// name lowercased in the store.
QByteArray similarBody(const QString& artist) {
    return QStringLiteral(R"({"similarartists":{"artist":[{"name":"Like %1","match":"0.5"}]}})")
        .arg(artist)
        .toUtf8();
}
// Two tags come back, but expectedEntry expects only "rock" to be kept, lowercased.
QByteArray tagsBody() {
    return R"({"toptags":{"tag":[{"name":"Rock","count":50},{"name":"seen live","count":90}]}})";
}

// For example, expectedEntry("Björk", start) gives similar {"like björk": 0.5}, tags {"rock"},
// fetched start.
LastFMArtist expectedEntry(const QString& artist, Date fetched) {
    return LastFMArtist{
        {{QStringLiteral("like ") + artist.toLower(), 0.5}}, {QStringLiteral("rock")}, fetched};
}

// The cache file is a JSON object keyed by artist name, and each value is decoded with
// LastFMArtist::fromJson.
LastFMArtists readCacheFile() {
    const QJsonObject object = QJsonDocument::fromJson(TestHome::readFile(LastFMStore::file())).object();
    LastFMArtists artists;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        artists.insert(it.key(), LastFMArtist::fromJson(it.value()).value());
    return artists;
}

// Seeds the cache file before a store is made, so the store starts with these entries. The ASSERT
// returns only from this helper.
void writeCacheFile(const LastFMArtists& artists) {
    QJsonObject object;
    for (auto it = artists.cbegin(); it != artists.cend(); ++it)
        object.insert(it.key(), it->toJson());
    ASSERT_TRUE(JsonFile::write(LastFMStore::file(), QJsonDocument(object)));
}

// Lists files matching lastfm.json.unreadable-* next to the cache. Tests expect these only when
// the cache file could not be read at all.
QStringList setAsideFiles() {
    return QDir(QFileInfo(LastFMStore::file()).absolutePath())
        .entryList({QStringLiteral("lastfm.json.unreadable-*")}, QDir::Files);
}

class LastFMStoreTest : public ::testing::Test {
protected:
    LastFMStoreTest() {
        // Unless a test says otherwise every artist is known and every request answered at once.
        server.setHandler([this](const LastFMFakeServer::Request& r) {
            // Request entries share the events list with the pause entries, so their relative
            // order can be checked.
            events << r.method() + u' ' + r.artist();
            if (answers) return answers(r);
            return ordinaryAnswer(r);
        });
    }

    static Response ordinaryAnswer(const LastFMFakeServer::Request& r) {
        return Response::json(r.method() == u"artist.getSimilar" ? similarBody(r.artist()) : tagsBody());
    }

    std::unique_ptr<LastFMStore> makeStore(const QString& key = QStringLiteral("KEY")) {
        LastFMConnection connection;
        connection.endpoint = server.endpoint();
        connection.transferTimeoutMs = transferTimeoutMs;
        connection.requestDeadlineMs = requestDeadlineMs;
        // The store's "now" is the clock field, so tests can move time forward without waiting.
        connection.now = [this] { return clock; };
        connection.pause = [this](double seconds, std::function<void()> resume) {
            events << QStringLiteral("pause %1").arg(seconds);
            if (holdPauses)
                heldPauses.append(resume);
            else
                QTimer::singleShot(0, resume);
        };
        // The key goes into defaults before the store is built. The first test shows that "  KEY
        // \n" is sent as api_key=KEY.
        defaults.set(LastFMStore::keySetting, key);
        return std::make_unique<LastFMStore>(defaults, connection);
    }

    // The run has ended when its status is no longer a progress text.
    static bool finish(LastFMStore& store) {
        // Returns false if the status still shows progress after soonMs.
        return QTest::qWaitFor([&] { return !store.status().startsWith(u"looking up"); }, soonMs);
    }

    // Artist values in arrival order, decoded by the fake server, only for requests of the given
    // method.
    QStringList requestedArtists(const QString& method = QStringLiteral("artist.getSimilar")) const {
        QStringList out;
        for (const auto& r : server.requests())
            if (r.method() == method) out << r.artist();
        return out;
    }

    TestHome home;
    Defaults defaults;
    LastFMFakeServer server;
    std::function<Response(const LastFMFakeServer::Request&)> answers;
    QStringList events;
    Date clock = start;
    // Both limits are a minute by default, so no ordinary test runs into them.
    int transferTimeoutMs = 60000;
    int requestDeadlineMs = 60000;
    bool holdPauses = false;
    // Resume callbacks kept back while holdPauses is set, so a test can end a pause late.
    QList<std::function<void()>> heldPauses;
};

TEST_F(LastFMStoreTest, ARunLooksUpEachArtistPacedAndSavesTheCache) {
    ASSERT_TRUE(server.listening());
    auto store = makeStore(QStringLiteral("  KEY \n"));
    QStringList statuses;
    QObject::connect(store.get(), &LastFMStore::statusChanged, [&] {
        statuses << (store->status().isNull() ? QStringLiteral("<none>") : store->status());
    });

    store->refresh({QStringLiteral("Björk"), QStringLiteral("Low")}, false);
    ASSERT_TRUE(finish(*store));

    EXPECT_EQ(statuses, (QStringList{"looking up 1 of 2", "looking up 2 of 2", "<none>"}));
    EXPECT_FALSE(store->trouble());
    // Two requests per artist, each followed by the pause.
    EXPECT_EQ(events,
              (QStringList{"artist.getSimilar Björk", "pause 0.25", "artist.getTopTags Björk", "pause 0.25",
                           "artist.getSimilar Low", "pause 0.25", "artist.getTopTags Low", "pause 0.25"}));
    // The query items in their order, every value percent-encoded, the key trimmed.
    ASSERT_EQ(server.requests().size(), 4);
    // The items come in a fixed order; limit=100 appears only on getSimilar. "ö" is sent as its
    // UTF-8 bytes, percent-encoded.
    EXPECT_EQ(server.requests()[0].line, "GET /2.0/?method=artist.getSimilar&artist=Bj%C3%B6rk&autocorrect=1"
                                         "&api_key=KEY&format=json&limit=100 HTTP/1.1");
    EXPECT_EQ(server.requests()[1].line,
              "GET /2.0/?method=artist.getTopTags&artist=Bj%C3%B6rk&autocorrect=1&api_key=KEY&format=json "
              "HTTP/1.1");

    // Entries are keyed by the lowercased name, so "Björk" becomes "björk".
    const LastFMArtists expected{{QStringLiteral("björk"), expectedEntry(QStringLiteral("Björk"), start)},
                                 {QStringLiteral("low"), expectedEntry(QStringLiteral("Low"), start)}};
    EXPECT_EQ(store->artists(), expected);
    EXPECT_EQ(readCacheFile(), expected);
    // A new store reads back what the last one saved.
    EXPECT_EQ(makeStore()->artists(), expected);
}

// Without a pause of its own the store waits on its timer: no two requests come closer than the pause.
TEST_F(LastFMStoreTest, RequestsAreAtLeastAQuarterSecondApart) {
    // No pause hook is given, so the store paces itself with its own timer. The 245 ms bound
    // leaves a little slack under the 0.25 s pause.
    LastFMConnection connection;
    connection.endpoint = server.endpoint();
    defaults.set(LastFMStore::keySetting, QStringLiteral("KEY"));
    LastFMStore store(defaults, connection);
    store.refresh({QStringLiteral("A"), QStringLiteral("B")}, true);
    ASSERT_TRUE(finish(store));
    ASSERT_EQ(server.requests().size(), 4);
    for (qsizetype i = 1; i < server.requests().size(); ++i)
        EXPECT_GE(server.requests()[i].arrivedMs - server.requests()[i - 1].arrivedMs, 245) << i;
    EXPECT_TRUE(store.status().isNull());
}

TEST_F(LastFMStoreTest, NamesWithUrlDelimitersReachTheServiceAsWritten) {
    // These names contain '+', '&', '#', '/', '=', ';', '?' and '%'. Because the server reads a
    // bare '+' as a space, the first name must arrive as %20%2B%20 to be decoded back as written.
    const QStringList names{"Dan + Shay", "Simon & Garfunkel", "#1 Dads",    "+/-",
                            "AC/DC",      "Sigur Rós",         "a=b;c?d%20e"};
    auto store = makeStore();
    store->refresh(names, true);
    ASSERT_TRUE(finish(*store));
    EXPECT_EQ(requestedArtists(), names);
    EXPECT_EQ(requestedArtists(QStringLiteral("artist.getTopTags")), names);
    EXPECT_TRUE(server.requests()[0].line.contains("&artist=Dan%20%2B%20Shay&"))
        << server.requests()[0].line.data();
    for (const QString& name : names)
        EXPECT_TRUE(store->artists().contains(name.toLower())) << name.toStdString();
}

// A blank key is kept as typed in key(), but counts as no key and is stored as an empty string. A
// refresh then sends nothing and leaves the status null. " abc " is stored trimmed.
TEST_F(LastFMStoreTest, AKeyOfBlanksIsNoKey) {
    auto store = makeStore();
    store->setKey(QStringLiteral(" \t\n "));
    EXPECT_FALSE(store->hasKey());
    EXPECT_EQ(store->key(), QStringLiteral(" \t\n "));
    // The "unset" fallback tells a missing setting apart from a stored empty string.
    EXPECT_EQ(defaults.stringValue(LastFMStore::keySetting, QStringLiteral("unset")), QString());

    store->refresh({QStringLiteral("Low")}, true);
    QTest::qWait(100);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(store->status().isNull());

    store->setKey(QStringLiteral(" abc "));
    EXPECT_TRUE(store->hasKey());
    EXPECT_EQ(defaults.stringValue(LastFMStore::keySetting), QStringLiteral("abc"));
}

TEST_F(LastFMStoreTest, EntriesGoStaleAfterThirtyDays) {
    // 2592000 seconds is thirty days. An entry exactly that old is still fresh; one second older
    // is stale. "FRESH" finds "fresh" through the lowercased key, and "New" has no entry yet.
    writeCacheFile({{QStringLiteral("fresh"), LastFMArtist{{}, {}, start.adding(-2592000)}},
                    {QStringLiteral("stale"), LastFMArtist{{}, {}, start.adding(-2592001)}}});
    auto store = makeStore();
    const QStringList names{"FRESH", "Stale", "New"};

    store->refresh(names, false);
    ASSERT_TRUE(finish(*store));
    EXPECT_EQ(requestedArtists(), (QStringList{"Stale", "New"}));

    // Asked again, every name is looked up, fresh or not.
    store->refresh(names, true);
    ASSERT_TRUE(finish(*store));
    // With the second argument true, every name is requested again, including the fresh one.
    EXPECT_EQ(requestedArtists(), (QStringList{"Stale", "New", "FRESH", "Stale", "New"}));
}

TEST_F(LastFMStoreTest, NamesDifferingInCaseShareOneEntryAndTheLaterWins) {
    auto store = makeStore();
    store->refresh({QStringLiteral("ABBA"), QStringLiteral("abba")}, false);
    ASSERT_TRUE(finish(*store));
    // Both spellings are requested, but only one entry is left under "abba", holding the later
    // answer.
    EXPECT_EQ(requestedArtists(), (QStringList{"ABBA", "abba"}));
    EXPECT_EQ(store->artists(), (LastFMArtists{{"abba", expectedEntry(QStringLiteral("abba"), start)}}));
}

// The refusal comes at D, so E is never asked. A to C stay in memory beside "old", but the file
// keeps only what was seeded.
TEST_F(LastFMStoreTest, ARefusedKeyStopsTheRunAndSavesNothing) {
    const LastFMArtists old{{QStringLiteral("old"), LastFMArtist{{{"x", 0.1}}, {"jazz"}, start}}};
    writeCacheFile(old);
    answers = [](const LastFMFakeServer::Request& r) {
        if (r.artist() == u"D") return Response::json(R"({"error":10,"message":"Invalid API key"})", 403);
        return ordinaryAnswer(r);
    };
    auto store = makeStore();
    store->refresh({"A", "B", "C", "D", "E"}, true);
    ASSERT_TRUE(finish(*store));

    EXPECT_EQ(store->status(), QStringLiteral("Last.fm didn't accept that key."));
    EXPECT_TRUE(store->trouble());
    EXPECT_EQ(requestedArtists(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(store->artists().keys().size(), 4);
    for (const char* name : {"a", "b", "c", "old"})
        EXPECT_TRUE(store->artists().contains(name)) << name;
    EXPECT_EQ(readCacheFile(), old);

    // With nothing stale, a refresh leaves the error on show.
    store->refresh({"A", "old"}, false);
    QTest::qWait(50);
    EXPECT_EQ(store->status(), QStringLiteral("Last.fm didn't accept that key."));
    EXPECT_TRUE(store->trouble());
    EXPECT_EQ(requestedArtists().size(), 4);
}

// The not-found answer becomes an empty entry stamped with the current time, and it is saved
// without trouble.
TEST_F(LastFMStoreTest, AnArtistTheServiceDoesNotKnowIsNotAskedForAgainForAMonth) {
    answers = [](const LastFMFakeServer::Request& r) {
        if (r.artist() == u"Nobody") return Response::json(R"({"error":6,"message":"not found"})", 404);
        return ordinaryAnswer(r);
    };
    auto store = makeStore();
    store->refresh({"Nobody", "Low"}, false);
    ASSERT_TRUE(finish(*store));
    EXPECT_TRUE(store->status().isNull());
    EXPECT_FALSE(store->trouble());
    EXPECT_EQ(store->artists().value("nobody"), (LastFMArtist{{}, {}, start}));
    EXPECT_EQ(readCacheFile().value("nobody"), (LastFMArtist{{}, {}, start}));

    // Exactly thirty days later the entry still counts as fresh, so only the first run's two
    // requests are recorded.
    clock = start.adding(2592000);
    store->refresh({"Nobody", "Low"}, false);
    QTest::qWait(50);
    EXPECT_EQ(requestedArtists(), (QStringList{"Nobody", "Low"}));
}

// name becomes the test-name suffix through the instantiation's name lambda and is also printed by
// PrintTo.
struct FailureCase {
    const char* name;
    Response response;
};
// gtest calls this to print the parameter in failure messages, instead of dumping the Response
// bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class LastFMStoreFailure : public LastFMStoreTest, public ::testing::WithParamInterface<FailureCase> {};

// Whatever goes wrong on the way, the run stops with a clear status and keeps what it had and what it got.
TEST_P(LastFMStoreFailure, StopsWithAClearStatusAndKeepsTheCache) {
    const LastFMArtists old{{QStringLiteral("old"), LastFMArtist{{{"x", 0.1}}, {"jazz"}, start}}};
    writeCacheFile(old);
    // Long enough that a 50 MB answer on a busy machine is not cut by the stall timeout instead of the cap.
    transferTimeoutMs = 2000;
    requestDeadlineMs = 5000;
    answers = [](const LastFMFakeServer::Request& r) {
        // Only B's tag request fails. B's getSimilar answer is then not kept, and C is never
        // asked.
        if (r.artist() == u"B" && r.method() == u"artist.getTopTags") return GetParam().response;
        return ordinaryAnswer(r);
    };
    auto store = makeStore();
    store->refresh({"A", "B", "C"}, true);
    ASSERT_TRUE(finish(*store));

    EXPECT_EQ(store->status(),
              QStringLiteral("Couldn't reach Last.fm. VELTO will try again next time it opens."));
    EXPECT_TRUE(store->trouble());
    EXPECT_EQ(requestedArtists(), (QStringList{"A", "B"}));
    // Unlike a refused key, a failed request still saves the cache: old plus a, with nothing set
    // aside.
    LastFMArtists expected = old;
    expected.insert("a", expectedEntry("A", start));
    EXPECT_EQ(store->artists(), expected);
    EXPECT_EQ(readCacheFile(), expected);
    EXPECT_TRUE(setAsideFiles().isEmpty());
}

// The cases cover a non-object body, HTML, server errors, an unrecognised error code, silence, a
// dropped connection, an oversized body, a body slow enough to pass the request deadline, and a
// redirect.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastFMStoreFailure,
    ::testing::Values(FailureCase{"JsonList", Response::json(R"([{"toptags":{}}])")},
                      FailureCase{"Html", Response::json("<html><body>Bad Gateway</body></html>", 502)},
                      FailureCase{"ServerError", Response::json("Internal Server Error", 500)},
                      FailureCase{"OtherErrorCode",
                                  Response::json(R"({"error":29,"message":"Rate limit"})", 429)},
                      FailureCase{"Timeout", Response::stall()}, FailureCase{"Closed", Response::close()},
                      // A good answer, but far too long to be one: 50 MB of it.
                      FailureCase{"Huge", Response::json(tagsBody() + QByteArray(50'000'000, ' '))},
                      // A byte now and then, each soon enough to keep the stall timeout away.
                      FailureCase{"Trickle", Response::trickle(tagsBody() + QByteArray(1000, ' '))},
                      FailureCase{"Redirect", Response::redirect("http://127.0.0.1:9/elsewhere")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LastFMStoreTest, ForgetThrowsEverythingAwayAndNoLateAnswerBringsItBack) {
    auto store = makeStore();
    store->refresh({"A"}, true);
    ASSERT_TRUE(finish(*store));
    ASSERT_TRUE(QFile::exists(LastFMStore::file()));

    // The late answer is a failure: a run that still listened would report it and save the cache.
    answers = [](const LastFMFakeServer::Request&) { return Response::held("<html>busy</html>"); };
    store->refresh({"B"}, true);
    // Three requests: A's two, then B's first, which is held back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 3; }, soonMs));
    // forget clears the key in defaults to an empty string, empties the artists, deletes the cache
    // file and clears the status.
    store->forget();

    EXPECT_TRUE(store->key().isEmpty());
    EXPECT_FALSE(store->hasKey());
    EXPECT_EQ(defaults.value(LastFMStore::keySetting), QJsonValue(QString()));
    EXPECT_TRUE(store->artists().isEmpty());
    EXPECT_TRUE(store->status().isNull());
    EXPECT_FALSE(store->trouble());
    EXPECT_FALSE(QFile::exists(LastFMStore::file()));

    // The held failure answer now arrives. It must not recreate the file or set a status, and no
    // further request may follow.
    server.releaseHeld();
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(LastFMStore::file()));
    EXPECT_TRUE(store->artists().isEmpty());
    EXPECT_TRUE(store->status().isNull());
    EXPECT_EQ(server.requests().size(), 3);
}

// The first run stops in its pause after Old's first request. The second run is refused on its
// first request.
TEST_F(LastFMStoreTest, ANewRunStartedInTheOldRunsPauseKeepsItsOwnStatus) {
    holdPauses = true;
    auto store = makeStore();
    store->refresh({"Old"}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldPauses.size() == 1; }, soonMs));

    answers = [](const LastFMFakeServer::Request&) { return Response::json(R"({"error":26})", 403); };
    store->refresh({"New"}, true);
    ASSERT_TRUE(finish(*store));
    ASSERT_EQ(store->status(), QStringLiteral("Last.fm didn't accept that key."));

    // The old run's pause ends late: it must neither go on, nor speak, nor write.
    heldPauses.takeFirst()();
    QTest::qWait(100);
    EXPECT_EQ(requestedArtists(QStringLiteral("artist.getTopTags")), QStringList());
    EXPECT_EQ(store->status(), QStringLiteral("Last.fm didn't accept that key."));
    EXPECT_TRUE(store->trouble());
    EXPECT_TRUE(store->artists().isEmpty());
    EXPECT_FALSE(QFile::exists(LastFMStore::file()));
}

// Only "good" survives: a missing fetched, a match given as text, tags given as text, or a value
// that is not an object each drop just that entry. 700000000 is the same time as start.
TEST_F(LastFMStoreTest, ADamagedEntryCostsOnlyThatEntry) {
    TestHome::writeFile(LastFMStore::file(), R"({
        "good": {"similar": {"x": 0.5}, "tags": ["rock"], "fetched": 700000000},
        "no date": {"similar": {}, "tags": []},
        "text match": {"similar": {"x": "0.5"}, "tags": [], "fetched": 1},
        "bad tags": {"similar": {}, "tags": "rock", "fetched": 1},
        "not an object": 3
    })");
    auto store = makeStore();
    EXPECT_EQ(store->artists(), (LastFMArtists{{"good", LastFMArtist{{{"x", 0.5}}, {"rock"}, start}}}));
    // The file as a whole parsed, so nothing is set aside.
    EXPECT_TRUE(setAsideFiles().isEmpty());
}

// Truncated JSON: the store starts empty. After a run the file holds only "a", and the broken
// bytes are copied unchanged into exactly one set-aside file.
TEST_F(LastFMStoreTest, AnUnreadableCacheIsSetAsideNotOverwritten) {
    const QByteArray broken = R"({"good": {"similar": {}, "tags": [], "fetch)";
    TestHome::writeFile(LastFMStore::file(), broken);
    auto store = makeStore();
    EXPECT_TRUE(store->artists().isEmpty());

    store->refresh({"A"}, false);
    ASSERT_TRUE(finish(*store));
    EXPECT_EQ(readCacheFile().keys(), QStringList{"a"});
    const QStringList aside = setAsideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestHome::readFile(QFileInfo(LastFMStore::file()).absolutePath() + u'/' + aside[0]), broken);
}

} // namespace
