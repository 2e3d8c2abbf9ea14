#pragma once

#include "episodes/episode_catalogue.h"
#include "episodes/episode_layout.h"

#include "platform/toolkit/form.h"
#include "platform/toolkit/window_operations.h"

namespace episodes {

// An episode window class: the shared layout completed with the catalogue row of its number, and its
// own reload handler, which unloads the window and shows its own class again so that a fresh player
// starts from the beginning.
template <class Self, int Number>
class EpisodeForm : public toolkit::Form {
    static_assert(Number >= 1 && Number <= int(kEpisodeCount), "the catalogue has a row for every episode class");

public:
    static constexpr int kNumber = Number;

    toolkit::Status Image2_Click()
    {
        toolkit::unloadOwnWindow(*this);
        toolkit::showDefaultInstance<Self>();
        return toolkit::kStatusOk;
    }

protected:
    EpisodeForm()
        : toolkit::Form(episodeLayout(Number))
    {
    }

    std::vector<toolkit::EventBinding> eventBindings() override { return {onClick(QStringLiteral("Image2"), &Self::Image2_Click)}; }
};

class Episode01 final : public EpisodeForm<Episode01, 1> {};
class Episode02 final : public EpisodeForm<Episode02, 2> {};
class Episode03 final : public EpisodeForm<Episode03, 3> {};
class Episode04 final : public EpisodeForm<Episode04, 4> {};
class Episode05 final : public EpisodeForm<Episode05, 5> {};
class Episode06 final : public EpisodeForm<Episode06, 6> {};
class Episode07 final : public EpisodeForm<Episode07, 7> {};
class Episode08 final : public EpisodeForm<Episode08, 8> {};
class Episode09 final : public EpisodeForm<Episode09, 9> {};
class Episode10 final : public EpisodeForm<Episode10, 10> {};
class Episode11 final : public EpisodeForm<Episode11, 11> {};
// The interview with the author.
class Episode12 final : public EpisodeForm<Episode12, 12> {};

} // namespace episodes
