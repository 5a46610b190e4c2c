#pragma once
// The analytics server's wire format: batch bodies, the signed Authorization header and the
// replies. The server relies on every byte of it, so these texts are fixed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/Hmac.h"

namespace telemetry {

// Largest event batch body in characters.
inline constexpr std::size_t EventBatchCapacity = 10'000;
// Most screenshots in one screenshot batch.
inline constexpr std::size_t MaxScreenshotsToSend = 100;
// Each length in a screenshot body is a signed 16-bit value.
inline constexpr std::size_t MaxScreenshotPart = 32'767;

// Local offset from UTC as "+01:00" / "-05:00".
std::string TimezoneText(std::int64_t offsetSeconds);
// Drifts as a JSON array of integers ("[]" when empty).
std::string DriftArray(const std::vector<std::int32_t>& drifts);

std::string EventBatchHead(std::int64_t sendTimeMs, std::string_view timezone,
                           const std::vector<std::int32_t>& drifts);
std::string EventBatchEntry(std::int64_t ts, std::string_view sessionId, std::string_view appId,
                            bool debugDevice, std::string_view name, std::string_view parameters);
// Removes the last entry's comma and blank and closes the array and object.
void FinishEventBatch(std::string& body);

std::string ScreenshotBatchHead(std::int64_t sendTimeMs, std::string_view timezone,
                                const std::vector<std::int32_t>& drifts);
std::string ScreenshotBatchEntry(std::int64_t ts, std::string_view sessionId, std::string_view appId,
                                 bool debugDevice);
// Appends a 16-bit big-endian length (the value must be below 32,768).
void AppendLength(std::string& data, std::size_t length);

// "HMAC <authId>#<deviceId>:<T>:<S>", S the lower-case HMAC over "<method>+<path>+<T>".
std::string AuthorizationHeader(const engine::crypto::HmacSha256& signer, std::string_view authId,
                                std::string_view deviceId, std::string_view method, std::string_view path,
                                std::int64_t timestamp);
std::string SignedText(std::string_view method, std::string_view path, std::int64_t timestamp);

// The time-difference reply: trimmed, braces stripped, everything up to the last colon removed, the
// rest parsed as a 64-bit integer. nullopt when it is no number, or a difference of more than
// MaxTimeDifferenceSeconds either way (no clock is a century off; the signed time must not overflow).
inline constexpr std::int64_t MaxTimeDifferenceSeconds = 100LL * 366 * 24 * 3600;
std::optional<std::int64_t> ParseTimeDifference(std::string_view reply);
// The member "drift" of a batch reply; nullopt for a reply without it, or one that is no JSON object.
std::optional<std::int32_t> ReadDrift(std::string_view reply);
// Appends a drift, keeping the newest five.
void PushDrift(std::vector<std::int32_t>& drifts, std::int32_t drift);

}  // namespace telemetry
