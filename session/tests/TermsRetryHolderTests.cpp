// The login held for a terms retry: what it keeps, how it lets go, and the
// scene it does not outlive.
#include <gtest/gtest.h>

#include "session/TermsRetryHolder.h"

namespace {

using QELT::Network::PendingTermsRetry;
using QELT::Network::SecretText;
using QELT::Network::TermsRetryHolder;

PendingTermsRetry Login(const std::string& password, const std::string& token = {}) {
    PendingTermsRetry login;
    login.Email = "kapitan@example.test";
    login.Password = SecretText(password);
    login.DeviceToken = SecretText(token);
    login.Address = "127.0.0.1";
    login.Port = 9050;
    login.RememberMe = true;
    login.Version = "accepted-before";
    return login;
}

TEST(TermsRetryHolderTest, HoldsACopyWithTheAskedVersionAndHandsItOverOnce) {
    TermsRetryHolder holder;
    EXPECT_FALSE(holder.Take().has_value());

    const PendingTermsRetry login = Login("Secr3t", "dev-tok");
    holder.Hold(login, "2025-03");
    EXPECT_EQ(login.Version, "accepted-before");  // the caller's record is not touched
    ASSERT_TRUE(holder.Has());
    EXPECT_EQ(holder.Held()->Version, "2025-03");

    // A second reply replaces the held login.
    holder.Hold(Login("Other"), "");
    EXPECT_EQ(holder.Held()->Password.Get(), "Other");
    EXPECT_EQ(holder.Held()->Version, "");

    const std::optional<PendingTermsRetry> taken = holder.Take();
    EXPECT_FALSE(holder.Has());
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->Email, "kapitan@example.test");
    EXPECT_EQ(taken->Password.Get(), "Other");
    EXPECT_EQ(taken->Address, "127.0.0.1");
    EXPECT_EQ(taken->Port, 9050);
    EXPECT_TRUE(taken->RememberMe);
    EXPECT_FALSE(holder.Take().has_value());
}

TEST(TermsRetryHolderTest, ALoginIsHeldNoLongerThanTheSceneItWasAskedIn) {
    TermsRetryHolder holder;
    holder.EnterScene(3);
    holder.Hold(Login("Secr3t"), "v1");
    holder.EnterScene(3);
    EXPECT_TRUE(holder.Has());
    holder.EnterScene(4);
    EXPECT_FALSE(holder.Has());

    holder.Hold(Login("Secr3t"), "v1");
    holder.EnterScene(4);
    EXPECT_TRUE(holder.Has());
    holder.Clear();
    EXPECT_FALSE(holder.Has());
    holder.Clear();  // nothing held: nothing happens
}

}  // namespace
