/*
 * Draws a portrait by cutting an avatar code into two-character fields, getting an image for each
 * from Helper::GetIcon and putting it on the matching layer. The length of the code decides how
 * many fields are used; the rest get a transparent image or the default background. At the end the
 * skin colour tints the layers that show skin. Awake binds the layers and fetches the background,
 * so Set has nothing to draw on before it.
 */
#include "shell/user_icon.h"

#include <array>

#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/helper.h"

VARNHOLD_COMPONENT(UserIcon);

namespace {
constexpr std::array<Color32, 12> kSkin{{{255, 244, 225},
                                         {255, 235, 200},
                                         {255, 224, 170},
                                         {255, 217, 155},
                                         {225, 220, 205},
                                         {210, 195, 175},
                                         {192, 175, 145},
                                         {175, 140, 125},
                                         {230, 230, 230},
                                         {205, 205, 205},
                                         {180, 180, 180},
                                         {155, 155, 155}}};

// The two characters at `offset`; shorter when the code ends there.
std::string_view Field(std::string_view code, size_t offset) {
  // substr throws when the offset is past the end, so the test lets short codes through: with 19
  // characters, offset 18 gives one character and offset 20 an empty field.
  return offset < code.size() ? code.substr(offset, 2) : std::string_view();
}

// One character that is no digit voids the whole field: "07" gives 7, "1x" gives 0, and so does an
// empty field. Fields have at most two characters, so the value cannot overflow.
int32_t Decimal(std::string_view digits) {
  int32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;  // no skin index: white
    value = value * 10 + (c - '0');
  }
  return value;
}
}  // namespace

void UserIcon::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Head, "Head");
  parts.Bind(m_Hair1, "Hair1");
  parts.Bind(m_Hair2, "Hair2");
  parts.Bind(m_Eyes, "Eyes");
  parts.Bind(m_Lashes, "Lashes");
  parts.Bind(m_Nose, "Nose");
  parts.Bind(m_Mouth, "Mouth");
  parts.Bind(m_Ears, "Ears");
  parts.Bind(m_Chin, "Chin");
  parts.Bind(m_Collar, "Collar");
  parts.Bind(m_Neck, "Neck");
  parts.Bind(m_Accessory, "Accessory");
  parts.Bind(m_Wrinkle, "Wrinkle");
  parts.Bind(m_Tattoo, "Tattoo");
}

void UserIcon::Awake() {
  BindParts("UserIcon");
  m_Background = GetComponent<platform::Image>();
  m_SkinColor = 0;
}

// The index counts from 1: 1 is the first entry of kSkin, 12 the last, and 0 or 13 give white. The
// range test must come before the subtraction, as 0 would wrap to a huge position.
Color32 UserIcon::GetSkinColor(int32_t index) {
  if (index < 1 || index > static_cast<int32_t>(kSkin.size())) return {255, 255, 255, 255};
  return kSkin[static_cast<size_t>(index - 1)];
}

void UserIcon::Set(std::string_view code) {
  using T = BaseIconType;
  // Both hair layers read offset 2, so one field picks the pair. The layers are held by reference,
  // so the table uses the bound members themselves.
  const struct {
    platform::Ref<platform::Image>& layer;
    T type;
    size_t offset;
  } parts[] = {{m_Head, T::TYPE_USER_HEAD, 0},   {m_Hair1, T::TYPE_USER_HAIR1, 2}, {m_Hair2, T::TYPE_USER_HAIR2, 2},
               {m_Eyes, T::TYPE_USER_EYES, 4},   {m_Lashes, T::TYPE_USER_LASHES, 6}, {m_Nose, T::TYPE_USER_NOSE, 8},
               {m_Mouth, T::TYPE_USER_MOUTH, 10}, {m_Ears, T::TYPE_USER_EARS, 12},   {m_Chin, T::TYPE_USER_CHIN, 14},
               {m_Collar, T::TYPE_USER_COLLAR, 16}};
  for (const auto& part : parts) ui::SetImage(part.layer.Get(), Helper::GetIcon(part.type, Field(code, part.offset)));

  const struct {
    platform::Ref<platform::Image>& layer;
    T type;
    size_t offset;
  } extras[] = {{m_Accessory, T::TYPE_USER_ACCESSORY, 18}, {m_Wrinkle, T::TYPE_USER_WRINKLE, 20},
                {m_Tattoo, T::TYPE_USER_TATTOO, 22}};
  // The last of these fields takes characters 22 and 23, hence the three are read only from 24
  // characters on; a shorter code clears them all, including what an earlier code left there.
  for (const auto& part : extras)
    ui::SetImage(part.layer.Get(), code.size() > 23 ? Helper::GetIcon(part.type, Field(code, part.offset))
                                                    : assets::Resource(assets::kTransparent));

  // Skin colour is at 24 and background at 26, so both need 28 characters. A code of 26 has a
  // complete colour field, yet it still gets the defaults.
  if (code.size() > 27) {
    m_SkinColor = Decimal(Field(code, 24));
    ui::SetImage(m_Background.Get(), Helper::GetIcon(T::TYPE_USER_BACKGROUND, Field(code, 26)));
  } else {
    m_SkinColor = 0;
    ui::SetImage(m_Background.Get(), assets::Resource("bg0"));
  }
  const Color32 skin = GetSkinColor(m_SkinColor);
  const platform::Color tint{skin.r / 255.0f, skin.g / 255.0f, skin.b / 255.0f, skin.a / 255.0f};
  // The neck has no field in the code: its image stays as it is and only its colour follows the
  // skin.
  for (platform::Image* layer : {m_Head.Get(), m_Neck.Get(), m_Ears.Get(), m_Mouth.Get()})
    if (layer) layer->color = tint;
}

void UserIcon::Show(bool visible) {
  if (platform::Image* background = m_Background.Get()) background->SetEnabled(visible);
  for (auto* layer : {&m_Head, &m_Hair1, &m_Hair2, &m_Eyes, &m_Lashes, &m_Nose, &m_Mouth, &m_Ears, &m_Chin, &m_Collar,
                      &m_Neck, &m_Accessory, &m_Wrinkle, &m_Tattoo})
    if (platform::Image* image = layer->Get()) image->SetEnabled(visible);
}
