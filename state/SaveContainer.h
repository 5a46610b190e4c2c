#pragma once
// The binary container of the save files: a .NET binary serialization stream (MS-NRBF) whose root
// object is one string, the record's JSON text.
//
// Written form, byte for byte: the serialization header (record 0: root id 1, header id −1, version
// 1.0), a binary object string (record 6: object id 1, the UTF-8 text with its byte length as a 7-bit
// variable-length prefix) and the message end (record 11).

#include <string>
#include <string_view>

#include "state/SaveFormatError.h"

namespace SaveContainer {

// The container holding `text`.
std::string Wrap(std::string_view text);

// The string held by a stream whose root object is a string. Library records before the root are
// skipped; a root of any other kind, a truncated or malformed stream raises SaveFormatError saying why.
std::string Unwrap(std::string_view bytes);

}  // namespace SaveContainer
