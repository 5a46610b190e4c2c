#include "state/SaveData.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "state/GlobalSharedObjects.h"
#include "state/Migrations.h"
#include "state/SharedState.h"

void SaveData::ResolveReferences() {
  if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance()) {
    if (!gameData) gameData = registry->gameData;
    if (!visitorData) visitorData = registry->visitorPersister;
  }
  if (SharedState* shared = SharedState::Instance()) {  // no registry in the scene
    if (!gameData) gameData = &shared->gameData;
    if (!visitorData) visitorData = &shared->visitorPersister;
  }
  if (!storage) {
    if (engine::Storage* s = engine::Storage::Instance()) {
      _engineStorage = std::make_unique<EngineSaveStorage>(*s);
      storage = _engineStorage.get();
    }
  }
  if (storage && !_files)
    _files = std::make_unique<SaveFiles>(*storage, SaveFileNames{_gameDataFile, _visitorDataFile});
}

void SaveData::Awake() {
  ResolveReferences();
  if (!gameData || !visitorData)
    throw std::logic_error(
        "SaveData: no game record or visitor list; install SharedState or create GlobalSharedObjects first");
  if (!storage) throw std::logic_error("SaveData: no storage; install engine::Storage or set `storage`");
}

void SaveData::OnEnable() {
  if (_loaded) return;  // once per scene; a resume does not reload
  _loaded = true;
  ResolveReferences();
  if (!_files || !gameData || !visitorData) {
    engine::Log::Error("SaveData: no storage or no game record; nothing is loaded");
    return;
  }
  _lastLoad = _files->Load(*gameData, *visitorData, UnreadableSave::setAside, wallClock().UtcNow());
}

void SaveData::OnDestroy() {
  Save();
}

void SaveData::Save() {
  if (!_files || !gameData || !visitorData) return;
  if (supplier) supplier->Save();
  gameData->saveTime = wallClock().UtcNow().ticks;
  try {
    _files->WriteGameData(*gameData);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("SaveData: the game was not saved: ") + e.what());
  }
  if (visitorAnchor) {
    for (VisitorSaveInterface* v : visitorAnchor->GetComponentsInChildren<VisitorSaveInterface>(true))
      v->Save();
  }
  visitorData->SetSaveTime(wallClock().UtcNow().ticks);
  try {
    _files->WriteVisitors(*visitorData);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("SaveData: the visitors were not saved: ") + e.what());
  }
}

void SaveData::Migrate() {
  if (gameData && visitorData) Migrations::Migrate(*gameData, *visitorData);
}
