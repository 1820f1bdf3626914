// The keyboard's program, written once: its values in id order, each a byte blob, with the
// meaning, range and default of every byte. The model's leaves, the program file, the MIDI
// exchange and the edit panels read their sizes and byte positions from here, so that send, save
// and load cannot disagree; the checks at the end stop a table whose fields do not fill their
// values, or whose defaults leave their ranges, from compiling.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <span>

namespace ProgramLayout {

// Numbers wider than a byte are kept in 7-bit halves, most significant first, so that every byte
// of a program stays a MIDI data byte inside the system-exclusive message.
inline constexpr int32_t kSevenBitBase = 128;

// A field of a value: one byte, or a number over `byteCount` bytes in 7-bit halves. `min` and
// `max` bound the stored number as the editor writes it; what a panel shows (an item index, or
// the number in its up-down) is the stored number minus `bias`.
struct Field
{
    const char* meaning;
    uint32_t firstByte;
    uint32_t byteCount;
    int32_t min;
    int32_t max;
    int32_t bias;
};

// One value of the program: its id's offset from the device's first id, its fields in byte
// order and its default bytes, whose count is the value's size.
struct Value
{
    const char* name;
    int32_t idOffset;
    std::span<const Field> fields;
    std::span<const uint8_t> defaultValue;

    constexpr uint32_t Size() const { return static_cast<uint32_t>(defaultValue.size()); }
};

// The MIDI channel the keyboard sends on.
namespace CommunicationType {
inline constexpr int32_t kIdOffset = 0;
inline constexpr Field kChannel{"channel index, Channel 1 to Channel 16", 0, 1, 0, 15, 0};
// The editor always writes 0 here; the keyboard's default holds 2.
inline constexpr Field kSecondByte{"second byte, written as 0", 1, 1, 0, 0, 0};
inline constexpr Field kFields[] = {kChannel, kSecondByte};
// Channel 1.
inline constexpr uint8_t kDefaultValue[] = {0x00, 0x02};
inline constexpr uint32_t kSize = std::size(kDefaultValue);
} // namespace CommunicationType

// The octave shift, -4 to 4.
namespace Octave {
inline constexpr int32_t kIdOffset = 1;
inline constexpr Field kShift{"octave shift + 4", 0, 1, 0, 8, 4};
inline constexpr Field kFields[] = {kShift};
// No shift.
inline constexpr uint8_t kDefaultValue[] = {0x04};
inline constexpr uint32_t kSize = std::size(kDefaultValue);
} // namespace Octave

// The arpeggiator settings.
namespace Arpeggiator {
inline constexpr int32_t kIdOffset = 2;
inline constexpr Field kOn{"off (0) or on (1)", 0, 1, 0, 1, 0};
inline constexpr Field kMode{"mode: Up, Down, Exclusive, Inclusive, Order, Random", 1, 1, 0, 5, 0};
inline constexpr Field kTimeDivision{
    "time division: 1/4, 1/4 T, 1/8, 1/8 T ... 1/32 T", 2, 1, 0, 7, 0};
inline constexpr Field kClock{"clock: internal (0) or external (1)", 3, 1, 0, 1, 0};
inline constexpr Field kLatch{"latch: off (0) or on (1)", 4, 1, 0, 1, 0};
inline constexpr Field kSwing{"swing: 50% (off), 55%, 57%, 59%, 61%, 64%", 5, 1, 0, 5, 0};
// The taps box's first item stands for two taps.
inline constexpr Field kTempoTaps{"tempo taps, 2 to 4", 6, 1, 2, 4, 2};
inline constexpr Field kTempo{"tempo in beats per minute", 7, 2, 30, 240, 0};
inline constexpr Field kOctaveRange{"octave range: 1 to 4 octaves", 9, 1, 0, 3, 0};
inline constexpr Field kFields[] = {kOn,    kMode,      kTimeDivision, kClock,      kLatch,
                                    kSwing, kTempoTaps, kTempo,        kOctaveRange};
// Off, Up, 1/4, internal clock, latch off, swing 50%, 2 taps, tempo 120, 1 octave.
inline constexpr uint8_t kDefaultValue[] = {0x00, 0x00, 0x00, 0x00, 0x00,
                                            0x00, 0x02, 0x00, 0x78, 0x00};
inline constexpr uint32_t kSize = std::size(kDefaultValue);
} // namespace Arpeggiator

// The transpose in semitones, -12 to 12.
namespace Transpose {
inline constexpr int32_t kIdOffset = 3;
inline constexpr Field kSemitones{"transpose + 12", 0, 1, 0, 24, 12};
inline constexpr Field kFields[] = {kSemitones};
// No transpose.
inline constexpr uint8_t kDefaultValue[] = {0x0C};
inline constexpr uint32_t kSize = std::size(kDefaultValue);
} // namespace Transpose

// The program: every value, in id order.
inline constexpr Value kValues[] = {
    {"communication type", CommunicationType::kIdOffset, CommunicationType::kFields,
     CommunicationType::kDefaultValue},
    {"octave", Octave::kIdOffset, Octave::kFields, Octave::kDefaultValue},
    {"arpeggiator", Arpeggiator::kIdOffset, Arpeggiator::kFields, Arpeggiator::kDefaultValue},
    {"transpose", Transpose::kIdOffset, Transpose::kFields, Transpose::kDefaultValue},
};
inline constexpr int32_t kValueCount = static_cast<int32_t>(std::size(kValues));

// The stored number of a field in a value's bytes.
constexpr int32_t ReadField(const Field& field, std::span<const uint8_t> bytes)
{
    int32_t number = 0;
    for (uint32_t index = 0; index < field.byteCount; ++index) {
        number = number * kSevenBitBase + bytes[field.firstByte + index];
    }
    return number;
}

// Writes a stored number into a field of a value's bytes.
constexpr void WriteField(const Field& field, int32_t number, std::span<uint8_t> bytes)
{
    for (uint32_t index = field.byteCount; index > 0; --index) {
        bytes[field.firstByte + index - 1] = static_cast<uint8_t>(number % kSevenBitBase);
        number /= kSevenBitBase;
    }
}

// The size of each value, in id order.
constexpr std::array<uint32_t, kValueCount> ValueSizes()
{
    std::array<uint32_t, kValueCount> sizes{};
    for (int32_t id = 0; id < kValueCount; ++id) {
        sizes[static_cast<size_t>(id)] = kValues[id].Size();
    }
    return sizes;
}

// The bytes of all values together: the data of a program message.
constexpr uint32_t DataSize()
{
    uint32_t size = 0;
    for (const Value& value : kValues) {
        size += value.Size();
    }
    return size;
}
inline constexpr uint32_t kDataSize = DataSize();

namespace detail {

constexpr int32_t Power(int32_t base, uint32_t exponent)
{
    int32_t power = 1;
    for (uint32_t index = 0; index < exponent; ++index) {
        power *= base;
    }
    return power;
}

// The fields follow one another from byte 0 to the last byte, each range is ordered and fits its
// bytes as data bytes, and the default lies within every range.
constexpr bool IsWellFormed(const Value& value)
{
    uint32_t next = 0;
    for (const Field& field : value.fields) {
        if (field.firstByte != next || field.byteCount == 0 || field.min > field.max ||
            field.min < 0 || field.max >= Power(kSevenBitBase, field.byteCount)) {
            return false;
        }
        next += field.byteCount;
    }
    if (next != value.Size()) {
        return false;
    }
    for (const Field& field : value.fields) {
        const int32_t number = ReadField(field, value.defaultValue);
        // The default of a field the editor only ever writes one way may be the keyboard's own.
        if (field.min != field.max && (number < field.min || number > field.max)) {
            return false;
        }
    }
    return true;
}

constexpr bool IdsFollowTheTable()
{
    for (int32_t id = 0; id < kValueCount; ++id) {
        if (kValues[id].idOffset != id) {
            return false;
        }
    }
    return true;
}

constexpr bool AllWellFormed()
{
    for (const Value& value : kValues) {
        if (!IsWellFormed(value)) {
            return false;
        }
    }
    return true;
}

} // namespace detail

static_assert(detail::IdsFollowTheTable(), "each value's id offset is its place in kValues");
static_assert(detail::AllWellFormed(),
              "every value's fields fill its bytes as data bytes, and its default fits them");

} // namespace ProgramLayout
