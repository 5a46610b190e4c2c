#include "state/SaveData.h"

#include <stdexcept>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/GlobalSharedObjects.h"
#include "state/Migrations.h"
#include "state/SaveJson.h"
#include "state/SharedState.h"

void SaveData::ResolveReferences() {
  // Fills only what is still unset: a pointer set beforehand wins, then the registry, then the
  // shared state. Calling this again is harmless for what is already resolved.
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
  // Built once, when storage is first found; replacing `storage` later does not rebuild them.
  if (storage && !_files) {
    _files = std::make_unique<SaveFiles>(*storage, SaveFileNames{_gameDataFile, _visitorDataFile});
    _writer = std::make_unique<SaveWriter>(*_files);
  }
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
  try {
    _lastLoad = _files->Load(*gameData, *visitorData, UnreadableSave::setAside, wallClock().UtcNow());
  } catch (const NewerSaveError& e) {
    // The start checks this first; a save put in place since then is not overwritten either (the
    // files refuse every write, and the run ends reporting that it was not saved).
    engine::Log::Error(e.what());
  }
}

void SaveData::OnDestroy() {
  // Quit while in the background: the game has not run since the pause saved it, so the time away
  // still counts from that save (a new save time would drop the paused time from the idle cash).
  _keepSaveTime = world().inBackground() && gameData && gameData->saveTime != engine::FileTime();
  Save();
  _keepSaveTime = false;
}

void SaveData::Update() {
  if (periodicSaveSeconds <= 0.0f || world().applicationPaused()) return;
  // Paused frames do not count. Snapshot resets the sum, so a direct save also restarts the
  // interval.
  _playSinceSave += clock().deltaTime();
  if (_playSinceSave >= periodicSaveSeconds) SaveInBackground();
}

namespace {

// Every visitor under the anchor, also those whose scene is being torn down: the final save runs while
// every component is already marked destroyed (the lookups skip those), yet each still holds its
// position and path until the end of the frame.
std::vector<VisitorSaveInterface*> VisitorsUnder(const engine::GameObject& anchor) {
  std::vector<VisitorSaveInterface*> out;
  std::vector<const engine::GameObject*> open{&anchor};
  while (!open.empty()) {
    const engine::GameObject* o = open.back();
    open.pop_back();
    for (const auto& c : o->components())
      if (auto* v = dynamic_cast<VisitorSaveInterface*>(c.get())) out.push_back(v);
    // Pushed in reverse, so the first child is popped first and visitors come out in hierarchy
    // order, parents before children.
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
      open.push_back(*it);
  }
  return out;
}

}  // namespace

SaveSnapshot SaveData::Snapshot() {
  _playSinceSave = 0.0f;
  if (supplier) supplier->Save();
  if (!_keepSaveTime) gameData->saveTime = wallClock().UtcNow();
  SaveSnapshot snapshot;
  snapshot.gameDataJson = SaveJson::Write(*gameData);
  if (visitorAnchor) {
    for (VisitorSaveInterface* v : VisitorsUnder(*visitorAnchor))
      v->Save();
  }
  visitorData->SetSaveTime(_keepSaveTime ? gameData->saveTime : wallClock().UtcNow());
  snapshot.visitorsJson = SaveJson::Write(*visitorData);
  return snapshot;
}

std::vector<std::string> SaveData::Save() {
  std::vector<std::string> failures;
  if (!_files || !gameData || !visitorData) {
    failures.push_back("no data directory or no game record to save");
  } else {
    SaveSnapshot snapshot = Snapshot();
    _writer->Wait();  // a periodic write still running must not land after this one
    failures = _files->Write(snapshot);
    for (const std::string& f : failures)
      engine::Log::Error("SaveData: not saved: " + f);
  }
  // Stored even when empty, so a good save clears the failures of an earlier one.
  if (SharedState* shared = SharedState::Instance()) shared->lastSaveFailures = failures;
  return failures;
}

void SaveData::SaveInBackground() {
  if (!_files || !gameData || !visitorData) return;
  // The snapshot is taken here, on the calling thread, and only finished text goes to the writer,
  // so the game can keep changing the records meanwhile.
  _writer->Post(Snapshot());
}

void SaveData::WaitForBackgroundSave() {
  if (_writer) _writer->Wait();
}

void SaveData::Migrate() {
  // Needs both, since some steps change the visitors as well as the game record.
  if (gameData && visitorData) Migrations::Migrate(*gameData, *visitorData);
}
