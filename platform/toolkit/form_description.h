#pragma once

#include "platform/toolkit/colors.h"
#include "platform/toolkit/fonts.h"
#include "platform/toolkit/units.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QWidget;

namespace toolkit {

enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2 };
enum class StartUpPosition { Manual = 0, CenterOwner = 1, CenterScreen = 2, WindowsDefault = 3 };
enum class MousePointer { Default = 0, Custom = 99 };
enum class Alignment { LeftJustify = 0, RightJustify = 1, Center = 2 };
enum class BackStyle { Transparent = 0, Opaque = 1 };

// Stored properties of a window. Member defaults are the toolkit's own, so a table lists only what differs.
struct FormProperties {
    QString caption;
    BorderStyle borderStyle = BorderStyle::Sizable;
    bool maxButton = true;
    bool minButton = true;
    bool showInTaskbar = true;
    StartUpPosition startUpPosition = StartUpPosition::WindowsDefault;
    int clientWidth = 4800; // twips
    int clientHeight = 3600;
    QString picture;        // resource path of the background picture
    QString icon;
    MousePointer mousePointer = MousePointer::Default;
    QString mouseIcon;
};

// Windowless controls: drawn on the window's own surface, beneath every windowed control.
struct Label {
    QString name;
    TwipRect rect;
    std::optional<int> tabIndex;
    QString caption;
    std::optional<OleColor> foreColor;
    std::optional<FontDescription> font;
    Alignment alignment = Alignment::LeftJustify;
    BackStyle backStyle = BackStyle::Opaque;
    QString toolTipText;
};

struct Image {
    QString name;
    TwipRect rect;
    QString picture;
    QString toolTipText;
};

// Windowed controls: child windows of their own.
struct CommandButton {
    QString name;
    std::optional<short> index; // member of a control array when set
    TwipRect rect;
    std::optional<int> tabIndex;
    QString caption;
    std::optional<FontDescription> font;
    QString toolTipText;
    MousePointer mousePointer = MousePointer::Default;
};

struct PictureBox {
    QString name;
    TwipRect rect;
    QString picture;
};

// A control that another layer supplies, built by its factory each time the window loads.
struct EmbeddedControl {
    QString name;
    TwipRect rect;
    std::optional<int> tabIndex;
    std::function<QWidget*(QWidget* parent)> create;
};

struct Timer {
    QString name;
    QString container; // a control listed before it that it sits in; empty for the window itself
    int interval = 0;  // milliseconds; 0 never fires
    bool enabled = true;
};

using Control = std::variant<Label, Image, CommandButton, PictureBox, EmbeddedControl, Timer>;

struct FormDescription {
    QString name;
    FormProperties properties;
    std::vector<Control> controls;
};

} // namespace toolkit
