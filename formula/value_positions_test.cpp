/*
 * Checks the grouped positions against a plain scan that tests each value with
 * matchesParsedCriterion. A helper fills both a vector and a ValuePositions with the same random
 * picks from a pool, compares the answers, then cuts and regrows both several times. One test uses
 * a small pool full of near-equal values, the other a large pool of mostly distinct ones.
 */
#include "formula/value_positions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lumicel::formula {
namespace {

// The reference answer: offsets below `end` in ascending order, the same form that merged gives.
std::vector<std::uint64_t> scanned(const std::vector<Value>& values, std::size_t end, const ParsedCriterion& p) {
    std::vector<std::uint64_t> found;
    for (std::size_t k = 0; k < end; ++k) {
        if (matchesParsedCriterion(values[k], p)) found.push_back(k);
    }
    return found;
}

// Every criterion the positions answer finds exactly the positions that
// testing each value finds, before and after forgetting a tail and adding
// other values in its place.
void expectScanAgreement(const std::vector<Value>& pool, const std::vector<Value>& answered) {
    // A fixed seed makes each run draw the same values, so a failure can be repeated.
    std::mt19937 random(5);
    std::vector<Value> values;
    ValuePositions positions;
    const auto addUpTo = [&](std::size_t size) {
        while (values.size() < size) {
            // The offset passed is the value's index in `values`, which ascends as add requires.
            values.push_back(pool[random() % pool.size()]);
            positions.add(static_cast<std::uint32_t>(values.size() - 1), values.back());
        }
    };
    const auto expectAgreement = [&](const std::string& when) {
        for (std::size_t i = 0; i < answered.size(); ++i) {
            const ParsedCriterion p = parseCriterion(answered[i]);
            // ASSERT leaves the lambda here, before `groups` would be dereferenced without a
            // value.
            ASSERT_TRUE(ValuePositions::answers(p)) << "criterion " << i;
            const auto groups = positions.matching(p);
            ASSERT_TRUE(groups.has_value());
            const std::vector<std::uint64_t> expected = scanned(values, values.size(), p);
            EXPECT_EQ(ValuePositions::merged(*groups), expected) << when << ", criterion " << i;
            for (const std::size_t end : {std::size_t{0}, std::size_t{37}, values.size()}) {
                EXPECT_EQ(ValuePositions::countBefore(*groups, static_cast<std::uint32_t>(end)),
                          scanned(values, end, p).size())
                    << when << ", criterion " << i << " before " << end;
            }
        }
    };
    addUpTo(300);
    expectAgreement("first");
    // The sizes run 300, 120, 210, 61, 151, 150, 240, 149, 239. The cut to 150 drops a single
    // value, while the others drop long tails, including values added after an earlier cut.
    for (const std::size_t cut : {120, 61, 150, 149}) {
        values.resize(cut);
        positions.truncate(static_cast<std::uint32_t>(cut));
        expectAgreement("cut back to " + std::to_string(cut));
        addUpTo(cut + 90);
        expectAgreement("grown again from " + std::to_string(cut));
    }
}

TEST(ValuePositions, FindWhatTestingEveryValueFinds) {
    // The pool mixes values that must share a group, such as the two zeros, 5.0 with the texts "5"
    // and " 5 ", or "t1" with "T1", and values that must not, such as the text "#N/A" and the
    // error NA.
    const std::vector<Value> pool = {
        Value(0.0), Value(-0.0), Value(5.0), Value(5.5), Value(-3.0), Value(std::string("5")),
        Value(std::string(" 5 ")), Value(std::string("t1")), Value(std::string("T1")), Value(std::string("#N/A")),
        Value(std::string("big")), Value(std::string("Big")), Value(std::string("")), Value(std::string("Ñu")),
        Value(std::string("ñU")), Value(true), Value(false), Value(ErrorCode::NA), Value(ErrorCode::Div0), Value{},
    };
    // The texts "nada" and the number 7.0 are absent from the pool, so their answers must be empty
    // groups and not a refusal.
    const std::vector<Value> answered = {
        Value(5.0), Value(0.0), Value(-0.0), Value(std::string("5")), Value(std::string("=5")),
        Value(std::string("t1")), Value(std::string("=T1")), Value(std::string("#N/A")), Value(true),
        Value(std::string("VERDADERO")), Value(ErrorCode::NA), Value(std::string("BIG")), Value(std::string("ñu")),
        Value(std::string("nada")), Value(7.0),
    };
    // Comparisons other than equality and a wildcard pattern cannot be looked up by group, so the
    // caller has to scan for them.
    const std::vector<Value> scannedOnly = {
        Value(std::string("<>5")), Value(std::string(">3")), Value(std::string("b*")), Value(std::string("")),
        Value(std::string("<=t1")),
    };
    for (std::size_t i = 0; i < scannedOnly.size(); ++i) {
        EXPECT_FALSE(ValuePositions::answers(parseCriterion(scannedOnly[i]))) << "criterion " << i;
    }
    expectScanAgreement(pool, answered);
}

// Values met once or twice, as in a column of keys: groups of one position
// gain a second, and are cut back to one and to none.
TEST(ValuePositions, FindMostlyDistinctValues) {
    // The pool ends up with 408 entries, 400 numbers and 8 texts, from which the first fill draws
    // 300, so few values come up often.
    std::vector<Value> pool;
    std::vector<Value> answered;
    for (int n = 0; n < 400; ++n) {
        pool.emplace_back(static_cast<double>(n));
        if (n % 50 == 0) pool.emplace_back("k" + std::to_string(n));
        if (n % 7 == 0) answered.emplace_back(static_cast<double>(n));
        // The pool has "k100" and the criterion says "K100", so the lookup must go through the
        // upper-cased form.
        if (n % 100 == 0) answered.emplace_back("K" + std::to_string(n));
    }
    answered.emplace_back(1000.0);
    expectScanAgreement(pool, answered);
}

}  // namespace
}  // namespace lumicel::formula
