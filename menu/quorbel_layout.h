/*
 * Declares the builder of the main menu window's description.
 */
#pragma once

#include "platform/toolkit/form_description.h"

namespace menu {

toolkit::FormDescription quorbelLayout();

} // namespace menu
