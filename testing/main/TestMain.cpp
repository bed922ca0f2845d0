// The main of the game's test executables: installs what the connection calls
// up to, as the program does before its first scene, then runs the tests.
#include <gtest/gtest.h>

#include "session/SessionHooks.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QELT::Network::InstallSessionHooks();
    return RUN_ALL_TESTS();
}
