#include "MidiInputWriter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace svp {
namespace {

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kFirstRealTime = 0xF8;

} // namespace

void MidiInputWriter::AddBuffer(MIDIHDR* header)
{
    mBuffers.push_back(header);
}

MIDIHDR* MidiInputWriter::TakeFrontBuffer()
{
    if (mBuffers.empty()) {
        return nullptr;
    }
    MIDIHDR* header = mBuffers.front();
    mBuffers.pop_front();
    header->dwFlags = (header->dwFlags | MHDR_DONE) & ~MHDR_INQUEUE;
    return header;
}

void MidiInputWriter::Begin(Kind kind, std::vector<uint8_t> bytes, uint32_t time, bool moreWaiting)
{
    mBytes = std::move(bytes);
    mPosition = 0;
    mTime = time;
    mMoreWaiting = moreWaiting;
    mStep = Step::Done;
    if (mBytes.empty()) {
        return;
    }
    switch (kind) {
    case Kind::Piece:
        mStep = Step::EndUnfinished;
        return;
    case Kind::Broken:
        mStep = Step::Broken;
        return;
    case Kind::Message:
        mStep = Step::Read;
        return;
    }
}

std::optional<MidiInputWriter::Handover> MidiInputWriter::Next()
{
    for (;;) {
        switch (mStep) {
        case Step::Done:
            return std::nullopt;
        case Step::EndUnfinished:
            mStep = Step::Piece;
            if (auto handover = EndUnfinished()) {
                return handover;
            }
            continue;
        case Step::Read:
            if (auto handover = Read()) {
                return handover;
            }
            mStep = Step::Done;
            continue;
        case Step::Piece:
            if (auto handover = WritePiece()) {
                return handover;
            }
            mStep = Step::Done;
            continue;
        case Step::Broken: {
            mStep = Step::Done;
            if (mBuffers.empty()) {
                return std::nullopt;
            }
            MIDIHDR* header = mBuffers.front();
            const size_t count = std::min<size_t>(mBytes.size(), header->dwBufferLength);
            std::memcpy(header->lpData, mBytes.data(), count);
            header->dwBytesRecorded = static_cast<uint32_t>(count);
            return HandBackFront(MIM_LONGERROR);
        }
        }
    }
}

std::optional<MidiInputWriter::Handover> MidiInputWriter::Stop()
{
    mStep = Step::Done;
    mBytes.clear();
    mInSysEx = false;
    mSpilled = false;
    mTime = 0;
    if (!mBuffers.empty() && mBuffers.front()->dwBytesRecorded > 0) {
        return HandBackFront(MIM_LONGDATA);
    }
    return std::nullopt;
}

std::optional<MidiInputWriter::Handover> MidiInputWriter::HandBackFront(uint32_t message)
{
    MIDIHDR* header = TakeFrontBuffer();
    return Handover{message, reinterpret_cast<uintptr_t>(header), mTime};
}

std::optional<MidiInputWriter::Handover> MidiInputWriter::EndUnfinished()
{
    const bool spilled = mSpilled;
    mInSysEx = false;
    mSpilled = false;
    if (mBuffers.empty()) {
        return std::nullopt;
    }
    // Only a buffer marked broken tells the receiver that the message lost its end: it takes a
    // buffer that comes back short as a whole message, and one that holds the buffers which went
    // back before waits for the rest (an empty broken buffer then says so too).
    if (spilled || mBuffers.front()->dwBytesRecorded > 0) {
        return HandBackFront(MIM_LONGERROR);
    }
    return std::nullopt;
}

std::optional<MidiInputWriter::Handover> MidiInputWriter::Read()
{
    while (mPosition < mBytes.size()) {
        const uint8_t byte = mBytes[mPosition];
        if (byte >= kFirstRealTime) {
            ++mPosition;
            return ShortHandover(byte);
        }
        if (mInSysEx) {
            // Any status byte but the closing F7 ends the message; the byte is read again.
            auto handover = byte < 0x80 || byte == kSysExEnd ? WriteSysEx() : EndUnfinished();
            if (handover) {
                return handover;
            }
            continue;
        }
        if (byte == kSysExStart) {
            mInSysEx = true;
            if (auto handover = WriteSysEx()) {
                return handover;
            }
            continue;
        }
        if (byte < 0x80 || byte == kSysExEnd) {
            ++mPosition; // data without a status: nothing a receiver could read
            continue;
        }
        if (auto handover = ReadShort()) {
            return handover;
        }
    }
    return std::nullopt;
}

// Writes on from where the front buffer stands; what finds no buffer is dropped.
std::optional<MidiInputWriter::Handover> MidiInputWriter::WriteSysEx()
{
    size_t end = mPosition;
    if (mBytes[end] == kSysExStart) {
        ++end;
    }
    while (end < mBytes.size() && mBytes[end] < 0x80) {
        ++end;
    }
    const bool closes = end < mBytes.size() && mBytes[end] == kSysExEnd;
    if (closes) {
        ++end;
    }
    if (mBuffers.empty()) {
        mPosition = end;
        if (closes) {
            mInSysEx = false;
            mSpilled = false;
        }
        return std::nullopt;
    }
    MIDIHDR* header = mBuffers.front();
    const size_t take =
        std::min<size_t>(header->dwBufferLength - header->dwBytesRecorded, end - mPosition);
    std::memcpy(header->lpData + header->dwBytesRecorded, mBytes.data() + mPosition, take);
    header->dwBytesRecorded += static_cast<uint32_t>(take);
    mPosition += take;
    if (closes && mPosition == end) {
        mInSysEx = false;
        mSpilled = false;
        return HandBackFront(MIM_LONGDATA);
    }
    if (header->dwBytesRecorded == header->dwBufferLength) {
        mSpilled = true;
        return HandBackFront(MIM_LONGDATA);
    }
    return std::nullopt;
}

std::optional<MidiInputWriter::Handover> MidiInputWriter::ReadShort()
{
    const size_t length = MidiShortMessageLength(mBytes[mPosition]);
    size_t end = mPosition + 1;
    while (end < mBytes.size() && end - mPosition < length && mBytes[end] < 0x80) {
        ++end;
    }
    if (end - mPosition < length) {
        // A real-time byte among its data bytes goes over first; the message is read again
        // without it.
        if (end < mBytes.size() && mBytes[end] >= kFirstRealTime) {
            const uint8_t realTime = mBytes[end];
            mBytes.erase(mBytes.begin() + static_cast<std::ptrdiff_t>(end));
            return ShortHandover(realTime);
        }
        // Cut short by another status byte or by the end of the arrival: padded with zeros it
        // would be another message (a note-on without its velocity is a note-off).
        mPosition = end;
        return std::nullopt;
    }
    uint32_t packed = 0;
    for (size_t index = mPosition; index < end; ++index) {
        packed |= static_cast<uint32_t>(mBytes[index]) << (8 * (index - mPosition));
    }
    mPosition = end;
    return ShortHandover(packed);
}

MidiInputWriter::Handover MidiInputWriter::ShortHandover(uint32_t packed) const
{
    return Handover{mMoreWaiting ? MIM_MOREDATA : MIM_DATA, packed, mTime};
}

std::optional<MidiInputWriter::Handover> MidiInputWriter::WritePiece()
{
    if (mPosition >= mBytes.size() || mBuffers.empty()) {
        return std::nullopt;
    }
    MIDIHDR* header = mBuffers.front();
    const size_t take = std::min<size_t>(header->dwBufferLength, mBytes.size() - mPosition);
    std::memcpy(header->lpData, mBytes.data() + mPosition, take);
    header->dwBytesRecorded = static_cast<uint32_t>(take);
    mPosition += take;
    return HandBackFront(MIM_LONGDATA);
}

} // namespace svp
