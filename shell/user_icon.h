#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "state/base_image.h"

// A player's portrait drawn from an avatar code: 14 fields of two characters (head, hair, eyes,
// lashes, nose, mouth, ears, chin, collar, accessory, wrinkle, tattoo, skin colour, background).
// The layers are the children named after them; the background is the widget's own image.
class UserIcon : public platform::PartsOwner {
 public:
  platform::Ref<platform::Image> m_Head, m_Hair1, m_Hair2, m_Eyes, m_Lashes, m_Nose, m_Mouth, m_Ears, m_Chin, m_Collar,
      m_Neck, m_Accessory, m_Wrinkle, m_Tattoo;
  int32_t m_SkinColor = 0;
  platform::Ref<platform::Image> m_Background;

  // Codes of 18 to 23 characters carry head to collar, 24 to 27 add accessory, wrinkle and
  // tattoo; only 28 and more carry the skin colour and the background.
  void Set(std::string_view code);
  static Color32 GetSkinColor(int32_t index);
  // The background and all 14 layers together.
  void Show(bool visible);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
};
