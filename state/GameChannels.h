#pragma once
// The change channels of the game (ChannelList.h), owned together for the whole run. The registry
// GlobalSharedObjects points to them; the field names are the registry's.

#include "state/Channels.h"

struct GameChannels {
#define BAZAAR_CHANNEL_FIELD(field, Type, Signature, Listener, Response) Type field;
  BAZAAR_GAME_CHANNELS(BAZAAR_CHANNEL_FIELD)
#undef BAZAAR_CHANNEL_FIELD
};
