/*
 * Checks how MidiInputWriter turns arrivals of MIDI bytes into driver-style handovers. A short
 * message comes back packed into param1 of MIM_DATA or MIM_MOREDATA. A long message is written
 * into queued MIDIHDR buffers, and each buffer comes back through param1 under MIM_LONGDATA or,
 * marked broken, under another message. The Write helper queues three buffers and feeds each
 * arrival to Begin. It then drains Next until Next gives nothing, records every handover as a
 * short string and, when refill is set, queues each returned buffer again. The cases cover
 * packing, buffer overflow, real-time bytes, cut-off and incomplete messages, running out of
 * buffers, and Stop.
 */
#include "MidiInputWriter.h"

#include "HexBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using svp::MidiInputWriter;
using Bytes = std::vector<uint8_t>;
using Kind = MidiInputWriter::Kind;

// One delivery to the writer: how it is to be taken (Kind) and the bytes it carries.
struct Arrival
{
    Kind kind;
    Bytes bytes;
};

// What the callback got: "data 403C90", "more 90", "long F0 01 F7", "error 01 02".
using Calls = std::vector<std::string>;

// Three buffers of bufferSize bytes, each handed back to the writer as soon as the callback has
// it, as the port layer does; refill false keeps what came back.
Calls Write(const std::vector<Arrival>& arrivals, size_t bufferSize = 256, bool refill = true,
            bool moreWaiting = false)
{
    // Declared before the writer, so the memory the headers point into outlives it.
    std::array<std::vector<char>, 3> data;
    std::array<svp::MIDIHDR, 3> headers{};
    MidiInputWriter writer;
    for (size_t index = 0; index < headers.size(); ++index) {
        data[index].resize(bufferSize);
        headers[index].lpData = data[index].data();
        headers[index].dwBufferLength = static_cast<uint32_t>(bufferSize);
        headers[index].dwFlags = MHDR_PREPARED | MHDR_INQUEUE;
        writer.AddBuffer(&headers[index]);
    }
    Calls calls;
    for (const Arrival& arrival : arrivals) {
        writer.Begin(arrival.kind, arrival.bytes, 7, moreWaiting);
        // Next yields one handover at a time for this arrival; an empty result ends the loop.
        while (const auto handover = writer.Next()) {
            EXPECT_EQ(7u, handover->time);
            if (handover->message == MIM_DATA || handover->message == MIM_MOREDATA) {
                char packed[16];
                // param1 is printed in hex without leading zeros, status in the lowest byte: 90 3C
                // 40 gives 403C90, and C0 05 66 gives 5C0 because a program change packs only one
                // data byte.
                std::snprintf(packed, sizeof packed, "%X", static_cast<unsigned>(handover->param1));
                calls.push_back((handover->message == MIM_DATA ? "data " : "more ") +
                                std::string(packed));
                continue;
            }
            // Every other message carries the returned header's address in param1.
            auto* header = reinterpret_cast<svp::MIDIHDR*>(handover->param1);
            EXPECT_EQ(MHDR_DONE, header->dwFlags & (MHDR_DONE | MHDR_INQUEUE));
            const auto* bytes = reinterpret_cast<const uint8_t*>(header->lpData);
            calls.push_back((handover->message == MIM_LONGDATA ? "long " : "error ") +
                            svtest::ToHex(Bytes(bytes, bytes + header->dwBytesRecorded)));
            // Clearing the count and flags before AddBuffer lets the writer take the buffer as a
            // fresh one; without refill only the three first buffers ever exist.
            if (refill) {
                header->dwBytesRecorded = 0;
                header->dwFlags = MHDR_PREPARED | MHDR_INQUEUE;
                writer.AddBuffer(header);
            }
        }
    }
    return calls;
}

// F0, then size - 2 filler bytes of 0x11, then F7; size must not be zero, since front and back
// need an element.
Bytes SysEx(size_t size)
{
    Bytes bytes(size, 0x11);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

// The start and data bytes of a message that never closes.
Bytes Unfinished(size_t size)
{
    // The last byte stays a data byte, so the message is still open after the arrival.
    Bytes bytes(size, 0x11);
    bytes.front() = 0xF0;
    return bytes;
}

std::string Hex(const Bytes& bytes)
{
    return svtest::ToHex(bytes);
}

// The long case needs two buffers: 300 bytes come back as 256, then the remaining 44.
TEST(MidiInputWriterTest, WritesWhatArrivesAsADriverDoes)
{
    const Bytes reply = SysEx(23);
    const Bytes big = SysEx(300);
    const struct
    {
        const char* what;
        std::vector<Arrival> arrivals;
        Calls expected;
    } cases[] = {
        {"a note packs status lowest", {{Kind::Message, {0x90, 0x3C, 0x40}}}, {"data 403C90"}},
        {"a program change has two bytes", {{Kind::Message, {0xC0, 0x05, 0x66}}}, {"data 5C0"}},
        {"a whole message fills one buffer", {{Kind::Message, reply}}, {"long " + Hex(reply)}},
        {"a long message fills a buffer, then the next",
         {{Kind::Message, big}},
         {"long " + Hex(Bytes(big.begin(), big.begin() + 256)),
          "long " + Hex(Bytes(big.begin() + 256, big.end()))}},
        {"pieces on the wire are written on in one buffer",
         {{Kind::Message, {0xF0, 0x01}}, {Kind::Message, {0x02, 0xF7}}},
         {"long F0 01 02 F7"}},
        {"real-time bytes come in between",
         {{Kind::Message, {0xF0, 0x01}}, {Kind::Message, {0xF8}}, {Kind::Message, {0x02, 0xF7}}},
         {"data F8", "long F0 01 02 F7"}},
        {"data without a status is dropped",
         {{Kind::Message, {0x01, 0x02}}, {Kind::Message, {0xF7}}},
         {}},
        {"data bytes after F7 in one arrival are no message",
         {{Kind::Message, {0xF0, 0x01, 0xF7, 0x05, 0x06}}, {Kind::Message, {0x07, 0xF7}}},
         {"long F0 01 F7"}},
        {"a piece comes back in a buffer of its own",
         {{Kind::Piece, {0xF0, 0x01}}, {Kind::Piece, {0x02, 0xF7}}},
         {"long F0 01", "long 02 F7"}},
        {"real-time bytes inside a message go over on their own",
         {{Kind::Message, {0xF0, 0x01, 0xFE, 0x02, 0xFF, 0xF7}}},
         {"data FE", "data FF", "long F0 01 02 F7"}},
        {"a real-time byte inside a short message goes over first",
         {{Kind::Message, {0x90, 0xF8, 0x3C, 0x40}}},
         {"data F8", "data 403C90"}},
        {"a start after F7 or after data without a status is read",
         {{Kind::Message, {0xF0, 0x01, 0xF7, 0x05, 0xF0, 0x02, 0xF7}},
          {Kind::Message, {0x03, 0xF0, 0x04, 0xF7}}},
         {"long F0 01 F7", "long F0 02 F7", "long F0 04 F7"}},
        {"a broken buffer is marked so", {{Kind::Broken, {0x01, 0x02}}}, {"error 01 02"}},
        {"an empty arrival is nothing", {{Kind::Message, {}}}, {}},
    };
    // Write builds a new writer and new buffers for each case, so no case inherits state from the
    // one before.
    for (const auto& each : cases) {
        EXPECT_EQ(each.expected, Write(each.arrivals)) << each.what;
    }
}

// The receiver takes a buffer that comes back short as a whole message: a message that lost its
// end comes back only in a buffer marked broken, whether it filled no buffer yet or several.
TEST(MidiInputWriterTest, AMessageCutOffComesBackInABrokenBuffer)
{
    Bytes replyWithoutEnd = SysEx(23);
    // A data byte takes the place of F7, so the reply is still open when the note that follows it
    // arrives.
    replyWithoutEnd.back() = 0x0C;
    Bytes replyThenNote = replyWithoutEnd;
    replyThenNote.insert(replyThenNote.end(), {0x90, 0x3C, 0x40});
    // Exactly fills one buffer, which comes back whole; the status byte D9 that follows then
    // returns an empty broken buffer ("error " with no bytes), D9 0F packs to FD9, and the lone F7
    // belongs to no message.
    const Bytes filling = Unfinished(256);
    // The first 256 bytes come back long; the 44 still open go back broken when the next start
    // arrives.
    const Bytes overlong = Unfinished(300);
    const struct
    {
        const char* what;
        std::vector<Arrival> arrivals;
        Calls expected;
    } cases[] = {
        {"a note cuts off a start",
         {{Kind::Message, {0xF0, 0x47, 0x7F, 0x3E}}, {Kind::Message, {0x90, 0x3C, 0x40}}},
         {"error F0 47 7F 3E", "data 403C90"}},
        {"a note in the same arrival cuts off a reply with a data byte for its end",
         {{Kind::Message, replyThenNote}},
         {"error " + Hex(replyWithoutEnd), "data 403C90"}},
        {"a new start cuts off a message",
         {{Kind::Message, {0xF0, 0x01}}, {Kind::Message, {0xF0, 0x02, 0xF7}}},
         {"error F0 01", "long F0 02 F7"}},
        {"a start inside an arrival cuts off the message before it",
         {{Kind::Message, {0xF0, 0x01, 0xF0, 0x02, 0xF7}}},
         {"error F0 01", "long F0 02 F7"}},
        {"a piece cuts off what was written before it",
         {{Kind::Message, {0xF0, 0x01}}, {Kind::Piece, {0x02}}},
         {"error F0 01", "long 02"}},
        {"a real-time byte ends nothing, the status byte after it does",
         {{Kind::Message, {0xF0, 0x01, 0xF8}}, {Kind::Message, {0x80, 0x3C, 0x00}}},
         {"data F8", "error F0 01", "data 3C80"}},
        {"a status byte cuts off a message that filled a buffer",
         {{Kind::Message, filling}, {Kind::Message, {0xD9, 0x0F}}, {Kind::Message, {0xF7}}},
         {"long " + Hex(filling), "error ", "data FD9"}},
        {"a start cuts off a message that went on past a buffer",
         {{Kind::Message, overlong}, {Kind::Message, {0xF0, 0x02, 0xF7}}},
         {"long " + Hex(Bytes(overlong.begin(), overlong.begin() + 256)),
          "error " + Hex(Bytes(overlong.begin() + 256, overlong.end())), "long F0 02 F7"}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.expected, Write(each.arrivals)) << each.what;
    }
}

// Padded with zeros, a short message cut off before its data bytes would be another message: a
// note-on without its velocity is a note-off.
TEST(MidiInputWriterTest, AShortMessageWithoutAllItsDataBytesIsDropped)
{
    // A short message missing data bytes leaves no trace except the real-time bytes inside it; the
    // status byte that cut it off starts the next message.
    const struct
    {
        const char* what;
        std::vector<Arrival> arrivals;
        Calls expected;
    } cases[] = {
        {"a note cut short by a note-off",
         {{Kind::Message, {0x90, 0x3C, 0x80, 0x3C, 0x00}}},
         {"data 3C80"}},
        {"a note cut short by the end of its arrival",
         {{Kind::Message, {0x90, 0x3C}},
          {Kind::Message, {0x40}},
          {Kind::Message, {0xB0, 0x07, 0x64}}},
         {"data 6407B0"}},
        {"a program change without its number",
         {{Kind::Message, {0xC0, 0xD0, 0x10}}},
         {"data 10D0"}},
        {"a song position cut short by a start",
         {{Kind::Message, {0xF2, 0x01, 0xF0, 0x02, 0xF7}}},
         {"long F0 02 F7"}},
        {"a real-time byte inside a note cut short still goes over",
         {{Kind::Message, {0x90, 0xF8, 0x3C, 0x80, 0x3C, 0x00}}},
         {"data F8", "data 3C80"}},
        {"a message of one byte needs no data",
         {{Kind::Message, {0xF6, 0xFE}}},
         {"data F6", "data FE"}},
        // The transports deliver whole messages: running status never reaches the writer, and
        // data bytes after a whole message make no second one.
        {"data bytes after a whole note",
         {{Kind::Message, {0x90, 0x3C, 0x40, 0x3E}},
          {Kind::Message, {0x90, 0x3C, 0x40, 0x3E, 0x40}}},
         {"data 403C90", "data 403C90"}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.expected, Write(each.arrivals)) << each.what;
    }
}

TEST(MidiInputWriterTest, ShortMessagesWithMoreWaitingAreMarkedSo)
{
    // moreWaiting set to true turns MIM_DATA into MIM_MOREDATA; the packing stays the same.
    EXPECT_EQ(Calls{"more 403C90"}, Write({{Kind::Message, {0x90, 0x3C, 0x40}}}, 256, true, true));
}

TEST(MidiInputWriterTest, LongInputThatFindsNoBufferIsDroppedAndShortInputStillComes)
{
    // Three buffers of 4 bytes that are never handed back: 12 bytes of a 20-byte message come
    // through, the rest and everything long after it is lost; a note still arrives.
    const Bytes message = SysEx(20);
    // Buffers of 4 bytes that are never queued again: 3 × 4 = 12 bytes of the 20 come through,
    // SysEx(5) finds no buffer at all, and the note is not held up.
    const Calls calls = Write(
        {{Kind::Message, message}, {Kind::Message, SysEx(5)}, {Kind::Message, {0x90, 0x3C, 0x40}}},
        4, false);
    EXPECT_EQ(
        (Calls{"long " + Hex(Bytes(message.begin(), message.begin() + 4)),
               "long " + Hex(Bytes(message.begin() + 4, message.begin() + 8)),
               "long " + Hex(Bytes(message.begin() + 8, message.begin() + 12)), "data 403C90"}),
        calls);
}

TEST(MidiInputWriterTest, StoppingHandsBackAnUnfinishedMessageAndForgetsIt)
{
    std::vector<char> data(256);
    // One buffer with no flags set; Next gives nothing, because F0 01 is still open.
    svp::MIDIHDR header{};
    header.lpData = data.data();
    header.dwBufferLength = 256;
    MidiInputWriter writer;
    writer.AddBuffer(&header);
    writer.Begin(Kind::Message, {0xF0, 0x01}, 3, false);
    EXPECT_FALSE(writer.Next());
    // Stop hands the partly written buffer back as MIM_LONGDATA with its 2 bytes recorded and
    // leaves the writer with no buffers.
    const auto stopped = writer.Stop();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(MIM_LONGDATA, stopped->message);
    EXPECT_EQ(2u, header.dwBytesRecorded);
    EXPECT_FALSE(writer.HasBuffers());
    // After the stop a data byte belongs to no message.
    writer.AddBuffer(&header);
    header.dwBytesRecorded = 0;
    // Without a start, 02 F7 is dropped, so the buffer stays queued untouched: TakeFrontBuffer
    // returns it once, then nullptr.
    writer.Begin(Kind::Message, {0x02, 0xF7}, 4, false);
    EXPECT_FALSE(writer.Next());
    EXPECT_EQ(&header, writer.TakeFrontBuffer());
    EXPECT_EQ(nullptr, writer.TakeFrontBuffer());
}

} // namespace
