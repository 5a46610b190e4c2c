/*
 * Turns the list of slot records into objects in the market: a workshop for a record with a type,
 * a construction site for one without. Awake() fills in missing settings and calls Build(), which
 * repairs the records, places each slot through OnBuildingSlotsChanged() and then makes sure an
 * empty site ends the list. Later changes reach the same method over the slot channel, with
 * recover telling a restored workshop from a newly bought one. The maps _workshops and _sites
 * remember what stands in which slot, and _initializing keeps the list from growing while it is
 * being laid out.
 */
#include "market/BuildingFactory.h"

#include <set>
#include <stdexcept>
#include <string>

#include "market/Building.h"
#include "market/Celebration.h"
#include "market/DestroyAfter.h"
#include "market/EmptyBuilding.h"
#include "market/MarketArt.h"
#include "market/MarketRecord.h"
#include "market/MarketTemplates.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// Draw order: lower objects in front, as visitors are drawn.
void SortSubtree(engine::GameObject& o, int order) {
  // Gives the whole subtree one order, so it must run after the children exist. Callers pass the
  // negated, truncated y: at y = -3.7 the order is 3, in front of an object at y = 2 with order
  // -2.
  o.sortingOrder = order;
  for (engine::GameObject* c : o.children())
    SortSubtree(*c, order);
}

}  // namespace

void BuildingFactory::Awake() {
  _gameData = FindGameData();
  if (!root) throw std::logic_error("BuildingFactory: no scene root");
  if (!dialogs) throw std::logic_error("BuildingFactory: no dialog router");
  if (!workshopTemplate) workshopTemplate = WorkshopTemplate(*root, *dialogs);
  if (!constructionSiteTemplate) constructionSiteTemplate = ConstructionSiteTemplate(*root, *dialogs);
  // Has to be settled before Build(), which compares the anchor with the root's and places the
  // objects under it.
  if (!buildingAnchor) buildingAnchor = &gameObject();
  Build();
}

void BuildingFactory::Start() {
  root->UpdateIdleBalance();
}

void BuildingFactory::OnEnable() {
  if (!_gameData || !_gameData->channels()) return;
  _slotSubscription = _gameData->channels()->onBuildingSlotChanged.Subscribe(
      [this](int slot, bool recover) { OnBuildingSlotsChanged(slot, recover); });
  _localeSubscription =
      _gameData->channels()->onLocaleChanged.Subscribe([this] { _types.BuildTypeInfo(*_gameData); });
}

void BuildingFactory::OnDisable() {
  _slotSubscription.Reset();
  _localeSubscription.Reset();
}

void BuildingFactory::Build() {
  if (!_gameData) return;
  // The root's slot book is kept here when the root looks for workshops where this layout puts them.
  _keepsSlotBook = root->buildingAnchor == buildingAnchor;
  if (_keepsSlotBook) root->slotBook.SetKept(true);
  _initializing = true;
  auto& slots = _gameData->buildingSlots();
  // Repairs all records before the first is placed, so the type info is built from checked types.
  for (std::size_t i = 0; i < slots.size(); ++i)
    Repair(slots[i], static_cast<int>(i));
  _types.BuildTypeInfo(*_gameData);
  // _initializing holds AddEmpty() back during this loop; otherwise placing a slot could append a
  // record while the list is being walked.
  for (std::size_t i = 0; i < slots.size(); ++i)
    OnBuildingSlotsChanged(static_cast<int>(i), true);
  AddEmpty();
  _initializing = false;
}

// Saved values that the layout uses as indexes are checked: the slot number is the record's index, and
// a type that names no workshop becomes the lowest type no other workshop uses.
void BuildingFactory::Repair(BuildingData& record, int index) {
  if (record.slot != index) {
    engine::Log::Warning("slot record " + std::to_string(index) + " said slot " +
                         std::to_string(record.slot));
    record.slot = index;
  }
  const int t = static_cast<int>(record.type);
  if (t >= 0 && t < static_cast<int>(BuildingType::last)) return;
  std::set<BuildingType> used;
  for (const BuildingData& r : _gameData->buildingSlots())
    used.insert(r.type);
  BuildingType replacement = BuildingType::magicLamp;
  // Tries types 1 to 15 in order: with 1, 2 and 4 in use, the damaged record becomes 3. If all are
  // taken, magicLamp stays and the type occurs twice.
  for (int c = 1; c <= 15; ++c)
    if (!used.count(static_cast<BuildingType>(c))) {
      replacement = static_cast<BuildingType>(c);
      break;
    }
  engine::Log::Warning("slot " + std::to_string(index) + ": workshop type " + std::to_string(t) +
                       " unknown, now " + std::to_string(static_cast<int>(replacement)));
  record.type = replacement;
}

Building* BuildingFactory::WorkshopAt(int slot) const {
  const auto it = _workshops.find(slot);
  Building* b = it == _workshops.end() ? nullptr : it->second.Get();
  // An object already marked as destroyed counts as absent even if its handle still resolves, so
  // the slot can be filled again right away.
  return b && !b->destroyed() ? b : nullptr;
}

EmptyBuilding* BuildingFactory::SiteAt(int slot) const {
  const auto it = _sites.find(slot);
  EmptyBuilding* e = it == _sites.end() ? nullptr : it->second.Get();
  return e && !e->destroyed() ? e : nullptr;
}

void BuildingFactory::RemoveAt(int slot) {
  if (_keepsSlotBook) root->slotBook.Clear(slot);
  if (Building* b = WorkshopAt(slot)) world().Destroy(b->gameObject());
  if (EmptyBuilding* e = SiteAt(slot)) world().Destroy(e->gameObject());
  // Erased last, because WorkshopAt() and SiteAt() above find the objects through these maps.
  _workshops.erase(slot);
  _sites.erase(slot);
}

void BuildingFactory::OnBuildingSlotsChanged(int slot, bool recover) {
  if (!_gameData || slot < 0 || static_cast<std::size_t>(slot) >= _gameData->buildingSlots().size()) return;
  BuildingData& record = _gameData->buildingSlots()[static_cast<std::size_t>(slot)];
  Repair(record, slot);
  _types.BuildTypeInfo(*_gameData);
  const engine::Vector3 at = root->BuildingPosition(slot);
  if (record.type != BuildingType::none) {
    // Create or replace: a workshop of this type already standing here only takes the record again.
    Building* existing = WorkshopAt(slot);
    if (existing && existing->buildingData().type == record.type) {
      existing->Set(record);
    } else {
      RemoveAt(slot);
      engine::GameObject& o =
          world().Instantiate(workshopTemplate, "Workshop " + std::to_string(slot), buildingAnchor);
      o.SetPosition(at);
      SortSubtree(o, -static_cast<int>(at.y));
      auto* b = o.GetComponent<Building>();
      if (b) {
        if (b->managerButtons) b->managerButtons->SetActive(false);
        // Icon and looks go in before Set(), which already draws with them: the visual level is
        // limited by the number of sprites, and the shelf items take the icon.
        b->itemIcon = MarketArt::ItemIcon(record.type);
        b->workshopSprites = MarketArt::WorkshopLooks(record.type);
        b->Set(record);
        _workshops[slot] = engine::Handle<Building>(*b);
        if (root && _keepsSlotBook) root->slotBook.Place(slot, *b);
      }
      if (!recover) {
        // A bought workshop goes up in a burst of dust and wood chips, gone after 5 s.
        engine::GameObject& burst = world().CreateObject("ConstructionParticles", buildingAnchor);
        burst.SetPosition(at + engine::Vector3{0.0f, 1.5f, -1.0f});
        SortSubtree(burst, -static_cast<int>(at.y) + 1);
        for (const char* art : {"construction_particle", "construction_chip"}) {
          auto& particles = burst.CreateChild(art).AddComponent<engine::ParticleSystem>();
          particles.sprite = MarketArt::Load(art);
          particles.duration = 0.6f;
          particles.emissionRate = 40.0f;
          particles.startLifetime = 1.2f;
          particles.startSpeedMin = 1.5f;
          particles.startSpeedMax = 3.5f;
          particles.spread = 160.0f;
          particles.gravity = 4.0f;
          particles.startSize = 0.45f;
          particles.endSize = 0.2f;
          // These children are created after SortSubtree() ran on the burst, so each takes over
          // the order itself.
          particles.gameObject().sortingOrder = burst.sortingOrder;
        }
        burst.AddComponent<DestroyAfter>().seconds = 5.0f;
        // and the market cheers it with confetti.
        Celebration::Burst(world(), buildingAnchor, at + engine::Vector3{0.0f, 2.6f, -1.2f},
                           -static_cast<int>(at.y) + 3);
      }
    }
    // Done last, since appending a record can move the slot list and leave the reference record
    // invalid.
    if (!_initializing) AddEmpty();
  } else {
    // A site already standing here is kept, so repeated events for an empty slot do not rebuild
    // it.
    if (!SiteAt(slot)) {
      RemoveAt(slot);
      engine::GameObject& o = world().Instantiate(constructionSiteTemplate,
                                                  "ConstructionSite " + std::to_string(slot), buildingAnchor);
      o.SetPosition(at + engine::Vector3{0.0f, -1.0f, 0.0f});
      SortSubtree(o, -static_cast<int>(at.y));
      if (auto* e = o.GetComponent<EmptyBuilding>()) {
        // Shows the item whose type number is slot + 1: slot 0 shows type 1, slot 14 type 15. From
        // slot 15 on the template's icon stays.
        if (e->iconSprite && slot < 15)
          e->iconSprite->sprite = MarketArt::ItemIcon(static_cast<BuildingType>(slot + 1));
        e->SetSlot(slot);
        _sites[slot] = engine::Handle<EmptyBuilding>(*e);
      }
      if (onLayoutChanged) onLayoutChanged();
    }
    if (!_initializing) AddEmpty();
  }
}

// Calling it again is harmless, as it returns when the list already ends with an empty record.
// That also ends the recursion: announcing the new slot leads to OnBuildingSlotsChanged(), which
// calls this method once more.
void BuildingFactory::AddEmpty() {
  if (!_gameData) return;
  auto& slots = _gameData->buildingSlots();
  // A new game has no record yet: its first site is slot 0.
  if (!slots.empty() && slots.back().type == BuildingType::none) return;
  const int slot = static_cast<int>(slots.size());
  BuildingData empty;
  empty.slot = slot;
  // Appended before it is announced, because OnBuildingSlotsChanged() ignores a slot outside the
  // list. With 3 records the new one is slot 3.
  slots.push_back(empty);
  root->DeleteBuilding(slot);                                            // announces the slot
  if (!_slotSubscription.active()) OnBuildingSlotsChanged(slot, false);  // not listening yet (creation)
}

std::shared_ptr<const engine::Sprite> BuildingFactory::TypeToIconSprite(BuildingType type) {
  return MarketArt::ItemIcon(type);
}
