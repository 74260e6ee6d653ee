/*
 * Tests the gzip functions on members packed by gzipCompress, then altered byte by byte or rebuilt
 * with other header fields. Results go through two helpers that turn gunzip's variant into a plain
 * string, so each expectation compares either the text or the damaged-data message. zlib serves as
 * a second inflater for small texts, to show that a member is valid by more than this code's own
 * reading.
 */
#include "io/gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace lumicel::io {
namespace {

using namespace std::string_literals;

const std::string& damagedMessage() {
    static const std::string message(kDamagedDataMessage);
    return message;
}

std::string inflatedText(const std::variant<std::string, std::string>& result) {
    // The message is streamed only when the check fails; on success std::get<1> would throw. A
    // failure is recorded without stopping the test, and the empty string stands for the text.
    EXPECT_EQ(result.index(), 0u) << std::get<1>(result);
    return result.index() == 0 ? std::get<0>(result) : std::string();
}

std::string failureText(const std::variant<std::string, std::string>& result) {
    // The marker makes data that inflated unexpectedly show up as a mismatch with the damaged-data
    // message.
    return result.index() == 1 ? std::get<1>(result) : "<inflated>";
}

// An independent inflater: zlib itself with the gzip wrapper.
std::string zlibGunzip(const std::string& data) {
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, 31), Z_OK);
    // The single inflate call must reach the end of the stream, so the text has to fit this 1 MiB
    // buffer; callers pass only smaller ones.
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

std::string randomText(std::size_t size) {
    // The fixed seed gives the same text on each run.
    std::mt19937 random(7);
    std::string text(size, ' ');
    for (char& c : text) c = static_cast<char>('a' + random() % 26);
    return text;
}

TEST(Gzip, Crc32OfKnownInputs) {
    EXPECT_EQ(crc32(""), 0u);
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(Gzip, SignatureAndTrailer) {
    EXPECT_TRUE(isGzip("\x1f\x8b"));
    EXPECT_FALSE(isGzip("\x1f"));
    EXPECT_FALSE(isGzip("\x8b\x1f"));
    // 2 + 15 bytes, one short of the smallest size that has a trailer.
    const std::string seventeen = "\x1f\x8b"s + std::string(15, '\0');
    EXPECT_FALSE(gzipTrailerSize(seventeen));
    // 2 + 12 + 4 bytes, just long enough; the last four are read lowest byte first.
    const std::string eighteen = "\x1f\x8b"s + std::string(12, '\0') + "\x04\x03\x02\x01"s;
    EXPECT_EQ(gzipTrailerSize(eighteen), 0x01020304u);
    EXPECT_FALSE(gzipTrailerSize("x" + eighteen.substr(1)));
}

TEST(Gzip, RoundTripThroughBothInflaters) {
    // The last text is 3145745 bytes: three full write chunks of 1 MiB and a rest of 17, and it
    // takes more than one read block.
    for (const std::string& text : {std::string(), std::string("{\"version\":1}"), randomText(3 * 1048576 + 17)}) {
        const std::string packed = gzipCompress(text, 6);
        ASSERT_TRUE(isGzip(packed));
        EXPECT_EQ(inflatedText(gunzip(packed)), text);
        if (text.size() < (1u << 20)) {
            EXPECT_EQ(zlibGunzip(packed), text);
        }
    }
}

TEST(Gzip, TrailerMismatchesAreDamage) {
    const std::string packed = gzipCompress("hola, mundo", 6);
    std::string badCrc = packed;
    badCrc[badCrc.size() - 8] ^= 1;
    std::string badLength = packed;
    // The lowest length byte goes from 11 to 10, so the data outgrows its trailer by one byte.
    badLength[badLength.size() - 4] ^= 1;
    // Losing the last byte shifts the trailer: the length is then read from the last CRC byte
    // followed by 0B 00 00, which is at least 2816 instead of 11.
    std::string truncated = packed.substr(0, packed.size() - 1);
    std::string corrupt = packed;
    corrupt[12] ^= 0x55;
    // Only the first member is inflated, but the trailer is read from the end of the data. Equal
    // members therefore pass, while "otro" with its 4 bytes fails against the 11 of the member
    // behind it.
    const std::string twoEqualMembers = packed + packed;
    const std::string twoMembers = gzipCompress("otro", 6) + packed;

    for (const std::string& data : {badCrc, badLength, truncated, corrupt, packed + "x", twoMembers,
                                    "\x1f\x8b"s + std::string(15, 'a')})
        EXPECT_EQ(failureText(gunzip(data)), damagedMessage());
    EXPECT_EQ(inflatedText(gunzip(twoEqualMembers)), "hola, mundo");
}

TEST(Gzip, ReservationIsBoundedByTheInputSize) {
    // A forged trailer claiming 4 GiB on an 18-byte file.
    const std::string forged = "\x1f\x8b\x08\x00"s + std::string(10, '\0') + "\xff\xff\xff\xff"s;
    EXPECT_LE(inflateReservation(forged), 18u * 1032u);
    EXPECT_EQ(failureText(gunzip(forged)), damagedMessage());

    const std::string packed = gzipCompress(std::string(100000, 'a'), 6);
    EXPECT_EQ(inflateReservation(packed), 100000u);
    const std::string huge = gzipCompress(std::string(40u << 20, 'a'), 6);
    // 40 MiB is more than the cap on the first reservation, whatever the trailer says.
    EXPECT_LE(inflateReservation(huge), 16u << 20);
    EXPECT_EQ(inflateReservation("plain text"), 0u);
}

TEST(Gzip, InflatingStopsAtTheCeiling) {
    const std::string packed = gzipCompress(std::string(200000, 'z'), 6);
    // One byte under the size is refused by the trailer alone; the ceiling itself is still
    // allowed.
    EXPECT_EQ(failureText(gunzip(packed, 199999)), damagedMessage());
    EXPECT_EQ(inflatedText(gunzip(packed, 200000)).size(), 200000u);

    // A trailer claiming less than the data inflates to stops the inflating
    // there; one claiming more than the ceiling refuses the data at once.
    std::string shortTrailer = packed;
    // 200000 is 0x00030D40, so the trailer now claims 0x00030D10, which is 199952.
    shortTrailer[shortTrailer.size() - 4] = '\x10';
    EXPECT_EQ(failureText(gunzip(shortTrailer)), damagedMessage());
    const std::string beyondCeiling = gzipCompress(std::string(300000, 'z'), 6);
    EXPECT_EQ(failureText(gunzip(beyondCeiling, 200000)), damagedMessage());
}

// Past the direct size the data is first only counted, then inflated again.
TEST(Gzip, DataPastTheDirectSizeIsCountedThenInflatedAgain) {
    const std::string text = randomText(200000);
    const std::string packed = gzipCompress(text, 6);
    // The first three sizes lie below the trailer's 200000 and take the counting pass; the last
    // equals it and inflates directly, as only a larger trailer is counted.
    for (const std::size_t direct : {std::size_t{0}, std::size_t{65536}, std::size_t{199999}, std::size_t{200000}})
        EXPECT_EQ(inflatedText(gunzip(packed, kMaxInflatedSize, direct)), text) << direct;

    std::string badCrc = packed;
    badCrc[badCrc.size() - 8] ^= 1;
    std::string shortTrailer = packed;
    shortTrailer[shortTrailer.size() - 4] = '\x10';
    // Half of the data with the true trailer put back, so the sizes look right and only the
    // inflating can show the loss.
    const std::string truncated = packed.substr(0, packed.size() / 2) + packed.substr(packed.size() - 8);
    // A bomb whose trailer claims the ceiling: it inflates past it.
    std::string forgedToCeiling = gzipCompress(std::string(300000, 'z'), 6);
    // 40 0D 03 00 is 200000, equal to the ceiling used below, so the trailer check lets it through
    // although the data holds 300000 bytes.
    for (int i = 0; i < 4; ++i) forgedToCeiling[forgedToCeiling.size() - 4 + i] = "\x40\x0d\x03\x00"[i];
    const struct {
        const char* name;
        // A reference, so the strings above must outlive the table.
        const std::string& data;
        std::size_t ceiling;
    } refused[] = {{"bad CRC", badCrc, kMaxInflatedSize},
                   {"short trailer", shortTrailer, kMaxInflatedSize},
                   {"truncated", truncated, kMaxInflatedSize},
                   {"past the ceiling", packed, 199999},
                   {"forged to the ceiling", forgedToCeiling, 200000}};
    for (const auto& refusal : refused)
        EXPECT_EQ(failureText(gunzip(refusal.data, refusal.ceiling, 65536)), damagedMessage()) << refusal.name;
}

TEST(Gzip, DataInflatingPastTheFirstReservationIsWhole) {
    // More than the 16 MiB first reservation but below the direct size, so one pass has to grow
    // the output. The letters set at every 4099th place break up the run and let lost or misplaced
    // blocks show.
    std::string text(40u << 20, 'a');
    for (std::size_t i = 0; i < text.size(); i += 4099) text[i] = static_cast<char>('b' + i % 7);
    EXPECT_EQ(inflatedText(gunzip(gzipCompress(text, 6))), text);
}

// The member header is read by the inflater: its optional fields are skipped,
// its check is verified and what it cannot read is damage.
TEST(Gzip, MemberHeaderFields) {
    const std::string text = "{\"version\":1,\"sheets\":[]}";
    const std::string packed = gzipCompress(text, 6);
    // Drops the ten header bytes, which relies on gzipCompress writing no optional fields. The
    // trailer stays valid under any new header because it covers only the text.
    const std::string deflated = packed.substr(10);
    const auto member = [&](char flags, const std::string& fields, char method = 8) {
        return "\x1f\x8b"s + method + flags + std::string(6, '\0') + fields + deflated;
    };
    const auto headerCheck = [](const std::string& header) {
        const uint32_t crc = crc32(header);
        // The header check is the low 16 bits of the header's CRC-32, low byte first.
        return std::string{static_cast<char>(crc & 0xFF), static_cast<char>((crc >> 8) & 0xFF)};
    };
    const std::string named = "libro.lumicel"s + '\0';
    // Must equal byte for byte what member() puts before the fields for flag 0x02, or the check
    // would not match.
    const std::string checkedHeader = "\x1f\x8b\x08\x02"s + std::string(6, '\0');
    // Flags 0x14 join 0x04, an extra field with its two-byte length of 4, and 0x10, a comment
    // ended by a zero byte. The literals are split there so that the hex escape does not take in
    // the letters of "abcd".
    const struct {
        const char* name;
        std::string data;
        bool inflates;
    } cases[] = {
        {"plain", packed, true},
        {"file name", member(0x08, named), true},
        {"extra field and comment", member(0x14, "\x04\x00" "abcd" "nota"s + '\0'), true},
        {"header check", member(0x02, headerCheck(checkedHeader)), true},
        {"wrong header check", member(0x02, "\x00\x00"s), false},
        {"reserved flag", member(0x20, ""), false},
        {"other method", member(0x00, "", 7), false},
        {"cut inside the name", member(0x08, "").substr(0, 10) + std::string(20, 'n'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inflates) {
            // zlib must accept the hand-built member too, which shows that the test data itself is
            // well formed.
            EXPECT_EQ(zlibGunzip(c.data), text);
            EXPECT_EQ(inflatedText(gunzip(c.data)), text);
        } else {
            EXPECT_EQ(failureText(gunzip(c.data)), damagedMessage());
        }
    }
}

}  // namespace
}  // namespace lumicel::io
