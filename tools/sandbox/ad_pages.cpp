/*
 * Answers the app's requests for an advertising order and for cross-promotion data, and serves the
 * pictures that data points to. The cross-promotion answer builds its picture addresses by name,
 * so those names must match the GET routes added by the loop at the end. Beyond a running id no
 * state is kept, and each POST is printed and flushed at once.
 */
#include "tools/sandbox/ad_pages.h"

#include <httplib.h>

#include <cstdio>
#include <string>

#include "platform/json/json.h"
#include "tools/sandbox/world.h"

namespace sandbox {

using platform::JsonNode;

void AddAdPages(httplib::Server& server) {
  // The advertising server of development builds: the order of providers of a placement (the
  // app's cross-promotion, then the test ads) and the validations, which are only logged.
  server.Post("/ads.php", [](const httplib::Request& req, httplib::Response& res) {
    static int64_t nextId = 1;
    const std::string action = req.has_param("do") ? req.get_param_value("do") : "";
    std::printf("sandbox: POST ads.php do=%s pid=%s\n", action.c_str(),
                req.has_param("pid") ? req.get_param_value("pid").c_str() : "");
    std::fflush(stdout);
    if (action != "get") {
      res.set_content(R"({"rc":1})", "application/json");
      return;
    }
    // The first "get" is answered with id 1 and arc 1001, the second with id 2 and arc 1002.
    const int64_t id = nextId++;
    res.set_content("{\"rc\":1,\"id\":" + std::to_string(id) + ",\"arc\":" + std::to_string(1000 + id) +
                        ",\"seq\":\"1-0\"}",
                    "application/json");
  });
  // The cross-promotion of the app's sister game: its pictures come from this server.
  server.Post("/crossads.php", [](const httplib::Request& req, httplib::Response& res) {
    const std::string placement = req.has_param("placement") ? req.get_param_value("placement") : "";
    std::printf("sandbox: POST crossads.php appId=%s placement=%s\n",
                req.has_param("appId") ? req.get_param_value("appId").c_str() : "", placement.c_str());
    std::fflush(stdout);
    // The Host header holds the name and port the client itself used, so the pictures load from
    // wherever it reached this server.
    const std::string base = "http://" + req.get_header_value("Host") + "/crossads/";
    JsonNode answer = JsonNode::Object();
    answer.Set("link", JsonNode("https://www.varnhold.example/tactics"));
    // Placement 1 gets name, icon, badge and four pictures, 2 the same with a single "img", 3 the
    // banner; another value gets just the link.
    if (placement == "1" || placement == "2") {
      answer.Set("name", JsonNode("Varnhold Tactics"));
      answer.Set("icon", JsonNode(base + "icon.png"));
      answer.Set("badge", JsonNode(base + "badge.png"));
    }
    if (placement == "1")
      for (const char* key : {"img1", "img2", "img3", "img4"}) answer.Set(key, JsonNode(base + key + ".png"));
    if (placement == "2") answer.Set("img", JsonNode(base + "img.png"));
    if (placement == "3") answer.Set("banner", JsonNode(base + "banner.png"));
    res.set_content(platform::WriteJson(answer), "application/json");
  });
  for (const char* name : {"icon", "badge", "img1", "img2", "img3", "img4", "img", "banner"}) {
    const bool wide = std::string(name) == "banner" || std::string(name) == "badge";
    // The picture is made once, at registration, and its bytes live in the handler.
    server.Get(std::string("/crossads/") + name + ".png",
               [png = sandbox::MakePng(wide ? 64 : 36, wide ? 16 : 64, 150)](const httplib::Request&,
                                                                             httplib::Response& res) {
                 res.set_content(png, "image/png");
               });
  }
}

}  // namespace sandbox
