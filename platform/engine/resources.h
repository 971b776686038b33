#pragma once
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/properties.h"
#include "platform/engine/sprite.h"
#include "platform/engine/types.h"

namespace platform {

class GameObject;

// The resources tree: files addressed by a path without ending ("prefab/MessagePanel",
// "symbol/question", "sfx/Click"). Paths with "..", "." or a leading "/" are refused.
namespace resources {
void SetRoot(std::filesystem::path root);  // also drops every cached resource
const std::filesystem::path& Root();
// The pictures the build draws (by default the build tree's "pictures"), read before the root;
// empty: none. Also drops every cached resource.
void SetPictures(std::filesystem::path dir);
const std::filesystem::path& Pictures();
// The sounds the build synthesises (by default the build tree's "sounds"), read after the
// pictures and before the root; empty: none.
void SetSounds(std::filesystem::path dir);
const std::filesystem::path& Sounds();
// The file for `path` with the first of `endings` that exists; none and one warning line otherwise.
std::optional<std::filesystem::path> FindFile(std::string_view path, std::initializer_list<std::string_view> endings);
std::optional<std::string> LoadText(std::string_view path);  // ".txt" or ".json"
}  // namespace resources

// ".png" or ".jpg" of the resources (cached), else a loaded bundle's sprite (see SpriteSource);
// none and one warning line when neither has it.
std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
// LoadSprite would find it; no log line.
bool SpriteExists(std::string_view path);

// An object template, one ".json" file: a tree of nodes
//   {"name": "...", "active": true, "rect": [x, y, w, h], "position": [x, y, z], "rotation": [x, y, z],
//    "layer": 9, "components": [{"type": "Image", "color": "#fff", ...}], "children": [...]}
// Every component type must be registered. Loaded once and cached.
struct ComponentSpec {
  std::string type;
  Properties properties;
};
struct TemplateNode {
  std::string name;
  bool active = true;
  std::optional<Rect> rect;
  Vec3 position;        // "position": [x, y, z], relative to the parent
  Quaternion rotation;  // "rotation": [x, y, z], Euler degrees
  int32_t layer = 0;    // "layer": 0 to 31
  std::vector<ComponentSpec> components;
  std::vector<TemplateNode> children;
};
struct Template {
  std::string path;
  TemplateNode root;
};
// A template file holds that path (parsed or not); no log line.
bool TemplateExists(std::string_view path);
// None and one line when missing (warning) or broken (error).
std::shared_ptr<const Template> LoadTemplate(std::string_view path);
// Parses template text; `path` names it in error lines.
std::shared_ptr<const Template> ParseTemplate(std::string_view path, std::string_view json, std::string* error);

// Copies a template under `parent` (none: a new root of the scene). The whole tree is built
// first, then every component's Awake runs, parents first, before this returns. The copy keeps
// the template's placement relative to `parent`, or stands at a world position and rotation.
GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
GameObject* Instantiate(std::string_view path, GameObject* parent, Vec3 position, Quaternion rotation);
GameObject* Instantiate(const Template& tmpl, GameObject* parent);

}  // namespace platform
