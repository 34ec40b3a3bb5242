#include "services/webdav_cloud.h"

#include <curl/curl.h>
#include <strings.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "platform/cloud_record.h"
#include "platform/shared_library.h"
#include "services/snapshot_name.h"

namespace quorvik {

namespace {

constexpr size_t kMaxBody = 64 * 1024;  // a snapshot is a few hundred bytes
constexpr int kRetries = 3;             // after a 412

bool isSuccess(long status) { return status >= 200 && status < 300; }

struct Reply {
  long status = 0;  // 0: no answer (the error says why)
  std::string body;
  std::string etag;
  std::string lockToken;
  std::string error;
  bool tooLong = false;
};

std::string describe(const Reply& r) {
  if (r.status == 0) return r.error;
  if (r.status == 401 || r.status == 403) return "the server refused the user name or password";
  if (r.status == 404) return "it does not exist on the server";
  return "the server answered " + std::to_string(r.status);
}

// libcurl, with the TLS, Kerberos, LDAP and SSH libraries it brings, is loaded the first time a
// WebDAV folder is used: linked into the game it made every start-up wait for them.
struct CurlLibrary {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_reset) easy_reset = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;

  // Null when the library or one of its functions is missing (said once on stderr).
  static const CurlLibrary* get() {
    static const CurlLibrary* loaded = []() -> const CurlLibrary* {
      static platform::SharedLibrary lib("libcurl.so.4");
      static CurlLibrary c;
      lib.bind(c.global_init, "curl_global_init");
      lib.bind(c.easy_init, "curl_easy_init");
      lib.bind(c.easy_cleanup, "curl_easy_cleanup");
      lib.bind(c.easy_reset, "curl_easy_reset");
      lib.bind(c.easy_setopt, "curl_easy_setopt");
      lib.bind(c.easy_perform, "curl_easy_perform");
      lib.bind(c.easy_getinfo, "curl_easy_getinfo");
      lib.bind(c.easy_strerror, "curl_easy_strerror");
      lib.bind(c.slist_append, "curl_slist_append");
      lib.bind(c.slist_free_all, "curl_slist_free_all");
      if (!lib.error().empty()) {
        std::fprintf(stderr, "quorvik: cannot load the network library: %s\n", lib.error().c_str());
        return nullptr;
      }
      c.global_init(CURL_GLOBAL_DEFAULT);
      return &c;  // loaded for the rest of the run
    }();
    return loaded;
  }
};

}  // namespace

struct WebDavCloud::Core {
  bool alive = true;
  std::map<std::string, std::string> contents;  // the snapshots opened, by identifier (the name)
};

struct WebDavCloud::Worker {
  using Post = std::function<void(std::function<void()>)>;

  Worker(WebDavSettings s, std::string pw, Timeouts t, Post p)
      : settings(std::move(s)), password(std::move(pw)), timeouts(t), post(std::move(p)) {
    thread = std::thread([this] { run(); });
  }

  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    thread.join();
    std::fill(password.begin(), password.end(), '\0');
  }

  void enqueue(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      jobs.push_back(std::move(job));
    }
    wake.notify_one();
  }

  // ---- On the worker thread from here on.

  void run() {
    lib = CurlLibrary::get();
    curl = lib ? lib->easy_init() : nullptr;
    while (true) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return stopping.load() || !jobs.empty(); });
        if (stopping) break;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
    if (curl) lib->easy_cleanup(curl);
  }

  // False when the provider is going away.
  bool pause(long ms) {
    std::unique_lock<std::mutex> lock(mutex);
    return !wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping.load(); });
  }

  std::string fileUrl(const std::string& name) const { return settings.url + name + ".json"; }

  Reply request(const char* method, const std::string& url, const std::string* body,
                const std::vector<std::string>& headers) {
    Reply r;
    if (!curl) {
      r.error = "the network library could not start";
      return r;
    }
    if (!isWebDavAddress(url)) {
      r.error = "the address is neither https nor loopback http";
      return r;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    lib->easy_reset(curl);
    lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // credentials go to this server only
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.requestMs);
    lib->easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    lib->easy_setopt(curl, CURLOPT_USERNAME, settings.user.c_str());
    lib->easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    lib->easy_setopt(curl, CURLOPT_USERAGENT, "Quorvik");
    lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &r);
    lib->easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    lib->easy_setopt(curl, CURLOPT_HEADERDATA, &r);
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    if (std::string(method) != "GET") lib->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    if (body) {
      lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
      lib->easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body->c_str());
    }
    curl_slist* list = lib->slist_append(nullptr, "Expect:");
    if (body && std::string(method) == "PUT")
      list = lib->slist_append(list, "Content-Type: application/json");
    for (const auto& h : headers) list = lib->slist_append(list, h.c_str());
    lib->easy_setopt(curl, CURLOPT_HTTPHEADER, list);

    CURLcode rc = lib->easy_perform(curl);
    lib->slist_free_all(list);
    if (rc != CURLE_OK) {
      r.status = 0;
      r.error = r.tooLong ? "the server sent more than a snapshot holds"
                          : (errbuf[0] ? errbuf : lib->easy_strerror(rc));
      return r;
    }
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    return r;
  }

  static size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* r = static_cast<Reply*>(user);
    if (r->body.size() + size * n > kMaxBody) {
      r->tooLong = true;
      return 0;
    }
    r->body.append(data, size * n);
    return size * n;
  }

  static size_t onHeader(char* data, size_t size, size_t n, void* user) {
    auto* r = static_cast<Reply*>(user);
    std::string line(data, size * n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    auto value = [&](size_t from) {
      size_t start = line.find_first_not_of(' ', from);
      return start == std::string::npos ? std::string() : line.substr(start);
    };
    if (line.starts_with("HTTP/")) {
      r->etag.clear();  // a new answer (after "100 Continue" or an authentication round)
      r->lockToken.clear();
      r->body.clear();
    } else if (strncasecmp(line.c_str(), "etag:", 5) == 0) {
      r->etag = value(5);
    } else if (strncasecmp(line.c_str(), "lock-token:", 11) == 0) {
      r->lockToken = value(11);
    }
    return size * n;
  }

  static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Worker*>(user)->stopping ? 1 : 0;
  }

  Reply get(const std::string& name) { return request("GET", fileUrl(name), nullptr, {}); }

  // The snapshot as it is on the server, created empty when missing. Never overwrites a file
  // another machine created meanwhile.
  Reply openSnapshot(const std::string& name) {
    Reply r = get(name);
    if (r.status == 404) {
      const std::string empty;
      Reply c = request("PUT", fileUrl(name), &empty, {"If-None-Match: *"});
      if (!isSuccess(c.status) && c.status != 412) return c;
      r = get(name);
    }
    if (r.status == 200) etags[name] = r.etag;
    return r;
  }

  // The server's own lock on the file, so that no other machine writes between our read and our
  // write: apache2 checks If-Match and writes without holding anything, so two conditional
  // PUTs on the same ETag can both succeed. Empty when the server has no locks; nothing when
  // another machine holds the lock or the request failed (`reply` says which).
  std::optional<std::string> lock(const std::string& name, Reply* reply) {
    static const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:lockinfo xmlns:D=\"DAV:\">"
        "<D:lockscope><D:exclusive/></D:lockscope><D:locktype><D:write/></D:locktype>"
        "<D:owner>Quorvik</D:owner></D:lockinfo>";
    *reply = request("LOCK", fileUrl(name), &body,
                     {"Timeout: Second-30", "Content-Type: application/xml"});
    const long status = reply->status;
    if (status == 200 || status == 201) {
      const std::string& t = reply->lockToken;
      bool sane = t.size() > 2 && t.size() < 512 && t.front() == '<' && t.back() == '>';
      for (unsigned char c : t) sane = sane && c > ' ' && c < 0x7f;
      return sane ? t : "";
    }
    if (status == 0 || status == 401 || status == 403 || status == 423 || status >= 500)
      return std::nullopt;
    return "";  // 405, 501 and the like: a server without locks
  }

  void unlock(const std::string& name, const std::string& token) {
    if (!token.empty()) request("UNLOCK", fileUrl(name), nullptr, {"Lock-Token: " + token});
  }

  // Writes `text`, merged with what another machine wrote since our read when the server says
  // so (412), at most kRetries times over. Returns the text now on the server, or nothing.
  std::optional<std::string> saveSnapshot(const std::string& name, std::string text) {
    std::optional<std::string> etag;
    if (auto known = etags.find(name); known != etags.end() && !known->second.empty())
      etag = known->second;
    std::optional<std::string> token;
    Reply r;
    for (int attempt = 0;; ++attempt) {
      if (attempt > kRetries) break;
      if (attempt > 0 && !token && !pause(timeouts.conflictPauseMs)) return std::nullopt;
      if (!token) {
        token = lock(name, &r);
        if (!token) {
          if (r.status == 423) continue;  // another machine is writing it
          return failed("write", name, r);
        }
      }
      bool exists = true;
      if (!etag) {
        r = get(name);
        if (r.status == 200) {
          etag = r.etag;
          text = mergeCloudRecords(name, text, r.body);
        } else if (r.status == 404) {
          exists = false;
        } else {
          unlock(name, *token);
          return failed("read", name, r);
        }
      }
      std::vector<std::string> condition;
      if (!exists) condition.push_back("If-None-Match: *");
      if (!token->empty())
        condition.push_back("If: (" + *token + (exists && !etag->empty() ? " [" + *etag + "])" : ")"));
      else if (exists && !etag->empty())
        condition.push_back("If-Match: " + *etag);  // else a server without ETags: write
      r = request("PUT", fileUrl(name), &text, condition);
      etags.erase(name);
      etag.reset();
      if (isSuccess(r.status)) {
        unlock(name, *token);
        etags[name] = r.etag;  // often none: the next save reads first
        return text;
      }
      if (r.status != 412 && r.status != 423) {
        unlock(name, *token);
        return failed("write", name, r);
      }
      // Someone wrote since our read. Under our lock the next read is the last word; without
      // one, pause and ask for the lock again.
      if (token->empty()) token.reset();
    }
    if (token) unlock(name, *token);
    std::fprintf(stderr, "quorvik: %s.json kept changing on the WebDAV server; not written\n",
                 name.c_str());
    return std::nullopt;
  }

  std::optional<std::string> failed(const char* what, const std::string& name, const Reply& r) {
    std::fprintf(stderr, "quorvik: cannot %s %s.json in the WebDAV folder: %s\n", what,
                 name.c_str(), describe(r).c_str());
    return std::nullopt;
  }

  WebDavSettings settings;
  std::string password;
  Timeouts timeouts;
  Post post;
  std::map<std::string, std::string> etags;  // worker thread only

  const CurlLibrary* lib = nullptr;  // worker thread only, like curl
  CURL* curl = nullptr;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  std::atomic<bool> stopping{false};
};

WebDavCloud::WebDavCloud(engine::Engine& engine, WebDavSettings settings, std::string password,
                         Timeouts timeouts)
    : engine_(engine), core_(std::make_shared<Core>()) {
  auto core = core_;
  Worker::Post post = [&engine, core](std::function<void()> fn) {
    engine.post([core, fn = std::move(fn)] {
      if (core->alive) fn();
    });
  };
  worker_ = std::make_unique<Worker>(std::move(settings), std::move(password), timeouts, post);
}

WebDavCloud::~WebDavCloud() {
  core_->alive = false;
  worker_.reset();
}

void WebDavCloud::start(StartListener listener) {
  Worker* w = worker_.get();
  w->enqueue([w, listener = std::move(listener)] {
    Reply r = w->request("PROPFIND", w->settings.url, nullptr, {"Depth: 0"});
    bool failed = r.status != 207;
    if (failed)
      std::fprintf(stderr, "quorvik: the WebDAV folder cannot be used: %s\n", describe(r).c_str());
    w->post([listener, failed] {
      if (listener) listener(failed);
    });
  });
}

void WebDavCloud::signInInteractive(SignInListener listener) {
  // The settings carry the credentials: nothing to ask the player.
  engine_.post([core = core_, listener = std::move(listener)] {
    if (core->alive && listener) listener(false);
  });
}

void WebDavCloud::open(const std::string& name, OpenListener listener) {
  Worker* w = worker_.get();
  if (!isSnapshotName(name)) {
    w->post([listener = std::move(listener)] {
      if (listener) listener(true, "");
    });
    return;
  }
  auto core = core_;
  w->enqueue([w, core, name, listener = std::move(listener)] {
    Reply r = w->openSnapshot(name);
    if (r.status != 200)
      std::fprintf(stderr, "quorvik: cannot open %s.json in the WebDAV folder: %s\n", name.c_str(),
                   describe(r).c_str());
    w->post([core, name, listener, ok = r.status == 200, text = std::move(r.body)] {
      if (ok) core->contents[name] = text;
      if (listener) listener(!ok, ok ? name : "");
    });
  });
}

std::string WebDavCloud::readContents(const std::string& snapshotId) {
  auto it = core_->contents.find(snapshotId);
  return it == core_->contents.end() ? "" : it->second;
}

void WebDavCloud::writeContents(const std::string& snapshotId, const std::string& text) {
  auto it = core_->contents.find(snapshotId);
  if (it != core_->contents.end()) it->second = text;
}

void WebDavCloud::save(const std::string& snapshotId, const std::string&, SaveListener listener) {
  Worker* w = worker_.get();
  auto it = core_->contents.find(snapshotId);
  if (it == core_->contents.end()) {
    w->post([listener = std::move(listener)] {
      if (listener) listener(true);
    });
    return;
  }
  auto core = core_;
  w->enqueue([w, core, name = snapshotId, text = it->second, listener = std::move(listener)] {
    std::optional<std::string> written = w->saveSnapshot(name, text);
    w->post([core, name, text, written, listener] {
      // What the server holds now, unless the game has written again since.
      auto at = core->contents.find(name);
      if (written && at != core->contents.end() && at->second == text) at->second = *written;
      if (listener) listener(!written);
    });
  });
}

std::unique_ptr<CloudSavedGames> makeWebDavCloud(engine::Engine& engine, const WebDavSettings& settings) {
  std::string reason;
  std::optional<std::string> password = readPasswordFile(settings.passwordFile, &reason);
  if (!password) {
    std::fprintf(stderr,
                 "quorvik: services.json: the file that \"cloud.passwordFile\" names %s; using the "
                 "folder provider\n",
                 reason.c_str());
    return nullptr;
  }
  return std::make_unique<WebDavCloud>(engine, settings, std::move(*password));
}

}  // namespace quorvik
