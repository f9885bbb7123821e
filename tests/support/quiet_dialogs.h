#pragma once

// Dialogs for widget tests that show nothing: every question gets the same
// answer, and no file is ever chosen.

#include "tests/support/scripted_dialogs.h"

class QuietDialogs : public ScriptedDialogs
{
public:
    explicit QuietDialogs(bool answer) : ScriptedDialogs(answer) {}
};
