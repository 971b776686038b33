#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/task.h"
#include "platform/engine/types.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class DataTavernRaradoved;

// One field of the dice board: its number, a coin when marked, and a background that shows
// whether the player may mark it or the opponent could have marked it with the roll replayed.
class TavernRaradovedElement : public platform::Component {
 public:
  platform::Color backgroundDefault{255 / 255.0f, 230 / 255.0f, 175 / 255.0f, 150 / 255.0f};
  platform::Color backgroundHighlight{255 / 255.0f, 245 / 255.0f, 175 / 255.0f, 1};
  platform::Color backgroundOpponent{255 / 255.0f, 180 / 255.0f, 180 / 255.0f, 150 / 255.0f};

  int32_t m_Points = 0;
  bool m_IsSelectable = false;
  bool m_IsHighlighting = false;
  bool m_IsMarked = false;
  platform::Ref<platform::Image> m_Coin;
  platform::Ref<platform::Image> m_Background;
  bool m_Fade = false;
  double m_FadeStart = 0;

  void Set(int32_t points);
  void SetSelectable(bool selectable);
  void SetHighlighting(bool highlight, bool isPlayer);
  void ShowCoin(bool show);
  void FadeCoin();
  void OnClick();

 protected:
  void Configure(const platform::Properties& p) override;
  void Update() override;
};

// The short text over the board: fades in, stays, fades out.
class TavernRaradovedMessage : public platform::Component {
 public:
  static constexpr double DurationPhase1 = 0.25;
  static constexpr double DurationPhase2 = 1.0;
  static constexpr double DurationPhase3 = 0.75;

  platform::Ref<platform::CanvasGroup> m_CanvasGroup;
  bool m_IsActive = false;
  double m_Start = 0;

  void Show(const std::string& message);
  void Hide();

 protected:
  void Awake() override;
  void Update() override;
};

// The dice cup: comes down while it appears, then fades and leaves the two dice showing.
class TavernRaradovedShaker : public platform::Component {
 public:
  static constexpr double DurationPhase1 = 0.4;
  static constexpr double DurationPhase2 = 0.8;
  // Heights are canvas units above the cup's place in the template.
  static constexpr float kHeightStart = 500;
  static constexpr float kHeightEnd = 200;

  platform::Ref<platform::Image> m_ImageShaker;
  platform::ObjectRef m_RectTransform;
  platform::Ref<platform::Image> m_Dice1, m_Dice2;
  bool m_DiceVisible = false;
  bool m_IsActive = false;
  double m_Start = 0;

  void Show(int32_t d1, int32_t d2);
  void Hide();
  // The cup's current height above its place.
  float Height() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void SetAlpha(float alpha);
  void SetDiceVisible(bool visible);
  void SetHeight(float height);
  float m_BaseY = 0;
};

// The Raradoved dice game of the tavern: the opponent's recorded game is replayed, then the
// player marks one field per roll until the server decides the result.
class TavernRaradovedPanel : public DefaultPanel<TavernRaradovedPanel> {
 public:
  static constexpr double kDiceWait = 1.0;
  static constexpr double kHighlightWait = 1.5;
  static constexpr double kCoinWait = 1.5;
  static constexpr double kClearWait = 1.0;
  static constexpr double kFadeOut = 2.5;
  static constexpr double kFadeStep = 0.05;

  std::shared_ptr<const platform::Template> m_TemplateElement;
  platform::ObjectRef m_Panel;
  std::array<platform::Ref<TavernRaradovedElement>, 12> m_Elements;
  platform::Ref<TavernRaradovedMessage> m_Message;
  platform::ObjectRef m_Shaker;
  platform::Ref<platform::CanvasGroup> m_CanvasGroupStart;
  platform::Ref<platform::CanvasGroup> m_CanvasGroupGame;
  platform::Ref<platform::Text> m_OpponentValue;
  platform::Ref<platform::Text> m_PlayerValue;
  bool m_SkipEnemyMoves = false;

  // Closes an open dice game first; none when the panel cannot be made.
  static TavernRaradovedPanel* Show();

  void OnClickStart();
  void OnClickSkip();
  void OnClickElement(int32_t number);
  int32_t GetBoardPoints() const;
  bool IsBone() const;
  void BoardSelection(int32_t d1, int32_t d2);
  void BoardHighlight(int32_t d1, int32_t d2);
  void BoardResetSelectable();
  void BoardReset();

  void RequestGame(bool result);
  void RequestStart(bool result);
  void RequestMove(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  TavernRaradovedElement* Field(int32_t number) const;
  TavernRaradovedShaker* Cup() const;
  void Initialize();
  void RefreshAmounts();
  void RestoreActiveGame();
  void ShowGroup(platform::CanvasGroup* group, bool shown);
  void ShowSkip(bool shown);
  void ShowMessage(const char* key);
  void ClearFirstFields(bool fade);
  // The tasks keep the record they play: a later answer replaces the one in Data.
  platform::Task OpponentReplay(std::shared_ptr<DataTavernRaradoved> game);
  platform::Task PlayerMoves(std::shared_ptr<DataTavernRaradoved> game);

  platform::Ref<platform::Text> m_Headline, m_WinnerReward, m_SkipText, m_StartText, m_StartPrice, m_Gold, m_Token;
  platform::ObjectRef m_ButtonSkip, m_Board;
};
