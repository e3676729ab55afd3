// One GLib iteration per turn of the program's loop, split around the loop's
// own wait: what GLib would poll, the program's loop watches, and the check
// and dispatch happen on the next turn, before the loop waits again.
#include "main_context.h"

#include <glib.h>

#include <map>
#include <vector>

#include "nodes.h"

namespace divirozovo::a11y {
namespace {

GMainContext* context = nullptr;
std::vector<GPollFD> polled;
gint maxPriority = 0;
bool prepared = false;
std::map<int, int> watched;  // descriptor -> DIV_A11Y_ conditions

int Conditions(gushort events)
{
    int conditions = 0;
    if (events & (G_IO_IN | G_IO_HUP | G_IO_ERR)) conditions |= DIV_A11Y_READ;
    if (events & G_IO_OUT) conditions |= DIV_A11Y_WRITE;
    if (events & G_IO_PRI) conditions |= DIV_A11Y_EXCEPT;
    return conditions;
}

// Makes the program's watches those of the last query.
void SyncWatches()
{
    std::map<int, int> wanted;
    for (const GPollFD& fd : polled) wanted[fd.fd] |= Conditions(fd.events);
    for (const auto& [fd, conditions] : watched)
        if (!wanted.count(fd)) Host->unwatch_fd(fd);
    for (const auto& [fd, conditions] : wanted) {
        const auto old = watched.find(fd);
        if (old == watched.end() || old->second != conditions) Host->watch_fd(fd, conditions);
    }
    watched = std::move(wanted);
}

// Starts an iteration; returns the timeout GLib asks for (0: ready now).
int Prepare()
{
    const gboolean ready = g_main_context_prepare(context, &maxPriority);
    gint timeout = -1;
    for (;;) {
        const gint needed = g_main_context_query(context, maxPriority, &timeout, polled.data(),
                                                 static_cast<gint>(polled.size()));
        if (static_cast<std::size_t>(needed) <= polled.size()) {
            polled.resize(static_cast<std::size_t>(needed));
            break;
        }
        polled.resize(static_cast<std::size_t>(needed));
    }
    prepared = true;
    return ready ? 0 : timeout;
}

// Ends the iteration begun by Prepare: what is ready now is dispatched.
void CheckAndDispatch()
{
    prepared = false;
    if (!polled.empty()) g_poll(polled.data(), static_cast<guint>(polled.size()), 0);
    if (g_main_context_check(context, maxPriority, polled.data(), static_cast<gint>(polled.size())))
        g_main_context_dispatch(context);
}

}  // namespace

bool AcquireMainContext()
{
    context = g_main_context_default();
    return g_main_context_acquire(context);
}

void IterateMainContext()
{
    // A few rounds serve a burst of requests at once; then the loop turns,
    // so that the program's own events are not starved.
    int timeout = 0;
    for (int round = 0; round < 8 && timeout == 0; ++round) {
        if (prepared) CheckAndDispatch();
        timeout = Prepare();
    }
    SyncWatches();
    Host->wake_after(timeout);
}

}  // namespace divirozovo::a11y
