// The WebDAV provider against a real apache2 with mod_dav_fs, and against a stub for the answers
// apache2 never gives (errors, silence, endless conflicts).
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "dav_servers.h"
#include "engine/engine.h"
#include "engine/headless/runner.h"
#include "services/webdav_cloud.h"

namespace fs = std::filesystem;
using quorvik::WebDavCloud;

namespace {

const std::string& kUser = kDavUser;
const std::string& kPassword = kDavPassword;

// The game's loop, turned in frames of its virtual clock while the worker talks to the server.
struct Loop {
  engine::HeadlessRunner runner{engine::RunnerOptions{}};
  engine::Engine& eng = runner.engine();

  bool until(const std::function<bool()>& done, double seconds = 40) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      eng.advance(16);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
};

// One installation's provider, each call waited for on the loop. Every answer must come on a
// later turn of the loop, never inside the call.
struct Machine {
  Loop& loop;
  WebDavCloud cloud;

  Machine(Loop& l, const std::string& url, const std::string& password = kPassword,
          WebDavCloud::Timeouts t = {})
      : loop(l), cloud(l.eng, {url, kUser, "/unused"}, password, t) {}

  template <class Call>
  void await(bool& answered, Call call) {
    call();
    EXPECT_FALSE(answered) << "answered inside the call";
    EXPECT_TRUE(loop.until([&] { return answered; })) << "no answer";
  }

  bool start() {
    bool answered = false, failed = true;
    await(answered, [&] { cloud.start([&](bool f) { answered = true, failed = f; }); });
    return !failed;
  }
  std::optional<std::string> open(const std::string& name) {
    bool answered = false;
    std::optional<std::string> id;
    await(answered, [&] {
      cloud.open(name, [&](bool f, const std::string& s) {
        answered = true;
        if (!f) id = s;
      });
    });
    return id;
  }
  bool save(const std::string& id) {
    bool answered = false, failed = true;
    await(answered, [&] { cloud.save(id, "saved", [&](bool f) { answered = true, failed = f; }); });
    return !failed;
  }
};

// A Greek record with the given members; the others 0.
std::string greek(std::map<int, int> members) {
  nlohmann::json o = nlohmann::json::object();
  for (int k = 1; k <= 10; ++k) o["epipeda" + std::to_string(k)] = members.count(k) ? members[k] : 0;
  return o.dump();
}

long rawPut(const std::string& url, const std::string& body, const std::string& header) {
  CURL* h = curl_easy_init();
  curl_slist* list = curl_slist_append(nullptr, header.c_str());
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "PUT");
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(h, CURLOPT_USERPWD, (kUser + ":" + kPassword).c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
  long status = 0;
  if (curl_easy_perform(h) == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(list);
  curl_easy_cleanup(h);
  return status;
}

}  // namespace

// Everything below relies on the server refusing a write whose condition fails.
TEST(ApacheDav, RefusesPutsWhoseConditionFailsWith412) {
  START_APACHE(dav);
  const std::string url = dav.url() + "probe.json";
  EXPECT_EQ(rawPut(url, "first", "If-None-Match: *"), 201);
  EXPECT_EQ(rawPut(url, "second", "If-None-Match: *"), 412);
  EXPECT_EQ(rawPut(url, "third", "If-Match: \"not-its-etag\""), 412);
  EXPECT_EQ(dav.file("probe.json"), "first");
}

TEST(WebDav, StartFailsUnlessTheFolderAnswers) {
  START_APACHE(dav);
  struct Case {
    const char* what;
    std::string url, password;
    bool ok;
  } cases[] = {
      {"the folder, right password", dav.url(), kPassword, true},
      {"wrong password", dav.url(), "wrong-Pw", false},
      {"no such folder", dav.url() + "missing/", kPassword, false},
      {"server down", "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/dav/", kPassword,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loop loop;
    Machine m(loop, c.url, c.password);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.start(), c.ok);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find(c.password), std::string::npos) << err;
    EXPECT_EQ(err.empty(), c.ok) << err;
  }
}

// A certificate no system store trusts: the provider does not talk to that server.
TEST(WebDav, HttpsRefusesAnUntrustedCertificate) {
  if (!ApacheDav::installed()) GTEST_SKIP() << "apache2 with mod_dav_fs is not installed";
  ApacheDav dav(kUser, kPassword, /*tls=*/true);
  ASSERT_EQ(dav.failure(), "");
  ASSERT_EQ(dav.url().rfind("https://", 0), 0u);
  Loop loop;
  Machine m(loop, dav.url());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(m.start());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("certificate"), std::string::npos) << err;
}

TEST(WebDav, OpenCreatesTheMissingSnapshotAndASaveReachesOtherMachines) {
  START_APACHE(dav);
  Loop loop;
  Machine a(loop, dav.url());
  ASSERT_TRUE(a.start());
  auto id = a.open("epipedaNXe");
  ASSERT_TRUE(id);
  EXPECT_TRUE(fs::exists(dav.folder() / "epipedaNXe.json"));
  EXPECT_EQ(dav.file("epipedaNXe.json"), "");
  EXPECT_EQ(a.cloud.readContents(*id), "");

  a.cloud.writeContents(*id, greek({{1, 12}, {6, 203}}));
  ASSERT_TRUE(a.save(*id));
  EXPECT_EQ(dav.file("epipedaNXe.json"), greek({{1, 12}, {6, 203}}));

  Machine b(loop, dav.url());
  auto other = b.open("epipedaNXe");
  ASSERT_TRUE(other);
  EXPECT_EQ(b.cloud.readContents(*other), greek({{1, 12}, {6, 203}}));

  // Snapshot names never reach outside the folder.
  EXPECT_FALSE(a.open("../epipedaNXe"));
  // The restore's copy of damaged contents keeps its inner dot, as in the local folder.
  EXPECT_TRUE(a.open("epipedaNXe.damaged"));
  EXPECT_EQ(a.cloud.readContents("never-opened"), "");
  EXPECT_FALSE(a.save("never-opened"));
}

// A write based on an old read gets 412; the provider reads again, merges and writes.
TEST(WebDav, AWriteAfterAnotherMachinesIsMergedNotLost) {
  START_APACHE(dav);
  Loop loop;
  Machine a(loop, dav.url()), b(loop, dav.url());
  auto ida = a.open("epipedaNXe"), idb = b.open("epipedaNXe");
  ASSERT_TRUE(ida && idb);

  b.cloud.writeContents(*idb, greek({{1, 3}, {2, 7}}));
  ASSERT_TRUE(b.save(*idb));
  a.cloud.writeContents(*ida, greek({{1, 5}, {3, 2}}));
  ASSERT_TRUE(a.save(*ida));

  const std::string merged = greek({{1, 5}, {2, 7}, {3, 2}});
  EXPECT_EQ(dav.file("epipedaNXe.json"), merged);
  EXPECT_EQ(a.cloud.readContents(*ida), merged);
}

TEST(WebDav, TwoMachinesSavingAtOnceKeepEachOthersHigherMembers) {
  START_APACHE(dav);
  Loop loop;
  Machine a(loop, dav.url()), b(loop, dav.url());
  auto ida = a.open("epipedaNXe"), idb = b.open("epipedaNXe");
  ASSERT_TRUE(ida && idb);
  a.cloud.writeContents(*ida, greek({{1, 40}, {2, 1}, {8, 2}}));
  b.cloud.writeContents(*idb, greek({{1, 12}, {2, 9}, {4, 6}}));
  int answers = 0, failures = 0;
  auto done = [&](bool failed) { ++answers, failures += failed; };
  a.cloud.save(*ida, "saved", done);
  b.cloud.save(*idb, "saved", done);
  ASSERT_TRUE(loop.until([&] { return answers == 2; }));
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(dav.file("epipedaNXe.json"), greek({{1, 40}, {2, 9}, {4, 6}, {8, 2}}));
}

TEST(WebDav, CreatingNeverOverwritesASnapshotAnotherMachineJustMade) {
  StubServer stub([](const StubRequest& r) -> std::optional<std::string> {
    static int gets = 0;
    if (r.method == "GET") return ++gets == 1 ? StubServer::answer(404) :
                                  StubServer::answer(200, greek({{1, 9}}), "ETag: \"e1\"\r\n");
    return StubServer::answer(412);  // the other machine's file is already there
  });
  Loop loop;
  Machine m(loop, stub.url());
  auto id = m.open("epipedaNXe");
  ASSERT_TRUE(id);
  EXPECT_EQ(m.cloud.readContents(*id), greek({{1, 9}}));
  auto reqs = stub.requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[1].method, "PUT");
  EXPECT_EQ(reqs[1].path, "/dav/epipedaNXe.json");
  EXPECT_EQ(reqs[1].headers["if-none-match"], "*");
  EXPECT_EQ(reqs[1].body, "");
}

TEST(WebDav, GivesUpAfterThreeRetriesOfAConflict) {
  StubServer stub([](const StubRequest& r) -> std::optional<std::string> {
    if (r.method == "GET") return StubServer::answer(200, greek({{2, 4}}), "ETag: \"e\"\r\n");
    if (r.method == "LOCK") return StubServer::answer(405);  // a server without locks
    return StubServer::answer(412);
  });
  Loop loop;
  Machine m(loop, stub.url(), kPassword, {.connectMs = 5000, .requestMs = 15000, .conflictPauseMs = 5});
  auto id = m.open("epipedaNXe");
  ASSERT_TRUE(id);
  m.cloud.writeContents(*id, greek({{1, 1}}));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(m.save(*id));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(stub.count("PUT"), 4);
  // The first write is the game's text on the ETag of the open; each retry reads and merges.
  int puts = 0;
  for (const auto& r : stub.requests())
    if (r.method == "PUT") {
      EXPECT_EQ(r.headers.at("if-match"), "\"e\"");
      EXPECT_EQ(r.body, puts++ == 0 ? greek({{1, 1}}) : greek({{1, 1}, {2, 4}}));
    }
  // A failed save leaves the game's text as it wrote it.
  EXPECT_EQ(m.cloud.readContents(*id), greek({{1, 1}}));
}

TEST(WebDav, AServerThatFailsOrHangsGetsFailuresWhileTheLoopRuns) {
  struct Case {
    const char* what;
    bool hang;
  } cases[] = {{"500", false}, {"hangs", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StubServer stub([&](const StubRequest&) -> std::optional<std::string> {
      if (c.hang) return std::nullopt;
      return StubServer::answer(500, "oops");
    });
    Loop loop;
    int ticks = 0;
    loop.eng.timer(50, [&](const engine::TimerEvent&) { ++ticks; }, engine::kForever);
    Machine m(loop, stub.url(), kPassword,
              {.connectMs = 1000, .requestMs = c.hang ? 800 : 15000, .conflictPauseMs = 5});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m.start());
    EXPECT_FALSE(m.open("epipedaNXe"));
    testing::internal::GetCapturedStderr();
    // Hanging, each request waited its time-out: the loop kept turning meanwhile.
    if (c.hang) {
      EXPECT_GT(ticks, 10);
    }
  }
}

// Leaving the game while a request hangs: nothing waits for the server, nothing answers late.
TEST(WebDav, ProviderGoneWhileARequestHangs) {
  StubServer stub([](const StubRequest&) -> std::optional<std::string> { return std::nullopt; });
  Loop loop;
  bool answered = false;
  {
    Machine m(loop, stub.url());
    m.cloud.start([&](bool) { answered = true; });
    loop.until([&] { return stub.requests().size() == 1; }, 10);
  }
  loop.eng.advance(100);
  EXPECT_FALSE(answered);
}
