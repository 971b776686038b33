// Writes the JSON files under a folder (the object templates, the theme) in one layout, so that a
// change to a layout reads as a diff: one member per line, two spaces per level, arrays of plain
// values on one line, and a template object's members in a fixed order (name, active, rect,
// layer, components, children; then the rest as they stood; a component's "type" first).
// Strings and numbers are kept byte for byte.
//
//   varnhold_format_templates DIR          rewrite every .json below DIR that is not in the layout
//   varnhold_format_templates --check DIR  name every such file and exit 1, writing nothing
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Member;

struct Node {
  enum Kind { kScalar, kArray, kObject } kind = kScalar;
  std::string text;              // a scalar's bytes as written
  std::vector<Node> items;       // an array's elements
  std::vector<Member> members;   // an object's members
};

// A pair would need Node complete where Node is declared.
struct Member {
  std::string first;  // the key, with its quotes
  Node second;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Node> Document(std::string& error) {
    std::optional<Node> root = Value();
    SkipSpace();
    if (root && at_ != text_.size()) Fail("text after the end of the document");
    if (!root || !error_.empty()) {
      error = error_.empty() ? "unreadable" : error_;
      return std::nullopt;
    }
    return root;
  }

 private:
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at_);
  }
  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  std::optional<std::string> String() {
    const size_t from = at_++;
    while (at_ < text_.size() && text_[at_] != '"') {
      if (text_[at_] == '\\') ++at_;
      ++at_;
    }
    if (at_ >= text_.size()) {
      Fail("unterminated string");
      return std::nullopt;
    }
    ++at_;
    return std::string(text_.substr(from, at_ - from));
  }
  std::optional<Node> Value() {
    if (++depth_ > 256) {
      Fail("nesting too deep");
      return std::nullopt;
    }
    SkipSpace();
    std::optional<Node> result;
    if (at_ >= text_.size()) {
      Fail("unexpected end");
    } else if (text_[at_] == '{') {
      result = Object();
    } else if (text_[at_] == '[') {
      result = Array();
    } else if (text_[at_] == '"') {
      if (auto s = String()) result = Node{Node::kScalar, *s, {}, {}};
    } else {
      const size_t from = at_;
      while (at_ < text_.size() && std::string_view(",]} \n\r\t").find(text_[at_]) == std::string_view::npos) ++at_;
      if (at_ == from) Fail("unexpected character");
      else result = Node{Node::kScalar, std::string(text_.substr(from, at_ - from)), {}, {}};
    }
    --depth_;
    return result;
  }
  std::optional<Node> Object() {
    Node node{Node::kObject, {}, {}, {}};
    ++at_;
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return node;
    }
    while (true) {
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != '"') {
        Fail("expected a key");
        return std::nullopt;
      }
      std::optional<std::string> key = String();
      if (!key) return std::nullopt;
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != ':') {
        Fail("expected ':'");
        return std::nullopt;
      }
      ++at_;
      std::optional<Node> value = Value();
      if (!value) return std::nullopt;
      node.members.push_back(Member{std::move(*key), std::move(*value)});
      SkipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
        return node;
      }
      Fail("expected ',' or '}'");
      return std::nullopt;
    }
  }
  std::optional<Node> Array() {
    Node node{Node::kArray, {}, {}, {}};
    ++at_;
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return node;
    }
    while (true) {
      std::optional<Node> value = Value();
      if (!value) return std::nullopt;
      node.items.push_back(std::move(*value));
      SkipSpace();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == ']') {
        ++at_;
        return node;
      }
      Fail("expected ',' or ']'");
      return std::nullopt;
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  int depth_ = 0;
  std::string error_;
};

// Where a member goes among its object's: the template keys first in their order, the rest
// after them as they stood (a stable sort keeps that).
int Rank(const std::string& key) {
  static const char* const kOrder[] = {"\"type\"", "\"name\"", "\"active\"", "\"rect\"", "\"layer\"", "\"components\"", "\"children\""};
  for (size_t i = 0; i < std::size(kOrder); ++i)
    if (key == kOrder[i]) return static_cast<int>(i);
  return static_cast<int>(std::size(kOrder));
}

void Write(const Node& node, int depth, std::string& out) {
  const std::string inner(2 * (depth + 1), ' ');
  const std::string outer(2 * depth, ' ');
  switch (node.kind) {
    case Node::kScalar:
      out += node.text;
      return;
    case Node::kArray: {
      if (node.items.empty()) {
        out += "[]";
        return;
      }
      const bool plain = std::all_of(node.items.begin(), node.items.end(), [](const Node& n) { return n.kind == Node::kScalar; });
      out += plain ? "[" : "[\n";
      for (size_t i = 0; i < node.items.size(); ++i) {
        if (!plain) out += inner;
        Write(node.items[i], depth + 1, out);
        if (i + 1 < node.items.size()) out += plain ? ", " : ",\n";
      }
      out += plain ? "]" : "\n" + outer + "]";
      return;
    }
    case Node::kObject: {
      if (node.members.empty()) {
        out += "{}";
        return;
      }
      std::vector<const Member*> members;
      for (const auto& member : node.members) members.push_back(&member);
      std::stable_sort(members.begin(), members.end(), [](auto* a, auto* b) { return Rank(a->first) < Rank(b->first); });
      out += "{\n";
      for (size_t i = 0; i < members.size(); ++i) {
        out += inner + members[i]->first + ": ";
        Write(members[i]->second, depth + 1, out);
        out += i + 1 < members.size() ? ",\n" : "\n";
      }
      out += outer + "}";
      return;
    }
  }
}

std::optional<std::string> Formatted(const std::string& text, std::string& error) {
  std::optional<Node> root = Reader(text).Document(error);
  if (!root) return std::nullopt;
  std::string out;
  Write(*root, 0, out);
  out += '\n';
  return out;
}

int Usage(std::ostream& to, int status) {
  to << "usage: varnhold_format_templates [--check] DIR\n"
        "  rewrites every .json file below DIR in the templates' layout; with --check it names each\n"
        "  file not in that layout and exits 1, writing nothing\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") return Usage(std::cout, 0);
    if (arg == "--check") check = true;
    else if (dir.empty() && !arg.starts_with("-")) dir = arg;
    else return Usage(std::cerr, 2);
  }
  if (dir.empty() || !fs::is_directory(dir)) return Usage(std::cerr, 2);

  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  int wrong = 0;
  for (const fs::path& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::string error;
    const std::optional<std::string> formatted = Formatted(text, error);
    if (!formatted) {
      std::cerr << path.string() << ": no JSON: " << error << "\n";
      ++wrong;
      continue;
    }
    if (*formatted == text) continue;
    if (check) {
      std::cerr << path.string() << ": not in the templates' layout (run varnhold_format_templates " << dir << ")\n";
      ++wrong;
      continue;
    }
    // Beside it and renamed over it: a write that fails leaves the template as it was, and says so.
    const fs::path temp = path.string() + ".formatting";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << *formatted;
    out.close();
    std::error_code ec;
    if (!out.fail()) fs::rename(temp, path, ec);
    if (out.fail() || ec) {
      std::cerr << path.string() << ": cannot be written" << (ec ? ": " + ec.message() : std::string()) << "\n";
      fs::remove(temp, ec);
      ++wrong;
    }
  }
  if (check && wrong) std::cerr << wrong << " of " << files.size() << " files to format\n";
  return wrong ? 1 : 0;
}
