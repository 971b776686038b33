/*
 * Plays a dice game on twelve numbered fields against an opponent whose moves come complete with
 * the answer to the start request. RequestStart replays them as a timed task, after which the
 * player's first roll makes up to three fields clickable. A click goes from the field to the
 * panel, which sends it and rebuilds the board from the move list in the answer. Fields, message
 * and cup animate themselves in Update from a stored start time, while the panel's tasks merely
 * wait alongside. The coins on the fields are the state from which points and selectable fields
 * are worked out.
 */
#include "tavern/tavern_raradoved_panel.h"

#include <algorithm>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/properties.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(TavernRaradovedElement);
VARNHOLD_COMPONENT(TavernRaradovedMessage);
VARNHOLD_COMPONENT(TavernRaradovedShaker);
VARNHOLD_COMPONENT(TavernRaradovedPanel);

namespace {
constexpr int32_t kClear = 123;  // fields 1 to 3 lose their coins
constexpr int32_t kGold = 1;
constexpr int32_t kTokens = 19;
}  // namespace

// ---- Field ----

void TavernRaradovedElement::Configure(const platform::Properties& p) {
  backgroundDefault = p.ColorValue("backgroundDefault", backgroundDefault);
  backgroundHighlight = p.ColorValue("backgroundHighlight", backgroundHighlight);
  backgroundOpponent = p.ColorValue("backgroundOpponent", backgroundOpponent);
}

void TavernRaradovedElement::Set(int32_t points) {
  m_Points = points;
  // These two references must be set before SetSelectable and ShowCoin at the end, which draw
  // through them.
  m_Coin = Find<platform::Image>("Coin");
  m_Background = GetComponent<platform::Image>();
  ui::SetText(Object(), "Text", std::to_string(points));
  if (platform::Image* coin = m_Coin.Get()) coin->Object()->SetActive(false);
  if (auto* button = GetComponent<platform::Button>()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, [this] { OnClick(); });
  }
  SetSelectable(false);
  ShowCoin(false);
}

// For the player, clickable and highlighted go together. The opponent's highlight calls
// SetHighlighting directly and so leaves the button off.
void TavernRaradovedElement::SetSelectable(bool selectable) {
  m_IsSelectable = selectable;
  if (auto* button = GetComponent<platform::Button>()) button->interactable = selectable;
  SetHighlighting(selectable, true);
}

// isPlayer picks the colour of a highlight and has no effect when highlight is false.
void TavernRaradovedElement::SetHighlighting(bool highlight, bool isPlayer) {
  m_IsHighlighting = highlight;
  if (platform::Image* background = m_Background.Get())
    background->color = !highlight ? backgroundDefault : isPlayer ? backgroundHighlight : backgroundOpponent;
}

// Also ends a running fade: alpha and scale go back to full, so a coin set during a fade does not
// appear half gone.
void TavernRaradovedElement::ShowCoin(bool show) {
  m_Fade = false;
  m_IsMarked = show;
  if (platform::Image* coin = m_Coin.Get()) {
    coin->Object()->SetActive(show);
    coin->color = {1, 1, 1, 1};
    coin->Object()->localScale = {1, 1, 1};
  }
}

// The field counts as free from this call on, while its coin is still seen fading. Points and
// selection go by m_IsMarked and need not wait for the picture.
void TavernRaradovedElement::FadeCoin() {
  m_IsMarked = false;
  m_Fade = true;
  m_FadeStart = platform::clock::Time();
}

void TavernRaradovedElement::Update() {
  if (!m_Fade) return;
  const float t = static_cast<float>(platform::clock::Time() - m_FadeStart);
  // The fade lasts one second: at 0.25 the coin has alpha 0.75 and 1.25 times its size.
  if (t > 1) {
    ShowCoin(false);
    // Applies the state as it stands now, so a field made selectable during the fade stays
    // selectable.
    SetSelectable(m_IsSelectable);
    return;
  }
  if (platform::Image* coin = m_Coin.Get()) {
    coin->color.a = 1 - t;
    coin->Object()->localScale = {1 + t, 1 + t, 1 + t};
  }
}

void TavernRaradovedElement::OnClick() {
  platform::log::Debug("TavernRaradovedElement.OnClick(" + std::to_string(m_Points) + ")");
  if (TavernRaradovedPanel* panel = TavernRaradovedPanel::Instance.Get()) panel->OnClickElement(m_Points);
}

// ---- Message ----

void TavernRaradovedMessage::Awake() {
  m_CanvasGroup = GetComponent<platform::CanvasGroup>();
  // Show, Hide and Update work through the alpha of this group, so one is added when the object
  // has none.
  if (!m_CanvasGroup) m_CanvasGroup = Object()->AddComponent<platform::CanvasGroup>();
}

// Starts the phases from the beginning, even when an earlier message is still on show.
void TavernRaradovedMessage::Show(const std::string& message) {
  ui::SetText(Object(), "Text", message);
  if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 0;
  m_Start = platform::clock::Time();
  m_IsActive = true;
}

void TavernRaradovedMessage::Hide() {
  m_IsActive = false;
  if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 0;
}

void TavernRaradovedMessage::Update() {
  if (!m_IsActive) return;
  platform::CanvasGroup* group = m_CanvasGroup.Get();
  if (!group) return;
  const double t = platform::clock::Time() - m_Start;
  // Rise, hold and fall, one phase after the other. Halfway through the third phase the alpha is
  // 0.5.
  if (t < DurationPhase1) {
    group->alpha = static_cast<float>(t / DurationPhase1);
  } else if (t < DurationPhase1 + DurationPhase2) {
    group->alpha = 1;
  } else if (t < DurationPhase1 + DurationPhase2 + DurationPhase3) {
    group->alpha = static_cast<float>(1 - (t - DurationPhase1 - DurationPhase2) / DurationPhase3);
  } else {
    // Set outright, because the last frame of the fall need not land on 0.
    group->alpha = 0;
    m_IsActive = false;
  }
}

// ---- Cup ----

void TavernRaradovedShaker::Awake() {
  m_ImageShaker = Find<platform::Image>("Shaker");
  if (platform::Image* cup = m_ImageShaker.Get()) {
    m_RectTransform = cup->Object();
    // The cup's resting place in the layout. SetHeight and Height measure from it, so it has to be
    // read before the cup is first moved.
    m_BaseY = cup->Object()->anchoredPosition.y;
  }
  m_Dice1 = Find<platform::Image>("Dice1");
  m_Dice2 = Find<platform::Image>("Dice2");
  SetAlpha(0);
  SetDiceVisible(false);
}

void TavernRaradovedShaker::SetAlpha(float alpha) {
  if (platform::Image* cup = m_ImageShaker.Get()) cup->color.a = alpha;
}

void TavernRaradovedShaker::SetDiceVisible(bool visible) {
  m_DiceVisible = visible;
  for (platform::Image* dice : {m_Dice1.Get(), m_Dice2.Get()})
    if (dice) dice->SetEnabled(visible);
}

// Up is towards smaller y on the canvas.
void TavernRaradovedShaker::SetHeight(float height) {
  if (platform::GameObject* cup = m_RectTransform.Get()) cup->anchoredPosition.y = m_BaseY - height;
}

// The reverse of SetHeight; 0 when there is no cup.
float TavernRaradovedShaker::Height() const {
  const platform::GameObject* cup = m_RectTransform.Get();
  return cup ? m_BaseY - cup->anchoredPosition.y : 0;
}

void TavernRaradovedShaker::Show(int32_t d1, int32_t d2) {
  if (platform::Image* dice = m_Dice1.Get()) dice->SetSprite(Language::Format("misc/raradoved/dice{0}", d1));
  if (platform::Image* dice = m_Dice2.Get()) dice->SetSprite(Language::Format("misc/raradoved/dice{0}", d2));
  // The dice already carry the new faces, so they are hidden until the cup has come down;
  // otherwise the roll would be given away.
  SetDiceVisible(false);
  SetAlpha(0);
  SetHeight(kHeightStart);
  m_Start = platform::clock::Time();
  m_IsActive = true;
}

// Takes the dice away too, whereas the animation's own end leaves them lying.
void TavernRaradovedShaker::Hide() {
  m_IsActive = false;
  SetDiceVisible(false);
  SetAlpha(0);
}

void TavernRaradovedShaker::Update() {
  if (!m_IsActive) return;
  const double t = platform::clock::Time() - m_Start;
  // The cup fades in while it sinks: halfway through, it is half opaque and midway between
  // kHeightStart and kHeightEnd.
  if (t < DurationPhase1) {
    SetAlpha(static_cast<float>(t / DurationPhase1));
    SetHeight(static_cast<float>(kHeightStart - (kHeightStart - kHeightEnd) * t / DurationPhase1));
  } else if (t < DurationPhase1 + DurationPhase2) {
    // Set again because the last frame of the first phase may have stopped short. The dice now
    // appear under the cup, which fades off them.
    SetHeight(kHeightEnd);
    SetDiceVisible(true);
    SetAlpha(static_cast<float>(1 - (t - DurationPhase1) / DurationPhase2));
  } else {
    SetHeight(kHeightEnd);
    SetDiceVisible(true);
    SetAlpha(0);
    // Only the movement ends here; the dice stay in view until Hide or the next Show.
    m_IsActive = false;
  }
}

// ---- Panel ----

TavernRaradovedPanel* TavernRaradovedPanel::Show() { return Open(); }

void TavernRaradovedPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Gold, "Panel/Gold/Amount");
  parts.Bind(m_Token, "Panel/Token/Amount");
  parts.Bind(m_Board, "Panel/Board");
  parts.Bind(m_Message, "Panel/Message");
  parts.Bind(m_CanvasGroupStart, "Panel/StartControl");
  parts.Bind(m_WinnerReward, "Panel/StartControl/WinnerReward");
  parts.Bind(m_StartText, "Panel/StartControl/Button/Text");
  parts.Bind(m_StartPrice, "Panel/StartControl/Button/Item/Amount");
  parts.Bind(m_CanvasGroupGame, "Panel/GameControl");
  parts.Bind(m_Shaker, "Panel/GameControl/Shaker");
  parts.Bind(m_OpponentValue, "Panel/GameControl/Opponent/Points");
  parts.Bind(m_PlayerValue, "Panel/GameControl/Player/Points");
  parts.Bind(m_ButtonSkip, "Panel/GameControl/ButtonSkip");
  parts.Bind(m_SkipText, "Panel/GameControl/ButtonSkip/Text");
  parts.Operation("OnClickStart", [this] { OnClickStart(); });
  parts.Operation("OnClickSkip", [this] { OnClickSkip(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void TavernRaradovedPanel::Awake() {
  PreparePanel(this, false);
  ui::SetText(m_Headline, Language::Get("TavernRaradovedPanel.Headline"));
  ui::SetText(m_WinnerReward, Language::Get("TavernRaradovedPanel.WinnerReward"));
  ui::SetText(m_SkipText, Language::Get("TavernRaradovedPanel.Skip"));
  m_TemplateElement = platform::LoadTemplate("prefab/TavernRaradovedElement");
  // Both groups are made active once, since an inactive object would stay unseen whatever its
  // alpha. From here on ShowGroup alone switches between them.
  for (platform::CanvasGroup* group : {m_CanvasGroupStart.Get(), m_CanvasGroupGame.Get()})
    if (group) group->Object()->SetActive(true);
  ShowGroup(m_CanvasGroupStart.Get(), true);
  ShowGroup(m_CanvasGroupGame.Get(), false);
}

void TavernRaradovedPanel::Start() {
  StartPanel();
  RequestFactory::TavernRaradoved(platform::Bind(this, &TavernRaradovedPanel::RequestGame));
}

void TavernRaradovedPanel::RequestGame(bool result) {
  // With no answer there is no board to draw, so the panel closes; a failed start or move leaves
  // it open.
  if (!result) {
    ClosePanel();
    return;
  }
  SetVisible(true);
  Initialize();
  // A game with id 0 counts as none, and the start controls stay on show.
  if (Data::m_TavernRaradoved && Data::m_TavernRaradoved->m_Id != 0) RestoreActiveGame();
}

void TavernRaradovedPanel::Initialize() {
  RefreshAmounts();
  if (TavernRaradovedMessage* message = m_Message.Get()) message->Hide();
  ui::SetText(m_StartText, Language::Get("TavernRaradovedPanel.NewGame"));
  ui::SetText(m_StartPrice, std::to_string(Helper::GetTavernRaradovedPrice()));
  platform::GameObject* board = m_Board.Get();
  Helper::DestroyChilds(board);
  // Drops the references to the destroyed fields, so a place that is not filled again reads as
  // empty.
  m_Elements = {};
  if (!board || !m_TemplateElement) return;
  for (int32_t k = 0; k < 12; ++k) {
    platform::GameObject* field = platform::Instantiate(*m_TemplateElement, board);
    auto* element = field ? field->GetComponent<TavernRaradovedElement>() : nullptr;
    if (!element) continue;
    // Index k holds field k + 1, which Field undoes when it looks up a number.
    element->Set(k + 1);
    m_Elements[static_cast<size_t>(k)] = element;
  }
}

void TavernRaradovedPanel::RefreshAmounts() {
  ui::SetText(m_Gold, Helper::GetItemAmountFormatted(kGold));
  ui::SetText(m_Token, Helper::GetItemAmountFormatted(kTokens));
}

void TavernRaradovedPanel::ShowGroup(platform::CanvasGroup* group, bool shown) {
  if (!group) return;
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

void TavernRaradovedPanel::ShowSkip(bool shown) {
  if (platform::GameObject* skip = m_ButtonSkip.Get()) skip->SetActive(shown);
}

void TavernRaradovedPanel::ShowMessage(const char* key) {
  if (TavernRaradovedMessage* message = m_Message.Get()) message->Show(Language::Get(key));
}

// Move numbers and dice sums are passed in unchecked, so 0 or anything above 12 has to give null
// instead of indexing outside the array.
TavernRaradovedElement* TavernRaradovedPanel::Field(int32_t number) const {
  if (number < 1 || number > 12) return nullptr;
  return m_Elements[static_cast<size_t>(number - 1)].Get();
}

TavernRaradovedShaker* TavernRaradovedPanel::Cup() const {
  platform::GameObject* shaker = m_Shaker.Get();
  return shaker ? shaker->GetComponent<TavernRaradovedShaker>() : nullptr;
}

// Either way the three fields are unmarked at once; fade decides whether their coins vanish or
// dissolve.
void TavernRaradovedPanel::ClearFirstFields(bool fade) {
  for (int32_t n = 1; n <= 3; ++n) {
    if (TavernRaradovedElement* field = Field(n)) {
      if (fade) field->FadeCoin();
      else field->ShowCoin(false);
    }
  }
}

void TavernRaradovedPanel::RestoreActiveGame() {
  const std::shared_ptr<DataTavernRaradoved> game = Data::m_TavernRaradoved;
  ShowMessage("TavernRaradovedPanel.Message.TurnContinue");
  ShowSkip(false);
  ShowGroup(m_CanvasGroupStart.Get(), false);
  ShowGroup(m_CanvasGroupGame.Get(), true);
  ui::SetText(m_OpponentValue, std::to_string(game->m_OpponentPoints));
  ui::SetText(m_PlayerValue, std::to_string(game->m_PlayerPoints));
  const auto& moves = game->m_PlayerMoves;
  for (size_t i = 0; i < moves.size(); ++i) {
    if (!moves[i]) continue;
    const DataTavernRaradovedMove& move = *moves[i];
    if (move.m_Number == kClear) {
      // Exactly one entry follows the latest clear, so that one alone fades and earlier ones are
      // applied at once. In a list of five entries it is index 3.
      ClearFirstFields(i + 2 == moves.size());
    } else if (move.m_Number < 1) {
      // A number below 1 marks a roll still waiting for its field. BoardSelection passes over
      // marked fields, so the coins of earlier moves must already be placed.
      if (TavernRaradovedShaker* cup = Cup()) cup->Show(move.m_Dice1, move.m_Dice2);
      BoardSelection(move.m_Dice1, move.m_Dice2);
    } else if (TavernRaradovedElement* field = Field(move.m_Number)) {
      field->ShowCoin(true);
    }
  }
}

void TavernRaradovedPanel::OnClickStart() {
  // A skip from an earlier game would otherwise run straight through the new replay.
  m_SkipEnemyMoves = false;
  BoardReset();
  RequestFactory::TavernRaradovedStart(platform::Bind(this, &TavernRaradovedPanel::RequestStart));
}

void TavernRaradovedPanel::RequestStart(bool result) {
  if (!result) return;
  RefreshAmounts();
  ShowGroup(m_CanvasGroupStart.Get(), false);
  ShowGroup(m_CanvasGroupGame.Get(), true);
  ui::SetText(m_OpponentValue, "-");
  ui::SetText(m_PlayerValue, "-");
  ShowSkip(true);
  StartTask(OpponentReplay(Data::m_TavernRaradoved));
}

// Sets a flag and interrupts nothing: the replay reads it before each move and before the coin
// wait, so a wait already begun runs to its end.
void TavernRaradovedPanel::OnClickSkip() {
  ShowSkip(false);
  m_SkipEnemyMoves = true;
}

// The task holds its own share of the game, since it runs across many frames and Data may be given
// another one meanwhile.
platform::Task TavernRaradovedPanel::OpponentReplay(std::shared_ptr<DataTavernRaradoved> game) {
  ShowMessage("TavernRaradovedPanel.Message.TurnOpponent");
  ShowSkip(true);
  for (const auto& entry : game->m_OpponentMoves) {
    if (!entry) continue;
    const DataTavernRaradovedMove move = *entry;
    // Skipped moves still place and clear coins, because the points are counted from the board.
    // There is no wait in this branch, so the remaining moves run through in one go.
    if (m_SkipEnemyMoves) {
      if (move.m_Number == kClear) ClearFirstFields(false);
      else if (TavernRaradovedElement* field = Field(move.m_Number)) field->ShowCoin(true);
      ui::SetText(m_OpponentValue, std::to_string(GetBoardPoints()));
      continue;
    }
    if (move.m_Number == kClear) {
      ui::SetText(m_OpponentValue, std::to_string(GetBoardPoints()));
      ClearFirstFields(true);
      co_await platform::Seconds(kClearWait);
      continue;
    }
    // Cup, highlighted fields and coin follow one another with a pause between, so that the choice
    // can be followed.
    if (TavernRaradovedShaker* cup = Cup()) cup->Show(move.m_Dice1, move.m_Dice2);
    co_await platform::Seconds(kDiceWait);
    BoardHighlight(move.m_Dice1, move.m_Dice2);
    co_await platform::Seconds(kHighlightWait);
    // Also takes the opponent's colour off again, since SetSelectable(false) restores the default
    // background.
    BoardResetSelectable();
    if (TavernRaradovedElement* field = Field(move.m_Number)) field->ShowCoin(true);
    ui::SetText(m_OpponentValue, std::to_string(GetBoardPoints()));
    // A skip asked for meanwhile ends the waiting here.
    if (!m_SkipEnemyMoves) co_await platform::Seconds(kCoinWait);
  }
  // The player begins on an empty board; the opponent's result stays on show in m_OpponentValue.
  BoardReset();
  if (TavernRaradovedShaker* cup = Cup()) cup->Hide();
  ShowMessage("TavernRaradovedPanel.Message.TurnPlayer");
  ShowSkip(false);
  // The first entry carries the player's opening roll. The reference stays good because game is
  // held here and no wait follows.
  if (!game->m_PlayerMoves.empty() && game->m_PlayerMoves.front()) {
    const DataTavernRaradovedMove& roll = *game->m_PlayerMoves.front();
    if (TavernRaradovedShaker* cup = Cup()) cup->Show(roll.m_Dice1, roll.m_Dice2);
    BoardSelection(roll.m_Dice1, roll.m_Dice2);
  }
}

void TavernRaradovedPanel::OnClickElement(int32_t number) {
  if (TavernRaradovedShaker* cup = Cup()) cup->Hide();
  // Locks the fields before the request goes out, so a second click cannot send another move for
  // the same roll.
  BoardResetSelectable();
  RequestFactory::TavernRaradovedMove(platform::Bind(this, &TavernRaradovedPanel::RequestMove),
                                      Data::m_TavernRaradoved ? Data::m_TavernRaradoved->m_Id : 0, number);
}

void TavernRaradovedPanel::RequestMove(bool result) {
  if (!result) return;
  StartTask(PlayerMoves(Data::m_TavernRaradoved));
}

platform::Task TavernRaradovedPanel::PlayerMoves(std::shared_ptr<DataTavernRaradoved> game) {
  // The board is rebuilt from the whole list instead of adding one coin. Order matters: field 2
  // marked before a clear and again after it ends up marked.
  BoardReset();
  const auto& moves = game->m_PlayerMoves;
  for (size_t i = 0; i < moves.size(); ++i) {
    if (!moves[i]) continue;
    const int32_t number = moves[i]->m_Number;
    if (number == kClear) {
      // The same test as in RestoreActiveGame; the wait lets the fade be seen before the next roll
      // is shown.
      const bool latest = i + 2 == moves.size();
      ClearFirstFields(latest);
      if (latest) co_await platform::Seconds(kClearWait);
    } else if (TavernRaradovedElement* field = Field(number)) {
      field->ShowCoin(true);
    }
  }
  ui::SetText(m_PlayerValue, std::to_string(game->m_PlayerPoints));
  // A last entry numbered 0 is the next roll, waiting for the player's choice.
  if (!moves.empty() && moves.back() && moves.back()->m_Number == 0) {
    const DataTavernRaradovedMove& roll = *moves.back();
    if (TavernRaradovedShaker* cup = Cup()) cup->Show(roll.m_Dice1, roll.m_Dice2);
    BoardSelection(roll.m_Dice1, roll.m_Dice2);
  }
  // Result 0 means the game goes on. Of the others, 1 shows the lost message and any other value
  // the won message.
  if (game->m_Result == 0) co_return;

  BoardResetSelectable();
  RefreshAmounts();
  ShowMessage(game->m_Result == 1 ? "TavernRaradovedPanel.Message.Lost" : "TavernRaradovedPanel.Message.Won");
  platform::CanvasGroup* group = m_CanvasGroupGame.Get();
  // Input goes off at once, so nothing can be clicked while the controls fade.
  if (group) group->interactable = false;
  const double begin = platform::clock::Time();
  // Elapsed time is read from the clock rather than added up in steps, so late wake-ups do not
  // stretch the fade.
  for (double elapsed = 0; elapsed < kFadeOut; elapsed = platform::clock::Time() - begin) {
    // Fetched again after each wait, as the object may have gone in between.
    if ((group = m_CanvasGroupGame.Get())) group->alpha = static_cast<float>(1 - elapsed / kFadeOut);
    co_await platform::Seconds(kFadeStep);
  }
  // The loop can end just short of zero, so both groups are set to their final state here.
  ShowGroup(m_CanvasGroupGame.Get(), false);
  ShowGroup(m_CanvasGroupStart.Get(), true);
}

// Adds up the free fields: 1 to 12 make 78, and with 3 and 5 marked 70 remain. IsBone overrides
// the sum with 0.
int32_t TavernRaradovedPanel::GetBoardPoints() const {
  if (IsBone()) return 0;
  int32_t points = 78;
  for (int32_t n = 1; n <= 12; ++n)
    if (const TavernRaradovedElement* field = Field(n); field && field->m_IsMarked) points -= n;
  return points;
}

// True when the six even fields are marked, whatever the odd ones hold. The plain sum would then
// be at most 78 - 42 = 36. A missing field counts as unmarked.
bool TavernRaradovedPanel::IsBone() const {
  for (int32_t n = 2; n <= 12; n += 2) {
    const TavernRaradovedElement* field = Field(n);
    if (!field || !field->m_IsMarked) return false;
  }
  return true;
}

// Offers each die and their sum: 2 and 5 open fields 2, 5 and 7. A double such as 3 and 3 visits
// field 3 twice, which changes nothing, and opens 6.
void TavernRaradovedPanel::BoardSelection(int32_t d1, int32_t d2) {
  for (int32_t n : {d1, d2, d1 + d2})
    if (TavernRaradovedElement* field = Field(n); field && !field->m_IsMarked) field->SetSelectable(true);
}

// The same fields as BoardSelection, but coloured for the opponent and not clickable.
void TavernRaradovedPanel::BoardHighlight(int32_t d1, int32_t d2) {
  for (int32_t n : {d1, d2, d1 + d2})
    if (TavernRaradovedElement* field = Field(n); field && !field->m_IsMarked) field->SetHighlighting(true, false);
}

void TavernRaradovedPanel::BoardResetSelectable() {
  for (const auto& ref : m_Elements)
    if (TavernRaradovedElement* field = ref.Get()) field->SetSelectable(false);
}

void TavernRaradovedPanel::BoardReset() {
  for (const auto& ref : m_Elements) {
    if (TavernRaradovedElement* field = ref.Get()) {
      field->SetSelectable(false);
      // Ends a coin's fade as well, so nothing from the last position lingers on the emptied
      // board.
      field->ShowCoin(false);
    }
  }
}
