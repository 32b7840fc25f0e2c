#include "engine/http/Http.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/http/LocalServer.h"
#include "engine/render/Material.h"

namespace {

using engine::Http;
using engine::HttpForm;
using engine::HttpRequest;
using engine::testing::LocalServer;
using engine::testing::PumpUntil;

struct HttpFixture : ::testing::Test {
  engine::testing::World world;
  Http& http = world.world().GetSystem<Http>();
  LocalServer local;

  bool Wait(const std::shared_ptr<HttpRequest>& r) {
    return PumpUntil(http, [&] { return r->isDone(); });
  }
};

TEST_F(HttpFixture, PostSendsTheFormInOrderAndReportsBytes) {
  std::mutex m;
  std::string body, type;
  local.server().Post("/s.php", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    body = req.body;
    type = req.get_header_value("Content-Type");
    res.set_content("answer", "text/plain");
  });
  HttpForm form;
  form.AddField("b", "x y");
  form.AddField("a", "1&2=3");
  form.AddField("name", "Пиксель+");
  form.AddField("empty", "");
  auto r = http.Post(local.Url("/s.php"), form, 30);
  ASSERT_TRUE(Wait(r));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->text(), "answer");
  EXPECT_EQ(r->downloadedBytes(), 6u);
  std::lock_guard lock(m);
  EXPECT_EQ(body, "b=x%20y&a=1%262%3D3&name=%D0%9F%D0%B8%D0%BA%D1%81%D0%B5%D0%BB%D1%8C%2B&empty=");
  EXPECT_EQ(r->uploadedBytes(), body.size());
  EXPECT_EQ(type, "application/x-www-form-urlencoded");
}

TEST_F(HttpFixture, AFormWithAFileGoesAsMultipart) {
  std::mutex m;
  httplib::MultipartFormData photo, note;
  bool hadPhoto = false;
  local.server().Post("/up", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    hadPhoto = req.has_file("photo");
    photo = req.get_file_value("photo");
    note = req.get_file_value("message");
    res.set_content("{}", "application/json");
  });
  HttpForm form;
  form.AddField("message", "a&b=c");
  const std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0, 0xff, '\r', '\n'};
  form.AddBinaryData("photo", bytes, "screenShot.png", "image/png");
  auto r = http.Post(local.Url("/up"), form, 30);
  ASSERT_TRUE(Wait(r));
  EXPECT_EQ(r->error(), "");
  std::lock_guard lock(m);
  ASSERT_TRUE(hadPhoto);
  EXPECT_EQ(photo.content, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(photo.filename, "screenShot.png");
  EXPECT_EQ(photo.content_type, "image/png");
  EXPECT_EQ(note.content, "a&b=c") << "a plain field keeps its bytes as they are";
}

TEST_F(HttpFixture, TransfersAdvanceInTheFrameLoop) {
  local.server().Get("/g", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  auto r = http.Get(local.Url("/g"));
  EXPECT_FALSE(r->isDone());  // nothing blocks at the call
  for (int i = 0; i < 2000 && !r->isDone(); ++i) {
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->text(), "ok");
  EXPECT_EQ(http.activeCount(), 0u);
}

// A stepped replay: frames do not poll, and the answer, slow or quick, is there before the next frame.
TEST_F(HttpFixture, SettleWaitsForEveryTransferBetweenFrames) {
  local.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    res.set_content("late", "text/plain");
  });
  local.server().Get("/slower", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("later", "text/plain");
  });
  http.pollEachFrame = false;
  auto r = http.Get(local.Url("/slow"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  world.Step();
  EXPECT_FALSE(r->isDone()) << "the frame left the transfer alone";
  ASSERT_TRUE(http.Settle(10));
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->text(), "late");
  auto slow = http.Get(local.Url("/slower"));
  EXPECT_FALSE(http.Settle(0.1)) << "a transfer past the wait is still running";
  EXPECT_FALSE(slow->isDone());
  ASSERT_TRUE(http.Settle(10));
  EXPECT_EQ(slow->text(), "later");
}

TEST_F(HttpFixture, StatusesAndHead) {
  local.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  local.server().Get("/busy", [](const httplib::Request&, httplib::Response& res) {
    res.status = 503;
    res.set_content("overloaded", "text/plain");
  });
  std::atomic<int> heads{0};
  local.server().Get("/script.php", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "HEAD") ++heads;
    res.set_content("body", "text/plain");
  });

  auto missing = http.Get(local.Url("/missing"));
  auto busy = http.Get(local.Url("/busy"));
  auto head = http.Head(local.Url("/script.php"), 10);
  ASSERT_TRUE(Wait(missing) && Wait(busy) && Wait(head));

  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_TRUE(missing->isHttpError());
  EXPECT_FALSE(missing->isNetworkError());
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(busy->error(), "HTTP/1.1 503 Service Unavailable");

  EXPECT_EQ(head->responseCode(), 200);
  EXPECT_EQ(head->error(), "");
  EXPECT_EQ(head->downloadedBytes(), 0u);
  EXPECT_EQ(heads.load(), 1);
}

TEST_F(HttpFixture, NetworkFailures) {
  auto refused = http.Get("http://127.0.0.1:" + std::to_string(engine::testing::ClosedPort()) + "/x", 5);
  auto notWeb = http.Get("file:///etc/passwd");
  ASSERT_TRUE(Wait(refused));
  EXPECT_TRUE(refused->isNetworkError());
  EXPECT_TRUE(refused->connectionFailed());
  EXPECT_EQ(refused->responseCode(), 0);
  EXPECT_FALSE(refused->error().empty());

  EXPECT_TRUE(notWeb->isDone());
  EXPECT_TRUE(notWeb->isNetworkError());
  EXPECT_TRUE(notWeb->data().empty());
}

TEST_F(HttpFixture, TimeOutEndsTheTransfer) {
  local.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    res.set_content("late", "text/plain");
  });
  local.server().Post("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    res.set_content("late", "text/plain");
  });
  // No time-out, or one of 0 or less, is the finite default, never "for ever".
  http.defaultTimeoutSeconds = 1;
  std::shared_ptr<HttpRequest> requests[] = {
      http.Get(local.Url("/slow"), 1), http.Get(local.Url("/slow")), http.Head(local.Url("/slow"), -5),
      http.Post(local.Url("/slow"), HttpForm(), 0), http.GetTexture(local.Url("/slow"))};
  for (const auto& r : requests) {
    ASSERT_TRUE(Wait(r));
    EXPECT_TRUE(r->timedOut());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_FALSE(r->connectionFailed());
    EXPECT_TRUE(r->data().empty());
  }
}

TEST_F(HttpFixture, LogLinesHoldNoUserOrPassword) {
  local.server().Get("/file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd", 302); });
  engine::LogCapture log;
  auto notWeb = http.Get("gopher://user:s3cr3t@example.invalid/x");
  auto refused = http.Get("http://user:s3cr3t@127.0.0.1:" + std::to_string(local.port()) + "/file");
  ASSERT_TRUE(Wait(refused));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "gopher://example.invalid/x"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, local.Url("/file")));
  for (const auto& e : log.entries()) EXPECT_EQ(e.message.find("s3cr3t"), std::string::npos) << e.message;

  struct Case {
    const char* url;
    const char* safe;
  } cases[] = {
      {"https://u:p@host:8443/a/b?x=1", "https://host:8443/a/b?x=1"},
      {"http://u@host/", "http://host/"},
      {"http://host/a@b", "http://host/a@b"},  // an @ in the path is no user
      {"http://a:b@c@host?q", "http://host?q"},
      {"no address", "no address"},
  };
  for (const auto& c : cases) EXPECT_EQ(Http::SafeUrl(c.url), c.safe) << c.url;
}

TEST_F(HttpFixture, OversizedAnswerAndAbort) {
  local.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(5000, 'x'), "text/plain");
  });
  http.maxAnswerBytes = 1000;
  auto big = http.Get(local.Url("/big"));
  ASSERT_TRUE(Wait(big));
  EXPECT_TRUE(big->isNetworkError());
  EXPECT_EQ(big->error(), "Answer too large");
  EXPECT_TRUE(big->data().empty());

  auto aborted = http.Get(local.Url("/big"));
  aborted->Abort();
  EXPECT_TRUE(aborted->isDone());
  EXPECT_TRUE(aborted->isNetworkError());
  EXPECT_EQ(http.activeCount(), 0u);
}

TEST_F(HttpFixture, ImageDownloadDecodesPng) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(3 * 2 * 4, 200);
  png_alloc_size_t size = 0;
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::string png(size, '\0');
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr));
  local.server().Get("/a.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
  local.server().Get("/not.png", [](const httplib::Request&, httplib::Response& res) { res.set_content("text", "text/plain"); });

  auto good = http.GetTexture(local.Url("/a.png"));
  auto bad = http.GetTexture(local.Url("/not.png"));
  ASSERT_TRUE(Wait(good) && Wait(bad));
  ASSERT_NE(good->texture(), nullptr);
  EXPECT_EQ(good->texture()->width(), 3);
  EXPECT_EQ(good->texture()->height(), 2);
  EXPECT_EQ(good->downloadedBytes(), png.size());
  EXPECT_EQ(bad->texture(), nullptr);
  EXPECT_EQ(bad->error(), "");
}

TEST_F(HttpFixture, RedirectsAreFollowedByRule) {
  LocalServer other;
  std::atomic<int> otherPosts{0};
  other.server().Get("/final", [](const httplib::Request&, httplib::Response& res) { res.set_content("final", "text/plain"); });
  other.server().Post("/final", [&](const httplib::Request&, httplib::Response&) { ++otherPosts; });
  const std::string final = "http://localhost:" + std::to_string(other.port()) + "/final";
  local.server().Get("/hop", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(final, 302); });
  local.server().Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 307); });
  local.server().Get("/file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd", 302); });
  local.server().Post("/hop", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(final, 307); });

  auto hop = http.Get(local.Url("/hop"));
  auto head = http.Head(local.Url("/hop"));
  auto loop = http.Get(local.Url("/loop"));
  auto file = http.Get(local.Url("/file"));
  auto post = http.Post(local.Url("/hop"), HttpForm(), 10);
  ASSERT_TRUE(Wait(hop) && Wait(head) && Wait(loop) && Wait(file) && Wait(post));

  EXPECT_EQ(hop->error(), "");
  EXPECT_EQ(hop->text(), "final");
  EXPECT_EQ(hop->url(), local.Url("/hop"));  // the address asked for
  EXPECT_EQ(head->responseCode(), 200);

  struct Refused {
    const std::shared_ptr<HttpRequest>& request;
    std::string error;
  } refused[] = {
      {loop, "Redirect refused (HTTP/1.1 307): more than 8 redirects"},
      {file, "Redirect refused (HTTP/1.1 302): not an http or https address"},
      {post, "Redirect refused (HTTP/1.1 307): a form post follows no redirect"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(r.request->error(), r.error);
    EXPECT_TRUE(r.request->isHttpError()) << r.error;
    EXPECT_FALSE(r.request->isNetworkError()) << r.error;
    EXPECT_TRUE(r.request->data().empty()) << r.error;
  }
  EXPECT_EQ(otherPosts.load(), 0);
}

TEST(HttpRedirect, NeverFromHttpsToHttp) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  } cases[] = {
      {"http://a/x", "http://b/y", true},   {"http://a/x", "https://a/x", true},
      {"https://a/x", "https://b/y", true}, {"https://a/x", "http://a/x", false},
      {"HTTPS://a/x", "Http://a/x", false}, {"http://a/x", "ftp://a/x", false},
      {"https://a/x", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Http::RedirectAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST(HttpEscape, RoundTripsAndDecodesForms) {
  struct Case {
    const char* plain;
    const char* escaped;
  } cases[] = {{"", ""}, {"aZ09-_.~", "aZ09-_.~"}, {"x y", "x%20y"}, {"a&b=c", "a%26b%3Dc"}, {"é", "%C3%A9"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Http::EscapeURL(c.plain), c.escaped);
    EXPECT_EQ(Http::UnEscapeURL(c.escaped), c.plain);
  }
  EXPECT_EQ(Http::UnEscapeURL("a+b%2"), "a b%2");
  EXPECT_EQ(Http::UnEscapeURL("%zz%4"), "%zz%4");
}

}  // namespace
