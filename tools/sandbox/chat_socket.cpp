/*
 * Runs the chat and the duels' messages over plain TCP on one detached thread. Its poll loop
 * accepts clients, cuts received bytes into JSON objects, and passes each through Take to Handle,
 * which writes to a channel or to the duels; answers leave through Send. Clients, channels and
 * duels belong to that thread alone, so they have no lock, but the lookup and record callbacks are
 * called on it too. A dropped client is only marked with fd -1 and is removed later by the loop.
 */
#include "tools/sandbox/chat_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/json/json.h"
#include "tools/sandbox/duel_opponent.h"
#include "tools/sandbox/faults.h"
#include "tools/sandbox/world.h"

namespace sandbox {
namespace {

using platform::JsonNode;

constexpr size_t kKept = 50;      // lines per channel sent to a player who logs in
constexpr size_t kMaxPending = 1 << 16;  // an unfinished message longer than this drops the client
constexpr size_t kMaxEarly = 64;         // messages kept for a login still to come

struct Line {
  int32_t id = 0;
  int32_t uid = 0;
  std::string name, text;
  int32_t info = 0;  // an announcement's code (sent as 23); 0 for a player's line
  std::string p1;
  std::chrono::system_clock::time_point at;
};

// Line ids start at 1 and rise within each channel separately; a client asks for missed lines by
// them, so they must not be reused.
struct Channel {
  int32_t code;  // 21 global, 22 guild
  int32_t next = 1;
  std::deque<Line> lines;
  // Overwrites the id and time the caller passed. The reference holds until the line is pushed out
  // by newer ones.
  Line& Add(Line line) {
    line.id = next++;
    line.at = std::chrono::system_clock::now();
    lines.push_back(std::move(line));
    if (lines.size() > kKept) lines.pop_front();
    return lines.back();
  }
};

// `fd` is -1 once dropped. `sid` is kept after the login so that the player can be looked up
// afresh for a duel search.
struct Client {
  int fd = -1;
  std::string pending;
  std::string sid;
  std::optional<ChatPlayer> player;
  std::vector<std::string> early;  // messages that came before the login
};

// The sample players' lines, spoken in turn.
struct Sample {
  bool guild;
  int32_t uid;
  const char* name;
  const char* text;
};
constexpr Sample kSamples[] = {
    {false, 901, "Astrid", "Anyone selling iron swords? Paying well."},
    {false, 902, "Borin", "My smith just made his first epic item!"},
    {true, 903, "Cyra", "Guild raid tonight, bring healing potions."},
    {false, 904, "Dagny", "Welcome to all the new traders."},
    {true, 901, "Astrid", "Donated 500 gold to the guild bank."},
    {false, 903, "Cyra", "Where do I find the dungeon?"},
};

JsonNode LineEntry(int32_t code, const Line& line) {
  JsonNode entry = JsonNode::Object();
  entry.Set("msg", line.info ? 23 : code).Set("uid", line.uid).Set("id", line.id).Set("name", line.name);
  if (line.info) entry.Set("info", line.info).Set("p1", line.p1);
  else entry.Set("text", line.text);
  const auto ago = std::chrono::duration_cast<std::chrono::milliseconds>(line.at - std::chrono::system_clock::now());
  return entry.Set("ts", static_cast<int64_t>(ago.count()));
}

std::string Message(JsonNode entries) {
  platform::JsonWriteOptions options;
  options.scalarsAsStrings = true;
  return platform::WriteJson(JsonNode::Object().Set("r", std::move(entries)), options);
}

// Cuts whole JSON objects off the front of `pending` by brace depth outside strings.
std::vector<std::string> TakeObjects(std::string& pending) {
  // From {"a":"}"}{"b" this takes {"a":"}"}, as the brace inside the string doesn't count, and
  // leaves {"b" for the next bytes. What is left is empty or starts with an opening brace, so each
  // call can scan from the front with fresh state.
  std::vector<std::string> objects;
  int depth = 0;
  bool inString = false, escaped = false;
  size_t start = std::string::npos, consumed = 0;
  for (size_t i = 0; i < pending.size(); ++i) {
    const char c = pending[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    // Quotes count only inside an object; a stray one between messages would otherwise hide the
    // braces after it.
    if (c == '"' && depth > 0) inString = true;
    else if (c == '{' && depth++ == 0) start = i;
    else if (c == '}' && depth > 0 && --depth == 0) {
      objects.push_back(pending.substr(start, i + 1 - start));
      consumed = i + 1;
    } else if (depth == 0) {
      consumed = i + 1;  // bytes between messages
    }
  }
  pending.erase(0, consumed);
  return objects;
}

class ChatSocket {
 public:
  ChatSocket(int listener, SessionLookup lookup, double sampleEvery, double duelTimeScale, DuelRecorder record)
      : listener_(listener),
        lookup_(std::move(lookup)),
        record_(std::move(record)),
        sampleEvery_(sampleEvery),
        duels_(DuelRules::FromDefinitions(BaseDefinitions()), duelTimeScale) {
    // The third sample is a guild line and no guild is logged in yet, so the global channel starts
    // with two sample lines, ids 1 and 2, and the announcement as id 3.
    for (size_t i = 0; i < 3; ++i) SpeakSample();  // a little history for the first player
    global_.Add({0, 902, "Borin", "", 103, "2", {}});  // an announcement: a dungeon reached
  }

  void Run() {
    auto nextSample = std::chrono::steady_clock::now() + std::chrono::duration<double>(sampleEvery_);
    for (;;) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      // A client dropped after the last clean-up is still listed with fd -1, which poll ignores.
      for (const Client& c : clients_) fds.push_back({c.fd, POLLIN, 0});
      ::poll(fds.data(), fds.size(), PollWait());
      if (fds[0].revents & POLLIN) Accept();
      // Goes by descriptor, not by index or pointer: Accept may have moved the clients in memory,
      // and handling one message can drop other clients.
      for (size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) Read(fds[i].fd);
      // Removal waits until here because Read, Take and the sending loops hold references into
      // `clients_` while a failed Send drops one.
      std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
      duels_.Advance(DuelClock::now());
      SendDuels();
      if (std::chrono::steady_clock::now() >= nextSample) {
        // Adding to the planned time, not to the present, keeps the rhythm although a round may
        // wake up to half a second late.
        nextSample += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(sampleEvery_));
        SpeakSample();
      }
    }
  }

 private:
  // The next sample line: into the global channel, or into the channel of every guild that has
  // a member logged in.
  void SpeakSample() {
    const Sample& s = kSamples[sample_++ % std::size(kSamples)];
    const Line line{0, s.uid, s.name, s.text, 0, "", {}};
    if (!s.guild) return Broadcast(0, global_.Add(line));
    // A set, so that a guild with several members logged in gets the line once.
    std::set<int32_t> heard;
    for (const Client& c : clients_)
      if (c.fd >= 0 && c.player && c.player->guild > 0) heard.insert(c.player->guild);
    for (int32_t guild : heard) Broadcast(guild, GuildChannel(guild).Add(line));
  }

  // Creates the channel at first use. References into a std::map stay valid when further guilds
  // are added.
  Channel& GuildChannel(int32_t guild) { return guilds_.try_emplace(guild, Channel{22, 1, {}}).first->second; }

  // A duel wait due before the next half second shortens the wait for the sockets.
  int PollWait() const {
    int wait = 500;
    if (auto due = duels_.NextDue()) {
      // Rounded up, since 0.4 ms rounded down to 0 would make the loop spin until the wait is due.
      // An overdue wait is raised to 0, because a negative timeout makes poll wait without end.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - DuelClock::now()).count();
      wait = static_cast<int>(std::clamp<int64_t>(left, 0, wait));
    }
    return wait;
  }

  void SendDuels() {
    // Outcomes are recorded before the messages go out, so a client that reacts to the end of a
    // duel finds it recorded.
    for (const DuelOutcome& outcome : duels_.TakeFinished())
      if (record_) record_(outcome);
    for (auto& [player, entries] : duels_.TakeOutgoing()) {
      const std::string text = Message(std::move(entries));
      // A player logged in on several connections gets the entries on each; without a connection
      // they are discarded.
      for (Client& c : clients_)
        if (c.fd >= 0 && c.player && c.player->id == player) Send(c, text);
    }
  }

  void Accept() {
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // The socket was just made non-blocking, which Send relies on to notice a client that doesn't
    // read.
    clients_.push_back({fd, "", "", std::nullopt, {}});
    std::printf("sandbox: chat socket: a client connected\n");
    std::fflush(stdout);
  }

  Client* Find(int fd) {
    for (Client& c : clients_)
      if (c.fd == fd) return &c;
    return nullptr;
  }

  void Drop(Client& c) {
    ::close(c.fd);
    c.fd = -1;
  }

  void Read(int fd) {
    Client* c = Find(fd);
    if (!c) return;
    char buffer[8192];
    // One read per round is enough: poll reports the socket again while bytes remain.
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return Drop(*c);
    // The bytes just received are lost with the connection.
    if (faults::CutSocket()) return Drop(*c);
    c->pending.append(buffer, static_cast<size_t>(got));
    for (const std::string& text : TakeObjects(c->pending))
      if (!Take(*c, text)) return;
    // Whole messages have been cut off by now, so the limit applies to a single unfinished one.
    if (c->pending.size() > kMaxPending) Drop(*c);
  }

  // Handles one message; false once the client is dropped. The client sends what it queued while
  // cut off ahead of its new login, so that waits for the login.
  bool Take(Client& c, const std::string& text) {
    platform::JsonDocument doc;
    // Unreadable JSON is skipped and the connection stays.
    if (!doc.Parse(text)) return true;
    if (!c.player && Number(doc.Root()["msg"]) != 10) {
      // Beyond 64 early messages further ones are silently discarded.
      if (c.early.size() < kMaxEarly) c.early.push_back(text);
      return true;
    }
    Handle(c, doc.Root());
    if (c.fd < 0) return false;
    if (!c.player) return true;
    // The list is emptied before the replay, and as the player is now set, nothing is put back
    // into it. The messages run in the order they came.
    for (const std::string& early : std::exchange(c.early, {}))
      if (!Take(c, early)) return false;
    return true;
  }

  static int64_t Number(const platform::JsonValue& v) { return MessageNumber(v); }
  static std::string Text(const platform::JsonValue& v) { return std::string(v.GetString().value_or("")); }

  void Handle(Client& c, const platform::JsonValue& message) {
    const int64_t code = Number(message["msg"]);
    if (code == 10) {
      c.sid = Text(message["sid"]);
      c.player = lookup_(c.sid);
      std::printf("sandbox: chat socket: login of %s\n", c.player ? c.player->name.c_str() : "an unknown session");
      std::fflush(stdout);
      if (!c.player) return Drop(c);
      JsonNode entries = JsonNode::Array();
      // The login's confirmation, 20, goes first, followed by the kept lines of both channels in
      // the same message.
      entries.Add(JsonNode::Object().Set("msg", 20));
      for (const Line& line : global_.lines) entries.Add(LineEntry(global_.code, line));
      if (const Channel* guild = OwnGuild(c))
        for (const Line& line : guild->lines) entries.Add(LineEntry(guild->code, line));
      Send(c, Message(std::move(entries)));
      // Comes after the history has been sent; whatever the duels queue for this player leaves
      // with SendDuels below.
      duels_.LoggedIn(c.player->id, DuelClock::now());
    } else if (!c.player) {
      return;
    } else if (code == 11 || (code == 12 && c.player->guild > 0)) {
      const std::string text = Text(message["text"]);
      if (text.empty()) return;
      const Line line{0, c.player->id, c.player->name, text, 0, "", {}};
      // The sender gets the line back too, with the id and time the channel gave it.
      if (code == 11) Broadcast(0, global_.Add(line));
      else Broadcast(c.player->guild, GuildChannel(c.player->guild).Add(line));
    } else if (code == 13) {
      // The client names the last id it has of each channel: with "global" 40 it gets the kept
      // lines from 41 on.
      JsonNode entries = JsonNode::Array();
      for (const Line& line : global_.lines)
        if (line.id > Number(message["global"])) entries.Add(LineEntry(global_.code, line));
      if (const Channel* guild = OwnGuild(c))
        for (const Line& line : guild->lines)
          if (line.id > Number(message["guild"])) entries.Add(LineEntry(guild->code, line));
      Send(c, Message(std::move(entries)));
    } else if (code == 31) {
      // The heroes as they are now, not as they were at the login.
      const std::optional<ChatPlayer> now = lookup_(c.sid);
      if (!now) return Drop(c);
      duels_.Search({now->id, now->name, now->heroes}, message, DuelClock::now());
    } else if (code == 32) {
      duels_.Cancel(c.player->id);
    } else if (code == 33) {
      duels_.Target(c.player->id, message, DuelClock::now());
    } else if (code == 34) {
      duels_.Skill(c.player->id, message, DuelClock::now());
    }
    // Sends the replies to duel commands at once instead of after the rest of the round.
    SendDuels();
  }

  // The guild channel of the client's guild, none without a guild.
  const Channel* OwnGuild(const Client& c) {
    return c.player && c.player->guild > 0 ? &GuildChannel(c.player->guild) : nullptr;
  }

  // A line to every logged-in client (guild 0) or to the members of that guild.
  void Broadcast(int32_t guild, const Line& line) {
    const std::string text = Message(JsonNode::Array().Add(LineEntry(guild ? 22 : 21, line)));
    for (Client& c : clients_)
      if (c.fd >= 0 && c.player && (guild == 0 || c.player->guild == guild)) Send(c, text);
  }

  void Send(Client& c, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
      // A send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed
      // connection into an error; otherwise SIGPIPE could end the process.
      const ssize_t n = ::send(c.fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
        continue;
      }
      pollfd p{c.fd, POLLOUT, 0};
      // With a full send buffer this waits up to a second for room, holding up the whole loop, and
      // then drops the client.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&p, 1, 1000) > 0) continue;
      return Drop(c);
    }
  }

  int listener_;
  SessionLookup lookup_;
  DuelRecorder record_;
  double sampleEvery_;
  DuelOpponent duels_;
  Channel global_{21, 1, {}};
  std::map<int32_t, Channel> guilds_;  // by guild id
  std::vector<Client> clients_;
  size_t sample_ = 0;
};

}  // namespace

// Gives the port really bound, so port 0 lets the system choose one, or -1 on failure. Listening
// begins before the thread starts, so clients can connect as soon as this returns.
int StartChatSocket(int port, SessionLookup lookup, double sampleEverySeconds, double duelTimeScale, DuelRecorder record) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) return -1;
  const int on = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Loopback only: other machines can't connect.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 16) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener);
    return -1;
  }
  // The thread runs until the process ends, so whatever the two callbacks refer to must live as
  // long. The lambda is mutable so that they can be moved on into the ChatSocket.
  std::thread([listener, lookup = std::move(lookup), sampleEverySeconds, duelTimeScale, record = std::move(record)]() mutable {
    ChatSocket(listener, std::move(lookup), sampleEverySeconds, duelTimeScale, std::move(record)).Run();
  }).detach();
  return ntohs(address.sin_port);
}

}  // namespace sandbox
