/*
 * Packs a text into a binary stream with a single root string and gets it back out. Wrap writes
 * the fixed form in one pass. Unwrap moves a Reader forward over the bytes, checks the header,
 * skips library records and stops at the first other record, which must be the root string. Each
 * read checks the bytes left first, so truncated input ends in SaveFormatError and not in a read
 * past the end.
 */
#include "state/SaveContainer.h"

#include <cstdint>

namespace SaveContainer {

namespace {

// Record types of the format that may stand where the root object is expected.
enum RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// Wording for the error about a root of the wrong kind. Null means there is no wording, and Unwrap
// then reports the type as unknown.
const char* KindOf(std::uint8_t type) {
  switch (type) {
    case ClassWithId:
    case SystemClassWithMembers:
    case ClassWithMembers:
    case SystemClassWithMembersAndTypes:
    case ClassWithMembersAndTypes:
      return "an object of a class";
    case BinaryArray:
    case ArraySinglePrimitive:
    case ArraySingleObject:
    case ArraySingleString:
      return "an array";
    case MemberPrimitiveTyped:
      return "a primitive value";
    case MemberReference:
      return "a reference";
    case ObjectNull:
    case ObjectNullMultiple256:
    case ObjectNullMultiple:
      return "null";
    case MethodCall:
    case MethodReturn:
      return "a remote method call";
    default:
      return nullptr;
  }
}

// A cursor over bytes it does not own: returned strings are views into the input, which must
// outlive them. `what` names the part being read, for the error text.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : _bytes(bytes) {}

  std::uint8_t Byte(const char* what) {
    Need(1, what);
    return static_cast<std::uint8_t>(_bytes[_pos++]);
  }
  std::int32_t Int32(const char* what) {
    Need(4, what);
    std::uint32_t v = 0;
    // Assembled from the least significant byte up, so the machine's byte order does not matter.
    // The inner cast to unsigned keeps a byte of 0x80 or more from spreading its sign into the
    // higher bits.
    for (int i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_pos + static_cast<std::size_t>(i)]))
           << (8 * i);
    _pos += 4;
    return static_cast<std::int32_t>(v);
  }
  // A length-prefixed string: its byte length as 7-bit groups, low group first, at most 5 bytes.
  std::string_view LengthPrefixedString(const char* what) {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      const std::uint8_t b = Byte(what);
      // The fifth group starts at bit 28, so only its low three bits fit a length below 2^31. The
      // test also refuses a continuation bit here, which ends the loop after five bytes at most.
      if (i == 4 && b > 0x07)
        throw SaveFormatError(std::string("the length of ") + what + " is out of range");
      // Bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
      length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    Need(length, what);
    std::string_view s = _bytes.substr(_pos, length);
    _pos += length;
    return s;
  }
  std::size_t position() const { return _pos; }

 private:
  void Need(std::size_t n, const char* what) const {
    // Compares with the bytes left instead of adding to the position, so a huge length cannot
    // overflow. The position never passes the size, so the subtraction does not wrap.
    if (_bytes.size() - _pos < n)
      throw SaveFormatError(std::string("the stream ends inside ") + what + " (" +
                            std::to_string(_bytes.size()) + " bytes)");
  }
  std::string_view _bytes;
  std::size_t _pos = 0;
};

void AppendInt32(std::string& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string Wrap(std::string_view text) {
  std::string out;
  // 28 is the most the framing takes: 17 bytes of header, 1 record type, 4 of object id, up to 5
  // of length and 1 message end.
  out.reserve(text.size() + 28);
  out.push_back(static_cast<char>(SerializedStreamHeader));
  AppendInt32(out, 1);   // root id
  AppendInt32(out, -1);  // header id
  AppendInt32(out, 1);   // major version
  AppendInt32(out, 0);   // minor version
  out.push_back(static_cast<char>(BinaryObjectString));
  AppendInt32(out, 1);  // object id
  auto length = static_cast<std::uint32_t>(text.size());
  // The body runs at least once, so an empty text still gets its length byte 0. A length of 200
  // becomes 0xC8, 0x01.
  do {
    std::uint8_t b = length & 0x7F;
    length >>= 7;
    if (length != 0) b |= 0x80;
    out.push_back(static_cast<char>(b));
  } while (length != 0);
  out.append(text);
  out.push_back(static_cast<char>(MessageEnd));
  return out;
}

std::string Unwrap(std::string_view bytes) {
  if (bytes.empty()) throw SaveFormatError("the file is empty");
  Reader r(bytes);
  if (r.Byte("the header") != SerializedStreamHeader)
    throw SaveFormatError("not a binary serialization stream (no stream header)");
  const std::int32_t rootId = r.Int32("the header");
  r.Int32("the header");  // header id
  const std::int32_t major = r.Int32("the header");
  const std::int32_t minor = r.Int32("the header");
  if (major != 1 || minor != 0)
    throw SaveFormatError("unsupported stream version " + std::to_string(major) + "." +
                          std::to_string(minor));

  // Only a library record continues the loop, and it moves the position forward, so the loop ends
  // at the latest when the bytes run out.
  for (;;) {
    const std::size_t at = r.position();
    const std::uint8_t type = r.Byte("a record");
    if (type == BinaryLibrary) {
      r.Int32("a library record");
      r.LengthPrefixedString("a library name");
      continue;
    }
    if (type == BinaryObjectString) {
      const std::int32_t id = r.Int32("the root string");
      std::string_view text = r.LengthPrefixedString("the root string");
      if (id != rootId)
        throw SaveFormatError("the first object (id " + std::to_string(id) + ") is not the root object (id " +
                              std::to_string(rootId) + ")");
      if (r.Byte("the message end") != MessageEnd)
        throw SaveFormatError("the root string is not followed by the message end");
      // Copied, because the view points into the caller's bytes. Anything after the message end is
      // ignored.
      return std::string(text);
    }
    if (type == MessageEnd) throw SaveFormatError("the stream holds no root object");
    if (const char* kind = KindOf(type))
      throw SaveFormatError(std::string("the root object is ") + kind + ", not a string");
    throw SaveFormatError("unknown record type " + std::to_string(type) + " at byte " + std::to_string(at));
  }
}

}  // namespace SaveContainer
