#pragma once

#include "platform/player/media_player_control.h"

#include <QString>
#include <QtGlobal>

// A named widget of the player's transport, as a listener would find it on screen.
template <class T>
T* part(player::MediaPlayerControl& control, const char* name)
{
    T* widget = control.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("the player has no %s", name);
    return widget;
}
