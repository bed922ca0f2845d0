/*
 * Checks the crypto self-test from two sides. The first test runs the real suite and pins its
 * size, the first and last names and the closing tally, so adding or reordering checks means
 * updating these expectations. The second feeds Run small lambdas to fix how a pass, a returned
 * error text and a thrown exception turn into results.
 */
#include <gtest/gtest.h>

#include "net/crypto/CryptoSelfTest.h"

namespace QELT::Network::Crypto {
namespace {

TEST(CryptoSelfTest, AllEighteenChecksPass) {
    const auto results = CryptoSelfTest::RunAll();
    ASSERT_EQ(results.size(), 18u);
    for (const auto& result : results) {
        EXPECT_TRUE(result.Passed) << result.ToString();
    }
    EXPECT_TRUE(CryptoSelfTest::AllPassed(results));
    EXPECT_EQ(results.front().Name, "ChaCha20-Poly1305 KAT (RFC 8439 2.8.2)");
    EXPECT_EQ(results.back().Name, "Ładunek rozłączenia: pieczęć działa i wyłapuje podmianę");
    const std::string text = CryptoSelfTest::Format(results);
    // Takes the text after the last newline, so the tally must be the final line with no newline
    // behind it.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "razem: 18/18");
    EXPECT_EQ(text.substr(0, 5), "OK   ");
}

TEST(CryptoSelfTest, RunReportsFailuresAndExceptions) {
    const auto passed = CryptoSelfTest::Run("a", [] { return std::optional<std::string>(); });
    EXPECT_TRUE(passed.Passed);
    EXPECT_EQ(passed.ToString(), "OK   a");

    const auto failed = CryptoSelfTest::Run("b", [] { return std::optional<std::string>("zły wynik"); });
    EXPECT_FALSE(failed.Passed);
    EXPECT_EQ(failed.ToString(), "BLAD b — zły wynik");

    const auto threw =
        CryptoSelfTest::Run("c", []() -> std::optional<std::string> { throw ArgumentError("zły klucz", "key"); });
    EXPECT_FALSE(threw.Passed);
    EXPECT_EQ(threw.Detail, "QELT::Network::Crypto::ArgumentError: zły klucz");

    // An empty list counts as passed, so AllPassed alone does not prove that any check ran.
    EXPECT_TRUE(CryptoSelfTest::AllPassed({}));
    EXPECT_FALSE(CryptoSelfTest::AllPassed({passed, failed}));
    EXPECT_EQ(CryptoSelfTest::Format({passed, failed, threw}),
              "OK   a\nBLAD b — zły wynik\nBLAD c — QELT::Network::Crypto::ArgumentError: zły klucz\nrazem: 1/3");
}

}  // namespace
}  // namespace QELT::Network::Crypto
