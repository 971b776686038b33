/*
 * Fetches a bundle over HTTP, writes it to a local file, opens it from there and instantiates one
 * template out of it at a point of the scene. Load removes the object placed earlier and starts
 * the coroutine LoadBundle, which waits twice, once for the transfer and once for the opening. The
 * downloaded file is deleted again as soon as the bundle has been read or refused.
 */
#include "home/asset_downloader.h"

#include <memory>
#include <optional>

#include "platform/device/bundle.h"
#include "platform/device/files.h"
#include "platform/device/http.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"

VARNHOLD_COMPONENT(AssetDownloader);

namespace {
// Bundles open from files: the download is kept here while it is read.
constexpr const char* kDownloadPath = "/download.asset";
}  // namespace

void AssetDownloader::Load(const std::string& name) {
  if (platform::GameObject* placed = m_Placed.Get()) platform::Destroy(placed);
  m_Placed = {};
  if (platform::Text* text = m_Text.Get()) text->SetText("Loading...");
  StartTask(LoadBundle(name));
}

// The address is taken by value because the coroutine outlives the call that started it, and with
// it the caller's string.
platform::Task AssetDownloader::LoadBundle(std::string address) {
  auto transfer = co_await platform::Await(platform::http::Get(address));
  if (!transfer->Succeeded()) {
    platform::log::Debug(transfer->Error());
    co_return;
  }
  if (!platform::files::Write(kDownloadPath, transfer->Body())) co_return;
  auto opening = co_await platform::Await(platform::Bundle::OpenAsync(kDownloadPath));
  std::shared_ptr<platform::Bundle> bundle = opening->Result();
  if (!bundle) {
    platform::log::Debug("AssetDownloader: " + address + " is no bundle");
    platform::files::Delete(kDownloadPath);
    co_return;
  }
  std::optional<std::string> text = bundle->LoadText(kTemplate);
  std::shared_ptr<const platform::Template> tmpl;
  if (text) {
    std::string error;
    tmpl = platform::ParseTemplate(address + ":" + kTemplate, *text, &error);
    if (!tmpl) platform::log::Debug(error);
  }
  // The template has been parsed into tmpl by now, so nothing below needs the bundle; it is closed
  // before its file is deleted.
  bundle->Close(false);
  platform::files::Delete(kDownloadPath);
  if (!tmpl) co_return;
  if (platform::GameObject* copy = platform::Instantiate(*tmpl, nullptr)) {
    if (platform::GameObject* point = m_Point.Get()) copy->SetPosition(point->Position());
    copy->SetRotation(platform::Quaternion{});
    m_Placed = copy;
  }
  if (platform::Text* field = m_Text.Get()) field->SetText("");
}
