#pragma once
// The game's change channel types, one per entry of ChannelList.h. Each is a shared
// publish/subscribe object (see engine::Channel); the registry GlobalSharedObjects hands them out.

#include "platform/core/Channel.h"
#include "state/ChannelList.h"

namespace channel_detail {
template <class Signature>
struct ChannelOf;
template <class... Payload>
struct ChannelOf<void(Payload...)> {
  using type = engine::Channel<Payload...>;
};
}  // namespace channel_detail

// A type name and a signature cannot take parentheses here.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define BAZAAR_DECLARE_CHANNEL(field, Type, Signature, Listener, Response) \
  class Type : public channel_detail::ChannelOf<Signature>::type {};
// NOLINTEND(bugprone-macro-parentheses)
BAZAAR_GAME_CHANNELS(BAZAAR_DECLARE_CHANNEL)
#undef BAZAAR_DECLARE_CHANNEL

// Objects such as localized texts register with the locale channel directly through this interface.
using LocaleChangeEventListenerInterface = LocaleChangeEvent::Listener;
