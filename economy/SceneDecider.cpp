/*
 * Keeps the load handle in a member, so `load()` works while the coroutine waits.
 */
#include "economy/SceneDecider.h"

void SceneDecider::Start() {
  StartRoutine(LoadMarket());
}

engine::Routine SceneDecider::LoadMarket() {
  _load = world().LoadSceneAsync(ScenePath("Base"));
  while (!_load->isDone)
    co_await engine::NextFrame();
}
