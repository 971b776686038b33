#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/chat_server.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/state/state_fixture.h"

// A fresh socket client on the virtual clock, for an account with a session and chat language 6.
class ChatTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Language::Reset();
    ChatServer::Reset();
    Data::m_SessionId = "s3cr3t-sid";
    Data::m_GuildId = 0;
    Config::m_ChatLangId = 6;
  }
  void TearDown() override {
    ChatServer::Reset();
    StateTest::TearDown();
  }

  // Frames of `dt` virtual seconds, each one pump, until `done` holds; the loopback peer runs in
  // real time, so each frame also yields a moment. Bounded by `limit` of real time.
  static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10),
                        double dt = 0.05) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      platform::clock::Advance(dt);
      ChatServer::Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }

  // One server message holding one chat line (21, 22) with the server id and text.
  static std::string ChatLineJson(int code, int id, const std::string& text) {
    return R"({"r":[{"msg":")" + std::to_string(code) + R"(","uid":"5","id":")" + std::to_string(id) +
           R"(","name":"Anna","text":")" + text + R"(","ts":"0"}]})";
  }

  static std::vector<std::string> Texts(const DataChat& channel, int32_t type) {
    std::vector<std::string> texts;
    for (const auto& line : channel.m_Messages) {
      if (line->m_MessageType == type) texts.push_back(line->m_Text);
    }
    return texts;
  }
  static std::vector<std::string> UserTexts(const DataChat& channel) { return Texts(channel, DataChatMessage::TYPE_USER); }
  static std::vector<std::string> SystemTexts(const DataChat& channel) {
    return Texts(channel, DataChatMessage::TYPE_SYSTEM);
  }
};
