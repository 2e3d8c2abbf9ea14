// Starts a program and reports when each named top-level window is first viewable on the X display,
// in milliseconds from the moment just before the program was started; then ends the program.
// Polls the window tree every half millisecond, so no shell or tool start-up lies in the figure.
//
// usage: window_watch <timeout ms> <window name>... -- <program> [arguments...]
// prints one line per window as it appears: "<name><TAB><milliseconds>"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawnp so the started program inherits this process's environment, and with it
// the same display.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Deep enough for a window manager's frame around the program's own window.
constexpr int kTreeDepth = 3;
// This is only the sleep between scans; each scan's own round trips add to it, so the real period
// is longer.
constexpr auto kPollInterval = std::chrono::microseconds(500);

// xcb hands back replies allocated with malloc for the caller to free. Tying each reply to
// std::free releases it on every continue and return.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// Blocks for one round trip. Because only_if_exists is 0, the server creates the atom if it does
// not exist yet. A failed request yields XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Filled once in main and read by every scan.
struct Display {
    xcb_connection_t* connection;
    xcb_window_t root;
    xcb_atom_t netWmName;
    xcb_atom_t utf8;
};

// Copies the raw property bytes without checking their format. The request asks for 256 32-bit
// units, so at most 1024 bytes arrive. A missing reply, or a property the window lacks (type
// NONE), gives an empty string.
std::string textOf(xcb_get_property_reply_t* reply)
{
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply)));
}

// Names of every viewable window down to kTreeDepth below the root; requests of a level are sent
// together before their replies are read.
std::vector<std::string> viewableWindowNames(const Display& display)
{
    std::vector<std::string> names;
    // Breadth-first scan: level holds the windows whose children are listed at this depth. With
    // kTreeDepth 3, that covers the root's children, grandchildren and great-grandchildren.
    std::vector<xcb_window_t> level{display.root};
    for (int depth = 0; depth < kTreeDepth && !level.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> trees;
        for (xcb_window_t window : level)
            trees.push_back(xcb_query_tree(display.connection, window));
        std::vector<xcb_window_t> children;
        for (const xcb_query_tree_cookie_t& tree : trees) {
            const auto reply = owned(xcb_query_tree_reply(display.connection, tree, nullptr));
            // A window destroyed after it was listed gives a null reply and is skipped.
            if (!reply)
                continue;
            const xcb_window_t* first = xcb_query_tree_children(reply.get());
            children.insert(children.end(), first, first + xcb_query_tree_children_length(reply.get()));
        }

        struct Asked {
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_property_cookie_t netName;
            xcb_get_property_cookie_t name;
        };
        std::vector<Asked> asked;
        // All three requests for every child go out before any reply is read, so a level costs
        // about one round trip instead of one per window.
        for (xcb_window_t window : children)
            asked.push_back({xcb_get_window_attributes(display.connection, window),
                             xcb_get_property(display.connection, 0, window, display.netWmName, display.utf8, 0, 256),
                             xcb_get_property(display.connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256)});
        for (const Asked& a : asked) {
            const auto attributes = owned(xcb_get_window_attributes_reply(display.connection, a.attributes, nullptr));
            const auto netName = owned(xcb_get_property_reply(display.connection, a.netName, nullptr));
            const auto name = owned(xcb_get_property_reply(display.connection, a.name, nullptr));
            // All three replies are collected before this test, so none is left pending when a
            // window is skipped.
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            std::string text = textOf(netName.get());
            // The UTF-8 _NET_WM_NAME is preferred, with a fallback to WM_NAME. A window that has
            // neither contributes an empty string.
            names.push_back(text.empty() ? textOf(name.get()) : text);
        }
        // Every child descends, viewable or not, so windows beneath an unmapped parent are still
        // searched.
        level = std::move(children);
    }
    return names;
}

// argv is the null-terminated tail of main's argv, so it is passed through unchanged. argv[0] is
// looked up on PATH.
std::optional<pid_t> start(char** argv)
{
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return std::nullopt;
    return pid;
}

} // namespace

int main(int argc, char** argv)
{
    // Ends at the index of the first "--", or at argc if there is none.
    int separator = 1;
    while (separator < argc && std::strcmp(argv[separator], "--") != 0)
        ++separator;
    // For example, "window_watch 5000 Main -- app" gives argc 5 and separator 3. At least one
    // window name and a program after "--" are required.
    if (argc < 4 || separator < 3 || separator + 1 >= argc) {
        std::fprintf(stderr, "usage: %s <timeout ms> <window name>... -- <program> [arguments...]\n", argv[0]);
        return 2;
    }
    // atoi returns 0 for text that is not a number. The loop then never runs, and every window is
    // reported missing.
    const auto timeout = std::chrono::milliseconds(std::atoi(argv[1]));
    // The map collapses duplicate names into one entry. Its flag marks a name that has already
    // been printed.
    std::map<std::string, bool> wanted;
    for (int i = 2; i < separator; ++i)
        wanted[argv[i]] = false;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "window_watch: cannot connect to the X display\n");
        return 2;
    }
    const Display display{connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                          atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING")};

    // Taken before spawning, so the spawn itself counts toward every figure.
    const Clock::time_point started = Clock::now();
    const std::optional<pid_t> program = start(argv + separator + 1);
    if (!program) {
        std::fprintf(stderr, "window_watch: cannot start %s\n", argv[separator + 1]);
        return 2;
    }

    std::size_t seen = 0;
    while (seen < wanted.size() && Clock::now() - started < timeout) {
        for (const std::string& name : viewableWindowNames(display)) {
            const auto window = wanted.find(name);
            // Prints a name only the first time it is seen. Unwanted names are ignored.
            if (window == wanted.end() || window->second)
                continue;
            window->second = true;
            ++seen;
            const std::chrono::duration<double, std::milli> elapsed = Clock::now() - started;
            std::printf("%s\t%.1f\n", name.c_str(), elapsed.count());
            std::fflush(stdout);
        }
        // Errors about windows that went between two requests arrive as events; nothing reads them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            std::free(event);
        std::this_thread::sleep_for(kPollInterval);
    }

    // The program is terminated whether or not all windows appeared. waitpid then reaps it before
    // this tool exits.
    kill(*program, SIGTERM);
    waitpid(*program, nullptr, 0);
    xcb_disconnect(connection);
    // Exit status 1 means a window did not appear in time; 2 means a usage, connection or start
    // failure.
    if (seen < wanted.size()) {
        std::fprintf(stderr, "window_watch: not every window appeared within %s ms\n", argv[1]);
        return 1;
    }
    return 0;
}
