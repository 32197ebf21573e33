// The setup dialog's rules, apart from how it is drawn: what it opens with and how the viewer's
// choices become the configuration.
#pragma once

#include "platform/setup_dialog_window.h"
#include "runtime/engine_config.h"

namespace ostrel {

// The boxes the dialog opens with for this configuration.
SetupDialogChoices openingChoices(const EngineConfig& config);
// Writes the choices into config: the list texts read as "%i x %i" and "%i Hz", 16 or 32 bits,
// one flag per box. letterbox and reserved are never touched.
void readBackChoices(const SetupDialogChoices& choices, EngineConfig& config);

// Shows the dialog for config: 1 after Go! with config updated, 0 with config unchanged. -1, with
// config unchanged and the reason on standard error, when no display could show it.
int ShowSetupDialog(EngineConfig& config);

} // namespace ostrel
