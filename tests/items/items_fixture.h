/*
 * Gives the item tests their builders, placing helpers and lookups. Define, Own and Sale write
 * straight into the static Base and Data tables and return the same shared object they stored, so
 * a test can fill in more fields afterwards and a view reading the table sees them. The builders
 * place and draw nothing: a view has to be set or refreshed after the data changes.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "items/item_info_control.h"
#include "items/storage_control.h"
#include "platform/engine/clock.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "state/base.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

// The game's set-up with a grid and a card placed under the "Canvas" from their templates, and
// small builders for the definitions and records the item views read.
class ItemsTest : public test_support::GameFixture {
 protected:
  static constexpr const char* kContent = "Canvas/StorageControl/Control/Area/Scrollable/Rect/Content";

  StorageControl* PlaceGrid() {
    platform::GameObject* go = platform::Instantiate("prefab/StorageControl", platform::FindObject("Canvas"));
    return go ? go->GetComponent<StorageControl>() : nullptr;
  }
  ItemInfoControl* PlaceCard() {
    platform::GameObject* go = platform::Instantiate("prefab/ItemInfoControl", platform::FindObject("Canvas"));
    return go ? go->GetComponent<ItemInfoControl>() : nullptr;
  }

  static std::shared_ptr<BaseItem> Define(int32_t baseId, int32_t type = 0, int32_t level = 0) {
    auto item = std::make_shared<BaseItem>();
    item->m_Id = baseId;
    item->m_Type = type;
    item->m_Level = level;
    Base::m_Item.Set(baseId, item);
    return item;
  }
  // A second call with the same id puts a new object in the table; whoever holds the first keeps
  // the old values.
  static std::shared_ptr<DataItem> Own(int64_t id, int32_t baseId, int32_t amount = 1, int32_t heroId = 0) {
    auto item = std::make_shared<DataItem>();
    item->m_Id = id;
    item->m_BaseId = baseId;
    item->m_Amount = amount;
    item->m_HeroId = heroId;
    Data::m_Item[id] = item;
    return item;
  }
  static std::shared_ptr<DataItem> Sale(int64_t id, int32_t baseId, std::chrono::seconds left, int32_t priceGold) {
    auto sale = std::make_shared<DataItem>();
    sale->m_Id = id;
    sale->m_BaseId = baseId;
    sale->m_Amount = 1;
    // The end is counted from the game clock; a negative time makes a sale that has already ended.
    sale->m_Timestamp = platform::clock::Now() + left;
    sale->m_PriceGold = priceGold;
    Data::m_Sell[id] = sale;
    return sale;
  }
  static void AddCosts(int32_t entityId, int32_t value, int32_t level) {
    auto costs = std::make_shared<BaseCosts>();
    costs->m_EntityId = entityId;
    costs->m_Value = value;
    costs->m_Level = level;
    // The key is the next free number, 1 in an empty table, provided the keys run from 1 without
    // gaps.
    Base::m_Costs.Set(static_cast<int32_t>(Base::m_Costs.Size()) + 1, costs);
  }

  std::string Text(const std::string& path) const { return driver.TextOf(path); }
  // A missing object, a hidden one and one under a hidden parent give the same false.
  bool Active(const std::string& path) const {
    platform::GameObject* go = platform::FindObject(path);
    return go && go->ActiveInHierarchy();
  }
};
