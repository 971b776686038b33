/*
 * Fills two text panels that share one layout: DeclareParts binds a headline and a scrolling
 * content text, and Awake writes the language texts into them. They need no server data, so both
 * are prepared as visible at once.
 */
#include "home/story_panel.h"

#include "shell/ui.h"
#include "state/language.h"

VARNHOLD_COMPONENT(StoryPanel);
VARNHOLD_COMPONENT(AboutPanel);

namespace {
// Both panels bind through here, so their layouts must keep the same object paths.
void BindText(platform::Parts& parts, platform::Ref<platform::Text>& headline, platform::Ref<platform::Text>& content) {
  parts.Bind(headline, "Panel/Headline/Text");
  parts.Bind(content, "Panel/TextControl/Scroll View/Viewport/Content/Text");
}
}  // namespace

void StoryPanel::DeclareParts(platform::Parts& parts) {
  BindText(parts, m_Headline, m_Content);
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void StoryPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("StoryPanel.Headline"));
  ui::SetText(m_Content, Language::Get("StoryPanel.Content"));
}

void AboutPanel::DeclareParts(platform::Parts& parts) {
  BindText(parts, m_Headline, m_Content);
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void AboutPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("AboutPanel.Headline"));
  ui::SetText(m_Content, Language::Get("AboutPanel.Content"));
}
