/*
 * Checks that sources read in pieces give back all their bytes, end with a count of zero and start
 * again where they first stood. A helper drains a source into a string, and a small stream buffer
 * without seeking plays the input that cannot go back or that breaks off.
 */
#include "io/text/byte_source.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

namespace lumicel::io {
namespace {

std::string readAll(ByteSource& source, std::size_t piece) {
    std::string text;
    // Only the count just read is appended, since a short last read leaves older bytes behind it
    // in the buffer.
    std::string buffer(piece, '\0');
    while (std::size_t count = source.read(buffer.data(), piece)) text.append(buffer, 0, count);
    return text;
}

TEST(ViewSource, ReadsWhatIsLeftAndRewinds) {
    ViewSource empty("");
    char byte = 0;
    EXPECT_EQ(empty.read(&byte, 1), 0u);

    ViewSource view("abcdef");
    char buffer[8] = {};
    EXPECT_EQ(view.read(buffer, 4), 4u);
    EXPECT_EQ(view.read(buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(view.read(buffer, 8), 0u);
    EXPECT_TRUE(view.rewind());
    EXPECT_EQ(readAll(view, 3), "abcdef");
}

TEST(StreamSource, RewindsToWhereItStarted) {
    std::istringstream in("cabecera|datos");
    // Skips the nine bytes of "cabecera|", so the source starts at offset 9 and rewinding must not
    // bring the header back.
    in.ignore(9);
    StreamSource source(in);
    EXPECT_EQ(readAll(source, 2), "datos");
    EXPECT_TRUE(source.rewind());
    EXPECT_EQ(readAll(source, 64), "datos");
    EXPECT_FALSE(source.readFailed());
}

// A buffer that cannot tell its position and breaks off after its text.
class Unseekable : public std::streambuf {
public:
    explicit Unseekable(std::string text, bool breaks) : text(std::move(text)), breaks(breaks) {}

protected:
    // The first call serves the whole text, the second ends or throws. std::istream turns the
    // exception into its bad state, which tells a failure from a plain end.
    int_type underflow() override {
        if (served) {
            if (breaks) throw std::ios_base::failure("error de E/S");
            return traits_type::eof();
        }
        served = true;
        setg(text.data(), text.data(), text.data() + text.size());
        return traits_type::to_int_type(text[0]);
    }

private:
    std::string text;
    bool breaks;
    bool served = false;
};

TEST(StreamSource, UnseekableAndFailingStreams) {
    Unseekable plain("abc", false);
    std::istream unseekable(&plain);
    StreamSource source(unseekable);
    EXPECT_EQ(readAll(source, 2), "abc");
    EXPECT_FALSE(source.readFailed());
    EXPECT_FALSE(source.rewind());

    Unseekable broken("abc", true);
    std::istream failing(&broken);
    StreamSource failingSource(failing);
    // What the broken read had taken may be lost; the failure is not.
    EXPECT_TRUE(std::string_view("abc").starts_with(readAll(failingSource, 2)));
    EXPECT_TRUE(failingSource.readFailed());
}

}  // namespace
}  // namespace lumicel::io
