/*
 * Draws the daily tasks from the parallel arrays in Data, counts the finished ones into m_Done and
 * derives the bar, the step marks and the two box buttons from that count. Refresh has to finish
 * counting before it calls RefreshBoxes, because the buttons compare m_Done with their thresholds.
 * Update keeps the countdown running and, once m_Reset starts a fetch, leaves the display alone
 * until RequestTaskUpdate brings a good answer and redraws everything. The two open buttons hand
 * over to PresentPanel.
 */
#include "chests/task_panel.h"

#include <algorithm>
#include <chrono>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "shell/menu_seams.h"
#include "chests/present_panel.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(TaskPanel);

namespace {
// Finished tasks at which each mark turns, index for index with m_Steps; the third widget is named
// after its threshold of 4, not after its position.
constexpr int32_t kStepThresholds[3] = {1, 2, 4};
constexpr platform::Color kStepDone{96 / 255.0f, 156 / 255.0f, 64 / 255.0f, 1};
}  // namespace

TaskPanel* TaskPanel::Show() { return Open(); }

void TaskPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_ProgressPanel, "Panel/ProgressPanel");
  parts.Bind(m_Filler, "Panel/ProgressPanel/Bar/Filler");
  parts.Bind(m_Steps[0], "Panel/ProgressPanel/Step1");
  parts.Bind(m_Steps[1], "Panel/ProgressPanel/Step2");
  parts.Bind(m_Steps[2], "Panel/ProgressPanel/Step4");
  parts.Bind(m_Open1, "Panel/ProgressPanel/Open1");
  parts.Bind(m_Open1Text, "Panel/ProgressPanel/Open1/Text");
  parts.Bind(m_Checked1, "Panel/ProgressPanel/Checked1");
  parts.Bind(m_Open2, "Panel/ProgressPanel/Open2");
  parts.Bind(m_Open2Text, "Panel/ProgressPanel/Open2/Text");
  parts.Bind(m_Checked2, "Panel/ProgressPanel/Checked2");
  parts.Bind(m_Tasks, "Panel/Tasks");
  parts.Bind(m_Info, "Panel/Info");
  parts.Operation("OnClickOpenBox1", [this] { OnClickOpenBox1(); });
  parts.Operation("OnClickOpenBox2", [this] { OnClickOpenBox2(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void TaskPanel::Awake() {
  PreparePanel(this, true);
  m_Template = platform::LoadTemplate("prefab/TaskElement");
  ui::SetText(m_Headline, Language::Get("TaskPanel.Headline"));
  ui::SetText(m_Open1Text, Language::Get("TaskPanel.Open"));
  ui::SetText(m_Open2Text, Language::Get("TaskPanel.Open"));
  // The template's colours are saved before Refresh paints over them; without the copy a mark
  // could not go back to undone.
  for (size_t i = 0; i < m_Steps.size(); ++i)
    if (m_Steps[i]) m_StepColours[i] = m_Steps[i]->color;
  Helper::DestroyChilds(m_Tasks.Get());
}

void TaskPanel::Start() {
  StartPanel();
  Refresh();
  if (Data::m_NewTasks) {
    Data::m_NewTasks = false;
    menu_seams::RefreshMenuNew();
  }
}

void TaskPanel::Refresh() {
  m_Done = 0;
  Helper::DestroyChilds(m_Tasks.Get());
  // The size of m_TaskType drives the loop, so the value and target arrays must be at least as
  // long.
  for (size_t i = 0; i < Data::m_TaskType.size(); ++i) {
    AddTaskElement(Data::m_TaskType[i], Data::m_TaskValue[i], Data::m_TaskTarget[i]);
    if (Data::m_TaskValue[i] >= Data::m_TaskTarget[i]) ++m_Done;
  }
  // Each finished task adds a fifth: 3 done fill the bar to 0.6, 5 fill it.
  if (m_Filler) m_Filler->SetFillAmount(static_cast<float>(m_Done) * 0.2f);
  // A new day with fewer tasks done takes the colour off a mark again.
  for (size_t i = 0; i < m_Steps.size(); ++i)
    if (m_Steps[i]) m_Steps[i]->color = m_Done >= kStepThresholds[i] ? kStepDone : m_StepColours[i];
  RefreshBoxes();
  RefreshInfo();
}

void TaskPanel::AddTaskElement(int32_t type, int32_t value, int32_t target) {
  platform::GameObject* list = m_Tasks.Get();
  if (!list || !m_Template) return;
  platform::GameObject* row = platform::Instantiate(*m_Template, list);
  if (!row) return;
  ui::SetImage(row->Find<platform::Image>("Icon/Icon"), Helper::GetTaskIcon(type));
  ui::SetText(row, "Description", Language::Get(Language::Format("TaskDesc:{0}", type), target));
  platform::GameObject* bar = row->Find("ProgressBar");
  platform::GameObject* checked = row->Find("Checked");
  // A target of 0 with a value of 0 counts as done, which also keeps it away from the division
  // below.
  const bool done = value >= target;
  if (!done && bar) {
    if (auto* progress = bar->Find<platform::Image>("Progress"))
      progress->SetFillAmount(static_cast<float>(value) / static_cast<float>(target));
    ui::SetText(bar, "Value", Language::Format("{0} / {1}", value, target));
  }
  if (bar) bar->SetActive(!done);
  if (checked) checked->SetActive(done);
}

void TaskPanel::RefreshBoxes() {
  // With 4 tasks done and no box taken, the first button can be clicked while the second is
  // visible but disabled. A taken box swaps its button for the check mark.
  const struct {
    int32_t taken;
    platform::Button* open;
    platform::GameObject* checked;
    int32_t needed;
  } boxes[] = {{Data::m_TaskBox1, m_Open1.Get(), m_Checked1.Get(), 3}, {Data::m_TaskBox2, m_Open2.Get(), m_Checked2.Get(), 5}};
  for (const auto& box : boxes) {
    if (box.checked) box.checked->SetActive(box.taken != 0);
    if (!box.open) continue;
    box.open->Object()->SetActive(box.taken == 0);
    box.open->interactable = m_Done >= box.needed;
  }
}

void TaskPanel::RefreshInfo() {
  using namespace std::chrono;
  const auto now = platform::clock::Now();
  // Compared before subtracting: a reset never set lies at the clock's far past.
  const int64_t total = Data::m_TaskTimestamp > now ? duration_cast<seconds>(Data::m_TaskTimestamp - now).count() : 0;
  // 3725 seconds left give 1, 2 and 5.
  ui::SetText(m_Info, Language::Get("TaskPanel.Info", total / 3600 % 24, total / 60 % 60, total % 60));
}

void TaskPanel::Update() {
  if (m_Reset.Begin(Data::m_TaskTimestamp)) RequestFactory::TaskUpdate(platform::Bind(this, &TaskPanel::RequestTaskUpdate));
  if (m_Reset.InFlight()) return;
  RefreshInfo();
  // Polled here because a box is opened in PresentPanel, which is not given this panel to redraw.
  RefreshBoxes();
}

void TaskPanel::RequestTaskUpdate(bool result) {
  if (!result) return;  // stays out: the panel keeps the old day until it is opened again
  // The reset time is read from Data again, so m_Reset gets the value that holds after the answer.
  m_Reset.Answered(Data::m_TaskTimestamp);
  Refresh();
}

void TaskPanel::OnClickOpenBox1() { PresentPanel::Show(1, 0, false); }
void TaskPanel::OnClickOpenBox2() { PresentPanel::Show(2, 0, false); }
