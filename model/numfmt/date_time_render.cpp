/*
 * Renders a date or time section in two passes over its tokens. The first pass finds how many
 * second-fraction digits are shown and whether an AM/PM marker stands anywhere. The value is then
 * rounded once to that precision into a Moment, and the second pass appends text for each token
 * from that Moment alone. Rounding before any field is written keeps a carry consistent, so
 * 12:00:59.96 without a fraction shows 12:01:00 and not a second of 60.
 */
#include "model/numfmt/date_time_render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/date_time.h"
#include "model/numfmt/code_text.h"
#include "model/numfmt/format_cache.h"
#include "model/numfmt/format_parser.h"

namespace lumicel::model::numfmt {

namespace {

constexpr std::string_view kOutOfRange = "#####";
// Exclusive bound: 2958465 plus a time of day still passes this first check.
constexpr double kFirstInvalidSerial = 2958466.0;  // 10000-01-01

// `width` is a minimum, so longer numbers are never cut. The sign comes before the padding and
// does not count towards it: -5 at width 2 gives "-05".
void appendDigits(std::string& text, std::int64_t value, int width) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) text += '-';
    if (static_cast<int>(digits.size()) < width) text.append(static_cast<std::size_t>(width) - digits.size(), '0');
    text += digits;
}

// Number of consecutive '0' placeholders right after token `i`.
std::size_t zeroDigitsAfter(const std::vector<Token>& tokens, std::size_t i) {
    std::size_t n = 0;
    // Stops at the first token that is not a '0', so "ss,#" counts none.
    while (i + 1 + n < tokens.size() && tokens[i + 1 + n].kind == TokenKind::Digit && tokens[i + 1 + n].ch == '0') {
        ++n;
    }
    return n;
}

// `fraction` stays empty when the section shows no fraction digits.
struct Moment {
    core::DateTime fields;
    std::int64_t totalSeconds = 0;  // since serial 0
    std::string fraction;           // of a second, k digits
};

// Expects a finite, non-negative value, which the caller has checked. With one digit, 43259.96 s
// becomes 432600 tenths, thus 43260 s and fraction "0"; with two digits it becomes 4325996
// hundredths, thus 43259 s and "96".
Moment roundedMoment(double value, int fractionDigits) {
    Moment moment;
    if (fractionDigits == 0) {
        moment.fields = core::dateTimeFromSerial(value);
        moment.totalSeconds = static_cast<std::int64_t>(std::round(value * 86400));
        return moment;
    }
    std::int64_t scale = 1;
    for (int i = 0; i < fractionDigits; ++i) scale *= 10;
    const auto units = static_cast<std::int64_t>(std::round(value * 86400 * static_cast<double>(scale)));
    moment.totalSeconds = units / scale;
    // The fields come from the whole seconds left after rounding, not from `value`, so they agree
    // with the fraction split off below.
    moment.fields = core::dateTimeFromSerial(static_cast<double>(moment.totalSeconds) / 86400.0);
    // Padding keeps leading zeros: 5 hundredths must read "05".
    appendDigits(moment.fraction, units % scale, fractionDigits);
    return moment;
}

void appendMonthInitial(std::string& text, std::string_view name) {
    if (name.empty()) return;
    const auto lead = static_cast<unsigned char>(name[0]);
    if (lead < 0x80) {
        text += upperAscii(name[0]);
    } else {
        // A multi-byte first letter is copied whole and keeps its case; only ASCII is raised.
        text += name.substr(0, utf8CharLength(name, 0));
    }
}

template <std::size_t N>
void appendName(std::string& text, const std::array<std::string_view, N>& names, std::int32_t oneBased) {
    // Numbers outside the table append nothing instead of reading past it.
    if (oneBased >= 1 && oneBased <= static_cast<std::int32_t>(N))
        text += names[static_cast<std::size_t>(oneBased - 1)];
}

void appendDatePart(std::string& text, const Token& token, const Moment& moment, bool twelveHour,
                    const FormatLocale& locale) {
    const core::DateTime& t = moment.fields;
    const int count = token.count;
    switch (token.ch) {
        case 'y':
        case 'a':
            if (count <= 2) {
                // Shifts a negative remainder into 0 to 99. One letter also gives two digits: 1899
                // shows as "99".
                appendDigits(text, ((t.year % 100) + 100) % 100, 2);
            } else {
                appendDigits(text, t.year, 4);
            }
            break;
        case 'd':
            if (count <= 2) {
                appendDigits(text, t.day, count);
            } else {
                appendName(text, count == 3 ? locale.shortDayNames : locale.dayNames, t.weekday);
            }
            break;
        case 'h': {
            // Hours 0 and 12 both show as 12, and 18 shows as 6.
            const int hour = twelveHour ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour;
            appendDigits(text, hour, std::min(count, 2));
            break;
        }
        case 'm':
            // The token's own flag separates minutes from months; the letter count then picks the
            // month's number, short name, full name or initial.
            if (token.minutes) {
                appendDigits(text, t.minute, std::min(count, 2));
            } else if (count <= 2) {
                appendDigits(text, t.month, count);
            } else if (count == 3) {
                appendName(text, locale.shortMonthNames, t.month);
            } else if (count == 4) {
                appendName(text, locale.monthNames, t.month);
            } else if (t.month >= 1 && t.month <= 12) {
                appendMonthInitial(text, locale.monthNames[static_cast<std::size_t>(t.month - 1)]);
            }
            break;
        case 's': appendDigits(text, t.second, std::min(count, 2)); break;
        default: break;
    }
}

// Totals do not wrap at a day or an hour, and partial units are dropped: 1.5 days is 129600 s, so
// [h] gives 36. The width is not capped at 2 as clock fields are, so [hhh] pads 1 to "001".
void appendElapsed(std::string& text, const Token& token, std::int64_t totalSeconds) {
    const std::int64_t amount = token.ch == 'h'   ? totalSeconds / 3600
                                : token.ch == 'm' ? totalSeconds / 60
                                                  : totalSeconds;
    appendDigits(text, amount, token.count);
}

// Takes the 24-hour value, since the twelve-hour one no longer tells morning from evening.
void appendAmPm(std::string& text, const Token& token, int hour) {
    const bool morning = hour <= 11;
    std::string marker = token.shortForm ? (morning ? "A" : "P") : (morning ? "AM" : "PM");
    if (!token.upper) {
        for (char& c : marker) c = lowerAscii(c);
    }
    text += marker;
}

}  // namespace

std::string renderDateTimeSection(const Section& section, const FormatLocale& locale, double value) {
    // NaN needs the isfinite test, because both comparisons are false for it.
    if (!std::isfinite(value) || value < 0 || value >= kFirstInvalidSerial) return std::string(kOutOfRange);
    const std::vector<Token>& tokens = section.tokens;

    std::size_t fractionDigits = 0;
    bool twelveHour = false;
    // The whole section is scanned first because a marker may follow the hour it affects, as in "h
    // AM/PM".
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::DecimalPoint)
            fractionDigits = std::max(fractionDigits, zeroDigitsAfter(tokens, i));
        if (tokens[i].kind == TokenKind::AmPm) twelveHour = true;
    }
    // The longest run of zeros sets the precision, up to milliseconds.
    fractionDigits = std::min<std::size_t>(fractionDigits, 3);

    const Moment moment = roundedMoment(value, static_cast<int>(fractionDigits));
    // Rounding can carry past the last day: 2958465.9999999 passes the check above but lands in
    // year 10000.
    if (moment.fields.year > 9999) return std::string(kOutOfRange);

    std::string text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
            case TokenKind::Literal: text += token.text; break;
            case TokenKind::DecimalPoint: {
                text += locale.decimal;
                const std::size_t zeros = zeroDigitsAfter(tokens, i);
                // A shorter run takes a prefix of the shared fraction and is not rounded again:
                // "ss,0 ss,00" shows 9 and 96. Zeros beyond the third add nothing.
                if (zeros > 0 && fractionDigits > 0) text += moment.fraction.substr(0, std::min(zeros, fractionDigits));
                i += zeros;
                break;
            }
            case TokenKind::Grouping: text += locale.group; break;
            case TokenKind::Slash: text += '/'; break;
            case TokenKind::AmPm: appendAmPm(text, token, moment.fields.hour); break;
            case TokenKind::DatePart: appendDatePart(text, token, moment, twelveHour, locale); break;
            case TokenKind::Elapsed: appendElapsed(text, token, moment.totalSeconds); break;
            // Other tokens, such as digit placeholders outside a fraction, print nothing.
            default: break;
        }
    }
    return text;
}

bool isDateTimeCode(std::string_view code) {
    if (isGeneralCode(code)) return false;
    for (const std::string& piece : splitSections(code)) {
        // One date section is enough, so "#.##0;dd" counts.
        if (tokenizeSection(piece, esES()).isDateTime) return true;
    }
    return false;
}

}  // namespace lumicel::model::numfmt
