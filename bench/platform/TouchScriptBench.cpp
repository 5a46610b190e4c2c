// Loading a touch script: reading it and playing every frame once grow with its length, not with its
// square (a long recorded session once took 14 s to load). The "BigO" line prints the fitted growth.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"

namespace {

std::string Script(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const int frame = i;  // one tap every three frames: down, move, up
    const char* action = i % 3 == 0 ? "down" : i % 3 == 1 ? "move" : "up";
    text += std::to_string(frame) + " " + action + " 0 " + std::to_string(100 + i % 50) + " 480\n";
  }
  return text;
}

void BM_ParseAndPlayTouchScript(benchmark::State& state) {
  const std::string text = Script(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const engine::TouchScript script = engine::TouchScript::Parse(text);
    engine::Input input;
    for (int f = 0; f <= script.lastFrame(); ++f)
      script.Apply(f, input, f / 30.0);
    benchmark::DoNotOptimize(input.touches().size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseAndPlayTouchScript)
    ->RangeMultiplier(10)
    ->Range(660, 66'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);

}  // namespace
