#include "heroes/mercenary.h"

#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

std::string Mercenary::Name() { return Language::Get("Heroes.Mercenary"); }

Image Mercenary::Icon() { return assets::Resource("hero/dwarf_icon"); }

int32_t Mercenary::Level() {
  for (int32_t level : {20, 40, 60, 80, 100}) {
    if (Data::m_Level <= level) return level;
  }
  return 120;
}

Image Mercenary::Background() { return Helper::GetQualityBackground(3); }
