/*
 * Draws the weekly tasks, the reward steps and the time left from the shared Data::m_GuildTask.
 * Start requests that data, RequestGuildTask takes the answer, and Refresh rebuilds the rows,
 * counts the finished tasks and sets the bar. From then on Update renews the countdown and, once
 * the end time has passed, sends the same request again, so the next week comes in by the same
 * path. m_RequestUpdate is set while that renewal is under way: it holds back further requests and
 * the countdown until a successful answer clears it.
 */
#include "guild/guild_task_panel.h"

#include <chrono>
#include <string>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildTaskPanel);

namespace {
// Stands for the tasks of a full week and for the nodes Step1 to Step5. The factor 0.2 for the bar
// in Refresh is one fifth and has to change with it.
constexpr size_t kSteps = 5;

// A null root or a path that is not found is skipped, so callers may pass on the result of a
// failed lookup. Fill below keeps the same rule.
void SetShown(const platform::GameObject* root, std::string_view path, bool on) {
  if (platform::GameObject* go = root ? root->TryFind(path) : nullptr) go->SetActive(on);
}
void Fill(const platform::GameObject* root, std::string_view path, float amount) {
  if (auto* image = root ? root->Find<platform::Image>(path) : nullptr) image->SetFillAmount(amount);
}
}  // namespace

GuildTaskPanel* GuildTaskPanel::Show() { return Open(); }

void GuildTaskPanel::Configure(const platform::Properties& p) {
  // With an empty path the template stays null and AddTask adds no rows, while Refresh still
  // counts the finished tasks.
  const std::string path = p.String("templateGuildTaskElement");
  m_TemplateGuildTaskElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void GuildTaskPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Bind(m_ProgressPanel, "Panel/ProgressPanel");
  parts.Bind(m_Tasks, "Panel/Tasks");
}

void GuildTaskPanel::Awake() {
  PreparePanel(this, false);
  // Still covering the screen while the week is awaited.
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
  const platform::GameObject* panel = Object()->TryFind("Panel");
  ui::SetText(panel, "Headline/Text", Language::Get("GuildTaskPanel.Headline"));
  ui::SetText(panel, "HeadlineProgress/Text", Language::Get("GuildTaskPanel.Progress.Headline"));
  if (platform::GameObject* tasks = m_Tasks.Get()) Helper::DestroyChilds(tasks);
}

void GuildTaskPanel::Start() { RequestFactory::GuildTask(platform::Bind(this, &GuildTaskPanel::RequestGuildTask)); }

void GuildTaskPanel::RequestGuildTask(bool result) {
  if (!result) {
    ClosePanel();
    return;
  }
  // Cleared before the redraw, so that Update resumes the countdown and can send a request again
  // at the end of the new week.
  m_RequestUpdate = false;
  Refresh();
}

void GuildTaskPanel::Refresh() {
  const DataGuildTask& week = *Data::m_GuildTask;
  // Week 0 means that there are no tasks. The test comes before SetVisible, so on a first answer
  // the panel closes without having been shown.
  if (week.m_Week == 0) {
    MessagePanel::Show(Language::Get("GuildTaskPanel.NoTasks"));
    ClosePanel();
    return;
  }
  SetVisible(true);
  // The count starts anew with each redraw. Without this, 3 finished tasks of the old week and 2
  // of the new one would fill the bar as if 5 were done.
  m_Done = 0;
  if (platform::GameObject* tasks = m_Tasks.Get()) Helper::DestroyChilds(tasks);
  for (const auto& task : week.m_Tasks) {
    if (!task) continue;
    AddTask(*task);
    if (task->m_Amount >= task->m_Target) ++m_Done;
  }
  const platform::GameObject* panel = Object()->TryFind("Panel");
  // The week's text uses the same key prefix as the tasks, with a 0 put after the week's number:
  // week 7 reads GuildTask:70.
  ui::SetText(panel, "Description", Language::Get(Language::Format("GuildTask:{0}0", week.m_Week)));
  platform::GameObject* progress = m_ProgressPanel.Get();
  // Steps are filled only for a week of exactly five tasks. With another number they keep what
  // they show, but the bar below is still set.
  if (progress && week.m_Tasks.size() == kSteps) {
    // One step per reward the server sent; steps without a reward keep what they show.
    if (week.m_Rewards.size() < kSteps)
      platform::log::Warning("GuildTaskPanel: " + std::to_string(week.m_Rewards.size()) + " rewards for " +
                             std::to_string(kSteps) + " tasks; the steps without one keep what they show");
    for (size_t i = 0; i < kSteps && i < week.m_Rewards.size(); ++i) {
      const auto& reward = week.m_Rewards[i];
      platform::GameObject* step = progress->TryFind("Step" + std::to_string(i + 1));
      // A missing reward or node leaves out this step alone; the later ones are still filled.
      if (!reward || !step) continue;
      ui::SetImage(step->Find<platform::Image>("Icon"), Helper::GetItemIcon(reward->m_BaseId));
      ui::SetImage(step->Find<platform::Image>("Background"), Helper::GetItemBackground(reward->m_BaseId));
      ui::SetText(step, "Amount", std::to_string(reward->m_Amount));
      // The tick follows the server's m_Sent and not m_Done, so a step the bar has reached stays
      // unticked until its reward is marked as sent.
      SetShown(step, "Checked", reward->m_Sent == 1);
    }
  }
  // Three finished tasks give 0.6.
  Fill(progress, "Bar/Filler", static_cast<float>(m_Done) * 0.2f);
  RefreshCountdown();
}

void GuildTaskPanel::AddTask(const DataGuildTaskElement& task) {
  platform::GameObject* list = m_Tasks.Get();
  if (!list || !m_TemplateGuildTaskElement) return;
  platform::GameObject* row = platform::Instantiate(*m_TemplateGuildTaskElement, list);
  ui::SetImage(row->Find<platform::Image>("Icon/Icon"), Helper::GetGuildTaskIcon(task.m_Type));
  ui::SetText(row, "Desc", Language::Get(Language::Format("GuildTask:{0}", task.m_Id), task.m_Target));
  // Also guards the division below: a task with amount 0 and target 0 counts as finished and
  // returns before it. With 3 of 12 the bar is filled to 0.25 and the text reads 3 / 12.
  const bool open = task.m_Amount < task.m_Target;
  SetShown(row, "ProgressBar", open);
  SetShown(row, "Checked", !open);
  if (!open) return;
  Fill(row, "ProgressBar/Progress", static_cast<float>(task.m_Amount) / static_cast<float>(task.m_Target));
  ui::SetText(row, "ProgressBar/Value", Language::Format("{0} / {1}", task.m_Amount, task.m_Target));
}

void GuildTaskPanel::RefreshCountdown() {
  const auto left =
      std::chrono::duration_cast<std::chrono::seconds>(Data::m_GuildTask->m_Timestamp - platform::clock::Now()).count();
  // Hours are not split into days: 93784 seconds give 26 hours, 3 minutes and 4 seconds.
  ui::SetText(Object()->TryFind("Panel"), "Info",
              Language::Get("GuildTaskPanel.Info", left / 3600, (left / 60) % 60, left % 60));
}

void GuildTaskPanel::Update() {
  // Until the first answer the panel is invisible, so no second request goes out beside the one
  // from Start.
  if (!IsVisible() || Data::m_GuildTask->m_Week == 0) return;
  if (Data::m_GuildTask->m_Timestamp < platform::clock::Now() && !m_RequestUpdate) {
    m_RequestUpdate = true;
    RequestFactory::GuildTask(platform::Bind(this, &GuildTaskPanel::RequestGuildTask));
  }
  // Held during a renewal, since the end has passed and the time left would run below zero.
  if (!m_RequestUpdate) RefreshCountdown();
}
