// A test suite over a real transport: a JACK dummy server of the suite's own and the keyboard
// simulator running as a separate process on it, both started once for the suite. Each test
// starts with the keyboard answering normally; without jackd the tests are skipped.
#pragma once

#include "JackServer.h"
#include "KeyboardSimulatorProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace svtest {

// The build gives the JACK tests the keyboard simulator program as SV_KEYBOARD_SIMULATOR.
class KeyboardProcessTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sServer = new JackServer;
        if (sServer->IsRunning()) {
            sKeyboard = new KeyboardSimulatorProcess(SV_KEYBOARD_SIMULATOR);
        }
    }

    static void TearDownTestSuite()
    {
        delete sKeyboard;
        sKeyboard = nullptr;
        delete sServer;
        sServer = nullptr;
    }

    void SetUp() override
    {
        if (sServer->IsMissing()) {
            GTEST_SKIP() << sServer->GetProblem();
        }
        ASSERT_TRUE(sServer->IsRunning()) << sServer->GetProblem();
        ASSERT_TRUE(sKeyboard->IsReady()) << sKeyboard->GetProblem();
        ASSERT_TRUE(sKeyboard->Command("answer normal"));
    }

    static inline JackServer* sServer = nullptr;
    static inline KeyboardSimulatorProcess* sKeyboard = nullptr;
};

// One test over the keyboard simulator with its ports named as JACK's own ALSA MIDI driver names
// a hardware device's (generic names, the keyboard's name only in their aliases), on a server of
// the test's own.
class DriverPortsKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (server.IsMissing()) {
            GTEST_SKIP() << server.GetProblem();
        }
        ASSERT_TRUE(server.IsRunning()) << server.GetProblem();
        keyboard = std::make_unique<KeyboardSimulatorProcess>(
            SV_KEYBOARD_SIMULATOR, std::vector<std::string>{"--driver-ports"});
        ASSERT_TRUE(keyboard->IsReady()) << keyboard->GetProblem();
    }

    JackServer server;
    std::unique_ptr<KeyboardSimulatorProcess> keyboard;
};

} // namespace svtest
