/*
 * Turns resource paths into files, files into cached sprites and templates, and templates into
 * objects of the scene. Lookups go through Locate, which searches the pictures, the sounds and
 * then the root. LoadTemplate reads a file and hands it to ParseTemplate, whose Parser checks it
 * against the component registry and calls LoadTemplate again for included templates. Instantiate
 * passes the result to Place, which has World::Build make the whole tree before attaching it. One
 * process-wide Cache holds the three directories and what was loaded from them.
 */
#include "platform/engine/resources.h"

#include <simdjson.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "build_config.h"
#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform3d.h"
#include "platform/engine/world.h"

namespace platform {
namespace {

// The maps hold only loads that succeeded, so a missing or broken file is tried again at the next
// request. Clearing them doesn't end a sprite or template that a caller still holds, since
// ownership is shared.
struct Cache {
  std::filesystem::path root = "resources";
  std::filesystem::path pictures = build::kPicturesDir;
  std::filesystem::path sounds = build::kSoundsDir;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
};
Cache& C() {
  static Cache cache;
  return cache;
}

// Accepts paths whose segments between slashes are neither empty nor "." nor "..": "prefab/Panel"
// passes, while "a//b", "a/" and "../a" fail.
bool ValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The bound includes the size so that a trailing slash yields one last, empty segment: for "a/"
  // the second round starts at 2, equal to the size, and the path is refused.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::filesystem::path> Locate(std::string_view path, std::initializer_list<std::string_view> endings) {
  if (!ValidPath(path)) return std::nullopt;
  // The directory counts before the ending: with ".png" and ".jpg" asked, a ".jpg" among the
  // pictures wins over a ".png" in the root. Nothing is logged here, so the functions that merely
  // ask whether something exists stay silent.
  for (const std::filesystem::path* dir : {&C().pictures, &C().sounds, &C().root}) {
    if (dir->empty()) continue;
    for (std::string_view ending : endings) {
      std::filesystem::path file = *dir / (std::string(path) + std::string(ending));
      // With an error code, a file that can't be examined counts as absent instead of throwing.
      std::error_code ec;
      if (std::filesystem::is_regular_file(file, ec)) return file;
    }
  }
  return std::nullopt;
}

void ReportNotFound(std::string_view kind, std::string_view path) {
  if (!ValidPath(path))
    log::Warning("invalid resource path " + Quoted(path));
  else
    log::Warning(std::string(kind) + " not found: " + Quoted(path));
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  // An empty file sets the fail bit of `buffer`, not of `in`, so it comes back as an empty text
  // rather than as none.
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return buffer.str();
}

// ---- template parsing ----

using simdjson::dom::element;
using simdjson::dom::element_type;

// The templates being parsed, outermost first, so one that includes itself fails instead of
// recursing.
std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}

// Reads one template by recursion over its JSON. Fail keeps the first error and returns false, so
// a check can return its result directly and the callers unwind at once. The output may then be
// half filled; ParseTemplate discards it whenever `error` is set.
struct Parser {
  std::string path;
  std::string error;

  bool Fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = path + ": " + where + ": " + what;
    return false;
  }

  bool Value(element e, PropertyValue& out, const std::string& where) {
    switch (e.type()) {
      case element_type::NULL_VALUE:
        out.kind = PropertyValue::Kind::Null;
        return true;
      case element_type::BOOL:
        out.kind = PropertyValue::Kind::Bool;
        out.flag = bool(e);
        return true;
      case element_type::INT64:
        out.kind = PropertyValue::Kind::Number;
        out.number = static_cast<double>(int64_t(e));
        return true;
      // simdjson uses this type for whole numbers too large for int64_t. Stored as doubles, whole
      // numbers beyond 2^53 may be rounded.
      case element_type::UINT64:
        out.kind = PropertyValue::Kind::Number;
        out.number = static_cast<double>(uint64_t(e));
        return true;
      case element_type::DOUBLE:
        out.kind = PropertyValue::Kind::Number;
        out.number = double(e);
        return true;
      case element_type::STRING:
        out.kind = PropertyValue::Kind::String;
        out.text = std::string(std::string_view(e));
        return true;
      case element_type::ARRAY:
        out.kind = PropertyValue::Kind::List;
        for (element item : simdjson::dom::array(e)) {
          // Appended first and then filled in place. Lists nest by recursion: [1, [2, 3]] becomes
          // a List whose second item is a List of two numbers.
          out.list.emplace_back();
          if (!Value(item, out.list.back(), where)) return false;
        }
        return true;
      case element_type::OBJECT:
        return Fail(where, "nested objects are not property values");
    }
    return Fail(where, "unreadable value");
  }

  bool Component(element e, ComponentSpec& out, const std::string& where) {
    if (!e.is_object()) return Fail(where, "a component is not an object");
    std::vector<std::pair<std::string, PropertyValue>> values;
    for (auto [key, value] : simdjson::dom::object(e)) {
      if (key == "type") {
        if (!value.is_string()) return Fail(where, "\"type\" is not a text");
        out.type = std::string(std::string_view(value));
        continue;
      }
      PropertyValue v;
      if (!Value(value, v, where + "." + std::string(key))) return false;
      // A key that occurs twice is kept twice, in the order of the text.
      values.emplace_back(std::string(key), std::move(v));
    }
    // Checked after the loop because "type" may follow the other keys; an empty "type" ends here
    // too.
    if (out.type.empty()) return Fail(where, "a component without \"type\"");
    if (!IsComponentTypeRegistered(out.type)) return Fail(where, "unknown component type " + Quoted(out.type));
    // The context tells later type reports where the value stands, for example "prefab/Panel:
    // root/children[0] Image".
    out.properties = Properties(path + ": " + where + " " + out.type, std::move(values));
    return true;
  }

  // Fills `out` from one JSON object and recurses for its children. Keys may come in any order, an
  // unknown one fails the whole template, and an absent one leaves what the copied template or the
  // defaults of TemplateNode gave.
  bool Node(element e, TemplateNode& out, const std::string& where) {
    if (!e.is_object()) return Fail(where, "a node is not an object");
    // A node may start as a copy of another template (a bar several scenes share); its own keys
    // then rename and place that copy and add components and children to it.
    if (element base; e.at_key("template").get(base) == simdjson::SUCCESS) {
      if (!base.is_string()) return Fail(where, "\"template\" is not a text");
      const std::string from{std::string_view(base)};
      // Cycles through other templates are caught as well: if A includes B and B includes A, the
      // list holds A and B when the second A is met. Including one template twice side by side is
      // allowed, since its first parse has left the list by then.
      if (std::find(Opened().begin(), Opened().end(), from) != Opened().end())
        return Fail(where, "template " + Quoted(from) + " includes itself");
      // Logs the inner cause itself; the error made below names just the place that included it.
      std::shared_ptr<const Template> copied = LoadTemplate(from);
      if (!copied) return Fail(where, "template " + Quoted(from) + " does not load");
      // A deep copy, so the cached template stays unchanged. It's made before the loop over the
      // keys, so the node's own keys win even when they stand before "template".
      out = copied->root;
    }
    for (auto [key, value] : simdjson::dom::object(e)) {
      if (key == "template") {
        continue;
      } else if (key == "name") {
        if (!value.is_string()) return Fail(where, "\"name\" is not a text");
        out.name = std::string(std::string_view(value));
      } else if (key == "active") {
        if (!value.is_bool()) return Fail(where, "\"active\" is not true or false");
        out.active = bool(value);
      } else if (key == "rect") {
        float r[4];
        size_t n = 0;
        if (value.is_array()) {
          for (element v : simdjson::dom::array(value)) {
            // Refuses a fifth number before it's written past the array. The check after the loop
            // catches too few numbers, and a value that isn't a list, which leaves `n` at 0.
            if (n == 4 || !v.is_number()) return Fail(where, "\"rect\" is not [x, y, w, h]");
            r[n++] = static_cast<float>(double(v));
          }
        }
        if (n != 4) return Fail(where, "\"rect\" is not [x, y, w, h]");
        out.rect = Rect{r[0], r[1], r[2], r[3]};
      } else if (key == "position" || key == "rotation") {
        float v[3];
        size_t n = 0;
        if (value.is_array()) {
          for (element e3 : simdjson::dom::array(value)) {
            if (n == 3 || !e3.is_number()) return Fail(where, Quoted(key) + " is not [x, y, z]");
            v[n++] = static_cast<float>(double(e3));
          }
        }
        if (n != 3) return Fail(where, Quoted(key) + " is not [x, y, z]");
        if (key == "position") {
          out.position = Vec3{v[0], v[1], v[2]};
        } else {
          out.rotation = Euler(v[0], v[1], v[2]);
        }
      } else if (key == "layer") {
        // Whatever isn't a signed whole number becomes -1 and fails the range check; 3.0 is
        // refused too, since simdjson reads it as a double.
        const int64_t layer = value.is_int64() ? int64_t(value) : -1;
        if (layer < 0 || layer >= GameObject::kLayers) return Fail(where, "\"layer\" is not a whole number from 0 to 31");
        out.layer = static_cast<int32_t>(layer);
      } else if (key == "components") {
        if (!value.is_array()) return Fail(where, "\"components\" is not a list");
        for (element c : simdjson::dom::array(value)) {
          // Added behind the components copied from an included template, which therefore keep
          // their places in front.
          out.components.emplace_back();
          if (!Component(c, out.components.back(), where)) return false;
        }
      } else if (key == "children") {
        if (!value.is_array()) return Fail(where, "\"children\" is not a list");
        for (element c : simdjson::dom::array(value)) {
          out.children.emplace_back();
          // The reference stays valid during the recursion, which appends to the child's own list
          // and not to this one.
          TemplateNode& child = out.children.back();
          // The index also counts children copied from an included template: after two of those,
          // the first one listed here is reported as children[2].
          if (!Node(c, child, where + "/children[" + std::to_string(out.children.size() - 1) + "]")) return false;
          // A child that includes "prefab/Bar" usually has a name by now, because ParseTemplate
          // names an unnamed root after its file.
          if (child.name.empty()) child.name = "GameObject";
        }
      } else {
        return Fail(where, "unknown key " + Quoted(key));
      }
    }
    return true;
  }
};

}  // namespace

namespace resources {
void SetRoot(std::filesystem::path root) {
  // The same path may lead to another file under the new root, so earlier results can't be reused.
  C().root = std::move(root);
  C().templates.clear();
  C().sprites.clear();
}

const std::filesystem::path& Root() { return C().root; }

void SetPictures(std::filesystem::path dir) {
  C().pictures = std::move(dir);
  C().templates.clear();
  C().sprites.clear();
}

const std::filesystem::path& Pictures() { return C().pictures; }

void SetSounds(std::filesystem::path dir) { C().sounds = std::move(dir); }

const std::filesystem::path& Sounds() { return C().sounds; }

std::optional<std::filesystem::path> FindFile(std::string_view path, std::initializer_list<std::string_view> endings) {
  auto file = Locate(path, endings);
  if (!file) ReportNotFound("resource", path);
  return file;
}

// Not cached: each call searches and reads the file again.
std::optional<std::string> LoadText(std::string_view path) {
  auto file = FindFile(path, {".txt", ".json"});
  if (!file) return std::nullopt;
  auto text = ReadFile(*file);
  if (!text) log::Warning("resource unreadable: " + Quoted(path));
  return text;
}
}  // namespace resources

std::shared_ptr<const Sprite> LoadSprite(std::string_view path) {
  if (auto it = C().sprites.find(path); it != C().sprites.end()) return it->second;
  auto file = Locate(path, {".png", ".jpg"});
  if (!file) {
    // Not cached: the bundle may be closed or replaced by the next time.
    if (ValidPath(path))
      if (auto fromBundle = sprites::FromSource(path)) return fromBundle;
    ReportNotFound("sprite", path);
    return nullptr;
  }
  // Records just the path and the file found; the picture itself isn't read here. The object is
  // filled before it's shared as const.
  auto made = std::make_shared<Sprite>();
  made->path = std::string(path);
  made->file = *file;
  std::shared_ptr<const Sprite> sprite = made;
  C().sprites.emplace(std::string(path), sprite);
  return sprite;
}

bool SpriteExists(std::string_view path) {
  if (C().sprites.contains(path) || Locate(path, {".png", ".jpg"})) return true;
  // Follows LoadSprite's order of cache, files and bundle, and likewise keeps an invalid path from
  // reaching the bundle.
  return ValidPath(path) && sprites::FromSource(path) != nullptr;
}

bool TemplateExists(std::string_view path) { return Locate(path, {".json"}).has_value(); }

// Leaves caching the result and logging `error` to the caller, as LoadTemplate does. `error` may
// be null and is written only on failure.
std::shared_ptr<const Template> ParseTemplate(std::string_view path, std::string_view json, std::string* error) {
  Parser p{std::string(path), {}};
  Opened().emplace_back(path);
  // Takes the path off the list on every way out, exceptions included. A path left behind would
  // make later includes of it fail as cycles.
  struct Close {
    ~Close() { Opened().pop_back(); }
  } close;
  simdjson::dom::parser parser;
  element doc;
  auto tmpl = std::make_shared<Template>();
  tmpl->path = std::string(path);
  // simdjson needs spare bytes after its input, hence the padded copy. That copy may end with this
  // statement, because the document keeps its strings in `parser`, which lives until the return.
  if (auto err = parser.parse(simdjson::padded_string(json)).get(doc); err) {
    p.Fail("file", std::string("not JSON (") + simdjson::error_message(err) + ")");
  } else if (p.Node(doc, tmpl->root, "root") && tmpl->root.name.empty()) {
    size_t slash = path.rfind('/');
    // An unnamed root takes the last segment of the path: "prefab/MessagePanel" gives
    // "MessagePanel".
    tmpl->root.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  }
  if (!p.error.empty()) {
    if (error) *error = p.error;
    return nullptr;
  }
  return tmpl;
}

std::shared_ptr<const Template> LoadTemplate(std::string_view path) {
  if (auto it = C().templates.find(path); it != C().templates.end()) return it->second;
  auto file = Locate(path, {".json"});
  if (!file) {
    ReportNotFound("template", path);
    return nullptr;
  }
  auto text = ReadFile(*file);
  if (!text) {
    log::Error("template unreadable: " + Quoted(path));
    return nullptr;
  }
  std::string error;
  auto tmpl = ParseTemplate(path, *text, &error);
  if (!tmpl) {
    log::Error("template broken: " + error);
    return nullptr;
  }
  // Stored only after a full parse. Templates it includes were stored by their own LoadTemplate
  // calls before this.
  C().templates.emplace(std::string(path), tmpl);
  return tmpl;
}

namespace detail {
// Builds a node and everything below it as a tree that isn't in the scene yet. The caller owns it
// and hands it to Attach, as Place and LoadScene do.
std::unique_ptr<GameObject> World::Build(const TemplateNode& node) {
  std::unique_ptr<GameObject> object = MakeObject(node.name);
  object->activeSelf_ = node.active;
  if (node.rect) object->SetRect(*node.rect);
  object->localPosition = node.position;
  object->localRotation = node.rotation;
  object->layer_ = node.layer;
  for (const ComponentSpec& spec : node.components) {
    std::unique_ptr<platform::Component> c = CreateComponent(spec.type);
    // Null for an unregistered type. Parsing refuses such a type, but a Template filled in code
    // can still carry one, and that component is then left out.
    if (c) object->Attach(std::move(c), &spec.properties);
  }
  for (const TemplateNode& childNode : node.children) {
    std::unique_ptr<GameObject> child = Build(childNode);
    // A plain pointer back to the owner, which stays right when `object` is returned, since moving
    // a unique_ptr leaves the object where it is.
    child->parent_ = object.get();
    object->children_.push_back(std::move(child));
    ++hierarchyVersion;
  }
  return object;
}
}  // namespace detail

namespace {
struct WorldPlacement {
  Vec3 position;
  Quaternion rotation;
};

// Without a world placement the copy keeps the template's placement, relative to `parent`.
GameObject* Place(const Template& tmpl, GameObject* parent, const WorldPlacement* placement) {
  if (parent && !detail::ResolveObject(parent->GetHandle())) {
    log::Error("Instantiate " + Quoted(tmpl.path) + " under an ended object");
    return nullptr;
  }
  auto built = detail::W().Build(tmpl.root);
  // Placed before the copy joins the scene, so Awake already sees it.
  if (placement) {
    Quaternion parentRotation = parent ? parent->Rotation() : Quaternion{};
    Vec3 parentPosition = parent ? parent->Position() : Vec3{};
    // Undoes the parent's placement to turn world values into local ones. Under an unrotated
    // parent at (10, 0, 0), a wanted position of (12, 0, 5) becomes the local (2, 0, 5).
    built->localRotation = Inverse(parentRotation) * placement->rotation;
    built->localPosition = Inverse(parentRotation) * (placement->position - parentPosition);
  }
  return detail::W().Attach(std::move(built), parent);
}
}  // namespace

GameObject* Instantiate(const Template& tmpl, GameObject* parent) { return Place(tmpl, parent, nullptr); }

GameObject* Instantiate(std::string_view path, GameObject* parent) {
  // This pointer keeps the template alive while Place runs hooks, even if one of them empties the
  // cache.
  auto tmpl = LoadTemplate(path);
  return tmpl ? Place(*tmpl, parent, nullptr) : nullptr;
}

GameObject* Instantiate(std::string_view path, GameObject* parent, Vec3 position, Quaternion rotation) {
  auto tmpl = LoadTemplate(path);
  WorldPlacement placement{position, rotation};
  return tmpl ? Place(*tmpl, parent, &placement) : nullptr;
}

}  // namespace platform
