#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "items/storage_control.h"
#include "platform/ui/shadow.h"
#include "shell/default_panel.h"

class BaseItem;
class BaseRecipe;
class DataCraftsman;
class HelpElement;

// One material row of the recipe dialog; holding a finger on it shows the material's card.
class RecipeElement : public platform::Component {
 public:
  int32_t m_BaseId = 0;
  int32_t m_Amount = 0;
  platform::ObjectRef m_Tooltip;

  void Initialize(int32_t baseId, int32_t amount) {
    m_BaseId = baseId;
    m_Amount = amount;
  }
  void ShowItemDetails();
  void HideItemDetails();

 protected:
  bool WantsPointer() const override { return true; }
  void OnPointerDown(const platform::PointerEvent&) override { ShowItemDetails(); }
  void OnPointerUp(const platform::PointerEvent&) override { HideItemDetails(); }
  void OnDestroy() override { HideItemDetails(); }
};

// Where a crafting task starts: an idle craftsman's recipes in the item grid, filtered by six
// level bands kept in the settings, the chosen recipe's product, materials, amount and duration.
class RecipePanel : public DefaultPanel<RecipePanel> {
 public:
  static constexpr int32_t kMaxAmount = 50;

  std::shared_ptr<const platform::Template> m_TemplateRecipeElement;
  std::shared_ptr<const BaseRecipe> m_BaseRecipe;
  std::shared_ptr<const BaseItem> m_BaseItem;
  platform::ObjectRef m_Panel, m_RegionControl, m_CraftingControl;
  platform::Ref<StorageControl> m_StorageControl;
  int32_t m_ArtisanId = 0;
  int32_t m_Id = 0;
  int32_t m_Amount = 1;
  int32_t m_MaxCraftable = 0;
  std::array<platform::Ref<platform::Toggle>, 6> m_ToggleRegion;

  // Closes an open recipe dialog first; none when the dialog cannot be made.
  static RecipePanel* Show(int32_t artisanId);

  // The craftsman as it is now; none when the record has gone.
  std::shared_ptr<DataCraftsman> GetArtisan() const;
  void SetRecipe(int64_t recipeId);
  void OnRegionClick(bool value);
  void RefreshStorageRegion();
  void UpdateShowRegion();
  void UpdateRecipeMaterials();
  int32_t GetMaxAmountCraftable() const;
  static int32_t GetRandomAttributes(int32_t quality);
  void ButtonAmountNavOnClick(int32_t v);
  void ButtonCraftOnClick();
  void OnButtonSetClick();
  void RequestTaskStart(bool result);
  // The stored band text of a craftsman kind; "111111" for kinds without a setting.
  static std::string GetRegionSetting(int32_t baseId);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineCrafting, m_AmountLabel, m_AmountText, m_DurationLabel,
      m_Duration, m_Name, m_Type, m_Level, m_Attr, m_Stats, m_CreateText;
  platform::Ref<platform::Image> m_ItemBackground, m_ItemIcon;
  platform::Ref<platform::Button> m_Create, m_ButtonSet;
  std::array<platform::Ref<platform::Button>, 4> m_AmountButtons;  // -10, -1, +1, +10
  std::array<platform::Ref<platform::Text>, 6> m_RegionLabel;
  platform::Ref<platform::CanvasGroup> m_CraftingGroup;
  platform::Ref<HelpElement> m_Help;
  platform::Ref<platform::Shadow> m_CreateShadow;
  platform::ObjectRef m_List;
};
