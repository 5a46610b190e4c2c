/*
 * Turns lifecycle callbacks into strings of the form name.step, such as c.Start, so that a test
 * can compare the order of calls with one expected vector.
 */
#pragma once
// A component that writes every lifecycle step it receives into a shared log.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace coretest {

using Log = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  // The log is held by reference and must outlive the component, whose OnDisable and OnDestroy
  // still write to it during teardown.
  Recorder(Log& log, std::string name) : _log(log), _name(std::move(name)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 protected:
  void Note(const std::string& step) { _log.push_back(_name + "." + step); }
  Log& _log;
  std::string _name;
};

}  // namespace coretest
