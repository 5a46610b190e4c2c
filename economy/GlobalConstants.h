#pragma once
// Fixed values of presentation, telemetry and layout, and two variant-dependent ones.

#include <array>
#include <cstdint>

#include "economy/VariantFlags.h"
#include "platform/core/Color.h"

namespace GlobalConstants {

// Colours are the engine's plain value types (channels in 0 ... 1).
using Color = engine::Color;
using ColorBlock = engine::ColorBlock;

// The build's answer to "is this a debug device"; the run's answer is DebugDevice(), which the desktop
// game takes from the setting `debugDevice` (a debug device shows the frame rate, the developer panel
// and the log window, and marks its telemetry as a debug device's).
inline constexpr bool isDebugDevice = false;
inline bool& DebugDeviceFlag() {
  static bool flag = isDebugDevice;
  return flag;
}
inline bool DebugDevice() {
  return DebugDeviceFlag();
}
inline void SetDebugDevice(bool debug) {
  DebugDeviceFlag() = debug;
}
inline constexpr int buildNumber = 108;
inline constexpr const char* version = "1.8.9";
inline constexpr const char* VisitorLayerName = "Visitor";
inline constexpr const char* TouchHandlerLayerName = "TouchHandler";
inline constexpr int FirstSecondsToRecord = 240;     // screenshots during the first seconds of play
inline constexpr int NoScreenshotsAfterTime = 1800;  // seconds of play after which recording stops
inline constexpr int UpgradeableRecordDelta = 30;    // seconds an affordable upgrade may stay untaken
inline constexpr float VisitorAverageCelebrationTime = 0.35f;  // seconds, part of every seller cycle
inline constexpr std::array<const char*, 2> animationClips = {"Cheerful Jump", "Cheerful Jump Two Arms"};
inline constexpr const char* GoldIconTag = "<sprite=\"item_coin\" name=\"item_coin\">";
inline constexpr int GiftAmountAfterVariantChanged = 10000;
inline constexpr int VisitorDeadlockLimit = 50;    // seconds standing still before a visitor leaves
inline constexpr int VisitorWalkOffsetMax = 1501;  // exclusive bound, ten-thousandths
// Layout distances that the economy, the scene root, the market scene and the simulator share.
inline constexpr int CameraBottomOffsetBuildings = 13;  // units the camera may scroll below the last slot
inline constexpr int SpaceBetweenBuildings = 5;         // units from one slot to the next down the street
inline constexpr int SpaceForSessionBlocker = 3;        // extra units before a slot behind a bridge
// Units the boat travels one way between the pier and the first workshop's landing.
inline constexpr float SupplierBasePathLength = 8.07f;

inline constexpr Color TextColorButtonEnabled{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color TextColorGreenButtonDisabled{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color TextColorGrayButtonDisabled{0.8f, 0.8f, 0.8f, 1.0f};
inline constexpr Color TextColorGreen{0.1f, 0.8f, 0.1f, 1.0f};
inline constexpr Color TextColorWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color TextColorRed{1.0f, 0.0f, 0.0f, 1.0f};

// 0.9607843 = 245/255, 0.7843137 = 200/255, 0.5019608 = 128/255.
inline constexpr ColorBlock BackgroundColorButtonEnabled{{1.0f, 1.0f, 1.0f, 1.0f},
                                                         {0.9607843f, 0.9607843f, 0.9607843f, 1.0f},
                                                         {0.7843137f, 0.7843137f, 0.7843137f, 1.0f},
                                                         {0.9607843f, 0.9607843f, 0.9607843f, 1.0f},
                                                         {0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f},
                                                         1.0f,
                                                         0.0f};
inline constexpr ColorBlock BackgroundColorButtonDisabled{{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f},
                                                          {0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f},
                                                          {0.7843137f, 0.7843137f, 0.7843137f, 0.65f},
                                                          {0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f},
                                                          {0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f},
                                                          1.0f,
                                                          0.0f};

// Places in a workshop's queue.
inline int MaxQueueSize(const VariantFlags& flags) {
  return flags.hasNewBuyerBehaviour ? 3 : 6;
}
inline int MaxQueueSize() {
  return MaxQueueSize(Variant::Current());
}
// Walking speed of visitors, units per second.
inline float VisitorSpeed(const VariantFlags& flags) {
  return flags.hasNewBuyerBehaviour ? 0.9f : 3.0f;
}
inline float VisitorSpeed() {
  return VisitorSpeed(Variant::Current());
}

}  // namespace GlobalConstants
