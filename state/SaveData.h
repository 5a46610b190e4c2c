#pragma once
// The save component of the market scene: loads (and migrates) the game record and the visitor list
// when it is enabled and saves them when asked (the root's pause sequence), every
// `periodicSaveSeconds` of play, and when it is torn down with the scene. Create it before
// GlobalState, whose creation step reads the loaded record. The record, the visitor list and a
// storage are required: without them the creation step stops with an error.
//
// The periodic save only serializes on the game thread; the save writer's thread writes the files.
// The other saves are synchronous (after any periodic write still running): the app may be gone
// right after them.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "state/GameData.h"
#include "state/SaveFiles.h"
#include "state/SaveStorage.h"
#include "state/SaveWriter.h"
#include "state/SceneInterfaces.h"
#include "state/VisitorPersister.h"

namespace engine {
class GameObject;
}

class SaveData : public engine::Component {
 public:
  // Scene settings; unset references are taken from the registry and the engine's storage.
  GameData* gameData = nullptr;
  VisitorPersister* visitorData = nullptr;
  SupplierInterface* supplier = nullptr;
  engine::GameObject* visitorAnchor = nullptr;  // parent of the market's visitors
  SaveStorage* storage = nullptr;               // default: the engine's data directory
  std::string _gameDataFile = "gameData2.pso";
  std::string _visitorDataFile = "visitorData2.pso";
  float periodicSaveSeconds = 60.0f;  // seconds of play (not of pause) between periodic saves; 0: never

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // Writes both files now. Failures are logged (file and reason) and returned, empty when both were
  // written; a file that was not written keeps its previous contents on disk. The result of the last
  // save is also left in SharedState::lastSaveFailures, so the executable can report it at exit.
  std::vector<std::string> Save();
  // Serializes both records now and writes them on the save writer's thread.
  void SaveInBackground();
  // Waits for a background save still being written.
  void WaitForBackgroundSave();
  // Runs the migrations (the load does this itself).
  void Migrate();

  const LoadReport& lastLoad() const { return _lastLoad; }

 private:
  void ResolveReferences();
  // Lets the boat and the visitors write their state into the records, stamps the save times and
  // serializes both records.
  SaveSnapshot Snapshot();
  std::unique_ptr<EngineSaveStorage> _engineStorage;
  std::unique_ptr<SaveFiles> _files;
  std::unique_ptr<SaveWriter> _writer;  // declared after _files, so it finishes writing first
  float _playSinceSave = 0.0f;
  LoadReport _lastLoad;
  bool _loaded = false;
  bool _keepSaveTime = false;  // the final save of a game quit in the background
};
