#pragma once

#include "episode_catalogue.h"
#include "episode_layout.h"

#include "toolkit/form.h"
#include "toolkit/window_operations.h"

namespace episodes {

// An episode window class: the shared layout with its own catalogue row, and its own reload handler,
// which unloads the window and shows its own class again so that a fresh player starts from the beginning.
template <class Self>
class EpisodeForm : public toolkit::Form {
public:
    toolkit::Status Image2_Click()
    {
        toolkit::HandlerFrame frame(*this);
        toolkit::unloadOwnWindow(frame);
        toolkit::showDefaultInstance<Self>();
        return frame.success();
    }

protected:
    explicit EpisodeForm(const QString& windowClass)
        : toolkit::Form(episodeLayout(catalogueRow(windowClass)))
    {
    }

    std::vector<toolkit::EventBinding> eventBindings() override { return {onClick(QStringLiteral("Image2"), &Self::Image2_Click)}; }
};

class Episode01 final : public EpisodeForm<Episode01> {
public:
    Episode01() : EpisodeForm(QStringLiteral("Episode01")) {}
};

class Episode02 final : public EpisodeForm<Episode02> {
public:
    Episode02() : EpisodeForm(QStringLiteral("Episode02")) {}
};

class Episode03 final : public EpisodeForm<Episode03> {
public:
    Episode03() : EpisodeForm(QStringLiteral("Episode03")) {}
};

class Episode04 final : public EpisodeForm<Episode04> {
public:
    Episode04() : EpisodeForm(QStringLiteral("Episode04")) {}
};

class Episode05 final : public EpisodeForm<Episode05> {
public:
    Episode05() : EpisodeForm(QStringLiteral("Episode05")) {}
};

class Episode06 final : public EpisodeForm<Episode06> {
public:
    Episode06() : EpisodeForm(QStringLiteral("Episode06")) {}
};

class Episode07 final : public EpisodeForm<Episode07> {
public:
    Episode07() : EpisodeForm(QStringLiteral("Episode07")) {}
};

class Episode08 final : public EpisodeForm<Episode08> {
public:
    Episode08() : EpisodeForm(QStringLiteral("Episode08")) {}
};

class Episode09 final : public EpisodeForm<Episode09> {
public:
    Episode09() : EpisodeForm(QStringLiteral("Episode09")) {}
};

class Episode10 final : public EpisodeForm<Episode10> {
public:
    Episode10() : EpisodeForm(QStringLiteral("Episode10")) {}
};

class Episode11 final : public EpisodeForm<Episode11> {
public:
    Episode11() : EpisodeForm(QStringLiteral("Episode11")) {}
};

// The interview with the author.
class Episode12 final : public EpisodeForm<Episode12> {
public:
    Episode12() : EpisodeForm(QStringLiteral("Episode12")) {}
};

} // namespace episodes
