#pragma once

#include "platform/toolkit/form.h"

namespace app {

// The borderless banner strip shown for half a second at start; its timer opens the main menu.
class MarveluneSplash final : public toolkit::Form {
public:
    MarveluneSplash();

    toolkit::Status Timer1_Timer();

protected:
    std::vector<toolkit::EventBinding> eventBindings() override;
};

} // namespace app
