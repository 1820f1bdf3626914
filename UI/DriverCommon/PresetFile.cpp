#include "PresetFile.h"

#include "ResultCodes.h"
#include "Utilities/Storage/Variant.h"

#include <algorithm>

namespace SV {
namespace {

void AppendWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
}

uint32_t WordAt(std::span<const uint8_t> bytes, size_t offset)
{
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

// Whether the value is what the program keeps under the id: a byte blob of its size whose bytes
// are all MIDI data bytes, as the keyboard sends them and the panels write them. A byte of 0x80
// or above could never be sent back inside a system-exclusive message.
bool IsProgramValue(int32_t id, const Variant& value)
{
    if (id < 0 || id >= PresetFile::kValueCount || value.GetType() != Variant::kBlob ||
        value.GetLength() != PresetFile::kValueSizes[id]) {
        return false;
    }
    uint32_t size = 0;
    const uint8_t* bytes = value.GetConstData(size);
    return std::all_of(bytes, bytes + size, [](uint8_t byte) { return byte < 0x80; });
}

} // namespace

bool PresetFile::Encode(const IArray<ParamValue>& values, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (values.GetCount() != kValueCount) {
        return false;
    }
    AppendWord(bytes, kFormatVersion);
    AppendWord(bytes, 0);
    AppendWord(bytes, 0);
    for (int32_t position = 0; position < kValueCount; ++position) {
        const Variant& value = values.At(position)->value;
        if (!IsProgramValue(position, value)) {
            bytes.clear();
            return false;
        }
        const uint32_t recordSize = Variant::kRecordHeadSize + value.GetLength();
        AppendWord(bytes, kRecordHeadSize + recordSize);
        AppendWord(bytes, 0);
        AppendWord(bytes, static_cast<uint32_t>(position));
        const size_t start = bytes.size();
        bytes.resize(start + recordSize);
        if (Variant::Serialize(value, bytes.data() + start, recordSize) !=
            static_cast<int32_t>(recordSize)) {
            bytes.clear();
            return false;
        }
    }
    return true;
}

int32_t PresetFile::Decode(std::span<const uint8_t> bytes, Array<ParamValue>& values)
{
    values.RemoveAll();
    if (bytes.size() < kHeaderSize) {
        return kCorrupt;
    }
    const uint32_t version = WordAt(bytes, 0);
    if (WordAt(bytes, 4) != 0 || WordAt(bytes, 8) != 0) {
        return kWrongDevice;
    }
    if (version >= 2) {
        return kNewerFormat;
    }
    if (version == 0) {
        return kOlderFormat;
    }

    Array<ParamValue> found;
    size_t offset = kHeaderSize;
    while (offset < bytes.size()) {
        const size_t left = bytes.size() - offset;
        if (left < 4) {
            return kCorrupt;
        }
        // A length below 4 would never move past the record, and one beyond the end of the
        // file would rest on bytes that were never read.
        const uint32_t length = WordAt(bytes, offset);
        if (length < 4 || length > left) {
            return kCorrupt;
        }
        if (length < kRecordHeadSize || WordAt(bytes, offset + 4) != 0 ||
            length < kRecordHeadSize + 4) {
            return kCorrupt;
        }
        const int32_t id = static_cast<int32_t>(WordAt(bytes, offset + 8));
        Variant value;
        if (Variant::Deserialize(value, bytes.data() + offset + kRecordHeadSize,
                                 length - kRecordHeadSize) != 0) {
            return kCorrupt;
        }
        // The program's own values must each fit their module, or none is taken. A record of
        // another id, written by a later version or another tool, goes to the engine like any
        // other, which refuses what it does not know; a repeated id simply ends with its last
        // value, as the records are applied in file order.
        const bool isProgramId = id >= 0 && id < kValueCount;
        if (isProgramId && !IsProgramValue(id, value)) {
            return kCorrupt;
        }
        found.Add(ParamValue(id, Variant(), value));
        offset += length;
    }
    values = std::move(found);
    return kLoaded;
}

} // namespace SV
