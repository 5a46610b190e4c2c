/*
 * Binds one market model to the game record of a scene root and serves as that model's host. The
 * component is attached on demand, and the model itself is created at the first call of model(),
 * whether from Awake, ModelOf or a payment. Host calls are then passed on to the root, which is
 * looked up again for each call.
 */
#include "model/RootModel.h"

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "state/GlobalSharedObjects.h"
#include "state/GlobalState.h"
#include "state/SharedState.h"

namespace model {

namespace {

// Looks before adding, so repeated calls for the same root share one component and one model.
RootModel& Attached(GlobalState& root) {
  if (RootModel* existing = root.gameObject().GetComponent<RootModel>()) return *existing;
  return root.gameObject().AddComponent<RootModel>();
}

}  // namespace

RootModel& InstallModel(GlobalState& root) {
  RootModel& m = Attached(root);
  m._installed = true;
  return m;
}

RootModel& ModelHostOf(GlobalState& root) {
  return Attached(root);
}

MarketModel& ModelOf(GlobalState& root) {
  return Attached(root).model();
}

GlobalState& RootModel::Root() const {
  GlobalState* root = gameObject().GetComponent<GlobalState>();
  if (!root) throw std::logic_error("RootModel: no GlobalState on its object");
  return *root;
}

// The first record found wins, in the order tried here. The model keeps a reference to it, so the
// choice is final and the record must outlive this component.
MarketModel& RootModel::model() {
  if (!_model) {
    GlobalState& root = Root();
    GameData* record = root.gameData();
    if (!record) record = root.sharedGameData;
    if (!record)
      if (GlobalSharedObjects* registry = GlobalSharedObjects::Instance()) record = registry->gameData;
    if (!record)
      if (SharedState* shared = SharedState::Instance()) record = &shared->gameData;
    if (!record) throw std::logic_error("RootModel: no game record for the market model");
    _model = std::make_unique<MarketModel>(*record, *this);
    // Done after the model exists, so a throw above leaves the root's wallet pointer as it was.
    root.idleCashWallet = this;
  }
  return *_model;
}

void RootModel::Awake() {
  MarketModel& m = model();
  if (_installed && m.record().runtime == 0.0f) m.wallet().StartNewGame(PseudoCash(NewGameCash));
}

// The pointer is cleared if it still names this component; a wallet set later by someone else
// stays in place.
void RootModel::OnDestroy() {
  if (GlobalState* root = gameObject().GetComponent<GlobalState>(); root && root->idleCashWallet == this)
    root->idleCashWallet = nullptr;
}

engine::FileTime RootModel::UtcNow() const {
  return wallClock().UtcNow();
}

TelemetryInterface* RootModel::telemetry() const {
  return Root().customTracking;
}

ScreenshotRecorderInterface* RootModel::screenshots() const {
  return Root().screenshotHandler;
}

void RootModel::RefreshIdleRate() {
  Root().UpdateIdleBalance();
}

TutorialState RootModel::LiveTutorialState() const {
  return Root().LiveTutorialState();
}

bool RootModel::PlaceWorkshop(const BuildingData& data) {
  return Root().AddBuilding(data, true);
}

void RootModel::PaySilentIdleCash(const PseudoCash& amount) {
  model().wallet().Credit(amount, MoneyReason::idleCash);
}

}  // namespace model
