#pragma once

#include "platform/toolkit/form.h"

namespace menu {

// The main menu: the heading, blurb and prompt over the book photo, twelve episode buttons and the
// banner strip.
class Quorbel final : public toolkit::Form {
public:
    Quorbel();

    // Command1 is member 0 of a control array, so its handler takes the member's index.
    toolkit::Status Command1_Click(short Index);
    toolkit::Status Command2_Click();
    toolkit::Status Command3_Click();
    toolkit::Status Command4_Click();
    toolkit::Status Command5_Click();
    toolkit::Status Command6_Click();
    toolkit::Status Command7_Click();
    toolkit::Status Command8_Click();
    toolkit::Status Command9_Click();
    toolkit::Status Command10_Click();
    toolkit::Status Command11_Click();
    toolkit::Status Command12_Click();

    // The banner and the heading open the publisher's pages in the default web browser.
    toolkit::Status Image1_Click();
    toolkit::Status Label1_Click();

protected:
    std::vector<toolkit::EventBinding> eventBindings() override;

private:
    template <class EpisodeClass>
    toolkit::Status showEpisode();
    toolkit::Status openWebPage(const QString& address);
};

} // namespace menu
