#pragma once
// The scripted host with unscripted questions turned into test failures.
#include <gtest/gtest.h>

#include "platform/ui/headless/ScriptedHost.h"

struct TestHost : ui::ScriptedHost {
    TestHost() {
        onUnscripted = [](const std::string& what) { ADD_FAILURE() << what; };
    }
};
