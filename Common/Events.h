// Many-to-many links between objects that send notifications and objects that receive them.
#pragma once

#include <mutex>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"

namespace qel {

class iEventHandler;

// Mix-in base of an object that sends events. Linking or unlinking from either end updates both
// ends' lists, and destroying either end unlinks it from all its partners, so no partner keeps
// pointing to a destroyed object. Each end guards its list with a mutex of its own, and no
// operation holds two of them at once, so links may be made and removed from any thread.
// An object must not be linked or unlinked while it is being destroyed.
class iEventSource {
public:
    iEventSource() = default;
    iEventSource(const iEventSource&) = delete;
    iEventSource& operator=(const iEventSource&) = delete;
    virtual ~iEventSource();

    // Links the pair; nothing changes when it is linked already. A growth failure of either
    // end's list raises with neither end linked.
    void AddHandler(iEventHandler& handler);
    // Unlinks the pair; nothing changes when it is not linked.
    void RemoveHandler(iEventHandler& handler);

    // The linked handlers in link order, as a copy: the owner sends an event by calling their
    // OnEvent without holding this source's mutex, since a handler may unlink itself.
    FlexVector<iEventHandler*> GetHandlers() const;

private:
    FlexVector<iEventHandler*> m_handlers;
    mutable std::mutex m_mutex;
};

// Mix-in base of an object that receives events.
class iEventHandler {
public:
    iEventHandler() = default;
    iEventHandler(const iEventHandler&) = delete;
    iEventHandler& operator=(const iEventHandler&) = delete;
    virtual ~iEventHandler();

    // The event's meaning is agreed between source and handler.
    virtual void OnEvent(const StringRef& event) = 0;

    void AddSource(iEventSource& source);
    void RemoveSource(iEventSource& source);

    // The linked sources in link order, as a copy.
    FlexVector<iEventSource*> GetSources() const;

private:
    FlexVector<iEventSource*> m_sources;
    mutable std::mutex m_mutex;
};

}  // namespace qel
