#pragma once
// The save component of the market scene: loads (and migrates) the game record and the visitor list
// when it is enabled and saves them when asked (the root's pause sequence) and when it is torn down
// with the scene. Create it before GlobalState, whose creation step reads the loaded record.
// The record, the visitor list and a storage are required: without them the creation step stops
// with an error.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "state/GameData.h"
#include "state/SaveFiles.h"
#include "state/SaveStorage.h"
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

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Writes both files. Failures are logged; the files on disk then keep their previous contents.
  void Save();
  // Runs the migrations (the load does this itself).
  void Migrate();

  const LoadReport& lastLoad() const { return _lastLoad; }

 private:
  void ResolveReferences();
  std::unique_ptr<EngineSaveStorage> _engineStorage;
  std::unique_ptr<SaveFiles> _files;
  LoadReport _lastLoad;
  bool _loaded = false;
};
